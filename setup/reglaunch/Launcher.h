#pragma once

#include <string>
#include <string_view>

// reglaunch's work: copy the registration program named on its command line from the
// current folder into the registration program's writable data folder (made when
// missing) and start the copy there with the rest of the command line.
namespace setup {

inline constexpr int kLaunchStarted = 0;
inline constexpr int kLaunchUsageOrFolder = 1;
inline constexpr int kLaunchNoDataFolder = 2;
inline constexpr int kLaunchCopyFailed = 3;
inline constexpr int kLaunchStartFailed = 4;

struct LaunchResult {
    int exitCode = kLaunchStarted;
    std::string message;  // "" on success; below the step's message, the file it was about and why it failed
    std::string caption;
    int processId = 0;    // of the started copy
};

// Runs the steps in order and stops at the first that fails, with its exit code,
// message and caption. The data folder is platform::RegistrationDataFolder(). Shows nothing.
LaunchResult Launch(std::string_view commandLine);

} // namespace setup
