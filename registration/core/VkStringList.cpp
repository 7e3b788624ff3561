/*
 * Reads a named list of texts from a script statement and gives range-checked access to its
 * entries. The constructor takes the name first, then passes each line through ReadScriptLine and
 * UnescapeHex before storing it. GetString relies on At for its range check.
 */
#include "registration/core/VkStringList.h"

#include "registration/core/ScriptStream.h"
#include "registration/core/Utilities.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <limits>

namespace {

constexpr size_t kNameSize = 52;
constexpr size_t kLineSize = 1000;

} // namespace

void SkipRestOfLine(std::istream& in)
{
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

VkStringList::VkStringList(std::istream& in)
{
    char name[kNameSize] = {};
    in >> std::setw(kNameSize) >> name;
    m_name = name;
    SkipRestOfLine(in);

    char line[kLineSize];
    while (in.peek() != '>' && in.peek() != std::char_traits<char>::eof()) {
        ReadScriptLine(in, line, sizeof line);
        int count = 0;
        UnescapeHex(line, &count);
        // The decoded length decides, so a line holding just "\x00" is kept as an entry of one
        // zero byte.
        if (count == 0)
            continue;
        // The test follows decoding, so "\x5F" gives an empty entry as well.
        if (count == 1 && line[0] == '_')
            m_texts.emplace_back();
        else
            m_texts.emplace_back(line, static_cast<size_t>(count));
    }
}

void VkStringList::AddString(const char* text)
{
    if (text && *text)
        m_texts.emplace_back(text);
}

void VkStringList::SetString(int index, const char* text)
{
    if (text && index >= 0 && index < Count())
        m_texts[static_cast<size_t>(index)] = text;
}

void VkStringList::GetString(int index, char* buffer, size_t size) const
{
    if (size == 0)
        return;
    buffer[0] = '\0';
    const std::string* text = At(index);
    if (!text)
        return;
    // One byte is held back for the terminator: size 4 cuts "hello" to "hel".
    size_t n = std::min(text->size(), size - 1);
    std::memcpy(buffer, text->data(), n);
    buffer[n] = '\0';
}

const std::string* VkStringList::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return &m_texts[static_cast<size_t>(index)];
}
