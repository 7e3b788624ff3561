#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The length of a zero-terminated text, at most 255 (counting stops there).
size_t BoundedLength(const char* text);

// A length-prefixed byte string over a buffer its owner supplies: the first byte is
// the length, the content follows without a terminator. The capacity counts the length
// byte, so at most capacity - 1 content bytes are held; every operation cuts to that.
class LString {
public:
    LString(uint8_t* buffer, uint16_t capacity);
    LString(const LString&) = delete;
    LString& operator=(const LString&) = delete;
    virtual ~LString() = default;

    void Assign(const void* bytes, size_t length);
    void AssignCString(const char* text) { Assign(text, BoundedLength(text)); }
    // Appends one byte only when there is room; a full string stays unchanged.
    void AppendChar(uint8_t byte);
    // Appends as many bytes as fit and drops the rest.
    void Append(const void* bytes, size_t length);
    void AppendCString(const char* text);
    void Clear() { m_buffer[0] = 0; }

    size_t Length() const { return m_buffer[0]; }
    const uint8_t* Content() const { return m_buffer + 1; }
    // The length byte and the content.
    const uint8_t* Pascal() const { return m_buffer; }
    std::string_view View() const { return {reinterpret_cast<const char*>(Content()), Length()}; }
    size_t Capacity() const { return m_capacity; }

private:
    uint8_t* m_buffer;
    uint16_t m_capacity;
};

// The buffer of an LStr255, a base ahead of LString so that it exists first.
struct LStr255Storage {
    uint8_t m_storage[256] = {};
};

// An LString with its own 256-byte buffer: up to 255 bytes of any value.
class LStr255 : private LStr255Storage, public LString {
public:
    LStr255() : LString(m_storage, sizeof m_storage) {}
    explicit LStr255(const char* text) : LStr255() { AssignCString(text); }
    LStr255(const void* bytes, size_t length) : LStr255() { Assign(bytes, length); }
    LStr255(const LStr255& other) : LStr255() { Assign(other.Content(), other.Length()); }
    LStr255& operator=(const LStr255& other)
    {
        Assign(other.Content(), other.Length());
        return *this;
    }

    // The 1-based place of the first occurrence of the bytes in the content; 0 when
    // absent (or when nothing is looked for).
    size_t Find(const void* bytes, size_t length) const;
};
