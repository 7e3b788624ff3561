// DWEN, the registration wizard: reads its command line, builds the wizard window from
// the language's page script and runs it until the wizard ends the program.
#include "registration/qt/DwenProgram.h"
#include "registration/qt/QtIdlePump.h"
#include "registration/qt/QtMessageBox.h"

#include <QApplication>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string CurrentFolder()
{
    std::vector<char> buffer(4096);
    return ::getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string(".");
}

} // namespace

int main(int argc, char** argv)
{
    // Qt takes its own options (-platform, -display ...) out of argv here.
    QApplication application(argc, argv);
    platform::InstallQtMessageBoxes();
    InstallQtIdlePump(nullptr);
    int exitCode = 1;
    {
        DwenProgram program;
        if (program.Start(std::vector<std::string>(argv + 1, argv + argc), CurrentFolder()))
            exitCode = program.Run();
        else
            platform::ShowQtMessageBox(platform::MessageKind::Error, platform::BoxButtons::Ok, "Registration",
                                       program.Failure());
    }
    RemoveQtIdlePump();
    return exitCode;
}
