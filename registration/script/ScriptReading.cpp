/*
 * Turns the arguments of page-script statements into codes, numbers and text, taking them from the
 * stream in the order the caller asks. Codes and numbers may stand after any white space, line
 * breaks included, while a text is confined to the current line. ReadStatementText takes its
 * limits and clean-up steps from the table in RuleOf, so the rule of a statement kind is changed
 * there and not in the reading code. Between calls nothing is kept but the stream's position.
 */
#include "registration/script/ScriptReading.h"

#include "registration/core/ScriptStream.h"
#include "registration/core/Utilities.h"
#include "registration/core/VkStringList.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

enum class Underscore { No, Alone, Leading };

// longest counts characters without the closing zero, which ReadStatementText adds to its buffer.
struct TextRule {
    size_t longest;
    bool skipWhite;
    bool trim;
    bool escapes;
    Underscore underscore;
    bool discard;
};

TextRule RuleOf(StatementText kind)
{
    switch (kind) {
    case StatementText::Edit: return {98, true, false, false, Underscore::Alone, false};
    case StatementText::PushButton: return {98, true, true, true, Underscore::No, false};
    case StatementText::StateButton: return {510, true, true, false, Underscore::No, false};
    case StatementText::Caption: return {1023, true, true, true, Underscore::No, false};
    case StatementText::Box: return {98, true, true, true, Underscore::Leading, false};
    case StatementText::ClearButton: return {511, true, true, true, Underscore::Alone, false};
    case StatementText::Combo: return {98, true, true, false, Underscore::No, false};
    case StatementText::ToggleButton: return {98, true, true, false, Underscore::No, false};
    case StatementText::DataHolder: return {255, true, false, false, Underscore::Alone, false};
    case StatementText::Page: return {255, false, false, false, Underscore::No, false};
    case StatementText::Group: return {511, true, false, false, Underscore::No, true};
    case StatementText::Rule: return {99, true, true, false, Underscore::No, false};
    }
    // Reached only by a value outside the enumerators.
    return {98, true, false, false, Underscore::No, false};
}

// Blanks and tabs only: a statement's text never starts on the next line.
void SkipBlanks(std::istream& in)
{
    while (in.peek() == ' ' || in.peek() == '\t')
        in.get();
}

} // namespace

FieldCode ReadScriptCode(std::istream& in)
{
    in >> std::ws;
    FieldCode code;
    code.Read(in);
    return code;
}

bool ReadScriptNumber(std::istream& in, int32_t& value, bool* hadSign)
{
    value = 0;
    in >> std::ws;
    std::string digits;
    bool sign = in.peek() == '+' || in.peek() == '-';
    if (hadSign)
        *hadSign = sign;
    if (sign)
        digits += static_cast<char>(in.get());
    // Letters are gathered too, so that "0x1F" stays whole and a malformed word is used up
    // entirely: "12ab" gives 12 and leaves no "ab" for the next argument.
    while (std::isalnum(in.peek()))
        digits += static_cast<char>(in.get());
    if (digits.empty() || digits == "+" || digits == "-")
        return false;
    char* end = nullptr;
    long long parsed = std::strtoll(digits.c_str(), &end, 0);
    if (end == digits.c_str())
        return false;
    // strtoll stops at the 64-bit limits by itself, so a number of any length is in range here;
    // "3000000000" becomes 2147483647.
    if (parsed > INT32_MAX)
        parsed = INT32_MAX;
    if (parsed < INT32_MIN)
        parsed = INT32_MIN;
    value = static_cast<int32_t>(parsed);
    return true;
}

int32_t ReadScriptNumber(std::istream& in)
{
    int32_t value = 0;
    ReadScriptNumber(in, value);
    return value;
}

std::string ReadStatementText(std::istream& in, StatementText kind)
{
    TextRule rule = RuleOf(kind);
    if (rule.skipWhite)
        SkipBlanks(in);
    std::vector<char> buffer(rule.longest + 1);
    ReadScriptLine(in, buffer.data(), buffer.size());
    // A full buffer: what is left of the line belongs to no statement.
    if (std::char_traits<char>::length(buffer.data()) == rule.longest)
        SkipRestOfLine(in);
    // Discarded only after the reading, so that the stream has still moved past the text.
    if (rule.discard)
        return {};
    if (rule.trim)
        TrimTrailing(buffer.data());
    int count = static_cast<int>(std::char_traits<char>::length(buffer.data()));
    if (rule.escapes)
        UnescapeHex(buffer.data(), &count);
    // Built by count and not up to the first zero byte, since count is what UnescapeHex was given
    // to update.
    std::string text(buffer.data(), static_cast<size_t>(count));
    // Tested after trimming: "_" followed by blanks empties a ClearButton, but stays as written
    // for an Edit, which is not trimmed.
    if ((rule.underscore == Underscore::Alone && text == "_") ||
        (rule.underscore == Underscore::Leading && !text.empty() && text[0] == '_'))
        text.clear();
    return text;
}
