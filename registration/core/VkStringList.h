#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

// A named list of texts that it owns (keyword LIST of the page script); the reader and
// the controls find a list by its name.
class VkStringList {
public:
    VkStringList() = default;
    // Reads a LIST statement, the stream standing behind the keyword: the name (one
    // word, up to 51 characters), the rest of that line skipped, then one entry per line
    // until a line that begins with '>' or the end of the text. Entries have a trailing
    // CR dropped and "\xHH" escapes decoded; an empty line adds nothing and "_" adds an
    // empty entry.
    explicit VkStringList(std::istream& in);

    // Appends a copy; nothing for a null or empty text.
    void AddString(const char* text);
    // Appends a copy, an empty text too.
    void AddCopy(const std::string& text) { m_texts.push_back(text); }
    // Replaces entry index when it exists and text is not null.
    void SetString(int index, const char* text);
    // Empties buffer, then copies entry index into it when it exists, cut to size with
    // its terminator.
    void GetString(int index, char* buffer, size_t size) const;

    int Count() const { return static_cast<int>(m_texts.size()); }
    // Entry index; null when there is none.
    const std::string* At(int index) const;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

private:
    std::vector<std::string> m_texts;
    std::string m_name;
};

// Skips the rest of the current line (its LF included).
void SkipRestOfLine(std::istream& in);
