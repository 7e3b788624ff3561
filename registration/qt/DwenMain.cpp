// DWEN, the registration wizard: reads its command line, builds the wizard window from
// the language's page script and runs it until the wizard posts the quit.
#include "registration/qt/QtBackend.h"
#include "registration/qt/QtDialogs.h"
#include "registration/qt/QtFormPrint.h"
#include "registration/qt/QtIdlePump.h"
#include "registration/qt/QtMessageBox.h"
#include "registration/qt/QtWizardWindow.h"

#include "registration/app/CWy52kApp.h"
#include "registration/app/ContentFolder.h"
#include "registration/dialogs/DialogTemplate.h"
#include "registration/graphics/Dib.h"
#include "registration/print/CPrintMeView.h"
#include "registration/sending/MailRoad.h"
#include "registration/sysinfo/VkSysInfo.h"
#include "registration/wizard/ProductPages.h"
#include "registration/wizard/RegWind.h"
#include "registration/wizard/WizardSending.h"

#include "platform/UrlOpener.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A path too long for the buffer, or any other failure of getcwd, gives "." instead.
std::string CurrentFolder()
{
    std::vector<char> buffer(4096);
    return ::getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string(".");
}

// Shows the message and answers the exit code of a failed start, so main can return it directly.
// The message boxes must be installed first.
int Fail(const std::string& message)
{
    platform::ShowQtMessageBox(platform::MessageKind::Error, platform::BoxButtons::Ok, "Registration", message);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt takes its own options (-platform, -display ...) out of argv here.
    QApplication application(argc, argv);
    platform::InstallQtMessageBoxes();
    InstallQtIdlePump(nullptr);
    // There may be no screen, and then the size is left as it was.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        PlatformSystemReadings::SetScreenSize(screen->size().width(), screen->size().height());

    const std::string content = FindRegistrationContent();
    if (content.empty())
        return Fail("The registration program's content cannot be found: it is neither where the setting \"" +
                    std::string(kContentFolderSetting) + "\" says nor in the folder \"Registration\" beside the program.");
    std::string error;
    if (!DialogLibrary::Program().LoadFolder(content, &error))
        return Fail("The registration program's dialogs cannot be read: " + error);
    SetBitmapFolder(content + "/Bitmaps");
    // Unlike missing content or unreadable dialogs, a missing header does not stop the start.
    if (!LoadMailContent(content))
        std::fprintf(stderr, "DWEN: the saved file's header is not in %s; the built-in one is used\n", content.c_str());

    // These objects are handed on as plain pointers or references, so they stand outside the block
    // below and outlive the application and window that use them.
    QtWindowBackend backend;
    QtDialogBackend dialogs;
    SetDialogBackend(&dialogs);
    PlatformSystemReadings readings;
    ReadingsSystemInfo systemInfo(readings);
    MethodPage::SetUrlOpener([](const std::string& url) {
        if (int failure = platform::OpenUrl(url))
            std::fprintf(stderr, "DWEN: the web page %s could not be opened (error %d)\n", url.c_str(), failure);
    });
    QtFormPrintJob printJob;
    WizardSending sending;

    int exitCode = 0;
    {
        CWy52kApp app;
        // The view moves into the application; the print job stays here and is lent by pointer.
        auto printView = std::make_unique<CPrintMeView>();
        printView->SetPrintJob(&printJob);
        app.SetPrintView(std::move(printView));
        sending.SetTraceDisplayer(GlobalTraceDisplayer());
        app.SetContentFolder(content);
        app.SetCurrentFolder(CurrentFolder());
        app.SetSystemInfo(&systemInfo);
        const bool made = app.InitInstance(std::vector<std::string>(argv + 1, argv + argc));
        // Printed before the result is tested, so a failed start shows its traces too.
        for (const std::string& line : app.Traces())
            std::fprintf(stderr, "DWEN: %s\n", line.c_str());
        if (!made)
            return Fail(app.Failure());

        RegWind& window = *app.Window();
        window.SetActions(&sending);
        // Queued, so that the quit runs from the event loop after the wizard's handler has
        // returned, and not in the middle of it.
        window.SetQuitHandler([] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); });
        QtWizardWindow top(window, backend);
        top.Show();
        // Blocks until the quit. At the end of the block the window goes first, then the
        // application whose RegWind it refers to.
        exitCode = application.exec();
    }
    RemoveQtIdlePump();
    // The hook holds a pointer to a local of main, so it is cleared before that local ends.
    SetDialogBackend(nullptr);
    MethodPage::SetUrlOpener({});
    return exitCode;
}
