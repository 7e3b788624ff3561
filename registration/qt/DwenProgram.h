#pragma once

#include "registration/qt/QtBackend.h"
#include "registration/qt/QtDialogs.h"
#include "registration/qt/QtFormPrint.h"
#include "registration/qt/QtWizardWindow.h"

#include "registration/app/CWy52kApp.h"
#include "registration/sending/MailRoad.h"
#include "registration/sysinfo/VkSysInfo.h"
#include "registration/wizard/WizardSending.h"

#include <memory>
#include <string>
#include <vector>

class QWidget;

// The save dialog of the saved-file road: Qt's own file dialog (the same on every
// desktop, and one a test can answer), opened in the proposed path's folder with its
// name chosen, asking before it writes over a file.
class QtSaveFileChooser : public SaveFileChooser {
public:
    explicit QtSaveFileChooser(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    bool Choose(const std::string& title, const std::string& proposedPath, std::string& path) override;

private:
    QWidget* m_parent;
};

// The registration program as DWEN runs it, behind a running QApplication: the content
// found and loaded (dialogs, bitmaps, the saved file's header, the modem road's tables,
// logon script and "modem.conf"), the wizard made from the command line, every road
// joined to its real facility, and the wizard window shown. Tests drive the same program.
class DwenProgram {
public:
    DwenProgram();
    ~DwenProgram();
    DwenProgram(const DwenProgram&) = delete;
    DwenProgram& operator=(const DwenProgram&) = delete;

    // False with Failure() saying why when the wizard cannot be made. `currentFolder`
    // is where a test page script ("testEN.dat") is looked for.
    bool Start(const std::vector<std::string>& arguments, const std::string& currentFolder);
    // Runs the event loop until the wizard ends the program; its exit code.
    int Run();

    const std::string& Failure() const { return m_failure; }
    RegWind* Window() const { return m_app ? m_app->Window() : nullptr; }
    QtWizardWindow* Top() const { return m_top.get(); }
    WizardSending& Sending() { return m_sending; }
    const std::string& ContentFolder() const { return m_content; }

private:
    std::string m_content;
    std::string m_failure;
    QtWindowBackend m_backend;
    QtDialogBackend m_dialogs;
    PlatformSystemReadings m_readings;
    ReadingsSystemInfo m_systemInfo{m_readings};
    QtFormPrintJob m_printJob;
    QtSaveFileChooser m_chooser;
    WizardSending m_sending;
    std::unique_ptr<CWy52kApp> m_app;
    std::unique_ptr<QtWizardWindow> m_top;
};
