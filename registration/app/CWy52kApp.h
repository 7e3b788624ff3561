#pragma once

#include "registration/core/FieldList.h"

#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

class CPrintMeView;
class Displayer;
class FontInstaller;
class PageScript;
class RegWind;
class SystemInfoSource;
class TextDisplayer;

// The registration program without its toolkit: it reads the command line, picks the
// page script ("test" + code + ".dat" in the current folder, else "PAGES" + code from
// the content folder), lets the reader build the product's wizard window and keeps it.
// The Qt program (registration/qt/DwenMain.cpp) shows the window and runs the event loop.
class CWy52kApp {
public:
    CWy52kApp();
    // In this order: the wizard window, the print view, the global trace displayer, the
    // reader with its lists, the dialog fonts added for the run.
    ~CWy52kApp();
    CWy52kApp(const CWy52kApp&) = delete;
    CWy52kApp& operator=(const CWy52kApp&) = delete;

    // Where the page scripts are ("PAGESEN.txt" ...) and the folder the test script is
    // looked for in.
    void SetContentFolder(std::string folder) { m_contentFolder = std::move(folder); }
    const std::string& ContentFolder() const { return m_contentFolder; }
    void SetCurrentFolder(std::string folder) { m_currentFolder = std::move(folder); }
    void SetSystemInfo(SystemInfoSource* source) { m_sysInfo = source; }
    // Without fonts the dialog face is not prepared (tests).
    void SetPrepareFonts(bool prepare) { m_prepareFonts = prepare; }
    // The print view of the printed forms (made hidden at start-up, never shown itself).
    void SetPrintView(std::unique_ptr<CPrintMeView> view);

    // Parses the command line (the arguments after the program's name) and runs the
    // "Test" command with its flags. False when no wizard window was made; Failure()
    // then says why.
    bool InitInstance(const std::vector<std::string>& arguments);
    bool OnTest(const std::string& flags);

    // The script of the name from the content folder; none when there is no such file.
    std::unique_ptr<std::istream> FindScript(const std::string& name) const;

    RegWind* Window() const { return m_window.get(); }
    PageScript* Script() const { return m_script.get(); }
    const std::string& LanguageCode() const { return m_language; }
    FieldList& HeaderFields() { return m_headers; }
    const std::string& Failure() const { return m_failure; }
    // What the command line and the reader left out, one line each.
    const std::vector<std::string>& Traces() const { return m_traces; }

private:
    FieldList m_headers;
    std::string m_language;
    std::string m_contentFolder;
    std::string m_currentFolder = ".";
    std::string m_failure;
    std::vector<std::string> m_traces;
    SystemInfoSource* m_sysInfo = nullptr;
    bool m_prepareFonts = true;
    std::unique_ptr<FontInstaller> m_fonts;
    std::unique_ptr<PageScript> m_script;
    std::unique_ptr<TextDisplayer> m_trace;
    std::unique_ptr<CPrintMeView> m_printView;
    std::unique_ptr<RegWind> m_window;
};

// The program's one trace displayer, which the modem road and the transports write to;
// none outside the program's lifetime.
Displayer* GlobalTraceDisplayer();
