/*
 * Walks the English page script and dialog layouts line by line, makes a key for each text it may
 * change and hands both to a visitor, whose answer takes the text's place. CatalogueSkeleton lists
 * the keys through the same walk that TranslateContent looks them up with, so a change to how keys
 * are made breaks existing catalogues. Translating has a fixed order: visit the texts, insert the
 * message tables, swap rows, then report leftover keys and missing translations.
 */
#include "tools/regcontent/Translations.h"

#include "platform/TextEncoding.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <sstream>
#include <vector>

namespace regcontent {

namespace {

// How many words (after the keyword and the control's id) come before the visible
// text of a statement.
struct TextStatement {
    const char* keyword;
    // Counted from the end of the keyword, so the id is the first of these words: 5 for CAPTION
    // passes the id and four more.
    int wordsBefore;
};
constexpr TextStatement kTextStatements[] = {
    {"WIND", 6},       {"PAGE", 6},        {"METHODPAGE", 6},  {"MODEMPAGE", 6},   {"CAPTION", 5},
    {"CHECKBOX", 8},   {"RADIOBUTTON", 8}, {"PUSHBUTTON", 8},  {"CLEARBUTTON", 8}, {"BOX", 6},
    {"TOGGLEBUTTON", 9},
};
const std::set<std::string> kPageKeywords = {"PAGE", "METHODPAGE", "MODEMPAGE"};
// Lists whose entries the program reads: the language chooser's codes (not its title,
// the first entry), addresses.
const std::set<std::string> kListsKept = {"Languages", "thankyouURLs"};
// The dialogs that come in every language.
constexpr int kLanguageDialogs[] = {2011, 2100, 2102, 2110, 2120, 2122, 2130, 2140};

// Drops the carriage return of a line, so that whole-line comparisons such as "END" and "--" work
// with both kinds of line ending.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The position just past `count` blank-separated words from `at`.
size_t SkipWords(const std::string& line, size_t at, int count)
{
    for (int i = 0; i < count; ++i) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        while (at < line.size() && line[at] != ' ')
            ++at;
    }
    // The blank after the last word, or the line's end when the words run out: in ">CAPTION -TTL",
    // one word from 1 gives 8.
    return at;
}

// Empty when only blanks are left. `at` may equal the line's length but not exceed it, or substr
// throws.
std::string Word(const std::string& line, size_t at)
{
    while (at < line.size() && line[at] == ' ')
        ++at;
    return line.substr(at, SkipWords(line, at, 1) - at);
}

bool HasLetter(const std::string& text)
{
    // Bytes from 0x80 up count as letters whatever the locale says. The unsigned parameter keeps
    // negative values from std::isalpha, where they are undefined.
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c) || c >= 0x80; });
}

// Visits the shown part of a text: the part before '^' (the rest is the value read back).
std::string VisitShown(const std::string& key, const std::string& text, const TextVisitor& visit)
{
    // These texts never reach the visitor, so a skeleton has no key for them and a catalogue that
    // names one is refused.
    if (text.empty() || text[0] == '_' || !HasLetter(text))
        return text;
    const size_t value = text.find('^');
    if (value == std::string::npos)
        return visit(key, text);
    // "Yes^1" gives the visitor "Yes"; with the answer "Oui" the result is "Oui^1", and the value
    // read back is unchanged.
    return visit(key, text.substr(0, value)) + text.substr(value);
}

// `page` is carried from call to call: a page statement sets it and the controls after it take it
// into their keys, so statements must be visited in script order.
std::string VisitStatement(const std::string& line, std::string& page, const TextVisitor& visit)
{
    const size_t keywordEnd = SkipWords(line, 1, 1);
    const std::string keyword = line.substr(1, keywordEnd - 1);
    for (const TextStatement& statement : kTextStatements) {
        if (keyword != statement.keyword)
            continue;
        const std::string id = Word(line, keywordEnd);
        std::string key;
        if (keyword == "WIND") {
            key = "WIND";
        } else if (kPageKeywords.count(keyword)) {
            page = id;
            key = id;
        } else {
            key = page + " " + id;
        }
        size_t at = SkipWords(line, keywordEnd, statement.wordsBefore);
        while (at < line.size() && line[at] == ' ')
            ++at;
        if (at >= line.size())
            return line;
        return line.substr(0, at) + VisitShown(key, line.substr(at), visit);
    }
    return line;
}

bool IsLanguageDialog(int number)
{
    return std::find(std::begin(kLanguageDialogs), std::end(kLanguageDialogs), number) != std::end(kLanguageDialogs);
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The statements of a page from the caption `id` up to the next caption: [first, end).
bool CaptionBlock(const std::vector<std::string>& lines, const std::string& page, const std::string& id, size_t& first,
                  size_t& end)
{
    bool inPage = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string keyword = Word(lines[i], 0);
        // The '>' is cut off before the lookup; without the min, substr(1) would throw on the
        // empty word of a blank line. inPage holds until the next page statement.
        if (kPageKeywords.count(keyword.substr(std::min<size_t>(1, keyword.size()))))
            inPage = Word(lines[i], keyword.size()) == page;
        if (!inPage || keyword != ">CAPTION" || Word(lines[i], keyword.size()) != id)
            continue;
        first = i;
        for (end = i + 1; end < lines.size() && Word(lines[end], 0) != ">CAPTION" && lines[end].rfind(">CMNT", 0) != 0;
             ++end) {
        }
        return true;
    }
    return false;
}

// Puts the rows of two neighbouring captions of a page (each caption with the
// statements after it) the other way round: "SWAP -PER -CCI = -CZP" asks for the
// postcode before the town. The rows must stand next to each other and be placed
// relative to the row before them, so that they keep their places on the page.
bool SwapRows(std::string& script, const std::string& key, const std::string& other, std::string& problem)
{
    const std::string page = Word(key, 5);
    // In "SWAP -PER -CCI" the page starts at 5 and is four long, so the second id is read from 10.
    const std::string id = Word(key, 5 + page.size() + 1);
    std::vector<std::string> lines = Lines(script);
    size_t aFirst = 0, aEnd = 0, bFirst = 0, bEnd = 0;
    if (!CaptionBlock(lines, page, id, aFirst, aEnd) || !CaptionBlock(lines, page, Trim(other), bFirst, bEnd)) {
        problem += "\n  " + key + ": no such captions on that page";
        return false;
    }
    // The catalogue may name the rows in either order, but the rotation needs the upper one first.
    if (bFirst < aFirst) {
        std::swap(aFirst, bFirst);
        std::swap(aEnd, bEnd);
    }
    // The ends are exclusive, so neighbours share this index. Lines between the blocks would be
    // carried along by the rotation.
    if (aEnd != bFirst) {
        problem += "\n  " + key + ": the rows do not stand next to each other";
        return false;
    }
    std::rotate(lines.begin() + static_cast<long>(aFirst), lines.begin() + static_cast<long>(bFirst),
                lines.begin() + static_cast<long>(bEnd));
    script.clear();
    for (const std::string& line : lines)
        script += line + "\n";
    return true;
}

} // namespace

bool KeepsFrenchSpacing(const std::string& text)
{
    static const std::string kNoBreakSpace = "\xC2\xA0";
    for (size_t at = text.find_first_of("?!:;"); at != std::string::npos; at = text.find_first_of("?!:;", at + 1)) {
        if (text.compare(at, 3, "://") == 0)
            continue;
        // The space is two bytes in UTF-8, so a sign at 0 or 1 fails before the comparison could
        // reach in front of the text. In "?!" the second sign needs a space of its own.
        if (at < kNoBreakSpace.size() || text.compare(at - kNoBreakSpace.size(), kNoBreakSpace.size(), kNoBreakSpace) != 0)
            return false;
    }
    return true;
}

bool ReadCatalogue(const std::string& text, const std::string& name, Catalogue& catalogue, std::string& problem,
                   bool french)
{
    int number = 0;
    for (const std::string& line : Lines(text)) {
        ++number;
        if (Trim(line).empty() || line[0] == '#')
            continue;
        // The first " = " separates, so the text may hold another: "-WEL = a = b" gives "a = b".
        const size_t equals = line.find(" = ");
        const std::string where = name + ":" + std::to_string(number) + ": ";
        if (equals == std::string::npos) {
            problem = where + "no \" = \" between key and text";
            return false;
        }
        const std::string key = Trim(line.substr(0, equals));
        // Tested here, where the line number is known; TranslateContent later converts without a
        // test of its own.
        if (!platform::FitsCp1252(line)) {
            problem = where + "the text has a character the page scripts' code page (Windows-1252) cannot hold";
            return false;
        }
        if (french && !KeepsFrenchSpacing(line.substr(equals + 3))) {
            problem = where + "a \"?\", \"!\", \":\" or \";\" without a non-breaking space before it";
            return false;
        }
        // The text keeps its outer blanks, unlike the key. Entries read before a failing line stay
        // in the catalogue.
        if (!catalogue.texts.emplace(key, line.substr(equals + 3)).second) {
            problem = where + "the key " + key + " comes twice";
            return false;
        }
    }
    return true;
}

std::string VisitPageScript(const std::string& script, const TextVisitor& visit)
{
    std::string out;
    std::string list;
    std::string page;
    int entry = 0;
    bool inList = false;
    for (const std::string& line : Lines(script)) {
        std::string result = line;
        if (!line.empty() && line[0] == '>') {
            inList = line.rfind(">LIST ", 0) == 0;
            if (inList) {
                list = Word(line, 5);
                entry = 0;
            } else {
                result = VisitStatement(line, page, visit);
            }
        } else if (inList && line != "--" && (!kListsKept.count(list) || (list == "Languages" && entry == 0))) {
            // The language chooser's title is shown; its entries are read back.
            const std::string key = "LIST " + list + " " + std::to_string(++entry);
            // The number is the entry's position and also counts entries the visitor is not shown,
            // so a number in first place still leaves the next entry as 2. A leading "->" stays
            // outside the text.
            result = line.rfind("->", 0) == 0 ? "->" + VisitShown(key, line.substr(2), visit)
                                               : VisitShown(key, line, visit);
        }
        out += result + "\n";
    }
    return out;
}

std::string VisitDialogs(const std::string& layouts, int offset, const TextVisitor& visit)
{
    std::string out;
    bool copying = false;
    int number = 0;
    int text = 0;
    for (const std::string& line : Lines(layouts)) {
        if (line.rfind("DIALOG ", 0) == 0) {
            number = std::atoi(line.c_str() + 7);
            copying = IsLanguageDialog(number);
            text = 0;
            // With offset 1000, dialog 2100 is written as 3100 while its keys keep 2100, so one
            // catalogue serves whatever the offset.
            if (copying)
                out += "\nDIALOG " + std::to_string(number + offset) + "\n";
            continue;
        }
        if (!copying)
            continue;
        std::string result = line;
        const size_t open = line.find('"');
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        const bool isCaption = Word(line, 0) == "CAPTION";
        // Only a line's first quoted text is taken. Captions, empty texts and FONT lines, whose
        // quotes hold a typeface name, do not raise the counter and so do not shift later keys.
        if (close != std::string::npos && close > open + 1 && Word(line, 0) != "FONT") {
            const std::string key =
                "DIALOG " + std::to_string(number) + " " + (isCaption ? std::string("CAPTION") : std::to_string(++text));
            result = line.substr(0, open + 1) + visit(key, line.substr(open + 1, close - open - 1)) + line.substr(close);
        }
        out += result + "\n";
        if (line == "END")
            copying = false;
    }
    return out;
}

bool TranslateContent(const std::string& script, const std::string& layouts, int offset, const Catalogue& catalogue,
                      std::string& translatedScript, std::string& translatedDialogs, std::string& problem)
{
    std::set<std::string> used;
    std::vector<std::string> missing;
    // The dialog layouts are UTF-8; the page scripts hold Windows-1252 bytes.
    const auto translator = [&](bool toCp1252) -> TextVisitor {
        // toCp1252 is captured by value because the parameter is gone once translator returns. A
        // text without translation stays English, so the walk goes on and one run reports every
        // gap.
        return [&, toCp1252](const std::string& key, const std::string& english) {
            const auto found = catalogue.texts.find(key);
            if (found == catalogue.texts.end()) {
                missing.push_back(key + " (" + english + ")");
                return english;
            }
            used.insert(key);
            return toCp1252 ? platform::Utf8ToCp1252(found->second) : found->second;
        };
    };
    translatedScript = VisitPageScript(script, translator(true));
    translatedDialogs = VisitDialogs(layouts, offset, translator(false));

    // The message tables go in front of the pages.
    std::string tables;
    std::string group;
    for (const auto& [key, text] : catalogue.texts) {
        if (key.rfind("TABLE ", 0) != 0)
            continue;
        used.insert(key);
        const std::string thisGroup = Word(key, 6);
        // The map sorts its keys, so a group's entries stand together under one header; they sort
        // as text, with 10 before 2.
        if (thisGroup != group)
            tables += ">STRINGTABLE " + thisGroup + " ENGL\n";
        group = thisGroup;
        tables += Word(key, 6 + thisGroup.size() + 1) + " " + platform::Utf8ToCp1252(text) + "\n";
    }
    const size_t firstList = translatedScript.find("\n>LIST ");
    // The 1 steps over the line feed that was searched for, so the tables start on a line of their
    // own.
    if (!tables.empty() && firstList != std::string::npos)
        translatedScript.insert(firstList + 1, tables);

    for (const auto& [key, text] : catalogue.texts) {
        if (key.rfind("SWAP ", 0) == 0 && SwapRows(translatedScript, key, text, problem))
            used.insert(key);
    }
    for (const auto& [key, text] : catalogue.texts) {
        // A failed swap is left out here because SwapRows has already reported it.
        if (!used.count(key) && key.rfind("SWAP ", 0) != 0)
            problem += "\n  no English text has the key " + key;
    }
    for (const std::string& key : missing)
        problem += "\n  no translation for " + key;
    // Problems are appended and never cleared, so `problem` must come in empty. Both outputs are
    // filled even when the answer is false.
    return problem.empty();
}

std::string CatalogueSkeleton(const std::string& script, const std::string& layouts)
{
    std::string out;
    const TextVisitor list = [&](const std::string& key, const std::string& english) {
        out += key + " = " + english + "\n";
        return english;
    };
    VisitPageScript(script, list);
    VisitDialogs(layouts, 0, list);
    return out;
}

} // namespace regcontent
