/*
 * Starts the registration wizard and holds what it runs on, from the backends and the print job to
 * the application and its top window. The constructor installs process-wide hooks, Start loads the
 * content and builds the application and window, Run enters the event loop, and the destructor
 * takes things down again. The QApplication must exist first, and a false answer from Start leaves
 * its reason in m_failure.
 */
#include "registration/qt/DwenProgram.h"

#include "registration/qt/QtMessageBox.h"

#include "registration/app/ContentFolder.h"
#include "registration/dialogs/DialogTemplate.h"
#include "registration/graphics/Dib.h"
#include "registration/modem/ModemContent.h"
#include "registration/print/CPrintMeView.h"
#include "registration/wizard/ProductPages.h"
#include "registration/wizard/RegWind.h"

#include "platform/TextEncoding.h"
#include "platform/UrlOpener.h"

#include <QApplication>
#include <QFileDialog>
#include <QScreen>

#include <cstdio>

bool QtSaveFileChooser::Choose(const std::string& title, const std::string& proposedPath, std::string& path)
{
    // The texts come in as Windows-1252, while fromStdString expects UTF-8.
    QFileDialog dialog(m_parent, QString::fromStdString(platform::Cp1252ToUtf8(title)),
                       QString::fromStdString(platform::Cp1252ToUtf8(proposedPath)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // Written after acceptance, so a cancel leaves the caller's path as it was.
    path = dialog.selectedFiles().front().toStdString();
    return true;
}

DwenProgram::DwenProgram()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        PlatformSystemReadings::SetScreenSize(screen->size().width(), screen->size().height());
    SetDialogBackend(&m_dialogs);
    MethodPage::SetUrlOpener([](const std::string& url) {
        const int failure = platform::OpenUrl(url);
        if (failure)
            std::fprintf(stderr, "DWEN: the web page %s could not be opened (error %d)\n", url.c_str(), failure);
        // OpenUrl answers 0 for success, which becomes true here.
        return failure == 0;
    });
    m_sending.SetSaveChooser(&m_chooser);
}

DwenProgram::~DwenProgram()
{
    // The window refers to the application's RegWind, so it goes first. Both are gone before the
    // dialog backend is unset.
    m_top.reset();
    m_app.reset();
    SetDialogBackend(nullptr);
    MethodPage::SetUrlOpener({});
}

bool DwenProgram::Start(const std::vector<std::string>& arguments, const std::string& currentFolder)
{
    m_content = FindRegistrationContent();
    if (m_content.empty()) {
        m_failure = "The registration program's content cannot be found: it is neither where the setting \"" +
                    std::string(kContentFolderSetting) + "\" says nor in the folder \"Registration\" beside the program.";
        return false;
    }
    std::string error;
    if (!DialogLibrary::Program().LoadFolder(m_content, &error)) {
        m_failure = "The registration program's dialogs cannot be read: " + error;
        return false;
    }
    SetBitmapFolder(m_content + "/Bitmaps");
    // A missing mail header or modem road is reported and the start goes on; missing content or
    // unreadable dialogs have ended it above.
    if (!LoadMailContent(m_content))
        std::fprintf(stderr, "DWEN: the saved file's header is not in %s; the built-in one is used\n", m_content.c_str());
    std::string modemTrace;
    if (!LoadModemRoad(m_content, modemTrace))
        std::fprintf(stderr, "DWEN: %s\n", modemTrace.c_str());

    m_app = std::make_unique<CWy52kApp>();
    auto printView = std::make_unique<CPrintMeView>();
    printView->SetPrintJob(&m_printJob);
    m_app->SetPrintView(std::move(printView));
    m_sending.SetTraceDisplayer(GlobalTraceDisplayer());
    m_app->SetContentFolder(m_content);
    m_app->SetCurrentFolder(currentFolder);
    m_app->SetSystemInfo(&m_systemInfo);
    const bool made = m_app->InitInstance(arguments);
    for (const std::string& line : m_app->Traces())
        std::fprintf(stderr, "DWEN: %s\n", line.c_str());
    if (!made) {
        m_failure = m_app->Failure();
        return false;
    }
    RegWind& window = *m_app->Window();
    window.SetActions(&m_sending);
    window.SetQuitHandler([] { PostProgramEnd(); });
    m_top = std::make_unique<QtWizardWindow>(window, m_backend);
    // The chooser was handed to the sending in the constructor, before there was a window; from
    // here on its dialog has the wizard as parent.
    m_chooser.SetParent(m_top->Widget());
    m_top->Show();
    return true;
}

// Blocks until the event loop ends and answers its exit code.
int DwenProgram::Run()
{
    return QApplication::exec();
}
