/*
 * Carries start-up from the command line to a finished wizard window. InitInstance collects header
 * fields, language and flags, then OnTest opens a script and has a PageScript build the window,
 * which this object takes over. The reader gets callbacks and a pointer into this object, so the
 * object must stay in place while the reader lives.
 */
#include "registration/app/CWy52kApp.h"

#include "registration/app/VkCommandLineInfo.h"
#include "registration/core/WholeFile.h"
#include "registration/display/Displayers.h"
#include "registration/fonts/FontInstaller.h"
#include "registration/print/CPrintMeView.h"
#include "registration/wizard/DWENRegWind.h"
#include "registration/wizard/PageScript.h"

#include <sstream>

namespace {

constexpr char kEnglish[] = "EN";
constexpr size_t kCodeLength = 2;

Displayer* g_trace = nullptr;

std::unique_ptr<std::istream> OpenFile(const std::string& path)
{
    std::string text;
    // The whole file is read into memory, so the returned stream does not depend on the file; a
    // failed read gives null.
    if (!ReadWholeTextFile(path, text))
        return nullptr;
    return std::make_unique<std::istringstream>(std::move(text));
}

} // namespace

Displayer* GlobalTraceDisplayer()
{
    return g_trace;
}

CWy52kApp::CWy52kApp() : m_trace(std::make_unique<TextDisplayer>())
{
    g_trace = m_trace.get();
}

CWy52kApp::~CWy52kApp()
{
    // The window and print view go while the global displayer can still be reached. The pointer is
    // cleared before its object is freed, so nothing destroyed later can pick up a dangling one.
    m_window.reset();
    m_printView.reset();
    g_trace = nullptr;
    m_trace.reset();
    m_script.reset();
    m_fonts.reset();
}

void CWy52kApp::SetPrintView(std::unique_ptr<CPrintMeView> view)
{
    m_printView = std::move(view);
}

bool CWy52kApp::InitInstance(const std::vector<std::string>& arguments)
{
    VkCommandLineInfo commandLine(m_headers);
    commandLine.ParseCommandLine(arguments);
    m_traces.insert(m_traces.end(), commandLine.Traces().begin(), commandLine.Traces().end());
    m_language = commandLine.Language();
    return OnTest(commandLine.Flags());
}

std::unique_ptr<std::istream> CWy52kApp::FindScript(const std::string& name) const
{
    if (m_contentFolder.empty())
        return nullptr;
    return OpenFile(m_contentFolder + "/" + name + ".txt");
}

bool CWy52kApp::OnTest(const std::string& flags)
{
    // A missing language, or a cut one such as "E", falls back to English, since the code becomes
    // part of the file names below.
    if (m_language.size() != kCodeLength)
        m_language = kEnglish;
    std::unique_ptr<std::istream> stream = OpenFile(m_currentFolder + "/test" + m_language + ".dat");
    if (m_prepareFonts && !m_fonts)
        m_fonts = std::make_unique<FontInstaller>();
    if (!stream)
        stream = FindScript("PAGES" + m_language);
    if (!stream) {
        m_failure = "There is no registration page script for the language " + m_language + " in \"" +
                    m_contentFolder + "\".";
        return false;
    }

    m_script = std::make_unique<PageScript>(std::move(stream), flags, m_language);
    m_script->SetWindowFactory(
        [](std::istream& in, PageScript& reader) { return std::make_unique<DWENRegWind>(in, &reader); });
    m_script->SetHeaderFields(&m_headers);
    m_script->SetScriptFinder([this](const std::string& name) { return FindScript(name); });
    m_script->SetSystemInfo(m_sysInfo);
    m_script->SetTraceSink([this](const std::string& line) { m_traces.push_back(line); });
    // The factory, finder and other hooks must be set before this call, because the script is
    // carried out here and may need them.
    m_script->Parse();
    m_window = m_script->ReleaseWindow();
    if (!m_window) {
        m_failure = "The registration page script for the language " + m_language + " makes no window.";
        return false;
    }
    m_window->SetLanguageCode(m_language);
    return true;
}
