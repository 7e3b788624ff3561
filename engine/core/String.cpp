/*
 * Keeps text in one owned buffer that serves both as a length-prefixed string and as a C string:
 * byte 0 is the length capped at 255, the characters start at byte 1 and a 0 follows them.
 * m_length holds the true length, so text may be longer than 255 or contain zeros. Edits rest on
 * Assign and Resize, which choose the buffer and finish with Seal. A string without a buffer reads
 * as empty.
 */
#include "engine/core/String.h"

#include "engine/core/NumberText.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
const char kEmptyText[1] = {0};
const uint8_t kEmptyPrefixed[1] = {0};
constexpr uint32_t kNumberTextMax = 999;
} // namespace

String::String(const char* text)
{
    Assign(text);
}

String::String(const void* bytes, uint32_t count)
{
    Assign(bytes, count);
}

String::String(const String& other) : Obj(other)
{
    Assign(other.CStr(), other.m_length);
}

String::String(String&& other) noexcept
    : m_buffer(std::move(other.m_buffer)), m_length(other.m_length), m_capacity(other.m_capacity)
{
    // The moved-from string has lost its buffer; with length and capacity at 0 it reads as empty
    // and can be assigned again.
    other.m_length = 0;
    other.m_capacity = 0;
}

String& String::operator=(const String& other)
{
    Assign(other.CStr(), other.m_length);
    return *this;
}

String& String::operator=(String&& other) noexcept
{
    if (this != &other) {
        m_buffer = std::move(other.m_buffer);
        m_length = other.m_length;
        m_capacity = other.m_capacity;
        other.m_length = 0;
        other.m_capacity = 0;
    }
    return *this;
}

String& String::operator=(const char* text)
{
    Assign(text);
    return *this;
}

const char* String::CStr() const
{
    return m_buffer ? reinterpret_cast<const char*>(m_buffer.get() + 1) : kEmptyText;
}

const uint8_t* String::PStr() const
{
    return m_buffer ? m_buffer.get() : kEmptyPrefixed;
}

void String::CopyBytes(void* buffer, uint32_t* lengthOut) const
{
    if (m_length)
        std::memcpy(buffer, CStr(), m_length);
    if (lengthOut)
        *lengthOut = m_length;
}

// The caller's buffer needs Length() + 1 bytes.
void String::CopyToCString(char* buffer) const
{
    std::memcpy(buffer, CStr(), m_length);
    buffer[m_length] = 0;
}

void String::CopyToPString(uint8_t* buffer) const
{
    // The prefix is one byte, so a text of 300 characters is cut to its first 255; the buffer
    // never needs more than 256 bytes.
    uint32_t n = std::min<uint32_t>(m_length, 255);
    buffer[0] = static_cast<uint8_t>(n);
    std::memcpy(buffer + 1, CStr(), n);
}

// Needs a buffer of at least m_length + 2 bytes, one for the prefix and one for the final 0, and
// m_length already at its new value.
void String::Seal()
{
    m_buffer[0] = static_cast<uint8_t>(std::min<uint32_t>(m_length, 255));
    m_buffer[m_length + 1] = 0;
}

std::unique_ptr<uint8_t[]> String::NewBuffer(uint32_t length)
{
    // m_capacity describes the new buffer while m_buffer is still the old one, so the caller must
    // install the result before anything compares the two.
    m_capacity = CapacityFor(length);
    return std::make_unique<uint8_t[]>(m_capacity);
}

void String::Resize(uint32_t length)
{
    // The buffer is replaced only when the old and new lengths call for different capacities,
    // which also happens when shrinking. m_length must stay the old length until the copy is done,
    // as it limits how much is copied.
    if (!m_buffer || CapacityFor(length) != CapacityFor(m_length)) {
        auto fresh = NewBuffer(length);
        if (m_buffer)
            std::memcpy(fresh.get() + 1, m_buffer.get() + 1, std::min(length, m_length));
        m_buffer = std::move(fresh);
    }
    m_length = length;
    Seal();
}

void String::Assign(const void* bytes, uint32_t count)
{
    // The source may lie inside this string's own buffer (s = s, or a part of s):
    // take a copy before the buffer can move.
    const uint8_t* src = static_cast<const uint8_t*>(bytes);
    std::string copy;
    if (m_buffer && src >= m_buffer.get() && src < m_buffer.get() + m_capacity) {
        copy.assign(reinterpret_cast<const char*>(src), count);
        src = reinterpret_cast<const uint8_t*>(copy.data());
    }
    // Unlike in Resize, the old characters are not carried over, since all of them are replaced.
    if (!m_buffer || CapacityFor(m_length) != CapacityFor(count))
        m_buffer = NewBuffer(count);
    m_length = count;
    if (count)
        std::memcpy(m_buffer.get() + 1, src, count);
    Seal();
}

void String::Assign(const char* text)
{
    // Null gives an empty string here; the Append and Insert overloads for C text need a real
    // pointer.
    Assign(text, text ? static_cast<uint32_t>(std::strlen(text)) : 0);
}

void String::AssignPString(const uint8_t* prefixed)
{
    Assign(prefixed + 1, prefixed[0]);
}

void String::Append(const void* bytes, uint32_t count)
{
    Insert(bytes, count, m_length);
}

void String::Append(const char* text)
{
    Append(text, static_cast<uint32_t>(std::strlen(text)));
}

void String::AppendPString(const uint8_t* prefixed)
{
    Append(prefixed + 1, prefixed[0]);
}

void String::Insert(const void* bytes, uint32_t count, uint32_t position)
{
    if (count == 0)
        return;
    const uint8_t* src = static_cast<const uint8_t*>(bytes);
    std::string copy;
    if (m_buffer && src >= m_buffer.get() && src < m_buffer.get() + m_capacity) {
        copy.assign(reinterpret_cast<const char*>(src), count);
        src = reinterpret_cast<const uint8_t*>(copy.data());
    }
    uint32_t old = m_length;
    // A position past the end appends. Inserting "XY" into "abcd" at 1 grows the length to 6,
    // moves the 3 characters "bcd" from 1 to 3 and writes "XY" at 1, giving "aXYbcd".
    position = std::min(position, old);
    Resize(old + count);
    // Taken after Resize, which may have replaced the buffer.
    uint8_t* text = m_buffer.get() + 1;
    std::memmove(text + position + count, text + position, old - position);
    std::memcpy(text + position, src, count);
}

void String::Insert(const char* text, uint32_t position)
{
    Insert(text, static_cast<uint32_t>(std::strlen(text)), position);
}

void String::InsertPString(const uint8_t* prefixed, uint32_t position)
{
    Insert(prefixed + 1, prefixed[0], position);
}

// Both ends are included: Erase(1, 2) on "abcdef" moves the 3 characters from index 3 down to 1
// and shrinks to 4, giving "adef".
void String::Erase(uint32_t first, uint32_t last)
{
    if (last < first || first >= m_length)
        return;
    // The check above leaves m_length at 1 or more, so the subtraction cannot wrap. Handling a
    // large last here also keeps last + 1 below from wrapping.
    if (last >= m_length - 1) {
        Resize(first);
        return;
    }
    uint8_t* text = m_buffer.get() + 1;
    // The tail moves before the shrink, because Resize keeps only the first characters.
    std::memmove(text + first, text + last + 1, m_length - last - 1);
    Resize(m_length - (last - first + 1));
}

void String::SetLength(uint32_t n)
{
    if (n != m_length)
        Resize(n);
}

// The old text is dropped, not kept; Grow with keep set preserves it.
void String::Reserve(uint32_t n)
{
    m_buffer = NewBuffer(n);
    m_length = 0;
    Seal();
}

void String::Grow(uint32_t n, bool keep)
{
    // A smaller n cuts the kept text to n characters.
    uint32_t keptLength = keep ? std::min(m_length, n) : 0;
    auto fresh = NewBuffer(n);
    if (keptLength)
        std::memcpy(fresh.get() + 1, m_buffer.get() + 1, keptLength);
    m_buffer = std::move(fresh);
    m_length = keptLength;
    Seal();
}

void String::FreeBuffer()
{
    m_buffer.reset();
    m_length = 0;
    m_capacity = 0;
}

// A marker is '^' followed by the key: with key '0' and replacement "xy", "a^0b^0" becomes
// "axybxy" and the result is 2. Inserted text is not searched for further markers.
int String::Substitute(const char* replacement, uint32_t replacementLength, char key)
{
    const char* text = CStr();
    int markers = 0;
    // Written as i + 1 < m_length because m_length - 1 would wrap for an empty string.
    for (uint32_t i = 0; i + 1 < m_length; ++i) {
        if (text[i] == '^' && text[i + 1] == key) {
            ++markers;
            ++i;
        }
    }
    if (markers == 0)
        return 0;
    std::string out;
    out.reserve(m_length + markers * replacementLength);
    // Skips both marker characters just as the counting loop does, so the replacements made match
    // the count returned.
    for (uint32_t i = 0; i < m_length; ++i) {
        if (i + 1 < m_length && text[i] == '^' && text[i + 1] == key) {
            out.append(replacement, replacementLength);
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    Assign(out.data(), static_cast<uint32_t>(out.size()));
    return markers;
}

int String::Substitute(const String& replacement, char key)
{
    // Copied first: the replacement may be this string.
    std::string r(replacement.CStr(), replacement.Length());
    return Substitute(r.data(), static_cast<uint32_t>(r.size()), key);
}

int String::Substitute(const char* replacement, char key)
{
    return Substitute(replacement, static_cast<uint32_t>(std::strlen(replacement)), key);
}

bool String::ToInt(int32_t& out) const
{
    return ParseInt(CStr(), m_length, &out);
}

bool String::ToFloat(float& out) const
{
    return ParseFloat(CStr(), m_length, &out);
}

void String::SetInt(int32_t value)
{
    char text[kNumberTextMax + 1];
    uint32_t length = 0;
    // The length comes back separately, so Assign does not have to search for the end of the text.
    IntToText(value, text, &length, kNumberTextMax);
    Assign(text, length);
}

void String::SetFloat(float value, int32_t decimals)
{
    char text[kNumberTextMax + 1];
    uint32_t length = 0;
    FloatToText(value, decimals, text, &length, kNumberTextMax);
    Assign(text, length);
}

void String::SetIntGrouped(int32_t value)
{
    char text[kGroupedTextMax];
    uint32_t length = 0;
    IntToTextGrouped(value, text, &length);
    Assign(text, length);
}

int String::SubstituteInt(int32_t value, char key)
{
    char text[kNumberTextMax + 1];
    uint32_t length = 0;
    IntToText(value, text, &length, kNumberTextMax);
    return Substitute(text, length, key);
}

int String::SubstituteFloat(float value, char key)
{
    char text[kNumberTextMax + 1];
    uint32_t length = 0;
    // Fixed at one decimal; SetFloat lets the caller choose.
    FloatToText(value, 1, text, &length, kNumberTextMax);
    return Substitute(text, length, key);
}

bool String::operator==(const String& other) const
{
    // Equal lengths are checked first, so memcmp stays inside both texts, and characters after an
    // embedded 0 are compared too.
    return m_length == other.m_length && std::memcmp(CStr(), other.CStr(), m_length) == 0;
}
