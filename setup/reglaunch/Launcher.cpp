#include "setup/reglaunch/Launcher.h"

#include "platform/FileCopy.h"
#include "platform/ProgramStart.h"
#include "platform/TextEncoding.h"
#include "platform/UserFolders.h"
#include "setup/reglaunch/CommandLine.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace setup {

namespace {

LaunchResult Failure(int code, std::string message, const char* caption)
{
    return {code, std::move(message), caption, 0};
}

// The data folder, without its trailing "/", made when missing; "" when it cannot be.
std::string MadeDataFolder()
{
    std::string folder = platform::Cp1252ToUtf8(platform::RegistrationDataFolder());
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error))
        return {};
    return folder;
}

} // namespace

LaunchResult Launch(std::string_view commandLine)
{
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    if (error || current.empty())
        return Failure(kLaunchUsageOrFolder, "The current directory doesn't exist.  Bye.", "Error");

    LaunchCommand command = SplitAtFirstBlank(commandLine);
    // A name with a folder in it would copy from, and into, places outside the two
    // folders: only a plain file name is taken.
    if (command.fileName.empty() || command.fileName.front() == '/' || !IsPlainFileName(command.fileName))
        return Failure(kLaunchUsageOrFolder, "File name must be first argument", "Usage Error");
    std::string source = current.string() + "/" + command.fileName;

    std::string dataFolder = MadeDataFolder();
    if (dataFolder.empty())
        return Failure(kLaunchNoDataFolder, "You don't have a windows directory.  Bye.", "Error");
    std::string target = dataFolder + "/" + command.fileName;

    if (int copyError = platform::CopyFileReplacing(source, target)) {
        char text[64];
        std::snprintf(text, sizeof text, "Error %d while copying file", copyError);
        return Failure(kLaunchCopyFailed, text, "Error");
    }

    LaunchResult result;
    if (platform::StartProgram(target, SplitParameterWords(command.parameters), dataFolder, &result.processId) != 0)
        return Failure(kLaunchStartFailed, "Error running registration application.", "Error");
    return result;
}

} // namespace setup
