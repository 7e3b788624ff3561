/*
 * Finds the content folder from a user setting, with a folder beside the running program as the
 * fallback. RegistrationContentFolder accepts the setting without looking at the disk, while
 * FindRegistrationContent tests each candidate for the English script.
 */
#include "registration/app/ContentFolder.h"

#include "registration/core/Profile.h"

#include "platform/ProgramFile.h"
#include "platform/Settings.h"

#include <sys/stat.h>

namespace {

constexpr char kBesideProgram[] = "/Registration";
constexpr char kEnglishScript[] = "/PAGESEN.txt";

std::string BesideProgram()
{
    const std::string own = platform::ProgramFilePath();
    const size_t slash = own.find_last_of('/');
    // "/opt/app/reg" gives "/opt/app/Registration"; a path without a slash gives "./Registration".
    return (slash == std::string::npos ? std::string(".") : own.substr(0, slash)) + kBesideProgram;
}

} // namespace

namespace {

std::string SettingFolder()
{
    std::string folder;
    if (platform::ReadSettingString(platform::SettingsRoot::User, kProfileKey, kContentFolderSetting, folder) !=
        platform::SettingsResult::Ok)
        folder.clear();
    return folder;
}

} // namespace

std::string RegistrationContentFolder()
{
    const std::string named = SettingFolder();
    return named.empty() ? BesideProgram() : named;
}

bool IsRegistrationContent(const std::string& folder)
{
    struct stat info {};
    // The empty test comes first, as "" would otherwise probe "/PAGESEN.txt" in the root folder. A
    // directory of that name does not count.
    return !folder.empty() && ::stat((folder + kEnglishScript).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FindRegistrationContent()
{
    const std::string named = SettingFolder();
    if (IsRegistrationContent(named))
        return named;
    const std::string beside = BesideProgram();
    if (!IsRegistrationContent(beside))
        return {};
    platform::WriteSettingString(platform::SettingsRoot::User, kProfileKey, kContentFolderSetting, beside);
    return beside;
}
