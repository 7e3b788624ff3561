#include "tools/regcontent/LanguageStandIns.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <vector>

namespace regcontent {

namespace {

// How many words (after the keyword) come before the visible text of a statement.
struct TextStatement {
    const char* keyword;
    int wordsBefore;
};
constexpr TextStatement kTextStatements[] = {
    {"WIND", 6},       {"PAGE", 6},        {"METHODPAGE", 6},  {"MODEMPAGE", 6},   {"CAPTION", 5},
    {"CHECKBOX", 8},   {"RADIOBUTTON", 8}, {"PUSHBUTTON", 8},  {"CLEARBUTTON", 8}, {"BOX", 6},
    {"TOGGLEBUTTON", 9},
};
// Lists whose entries the program reads: the language chooser's codes, addresses.
const std::set<std::string> kListsKept = {"Languages", "thankyouURLs"};
// The dialogs that come in every language.
constexpr int kLanguageDialogs[] = {2011, 2100, 2102, 2110, 2120, 2122, 2130, 2140};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // The line ends are dropped, so callers add them back; a newline at the very end yields no
    // extra empty line.
    while (std::getline(in, line))
        lines.push_back(line);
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
    return at;
}

bool AllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Text that is empty, starts with an underscore or is all digits comes back untouched.
std::string Tagged(const std::string& text, const std::string& tag)
{
    if (text.empty() || text[0] == '_' || AllDigits(text))
        return text;
    return tag + text;
}

std::string TagStatement(const std::string& line, const std::string& tag)
{
    const size_t keywordEnd = SkipWords(line, 1, 1);
    const std::string keyword = line.substr(1, keywordEnd - 1);
    for (const TextStatement& statement : kTextStatements) {
        if (keyword != statement.keyword)
            continue;
        // With the tag "[de] ", ">CAPTION 1 2 3 4 5 Hello" becomes ">CAPTION 1 2 3 4 5 [de]
        // Hello". A statement with too few words has no text and is returned as it is.
        size_t at = SkipWords(line, keywordEnd, statement.wordsBefore);
        while (at < line.size() && line[at] == ' ')
            ++at;
        if (at >= line.size())
            return line;
        return line.substr(0, at) + Tagged(line.substr(at), tag);
    }
    return line;
}

} // namespace

std::string TagPageScript(const std::string& script, const std::string& code)
{
    const std::string tag = "[" + code + "] ";
    std::string out;
    std::string list;
    bool inList = false;
    for (const std::string& line : Lines(script)) {
        std::string result = line;
        if (!line.empty() && line[0] == '>') {
            // Any line starting with '>' ends the list before it, and only a LIST statement opens
            // another.
            inList = line.rfind(">LIST ", 0) == 0;
            if (inList)
                list = line.substr(SkipWords(line, 1, 1) + 1);
            else
                result = TagStatement(line, tag);
        } else if (inList && !kListsKept.count(list) && line != "--") {
            // The tag goes behind a leading arrow, which must stay first on the line: "->Yes"
            // becomes "->[de] Yes".
            result = line.rfind("->", 0) == 0 ? "->" + Tagged(line.substr(2), tag) : Tagged(line, tag);
        }
        out += result + "\n";
    }
    return out;
}

std::string AddDialogStandIns(const std::string& layouts, const std::string& code, int offset)
{
    const std::string tag = "[" + code + "] ";
    const std::vector<std::string> lines = Lines(layouts);
    // Numbers are gathered before any copying, so a dialog that already exists at the shifted
    // number is found even when it comes later: with offset 1000, 2011 isn't copied if 3011 is
    // there.
    std::set<int> present;
    for (const std::string& line : lines) {
        if (line.rfind("DIALOG ", 0) == 0)
            present.insert(std::atoi(line.c_str() + 7));
    }
    std::string out = layouts;
    if (!out.empty() && out.back() != '\n')
        out += "\n";
    bool copying = false;
    for (const std::string& line : lines) {
        // The heading is written anew with the shifted number; the lines after it are copied up to
        // and including END.
        if (line.rfind("DIALOG ", 0) == 0) {
            const int number = std::atoi(line.c_str() + 7);
            copying = std::find(std::begin(kLanguageDialogs), std::end(kLanguageDialogs), number) !=
                          std::end(kLanguageDialogs) &&
                      !present.count(number + offset);
            if (copying)
                out += "\n# " + code + " stand-in of " + std::to_string(number) + "\nDIALOG " +
                       std::to_string(number + offset) + "\n";
            continue;
        }
        if (!copying)
            continue;
        std::string result = line;
        const size_t open = line.find('"');
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        const bool isFont = line.find("FONT") != std::string::npos;
        // Only the first quoted string on a line is tagged. Empty strings and lines containing
        // FONT, whose quotes hold no visible text, are copied unchanged.
        if (close != std::string::npos && close > open + 1 && !isFont)
            result = line.substr(0, open + 1) + tag + line.substr(open + 1);
        out += result + "\n";
        if (line == "END")
            copying = false;
    }
    return out;
}

} // namespace regcontent
