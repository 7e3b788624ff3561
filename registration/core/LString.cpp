/*
 * Implements byte strings whose first buffer byte is the length, cutting every write to the
 * capacity so that the length still fits in that byte.
 */
#include "registration/core/LString.h"

#include <algorithm>
#include <cassert>
#include <cstring>

size_t BoundedLength(const char* text)
{
    size_t n = 0;
    while (n < 255 && text[n] != '\0')
        ++n;
    return n;
}

LString::LString(uint8_t* buffer, uint16_t capacity) : m_buffer(buffer), m_capacity(capacity)
{
    assert(capacity >= 1 && capacity <= 256);
    m_buffer[0] = 0;
}

void LString::Assign(const void* bytes, size_t length)
{
    // A capacity of 256 leaves 255 content bytes, the largest count the length byte can hold.
    size_t n = std::min<size_t>(length, m_capacity - 1u);
    std::memmove(m_buffer + 1, bytes, n);
    m_buffer[0] = static_cast<uint8_t>(n);
}

void LString::AppendChar(uint8_t byte)
{
    if (Length() < m_capacity - 1u) {
        m_buffer[1 + Length()] = byte;
        ++m_buffer[0];
    }
}

void LString::Append(const void* bytes, size_t length)
{
    size_t n = std::min<size_t>(length, m_capacity - 1u - Length());
    // The old length locates the tail, so the length byte is updated only after the move.
    std::memmove(m_buffer + 1 + Length(), bytes, n);
    m_buffer[0] = static_cast<uint8_t>(Length() + n);
}

void LString::AppendCString(const char* text)
{
    Append(text, std::strlen(text));
}

size_t LStr255::Find(const void* bytes, size_t length) const
{
    // A search for nothing must end here, since string_view would report a match at 0, answered as
    // place 1.
    if (length == 0 || length > Length())
        return 0;
    std::string_view content = View();
    size_t at = content.find(std::string_view(static_cast<const char*>(bytes), length));
    return at == std::string_view::npos ? 0 : at + 1;
}
