// reglaunch <file name> [parameters...]: copies the registration program <file name>
// from the current folder into its writable data folder and starts it there with the
// parameters. Problems are shown in a message box (standard error without a display);
// the exit status says which step failed (see Launcher.h).
#include "platform/PlainMessageBox.h"
#include "setup/reglaunch/CommandLine.h"
#include "setup/reglaunch/Launcher.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::puts("Usage: reglaunch <file name> [parameters...]\n"
                  "Copies the registration program <file name> from the current folder into its writable\n"
                  "data folder and starts it there with the parameters.");
        return 0;
    }
    setup::LaunchResult result = setup::Launch(setup::JoinArguments(argc, argv));
    if (result.exitCode != setup::kLaunchStarted)
        platform::ShowPlainMessageBox(platform::MessageKind::Error, platform::BoxButtons::Ok, result.caption,
                                      result.message);
    return result.exitCode;
}
