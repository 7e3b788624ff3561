/*
 * Parses numbered message tables out of a script stream and answers text lookups from them. Read
 * registers each new table with the single manager before filling it. The free lookup functions
 * ask that manager by group and language, then ask the table by number, and a miss at either step
 * gives the caller's default text. Pointers they return can lie inside a table, so they must not
 * outlive FreeStringTables.
 */
#include "registration/core/StringTable.h"

#include "registration/core/ScriptStream.h"

#include <iomanip>

namespace {

constexpr size_t kLineSize = 200;

// The code of a script word: its first four characters.
FieldCode ReadCodeWord(std::istream& in)
{
    char word[kLineSize] = {};
    in >> std::setw(sizeof word) >> word;
    return FieldCode(word);
}

} // namespace

VkStringTable& VkStringTable::Read(std::istream& in)
{
    FieldCode group = ReadCodeWord(in);
    FieldCode language = ReadCodeWord(in);
    VkStringTable& table = StringTableMgr::Instance().Register(std::make_unique<VkStringTable>(group, language));

    SkipRestOfLine(in);
    in >> std::ws;
    char line[kLineSize];
    while (in.peek() != '>' && in.peek() != std::char_traits<char>::eof()) {
        long number = 0;
        // With no base flag set, extraction takes the base from the prefix: 0x1F reads as 31, 017
        // as 15 and 17 as 17.
        in.unsetf(std::ios::basefield);
        if (!(in >> number)) {
            // The skip reads nothing while failbit is set, so it is cleared first. A number too
            // large for long lands here too. The eofbit is kept, so the loop still ends.
            in.clear(in.rdstate() & ~std::ios::failbit);
            SkipRestOfLine(in);
        } else {
            ReadScriptLine(in, line, sizeof line);
            if (line[0] != '\0')
                table.Add(static_cast<int32_t>(number), line);
        }
        in >> std::ws;
    }
    // Peeking at the end can leave failbit set. The base becomes decimal whatever it was on entry.
    in.clear(in.rdstate() & ~std::ios::failbit);
    in.setf(std::ios::dec, std::ios::basefield);
    return table;
}

void VkStringTable::Add(int32_t number, const std::string& text)
{
    m_numbers.push_back(number);
    m_texts.AddCopy(text);
}

int VkStringTable::IndexOf(int32_t n) const
{
    // Searching backwards makes the last duplicate win: with numbers 5, 7, 5 a search for 5 gives
    // index 2.
    for (int i = static_cast<int>(m_numbers.size()) - 1; i >= 0; --i) {
        if (m_numbers[static_cast<size_t>(i)] == n)
            return i;
    }
    return -1;
}

const char* VkStringTable::Lookup(int32_t n) const
{
    // A miss passes -1 to At, which answers null.
    const std::string* text = m_texts.At(IndexOf(n));
    return text ? text->c_str() : nullptr;
}

StringTableMgr& StringTableMgr::Instance()
{
    static StringTableMgr manager;
    return manager;
}

VkStringTable& StringTableMgr::Register(std::unique_ptr<VkStringTable> table)
{
    m_tables.push_back(std::move(table));
    return *m_tables.back();
}

const VkStringTable* StringTableMgr::Find(const FieldCode& group, const FieldCode& language) const
{
    for (const auto& table : m_tables) {
        if (table->Group() == group && table->Language() == language)
            return table.get();
    }
    return nullptr;
}

const FieldCode& MessageLanguage()
{
    static const FieldCode language("ENGL");
    return language;
}

const VkStringTable* FindStringTable(const FieldCode& group, const FieldCode& language)
{
    return StringTableMgr::Instance().Find(group, language);
}

const char* LookupLocalStringIn(const char* defaultText, int32_t n, const FieldCode& group, const FieldCode& language)
{
    const VkStringTable* table = FindStringTable(group, language);
    const char* text = table ? table->Lookup(n) : nullptr;
    return text ? text : defaultText;
}

const char* LookupLocalString(const char* defaultText, int32_t n, const FieldCode& group)
{
    return LookupLocalStringIn(defaultText, n, group, MessageLanguage());
}

std::string LookupLocalText(const char* defaultText, int32_t n, const FieldCode& group)
{
    const char* text = LookupLocalString(defaultText, n, group);
    // Comparing pointers tells a table text from the default, which keeps its leading blank.
    if (text != defaultText && text[0] == ' ')
        ++text;
    return text;
}

void FreeStringTables()
{
    StringTableMgr::Instance().Free();
}
