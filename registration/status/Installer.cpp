/*
 * Finds the bytes of a carried resource by type and name and writes them to a path chosen
 * beforehand. The scheduler's entry is composed at each lookup from the program path found then,
 * while other resources come from a map shared by the process under a lock. An Installer needs its
 * path set before Install, which looks up the bytes before it touches the disk.
 */
#include "registration/status/Installer.h"

#include "platform/FileSystem.h"
#include "platform/ProgramFile.h"
#include "platform/Settings.h"
#include "platform/TextEncoding.h"
#include "platform/UserFolders.h"
#include "registration/app/ContentFolder.h"
#include "registration/core/Profile.h"
#include "registration/core/WholeFile.h"

#include <mutex>

namespace {

constexpr char kSchedulerProgramName[] = "KestraneScheduler";

struct Registered {
    std::mutex lock;
    std::map<std::string, std::string, std::less<>> bytes;
};

// The static local is built at the first call, so a registration made during start-up finds the
// map ready.
Registered& Resources()
{
    static Registered registered;
    return registered;
}

// The line break keeps the two parts apart: without it "AB" with "C" and "A" with "BC" would share
// a key.
std::string Key(std::string_view type, std::string_view name)
{
    return std::string(type) + '\n' + std::string(name);
}

// A desktop entry's Exec argument: quoted, with the characters the format reserves
// inside quotes escaped by a backslash, '%' doubled, and then every backslash doubled
// for the string value (so a backslash of the path becomes four).
std::string QuoteExecArgument(std::string_view text)
{
    // The first pass serves the quoting, the second the string value. A '$' becomes \$ and then
    // \\$, while a '%' becomes %% and passes the second unchanged.
    std::string quoted;
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    std::string out = "\"";
    for (char c : quoted) {
        if (c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

bool InstallerResources::Find(std::string_view type, std::string_view name, std::string& bytes)
{
    // Answered before the map is consulted, so bytes registered under this pair are not what Find
    // returns.
    if (type == "PROGRAM" && name == "SCHEDULER") {
        std::string path = SchedulerPath();
        if (path.empty())
            return false;
        // A line break would end the Exec line and let the rest become keys of its own.
        for (char c : path)
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
        bytes = SchedulerAutostartEntry(path);
        return true;
    }
    Registered& r = Resources();
    // Held until the bytes are copied out, since another thread may replace or erase the entry
    // through Register.
    std::lock_guard guard(r.lock);
    auto found = r.bytes.find(Key(type, name));
    if (found == r.bytes.end())
        return false;
    bytes = found->second;
    return true;
}

void InstallerResources::Register(std::string_view type, std::string_view name, std::string bytes)
{
    Registered& r = Resources();
    std::lock_guard guard(r.lock);
    if (bytes.empty())
        r.bytes.erase(Key(type, name));
    else
        r.bytes[Key(type, name)] = std::move(bytes);
}

std::string InstallerResources::SchedulerPath()
{
    std::string named;
    // A failed read counts as no setting and lets the search below go on.
    if (platform::ReadSettingString(platform::SettingsRoot::User, kProfileKey, "SchedulerPath", named) !=
        platform::SettingsResult::Ok)
        named.clear();
    // A copy of the program started from elsewhere (reglaunch runs one from the data
    // folder) has no scheduler beside it; the installed one sits beside the content.
    const std::string program = FolderOf(platform::ProgramFilePath());
    const std::string content = FolderOf(RegistrationContentFolder());
    auto exists = [](const std::string& path) {
        return !path.empty() && platform::PathExists(path) && !platform::FolderExists(path);
    };
    // A path named by the setting is binding: when no file is there, the answer is "" and the
    // other places are not tried.
    if (!named.empty())
        return exists(named) ? named : std::string();
    // The order decides when both files exist: the one beside the program wins. Without a program
    // folder the current folder "." stands in, and an empty content path fails the test in
    // `exists`.
    for (const std::string& path : {(program.empty() ? std::string(".") : program) + "/" + kSchedulerProgramName,
                                    content.empty() ? std::string() : content + "/" + kSchedulerProgramName}) {
        if (exists(path))
            return path;
    }
    return {};
}

// The path is converted from code page 1252 before quoting, because desktop entries are UTF-8
// text.
std::string InstallerResources::SchedulerAutostartEntry(std::string_view schedulerPath)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kestrane Scheduler\n"
           "Comment=Reminds you to register your products\n"
           "Exec=" +
           QuoteExecArgument(platform::Cp1252ToUtf8(schedulerPath)) +
           "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

void Installer::SetSpecialFolder(SpecialFolder folder, std::string_view fileName)
{
    switch (folder) {
    case SpecialFolder::Startup:
        m_path = platform::AutostartFolder() + "/" + std::string(fileName);
        break;
    }
}

int Installer::Install()
{
    std::string bytes;
    // Find stands last, so no lookup is made while a name or the path is empty.
    if (m_type.empty() || m_name.empty() || m_path.empty() || !InstallerResources::Find(m_type, m_name, bytes))
        return kNothingToInstall;
    std::string folder = FolderOf(m_path);
    // A bare file name has no folder part and goes to the current folder, with nothing to create.
    if (!folder.empty() && platform::CreateFolderPath(folder) != platform::FileError::None)
        return kWriteFailed;
    if (!WriteWholeFile(m_path, bytes.data(), bytes.size()))
        return kWriteFailed;
    return kInstalled;
}
