#include "setup/reglaunch/Launcher.h"

#include "platform/FileCopy.h"
#include "platform/ProgramStart.h"
#include "platform/TextEncoding.h"
#include "platform/UserFolders.h"
#include "setup/reglaunch/CommandLine.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace setup {

namespace {

LaunchResult Failure(int code, std::string message, const char* caption)
{
    return {code, std::move(message), caption, 0};
}

// The step's own message, then on a line of its own the file it was about and why it failed.
LaunchResult FailureAbout(int code, std::string message, const std::string& file, const std::string& reason)
{
    return Failure(code, message + "\n" + file + ": " + reason, "Error");
}

struct DataFolder {
    std::string path;    // without its trailing "/"
    std::string reason;  // why it cannot be made; "" when it is there
};

// The data folder, made when missing.
DataFolder MadeDataFolder()
{
    DataFolder folder{platform::Cp1252ToUtf8(platform::RegistrationDataFolder()), {}};
    while (folder.path.size() > 1 && folder.path.back() == '/')
        folder.path.pop_back();
    std::error_code error;
    std::filesystem::create_directories(folder.path, error);
    if (!error && !std::filesystem::is_directory(folder.path, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    if (error)
        folder.reason = error.message();
    return folder;
}

} // namespace

LaunchResult Launch(std::string_view commandLine)
{
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    if (error || current.empty())
        return FailureAbout(kLaunchUsageOrFolder, "The current directory doesn't exist.  Bye.", "current folder",
                            error ? error.message() : "none");

    LaunchCommand command = SplitAtFirstBlank(commandLine);
    // A name with a folder in it would copy from, and into, places outside the two
    // folders: only a plain file name is taken.
    if (command.fileName.empty() || command.fileName.front() == '/' || !IsPlainFileName(command.fileName))
        return Failure(kLaunchUsageOrFolder, "File name must be first argument", "Usage Error");
    std::string source = current.string() + "/" + command.fileName;

    DataFolder dataFolder = MadeDataFolder();
    if (!dataFolder.reason.empty())
        return FailureAbout(kLaunchNoDataFolder, "You don't have a windows directory.  Bye.", dataFolder.path,
                            dataFolder.reason);
    std::string target = dataFolder.path + "/" + command.fileName;

    if (int copyError = platform::CopyFileReplacing(source, target)) {
        char text[64];
        std::snprintf(text, sizeof text, "Error %d while copying file", copyError);
        return FailureAbout(kLaunchCopyFailed, text, source + " to " + target, std::strerror(copyError));
    }

    LaunchResult result;
    if (int startError = platform::StartProgram(target, SplitParameterWords(command.parameters), dataFolder.path,
                                                &result.processId))
        return FailureAbout(kLaunchStartFailed, "Error running registration application.", target,
                            std::strerror(startError));
    return result;
}

} // namespace setup
