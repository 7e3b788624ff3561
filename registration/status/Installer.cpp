#include "registration/status/Installer.h"

#include "platform/FileSystem.h"
#include "platform/ProgramFile.h"
#include "platform/Settings.h"
#include "platform/TextEncoding.h"
#include "platform/UserFolders.h"
#include "registration/core/Profile.h"
#include "registration/core/WholeFile.h"

#include <mutex>

namespace {

constexpr char kSchedulerProgramName[] = "KestraneScheduler";

struct Registered {
    std::mutex lock;
    std::map<std::string, std::string, std::less<>> bytes;
};

Registered& Resources()
{
    static Registered registered;
    return registered;
}

std::string Key(std::string_view type, std::string_view name)
{
    return std::string(type) + '\n' + std::string(name);
}

// A desktop entry's Exec argument: quoted, with the characters the format reserves
// inside quotes escaped (and the backslash escaped once more for the string value).
std::string QuoteExecArgument(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += "\\\\";
        out += c;
        if (c == '%')
            out += '%';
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
    if (type == "PROGRAM" && name == "SCHEDULER") {
        std::string path = SchedulerPath();
        // A line break would end the Exec line and let the rest become keys of its own.
        for (char c : path)
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
        bytes = SchedulerAutostartEntry(path);
        return true;
    }
    Registered& r = Resources();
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
    std::string path;
    if (platform::ReadSettingString(platform::SettingsRoot::User, kProfileKey, "SchedulerPath", path) ==
            platform::SettingsResult::Ok &&
        !path.empty())
        return path;
    std::string folder = FolderOf(platform::ProgramFilePath());
    return (folder.empty() ? std::string(".") : folder) + "/" + kSchedulerProgramName;
}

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
    if (m_type.empty() || m_name.empty() || m_path.empty() || !InstallerResources::Find(m_type, m_name, bytes))
        return kNothingToInstall;
    std::string folder = FolderOf(m_path);
    if (!folder.empty() && platform::CreateFolderPath(folder) != platform::FileError::None)
        return kWriteFailed;
    if (!WriteWholeFile(m_path, bytes.data(), bytes.size()))
        return kWriteFailed;
    return kInstalled;
}
