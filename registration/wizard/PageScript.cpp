/*
 * Reads a page script as a stream of statements, each opened by '>', and builds the registration
 * wizard from it. Parse finds a keyword, looks it up in one table, applies the limits for
 * restricted scripts and passes the statement to RunStatement, which fills the window, the control
 * builder, the constraints and the string tables. WIND has to come before the statements that need
 * a window, and a page before its controls; those out of order are traced and skipped. INCLUDE and
 * a change of language run the same loop on another stream, with the same window and builder.
 */
#include "registration/wizard/PageScript.h"

#include "platform/ProgramFile.h"
#include "registration/core/WholeFile.h"
#include "registration/constraints/Constraint.h"
#include "registration/core/FieldList.h"
#include "registration/core/RegistryReader.h"
#include "registration/core/StringTable.h"
#include "registration/core/VkStringList.h"
#include "registration/dialogs/Pages.h"
#include "registration/script/ScriptReading.h"
#include "registration/wizard/ProductPages.h"
#include "registration/wizard/RegWind.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace {

// Keywords that share a kind are told apart by their name, which RunStatement hands to the
// builder.
enum class Stmt {
    Builder,   // a statement of the control builder that makes no control
    Control,   // a control statement of the builder: needs a page
    Wind, Page, MethodPage, ModemPage,
    SetField, SetHeader, SetInitialValue, GetCommandLineHeaders, GetRegistry, SystemInfo, SysParameter,
    Constraint, Mask, SetConstraint, StringTable,
    SetPhones, WebRegSite, FtpRedirectLoc, SetMail, RegSuccessPage, RemindId, DefaultCancelCmd, AppCleanup,
    DoListSubs, Include, Skip, EndSkip, Comment, End,
};

constexpr size_t kSetValueLimit = 99;
constexpr size_t kRegistryPathLimit = 255;
constexpr size_t kConstraintNameLimit = 49;
constexpr size_t kUrlLimit = 99;
constexpr size_t kSysParameterLimit = 199;

// The SYSTEMINFO codes by the position that picks the description.
constexpr std::array<const char*, 12> kSystemInfoCodes = {
    "CPUM", "MNRZ", "????", "CTYP", "WP04", "WP02", "WP03", "WP01", "OSYS", "????", "HDSZ", "????"};

std::string ReadWord(std::istream& in, size_t limit = PageScript::kWordLimit)
{
    std::string word;
    in >> std::setw(static_cast<int>(limit + 1)) >> word;
    // At the end of the stream the word is empty and the fail bit is dropped, so callers must test
    // the word, not the stream. The end and bad bits stay.
    in.clear(in.rdstate() & ~std::ios::failbit);
    return word;
}

// The rest of the line after the blanks, cut at limit (the rest of a longer line
// skipped). A CR ends the value too, so that no value carries one.
std::string ReadRestOfLine(std::istream& in, size_t limit)
{
    // Only blanks and tabs are skipped, so an empty value stops at its own line end.
    while (in.peek() == ' ' || in.peek() == '\t')
        in.get();
    std::string line;
    std::getline(in, line);
    in.clear(in.rdstate() & ~std::ios::failbit);
    // Without a CR, find gives npos and min keeps the full length; "abc\r" has its CR at 3 and
    // becomes "abc".
    line.resize(std::min(line.size(), line.find('\r')));
    if (line.size() > limit)
        line.resize(limit);
    return line;
}

// A code whose value follows on the same line: the blanks after it are left, so an
// empty value never takes the next line as its own.
FieldCode ReadCodeBeforeValue(std::istream& in)
{
    in >> std::ws;
    // Exactly four bytes are taken, blanks included; zeros stand for those the stream no longer
    // has.
    char bytes[4] = {};
    in.read(bytes, 4);
    in.clear(in.rdstate() & ~std::ios::failbit);
    return FieldCode::FromBytes(bytes);
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    // A text of blanks alone has to leave here, because substr throws on npos.
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

// One row of the statement table; the two flags are checked before the statement runs.
struct PageScript::Keyword {
    const char* name;
    Stmt kind;
    // Skipped when the pass runs with the restricted statement set.
    bool refusedFromOutside;
    // Needs WIND first. Set it for each statement whose code uses the window pointer, because
    // those cases do not test it again.
    bool needsWindow;
};

namespace {
using K = Stmt;
} // namespace

// Compares the whole word in exact letter case and gives null for an unknown one. The table is
// static, so the returned pointer stays valid.
const PageScript::Keyword* PageScript::FindKeyword(const std::string& word)
{
    static const Keyword kTable[] = {
        {"LIST", K::Builder, true, false},
        {"FONT", K::Builder, false, false},
        {"USEFONT", K::Builder, false, false},
        {"SETFONTCOLOR", K::Builder, false, false},
        {"SETFONTWEIGHT", K::Builder, false, false},
        {"DEFAULTFLAG", K::Builder, false, false},
        {"RULE", K::Builder, false, true},
        {"WIND", K::Wind, true, false},
        {"PAGE", K::Page, true, true},
        {"METHODPAGE", K::MethodPage, true, true},
        {"MODEMPAGE", K::ModemPage, true, true},
        {"CAPTION", K::Control, false, true},
        {"CHECKBOX", K::Control, false, true},
        {"RADIOBUTTON", K::Control, false, true},
        {"PUSHBUTTON", K::Control, false, true},
        {"GRAPHIC", K::Control, false, true},
        {"HOVERBUTTON", K::Control, false, true},
        {"TOGGLEBUTTON", K::Control, false, true},
        {"BASICGROUP", K::Control, false, true},
        {"CHECKGROUP", K::Control, false, true},
        {"GROUP", K::Control, false, true},
        {"MULTIGROUP", K::Control, false, true},
        {"ENDGROUP", K::Control, false, true},
        {"EDIT", K::Control, false, true},
        {"MASKEDIT", K::Control, false, true},
        {"POPUP", K::Control, false, true},
        {"COMBO", K::Control, false, true},
        {"DATEFIELD", K::Control, false, true},
        {"COUNTRYDIALER", K::Control, false, true},
        {"DATAHOLDER", K::Control, false, true},
        {"CLEARBUTTON", K::Control, false, true},
        {"HORIZRULE", K::Control, false, true},
        {"BOX", K::Control, false, true},
        {"SETFIELD", K::SetField, false, true},
        {"SETHEADER", K::SetHeader, true, true},
        {"SETINITIALVALUE", K::SetInitialValue, false, true},
        {"GETCOMMANDLINEHEADERS", K::GetCommandLineHeaders, true, true},
        {"GETREGISTRY", K::GetRegistry, true, true},
        {"SYSTEMINFO", K::SystemInfo, true, true},
        {"SYSPARAMETER", K::SysParameter, true, true},
        {"CONSTRAINT", K::Constraint, false, false},
        {"MASK", K::Mask, false, false},
        {"SETCONSTRAINT", K::SetConstraint, false, true},
        {"STRINGTABLE", K::StringTable, true, false},
        {"SETPHONES", K::SetPhones, true, true},
        {"WEBREGSITE", K::WebRegSite, true, true},
        {"FTPREDIRECTLOC", K::FtpRedirectLoc, true, true},
        {"SETMAIL", K::SetMail, true, true},
        {"REGSUCCESSPAGE", K::RegSuccessPage, false, true},
        {"REMINDID", K::RemindId, true, true},
        {"DEFAULTCANCELCMD", K::DefaultCancelCmd, true, true},
        {"APPCLEANUP", K::AppCleanup, true, true},
        {"DOLISTSUBS", K::DoListSubs, true, true},
        {"INCLUDE", K::Include, true, false},
        {"SKIP", K::Skip, false, false},
        {"ENDSKIP", K::EndSkip, false, false},
        {"CMNT", K::Comment, false, false},
        {"USELIST", K::Comment, false, false},
        {"END", K::End, false, false},
    };
    for (const Keyword& keyword : kTable) {
        if (word == keyword.name)
            return &keyword;
    }
    return nullptr;
}

PageScript::PageScript(std::unique_ptr<std::istream> stream, std::string flags, std::string language)
    : m_stream(std::move(stream)), m_flags(std::move(flags)), m_language(std::move(language))
{
    std::string program = platform::ProgramFilePath();
    // The slash is kept, so that Include can append a file name directly: "/opt/app/reg" gives
    // "/opt/app/". A path without a slash gives "", which makes included names relative to the
    // current folder.
    const size_t slash = program.find_last_of('/');
    m_programFolder = slash == std::string::npos ? "" : program.substr(0, slash + 1);
}

PageScript::~PageScript() = default;

void PageScript::Trace(const std::string& line)
{
    // Lines are kept even when a sink receives them.
    m_traces.push_back(line);
    if (m_traceSink)
        m_traceSink(line);
}

// A null stream means the script this object owns.
void PageScript::Parse(std::istream* in, StatementSet set)
{
    std::istream* source = in ? in : m_stream.get();
    // The skip state belongs to this call, so a SKIP left open in an included file does not reach
    // the file that includes it.
    Pass pass;
    pass.set = set;
    while (source && *source) {
        // Drops everything up to and including the next '>'. This also disposes of the arguments
        // of unknown keywords and of whatever a statement left unread.
        source->ignore(static_cast<std::streamsize>(kMaxStatementSearch), '>');
        std::string word = ReadWord(*source, kKeywordLimit);
        // ReadWord clears the fail bit, so at the end of the stream it is the empty word that ends
        // the loop.
        if (!*source || word.empty())
            break;
        // Nothing but ENDSKIP counts here, not even END or INCLUDE. Skips do not nest: the first
        // ENDSKIP ends them all.
        if (pass.skipping) {
            if (word == "ENDSKIP")
                pass.skipping = false;
            continue;
        }
        const Keyword* keyword = FindKeyword(word);
        if (!keyword)
            continue;
        // Comes before any argument is read, so a refused statement has no effect beyond its
        // trace; its body is then consumed.
        if (pass.set == StatementSet::Restricted && keyword->refusedFromOutside) {
            Trace("Refused statement from outside: " + word);
            SkipStatement(word, *source);
            continue;
        }
        // Handled here because the skip state belongs to the loop.
        if (keyword->kind == Stmt::Skip) {
            pass.skipping = true;
            continue;
        }
        // When this refuses, the line has been consumed and the loop can go on; otherwise the
        // stream is back at the arguments for RunStatement.
        if (pass.set == StatementSet::Restricted && NamesProgramOwnCode(*keyword, *source)) {
            Trace("Refused statement from outside on the program's own field: " + word);
            continue;
        }
        if (!RunStatement(*keyword, *source, pass))
            break;
    }
    // An included file must not open the wizard half built, so the first page is shown only when
    // the outermost script ends.
    if (!m_including && m_windowRef)
        m_windowRef->ShowPage(0);
}

// Tells whether a control, SETFIELD or SETINITIALVALUE names a field reserved for the program.
// Other kinds return at once with the stream untouched.
bool PageScript::NamesProgramOwnCode(const Keyword& keyword, std::istream& in)
{
    // The word that holds the statement's code: a list or two come first in some.
    size_t codeWord = 0;
    if (keyword.kind == Stmt::Control) {
        const std::string name = keyword.name;
        // Counted from 0: the code is the second word of COMBO and POPUP and the third of
        // DATEFIELD. ENDGROUP gets a position beyond the words of an ordinary line, so it is not
        // refused.
        codeWord = name == "COMBO" || name == "POPUP" ? 1 : name == "DATEFIELD" ? 2 : name == "ENDGROUP" ? 99 : 0;
    } else if (keyword.kind != Stmt::SetField && keyword.kind != Stmt::SetInitialValue)
        return false;
    // Looks at the statement's line without taking it.
    const std::streampos start = in.tellg();
    std::string line;
    std::getline(in, line);
    in.clear(in.rdstate() & ~std::ios::failbit);
    std::istringstream words(line);
    std::string word;
    // The loop only steps to the wanted word. A line that runs out first leaves the word stream
    // failed, and the test below then answers no.
    for (size_t i = 0; i <= codeWord && words >> word; ++i) {
    }
    // A longer word is judged by its first four characters, the length of a code.
    const bool internal = words && !word.empty() && IsProgramOwnCode(FieldCode(word.substr(0, 4).c_str()));
    if (!internal) {
        // Reading a last line without a line end leaves the end mark set, so the state is cleared
        // before the stream goes back to the arguments.
        in.clear();
        in.seekg(start);
    }
    return internal;
}

// Consumes a statement without carrying it out. LIST and STRINGTABLE go on beyond their first
// line; for the others the rest of the line is enough.
void PageScript::SkipStatement(const std::string& keyword, std::istream& in)
{
    if (keyword == "LIST") {
        // Building a temporary list reads the body just as a real LIST would, and the result is
        // dropped.
        VkStringList discarded(in);
        return;
    }
    SkipRestOfLine(in);
    if (keyword == "STRINGTABLE") {
        in >> std::ws;
        // Rows are dropped line by line, so only a '>' at the start of a line ends the table; one
        // inside a row is not taken for a statement.
        while (in && in.peek() != '>' && in.peek() != std::char_traits<char>::eof()) {
            SkipRestOfLine(in);
            in >> std::ws;
        }
        in.clear(in.rdstate() & ~std::ios::failbit);
    }
}

// Carries out one statement and returns false only for END. Skipped statements return true, so the
// script goes on after them.
bool PageScript::RunStatement(const Keyword& keyword, std::istream& in, const Pass& /*pass*/)
{
    const std::string name = keyword.name;
    if (keyword.needsWindow && !m_windowRef) {
        Trace(name + " before WIND skipped");
        SkipStatement(name, in);
        return true;
    }
    RegWind* window = m_windowRef;
    switch (keyword.kind) {
    case Stmt::Builder:
        m_builder.ReadStatement(name, in);
        break;
    case Stmt::Control:
        // There is no current page before the first page statement, nor after a page the window
        // refused.
        if (!m_builder.CurrentPage()) {
            Trace(name + " before any page skipped");
            SkipRestOfLine(in);
        } else
            m_builder.ReadStatement(name, in);
        break;
    case Stmt::Wind:
        // Only the first WIND makes a window. A later one, such as that of a newly loaded
        // language, is passed over and the existing window stays in use.
        if (m_windowRef)
            SkipRestOfLine(in);
        else
            ReadWind(in);
        break;
    case Stmt::Page: ReadPage(in, 0); break;
    case Stmt::MethodPage: ReadPage(in, 2); break;
    case Stmt::ModemPage: ReadPage(in, 3); break;
    // The letter tells AddField which of the window's lists receives the value.
    case Stmt::SetField: ReadSetStatement(in, 'U'); break;
    case Stmt::SetHeader: ReadSetStatement(in, 'H'); break;
    case Stmt::SetInitialValue: ReadSetStatement(in, 'P'); break;
    case Stmt::GetCommandLineHeaders:
        window->GetCommandLineHeaders(m_commandLineHeaders);
        SkipRestOfLine(in);
        break;
    case Stmt::GetRegistry: ReadGetRegistry(in); break;
    case Stmt::SystemInfo: ReadSystemInfo(in); break;
    case Stmt::SysParameter: ReadSysParameter(in); break;
    // The constraint reads its own arguments from the stream as it is built.
    case Stmt::Constraint: AddConstraint(std::make_unique<::Constraint>(in)); break;
    case Stmt::Mask: AddConstraint(std::make_unique<MaskConstraint>(in)); break;
    case Stmt::SetConstraint: ReadSetConstraint(in); break;
    case Stmt::StringTable: VkStringTable::Read(in); break;
    case Stmt::SetPhones: {
        // Two separate statements fix the order; as arguments of one call the words could be read
        // in either order.
        std::string first = ReadWord(in);
        std::string second = ReadWord(in);
        window->SetPhones(first, second);
        SkipRestOfLine(in);
        break;
    }
    case Stmt::WebRegSite:
        window->AddWebRegSite(ReadWord(in));
        SkipRestOfLine(in);
        break;
    case Stmt::FtpRedirectLoc: window->SetFtpLocation(Trimmed(ReadRestOfLine(in, kUrlLimit))); break;
    case Stmt::SetMail:
        // Any word without a capital N turns mail on, a missing word included; "NO" turns it off.
        window->SetMail(ReadWord(in).find('N') == std::string::npos);
        SkipRestOfLine(in);
        break;
    case Stmt::RegSuccessPage:
        window->SetSuccessPage(ReadCodeBeforeValue(in));
        SkipRestOfLine(in);
        break;
    case Stmt::RemindId:
        window->SetRemindId(ReadScriptNumber(in));
        SkipRestOfLine(in);
        break;
    case Stmt::DefaultCancelCmd:
        window->SetDefaultCancelCommand(ReadScriptNumber(in));
        SkipRestOfLine(in);
        break;
    case Stmt::AppCleanup: {
        uint32_t mask = 0;
        // The values are added, so "SR" gives 1 + 4 = 5 and "SNR" gives 7. A letter may stand only
        // once; other letters add nothing.
        for (char letter : ReadWord(in))
            mask += letter == 'S' ? 1 : letter == 'N' ? 2 : letter == 'R' ? 4 : 0;
        window->SetAppCleanup(mask);
        SkipRestOfLine(in);
        break;
    }
    case Stmt::DoListSubs:
        // A name that matches no list leaves the window unchanged.
        if (VkStringList* list = FindList(ReadWord(in)))
            window->DoListSubs(*list);
        SkipRestOfLine(in);
        break;
    // The included statements run at once, before the next statement of this script.
    case Stmt::Include: {
        std::string file = ReadWord(in);
        SkipRestOfLine(in);
        Include(file);
        break;
    }
    case Stmt::Skip:
    case Stmt::EndSkip:
    case Stmt::Comment: SkipRestOfLine(in); break;
    // Ends only the stream being read: after END in an included file, the including script goes
    // on.
    case Stmt::End: return false;
    }
    return true;
}

// Makes the window through the factory when one is set, so a product can supply its own class. A
// null result leaves the script without a window, and later statements that need one are skipped.
void PageScript::ReadWind(std::istream& in)
{
    std::unique_ptr<RegWind> window = m_factory ? m_factory(in, *this) : std::make_unique<RegWind>(in, this);
    if (!window)
        return;
    m_window = std::move(window);
    m_windowRef = m_window.get();
    // The builder needs the new window as its root before any page or control is read.
    m_builder.SetRoot(*m_windowRef);
}

// Kind 2 is the method page, 3 the modem page and anything else a plain page. The page reads its
// arguments before the window is asked to take it, so the stream has moved on even when it is
// refused.
void PageScript::ReadPage(std::istream& in, int kind)
{
    std::unique_ptr<VkRegPage> page;
    if (kind == 2)
        page = std::make_unique<MethodPage>(in);
    else if (kind == 3)
        page = std::make_unique<ModemPage>(in);
    else
        page = std::make_unique<VkRegPage>(in);
    // The move below empties the owning pointer; this one is used only once the window has
    // accepted the page.
    VkRegPage* added = page.get();
    if (!m_windowRef->AddPage(std::move(page), kind)) {
        Trace("Page beyond the " + std::to_string(RegWind::kMaxPages) + "th refused");
        // Its controls have no page to go into.
        m_builder.SetCurrentPage(nullptr);
        return;
    }
    m_builder.BeginPage(*added);
    if (kind == 3)
        m_modemPage = static_cast<ModemPage*>(added);
}

// Reads a code and the rest of its line as the value, then adds it to the list given by the
// letter.
void PageScript::ReadSetStatement(std::istream& in, char list)
{
    const FieldCode code = ReadCodeBeforeValue(in);
    std::string value = Trimmed(ReadRestOfLine(in, kSetValueLimit));
    // "_" is the written form of an empty value. Like a missing one it adds no field, and a value
    // set earlier is not cleared.
    if (value == "_")
        value.clear();
    if (!value.empty())
        m_windowRef->AddField(list, code, value);
}

// The arguments come in a fixed order: code, root, list, a number and then the path, which takes
// the rest of the line and so may hold blanks.
void PageScript::ReadGetRegistry(std::istream& in)
{
    const FieldCode code = ReadScriptCode(in);
    const std::string root = ReadWord(in);
    const std::string list = ReadWord(in);
    // Read only to step over it, so that it does not become part of the path.
    ReadScriptNumber(in);
    const std::string path = Trimmed(ReadRestOfLine(in, kRegistryPathLimit));
    // The first letter alone decides: 'L' or 'U' picks a root, anything else none.
    const RegistryRoot which = root.empty()         ? RegistryRoot::None
                               : root[0] == 'L'     ? RegistryRoot::LocalMachine
                               : root[0] == 'U'     ? RegistryRoot::CurrentUser
                                                    : RegistryRoot::None;
    char value[kRegistryTextSize];
    // A failed read or an empty text adds no field. The value goes to the header list only for a
    // list word starting with 'H'.
    if (ReadRegistryString(which, path.c_str(), value, sizeof value) && value[0] != '\0')
        m_windowRef->AddField(!list.empty() && list[0] == 'H' ? 'H' : 'U', code, value);
}

// Turns the code into its position in the table and adds the answer for that item as a field.
// m_sysInfo must be set before a script uses this statement.
void PageScript::ReadSystemInfo(std::istream& in)
{
    const FieldCode code = ReadCodeBeforeValue(in);
    const int32_t argument = ReadScriptNumber(in);
    SkipRestOfLine(in);
    for (size_t item = 0; item < kSystemInfoCodes.size(); ++item) {
        if (std::strcmp(kSystemInfoCodes[item], "????") != 0 && code == FieldCode(kSystemInfoCodes[item])) {
            m_windowRef->AddField('U', code, m_sysInfo->SystemInfo(static_cast<int>(item), argument));
            return;
        }
    }
}

// Here the parameter name comes first and the code that receives the answer second.
void PageScript::ReadSysParameter(std::istream& in)
{
    const std::string name = ReadWord(in);
    const FieldCode code = ReadCodeBeforeValue(in);
    SkipRestOfLine(in);
    std::string value = m_sysInfo->SysParameter(name);
    if (value.size() > kSysParameterLimit)
        value.resize(kSysParameterLimit);
    m_windowRef->AddSysParameter(code, value);
}

// The constraint has to be defined earlier in the script: an unknown name is passed over without a
// trace.
void PageScript::ReadSetConstraint(std::istream& in)
{
    const FieldCode code = ReadCodeBeforeValue(in);
    const std::string name = Trimmed(ReadRestOfLine(in, kConstraintNameLimit));
    ::Constraint* constraint = FindConstraint(name);
    if (!constraint)
        return;
    // The window is searched first, then the page being built.
    VkWind* control = m_windowRef->FindByCode(code);
    if (!control && m_builder.CurrentPage())
        control = m_builder.CurrentPage()->FindByCode(code);
    if (control)
        control->SetConstraint(constraint);
}

// Runs another script file at the point of the statement, with the same window, builder and
// current page.
void PageScript::Include(const std::string& fileName)
{
    // A file beside the program, named plainly; a file that includes itself, or a
    // circle of them, stops at the depth limit.
    if (fileName.empty() || fileName.find_first_of("/\\") != std::string::npos ||
        fileName.find("..") != std::string::npos) {
        Trace("INCLUDE of a file not beside the program refused: " + fileName);
        return;
    }
    if (m_includeDepth >= kMaxIncludeDepth) {
        Trace("INCLUDE nested too deeply: " + fileName);
        return;
    }
    std::string text;
    // A file that cannot be read is passed over without a trace, and the including script goes on.
    if (!ReadWholeTextFile(m_programFolder + fileName, text))
        return;
    std::istringstream file(text);
    // The old value is put back instead of false: when a second-level file ends, the first-level
    // file still counts as included and does not show the first page.
    const bool wasIncluding = m_including;
    m_including = true;
    ++m_includeDepth;
    // The full set is right here because a restricted pass refuses INCLUDE before it gets this
    // far.
    Parse(&file, StatementSet::Full);
    --m_includeDepth;
    m_including = wasIncluding;
}

// Looks the script up under "PAGES" and the code, such as "PAGESDE", and drops the stream again;
// nothing is loaded.
bool PageScript::HasLanguage(const std::string& code) const
{
    return m_finder && m_finder("PAGES" + code) != nullptr;
}

// Replaces the script with that of another language and reads it into the existing window.
bool PageScript::LoadLanguage(const std::string& code)
{
    std::unique_ptr<std::istream> script = m_finder ? m_finder("PAGES" + code) : nullptr;
    // Leaving before anything is changed keeps the present language usable when the new script is
    // not found.
    if (!script)
        return false;
    m_stream = std::move(script);
    // What belongs to the old script is dropped before the new one is read. The builder then gets
    // its root again, because the new script's WIND is passed over while a window exists and would
    // not set it.
    m_modemPage = nullptr;
    m_builder.Reset();
    if (m_windowRef)
        m_builder.SetRoot(*m_windowRef);
    FreeStringTables();
    m_language = code;
    // Outside an include, this also shows the first page at its end.
    Parse(m_stream.get(), StatementSet::Full);
    return true;
}
