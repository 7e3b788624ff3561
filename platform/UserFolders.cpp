/*
 * Works out the current user's folders from the environment, with the password entry and fixed
 * defaults as fallbacks. The public functions ask the environment afresh at each call and keep no
 * result. Paths stay in the system's own bytes while files are opened and tested, and those meant
 * as engine text are escaped in the last step.
 */
#include "platform/UserFolders.h"

#include "platform/TextEncoding.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

// An empty HOME counts as unset. getpwuid answers with static storage, so the path is copied into
// the result at once.
std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/tmp";
}

// An XDG base folder: the variable when it holds an absolute path, else the default
// under the home folder.
std::string BaseFolder(const char* variable, const char* fallbackUnderHome)
{
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    return HomeFolder() + "/" + fallbackUnderHome;
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// XDG_DOCUMENTS_DIR="..." of the desktop's user-dirs file; empty when it names none.
std::string NamedDocumentsFolder()
{
    std::ifstream file(BaseFolder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    // The first line that begins with the key decides. A file that cannot be opened yields no
    // lines and so the empty answer.
    for (std::string line; std::getline(file, line);) {
        if (line.rfind(key, 0) != 0)
            continue;
        const size_t end = line.find('"', key.size());
        std::string value = line.substr(key.size(), end == std::string::npos ? std::string::npos : end - key.size());
        // The five characters of "$HOME" are cut off and the rest is kept with its slash:
        // "$HOME/Texts" becomes the home folder followed by "/Texts".
        if (value.rfind("$HOME", 0) == 0)
            return HomeFolder() + value.substr(5);
        // A relative path counts as none, so that DocumentsFolder goes on to its next choice.
        return value.empty() || value[0] != '/' ? std::string() : value;
    }
    return {};
}

} // namespace

std::string WritableDataFolder()
{
    return Utf8ToCp1252Escaped(BaseFolder("XDG_DATA_HOME", ".local/share") + "/" + kProgramFolderName + "/");
}

std::string RegistrationDataFolder()
{
    return Utf8ToCp1252Escaped(BaseFolder("XDG_DATA_HOME", ".local/share") + "/" + kRegistrationFolderName + "/");
}

std::string ConfigFolder()
{
    return BaseFolder("XDG_CONFIG_HOME", ".config") + "/" + kProgramFolderName;
}

std::string DocumentsFolder()
{
    for (const std::string& folder : {NamedDocumentsFolder(), HomeFolder() + "/Documents"}) {
        if (!folder.empty() && IsFolder(folder))
            return Utf8ToCp1252Escaped(folder);
    }
    return Utf8ToCp1252Escaped(HomeFolder());
}

std::string AutostartFolder()
{
    return Utf8ToCp1252Escaped(BaseFolder("XDG_CONFIG_HOME", ".config") + "/autostart");
}

} // namespace platform
