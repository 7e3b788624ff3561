#include "tools/content/PackOutput.h"

#include <fstream>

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

bool PackOutput::Prepare(std::string& problem)
{
    std::error_code error;
    fs::remove_all(m_root, error);
    for (const std::string& archive : ArchiveNames()) {
        fs::create_directories(m_root / archive, error);
        if (error) {
            problem = "cannot make " + (m_root / archive).string();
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
    fs::path folder = m_root / archive / type;
    std::error_code error;
    fs::create_directories(folder, error);
    fs::path file = folder / name;
    if (fs::exists(file)) {
        problem = "two sources give " + archive + " " + type + " " + name;
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        problem = "cannot write " + file.string();
        return false;
    }
    return true;
}

bool PackOutput::Write(const std::string& archive, const std::string& type, const std::string& name,
                       const std::vector<uint8_t>& bytes, std::string& problem)
{
    return Write(archive, type, name, std::string(bytes.begin(), bytes.end()), problem);
}

} // namespace content
