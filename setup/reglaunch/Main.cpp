// reglaunch <file name> [parameters...]: copies the registration program <file name>
// from the current folder into its writable data folder and starts it there with the
// parameters. Problems are shown in a message box (standard error without a display);
// the exit status says which step failed (see Launcher.h).
#include "platform/PlainMessageBox.h"
#include "setup/reglaunch/CommandLine.h"
#include "setup/reglaunch/Launcher.h"

int main(int argc, char** argv)
{
    setup::LaunchResult result = setup::Launch(setup::JoinArguments(argc, argv));
    if (result.exitCode != setup::kLaunchStarted)
        platform::ShowPlainMessageBox(platform::MessageKind::Error, platform::BoxButtons::Ok, result.caption,
                                      result.message);
    return result.exitCode;
}
