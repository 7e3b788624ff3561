/*
 * Collects the resources of a build step in a temporary folder and swaps it into the root's place
 * at the end. The order is Prepare, then the Writes, then Finish; m_building carries the state
 * between them, and while it is empty Write refuses. An object destroyed before Finish succeeds
 * takes its temporary folder with it.
 */
#include "tools/content/PackOutput.h"

#include "platform/FileReplace.h"
#include "tools/common/ToolSupport.h"

namespace fs = std::filesystem;

namespace content {

bool IsArchiveName(const std::string& name)
{
    for (const std::string& archive : ArchiveNames()) {
        if (archive == name)
            return true;
    }
    return false;
}

PackOutput::~PackOutput()
{
    // The error_code form reports failure without throwing, which a destructor must not do.
    std::error_code error;
    if (!m_building.empty())
        fs::remove_all(m_building, error);
}

bool PackOutput::Prepare(std::string& problem)
{
    std::error_code error;
    // symlink_status does not follow links, so a root that is a link to a folder is refused as
    // well.
    fs::file_status status = fs::symlink_status(m_root, error);
    if (fs::exists(status) && !fs::is_directory(status)) {
        problem = m_root.string() + ": is not a folder; it is not replaced";
        return false;
    }
    // A bare relative name such as "pack" has no parent to make.
    if (m_root.has_parent_path())
        fs::create_directories(m_root.parent_path(), error);
    std::string building = platform::UnusedTempPath(m_root.string());
    // create_directory also returns false, without an error, when the folder already exists, hence
    // the optional reason in the message.
    if (building.empty() || !fs::create_directory(building, error)) {
        problem = "cannot make a folder beside " + m_root.string() + (error ? ": " + error.message() : "");
        return false;
    }
    // Set only after the folder was made here, so the destructor cannot remove somebody else's.
    m_building = building;
    // Archives that receive no resource still get their folder.
    for (const std::string& archive : ArchiveNames()) {
        fs::create_directory(m_building / archive, error);
        if (error) {
            problem = "cannot make " + (m_building / archive).string() + ": " + error.message();
            return false;
        }
    }
    return true;
}

bool PackOutput::Write(const std::string& archive, const std::string& type, const std::string& name,
                       const std::string& bytes, std::string& problem)
{
    if (!IsArchiveName(archive)) {
        problem = "no archive is named " + archive;
        return false;
    }
    if (!tools::IsSafeLeafName(type) || !tools::IsSafeLeafName(name)) {
        problem = "refused: " + archive + " \"" + type + "\" \"" + name + "\" would be written outside " +
                  m_root.string();
        return false;
    }
    if (m_building.empty()) {
        problem = "the output " + m_root.string() + " was not prepared";
        return false;
    }
    fs::path folder = m_building / archive / type;
    std::error_code error;
    fs::create_directories(folder, error);
    fs::path file = folder / name;
    // A second resource of the same name is an error and does not overwrite the first. A dangling
    // link counts as existing too.
    if (fs::exists(fs::symlink_status(file, error))) {
        problem = "two sources give " + archive + " " + type + " " + name;
        return false;
    }
    std::string failure;
    if (!tools::ReplaceFileWith(file, bytes, failure)) {
        // The message names the final place, since the temporary folder would mean nothing to the
        // user.
        problem = "cannot write " + (m_root / archive / type / name).string() + ": " + failure;
        return false;
    }
    return true;
}

bool PackOutput::Write(const std::string& archive, const std::string& type, const std::string& name,
                       const std::vector<uint8_t>& bytes, std::string& problem)
{
    return Write(archive, type, name, std::string(bytes.begin(), bytes.end()), problem);
}

bool PackOutput::Finish(std::string& problem)
{
    std::error_code error;
    // The old root moves aside first and goes only once the new one is in its place.
    std::string old;
    if (fs::exists(fs::symlink_status(m_root, error))) {
        old = platform::UnusedTempPath(m_root.string());
        if (old.empty())
            error = std::make_error_code(std::errc::file_exists);
        else
            fs::rename(m_root, old, error);
        if (error) {
            problem = "cannot replace " + m_root.string() + ": " + error.message();
            return false;
        }
    }
    fs::rename(m_building, m_root, error);
    if (error) {
        // Putting the old root back uses its own error variable, so the message keeps the reason
        // of the failed swap.
        std::error_code ignored;
        if (!old.empty())
            fs::rename(old, m_root, ignored);
        problem = "cannot replace " + m_root.string() + ": " + error.message();
        return false;
    }
    // From here the destructor has nothing to remove and further Writes are refused.
    m_building.clear();
    // The new root is already in place, so a failure to delete the old one does not fail the step.
    if (!old.empty())
        fs::remove_all(old, error);
    return true;
}

} // namespace content
