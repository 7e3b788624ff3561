#pragma once

#include "registration/core/FieldCode.h"
#include "registration/core/VkStringList.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

// A numbered message table of one string group and language (keyword STRINGTABLE).
// Numbers need not be sorted or unique; the last entry of a number wins.
class VkStringTable {
public:
    VkStringTable(const FieldCode& group, const FieldCode& language) : m_group(group), m_language(language) {}

    // Reads a STRINGTABLE statement, the stream standing behind the keyword, and
    // registers the table with the process-wide manager (after the tables already
    // there, so earlier ones win): the group and language words (four characters
    // each), the rest of that line skipped, then lines of a number (decimal, 0x
    // hexadecimal or 0 octal) and its text (the rest of the line, the blanks after the
    // number kept, a trailing CR dropped) until a line that begins with '>' or the end.
    // A number with no text adds nothing; a line that does not begin with a number is
    // skipped.
    static VkStringTable& Read(std::istream& in);

    void Add(int32_t number, const std::string& text);
    // The index of the last entry numbered n; -1 when none.
    int IndexOf(int32_t n) const;
    // The text of that entry; null when none.
    const char* Lookup(int32_t n) const;

    const FieldCode& Group() const { return m_group; }
    const FieldCode& Language() const { return m_language; }

private:
    FieldCode m_group;
    FieldCode m_language;
    std::vector<int32_t> m_numbers;
    VkStringList m_texts;
};

// The process-wide registry of message tables, in registration order; it owns them.
class StringTableMgr {
public:
    static StringTableMgr& Instance();

    VkStringTable& Register(std::unique_ptr<VkStringTable> table);
    // Deletes every table.
    void Free() { m_tables.clear(); }
    // The first table of the group and language (both compared exactly), or null.
    const VkStringTable* Find(const FieldCode& group, const FieldCode& language) const;

private:
    std::vector<std::unique_ptr<VkStringTable>> m_tables;
};

// The language every lookup asks for: "ENGL", fixed for the run.
const FieldCode& MessageLanguage();

const VkStringTable* FindStringTable(const FieldCode& group, const FieldCode& language);
// Text n of the first table of the group and language, else the default text. The text
// stays valid until the tables are freed.
const char* LookupLocalStringIn(const char* defaultText, int32_t n, const FieldCode& group, const FieldCode& language);
const char* LookupLocalString(const char* defaultText, int32_t n, const FieldCode& group);
// The same text without the blank that follows its number in a table line, for texts
// that stand at the start of something (a file name, a title, a note).
std::string LookupLocalText(const char* defaultText, int32_t n, const FieldCode& group);
void FreeStringTables();
