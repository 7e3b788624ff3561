#pragma once

#include "registration/controls/ControlStatements.h"
#include "registration/script/VkFont.h"
#include "registration/wizard/WizardServices.h"

#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

class FieldList;
class ModemPage;
class RegWind;
class VkRegPage;

// Which statements a text may use. Text from outside (the registration service's replies)
// reads with the restricted set: statements that read settings, files or the system,
// set header fields, make or change lists and addresses, supply format strings, or
// change the window, sending, cancel or exit are refused with a trace.
enum class StatementSet { Full, Restricted };

// Reads a page script statement by statement (">KEYWORD arguments"; text between
// statements is a comment) and builds the wizard window, its pages and their controls.
// It keeps the script's named lists and can read further text into the same window: the
// script of another language and text sent back by the registration service.
class PageScript {
public:
    using WindowFactory = std::function<std::unique_ptr<RegWind>(std::istream& in, PageScript& script)>;
    // Finds a script by name ("PAGES" + language code); none when there is no such script.
    using ScriptFinder = std::function<std::unique_ptr<std::istream>(const std::string& name)>;
    using TraceSink = std::function<void(const std::string& line)>;

    static constexpr size_t kMaxStatementSearch = 1000;
    static constexpr size_t kKeywordLimit = 31;
    static constexpr size_t kWordLimit = 255;
    // How many INCLUDEs deep a script may go.
    static constexpr int kMaxIncludeDepth = 8;

    PageScript(std::unique_ptr<std::istream> stream, std::string flags, std::string language);
    ~PageScript();
    PageScript(const PageScript&) = delete;
    PageScript& operator=(const PageScript&) = delete;

    // Reads statements from in (or the held stream) until END or the end of the text;
    // at the end, unless an included file is being read, the window shows page 0.
    void Parse(std::istream* in = nullptr, StatementSet set = StatementSet::Full);
    // The script list of the name (exact, case-sensitive), or none.
    VkStringList* FindList(const std::string& name) { return m_builder.FindList(name); }
    // Whether a script of the language exists.
    bool HasLanguage(const std::string& code) const;
    // Forgets the stream, the current pages and font, deletes every list and string
    // table, then reads "PAGES" + code into the existing window. False (nothing changed)
    // when there is no such script.
    bool LoadLanguage(const std::string& code);
    // Reads the file named relative to the program's folder with a pass state of its own;
    // a missing file is skipped.
    void Include(const std::string& fileName);

    void SetWindowFactory(WindowFactory factory) { m_factory = std::move(factory); }
    void SetScriptFinder(ScriptFinder finder) { m_finder = std::move(finder); }
    void SetHeaderFields(const FieldList* headers) { m_commandLineHeaders = headers; }
    void SetSystemInfo(SystemInfoSource* source) { m_sysInfo = source ? source : &m_unknownInfo; }
    // The folder that INCLUDE names files in; the program's own folder unless set.
    void SetProgramFolder(std::string folder) { m_programFolder = std::move(folder); }
    void SetTraceSink(TraceSink sink) { m_traceSink = std::move(sink); }
    const std::vector<std::string>& Traces() const { return m_traces; }

    RegWind* Window() const { return m_windowRef; }
    // The application takes the window to delete it at exit; the reader keeps using it.
    std::unique_ptr<RegWind> ReleaseWindow() { return std::move(m_window); }
    VkRegPage* CurrentPage() const { return m_builder.CurrentPage(); }
    void SetCurrentPage(VkRegPage* page) { m_builder.SetCurrentPage(page); }
    ModemPage* CurrentModemPage() const { return m_modemPage; }
    // The window deleted its pages: new controls wait for the next page statement.
    void ForgetPages()
    {
        m_builder.SetCurrentPage(nullptr);
        m_modemPage = nullptr;
    }
    const VkFont* CurrentFont() const { return m_builder.CurrentFont(); }
    VkFontMgr& Fonts() { return m_fonts; }
    const std::string& Flags() const { return m_flags; }
    const std::string& Language() const { return m_language; }

private:
    struct Pass {
        StatementSet set = StatementSet::Full;
        bool skipping = false;
    };
    struct Keyword;
    static const Keyword* FindKeyword(const std::string& word);

    // One statement; false for END.
    bool RunStatement(const Keyword& keyword, std::istream& in, const Pass& pass);
    void Trace(const std::string& line);
    void ReadWind(std::istream& in);
    void ReadPage(std::istream& in, int kind);
    void ReadSetStatement(std::istream& in, char list);
    void ReadGetRegistry(std::istream& in);
    void ReadSystemInfo(std::istream& in);
    void ReadSysParameter(std::istream& in);
    void ReadSetConstraint(std::istream& in);
    // Reads past a statement that is refused or out of place, list lines included.
    static void SkipStatement(const std::string& keyword, std::istream& in);
    // Whether the statement's code is one of the program's own (IsProgramOwnCode): then
    // its line is taken; else nothing is.
    static bool NamesProgramOwnCode(const Keyword& keyword, std::istream& in);

    std::unique_ptr<std::istream> m_stream;
    std::unique_ptr<RegWind> m_window;
    RegWind* m_windowRef = nullptr;
    VkFontMgr& m_fonts = VkFontMgr::Instance();
    ControlTreeBuilder m_builder{m_fonts};
    ModemPage* m_modemPage = nullptr;
    WindowFactory m_factory;
    ScriptFinder m_finder;
    const FieldList* m_commandLineHeaders = nullptr;
    std::string m_flags;
    std::string m_language;
    std::string m_programFolder;
    bool m_including = false;
    int m_includeDepth = 0;
    SystemInfoSource m_unknownInfo;
    SystemInfoSource* m_sysInfo = &m_unknownInfo;
    TraceSink m_traceSink;
    std::vector<std::string> m_traces;
};
