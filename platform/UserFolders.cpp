#include "platform/UserFolders.h"

#include "platform/TextEncoding.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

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

std::string AutostartFolder()
{
    return Utf8ToCp1252Escaped(BaseFolder("XDG_CONFIG_HOME", ".config") + "/autostart");
}

} // namespace platform
