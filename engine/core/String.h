#pragma once

#include "engine/core/Obj.h"

#include <cstdint>
#include <memory>

// The engine's text: Windows-1252 bytes (any byte value, NUL included) in a heap
// buffer laid out as a length byte (capped at 255), the characters and a terminating
// NUL, so that the text is at hand both NUL-terminated and length-prefixed. The buffer
// grows and shrinks in steps of 4 bytes: a length n takes (n + 6) & ~3 bytes.
class String : public Obj {
public:
    String() = default;
    String(const char* text);  // NOLINT(google-explicit-constructor): texts convert freely
    String(const void* bytes, uint32_t count);
    String(const String& other);
    String(String&& other) noexcept;
    ~String() override = default;

    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    String& operator=(const char* text);

    uint32_t Length() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    const char* CStr() const;
    const uint8_t* PStr() const;
    uint8_t operator[](uint32_t index) const { return m_buffer[index + 1]; }
    // Writable characters 0 .. Length() - 1; null without a buffer.
    char* Data() { return m_buffer ? reinterpret_cast<char*>(m_buffer.get() + 1) : nullptr; }
    bool HasBuffer() const { return m_buffer != nullptr; }
    // Bytes the buffer holds, length byte and terminator included; 0 without one.
    // Reserve and Grow may leave more than the rule gives for the current length.
    uint32_t Capacity() const { return m_capacity; }

    void CopyBytes(void* buffer, uint32_t* lengthOut = nullptr) const;
    void CopyToCString(char* buffer) const;
    void CopyToPString(uint8_t* buffer) const;

    void Assign(const void* bytes, uint32_t count);
    void Assign(const char* text);
    void Assign(const String& other) { *this = other; }
    void AssignPString(const uint8_t* prefixed);

    void Append(const void* bytes, uint32_t count);
    void Append(const char* text);
    void Append(const String& other) { Append(other.CStr(), other.m_length); }
    void AppendPString(const uint8_t* prefixed);
    void AppendChar(char c) { Append(&c, 1); }

    void Insert(const void* bytes, uint32_t count, uint32_t position);
    void Insert(const char* text, uint32_t position);
    void Insert(const String& other, uint32_t position) { Insert(other.CStr(), other.m_length, position); }
    void InsertPString(const uint8_t* prefixed, uint32_t position);
    void InsertChar(char c, uint32_t position) { Insert(&c, 1, position); }

    // Removes characters first .. last inclusive; a last at or past the end cuts the
    // text at first.
    void Erase(uint32_t first, uint32_t last);
    // Keeps the first min(n, Length()) characters; added characters are undefined.
    void SetLength(uint32_t n);
    // Empties the string with a buffer sized for n characters.
    void Reserve(uint32_t n);
    // Sizes the buffer for n characters; with keep the text survives as far as it fits.
    void Grow(uint32_t n, bool keep);
    void FreeBuffer();

    // Number texts by the engine's own routines (NumberText.h), at most 999 characters.
    // A text that is not a number answers false and leaves 0 in the output.
    bool ToInt(int32_t& out) const;
    bool ToFloat(float& out) const;
    void SetInt(int32_t value);
    // The given number of decimals, cut off rather than rounded, behind a "." that is
    // written even for no decimals.
    void SetFloat(float value, int32_t decimals);
    // With a "," between groups of three digits outside -999 to 999.
    void SetIntGrouped(int32_t value);

    // Replaces every "^" + key marker by the replacement, left to right; the inserted
    // text is never rescanned. Answers the number of markers replaced.
    int Substitute(const String& replacement, char key);
    int Substitute(const char* replacement, char key);
    int SubstituteInt(int32_t value, char key);
    // The value with one decimal.
    int SubstituteFloat(float value, char key);

    bool operator==(const String& other) const;

private:
    static uint32_t CapacityFor(uint32_t length) { return (length + 6) & ~3u; }
    // Sets the length, reallocating when the capacity changes; keeps the first
    // min(old, new) characters and rewrites the length byte and the terminator.
    void Resize(uint32_t length);
    void Seal();
    // A new buffer sized by the capacity rule for the length, recorded in m_capacity;
    // the caller moves it into m_buffer.
    std::unique_ptr<uint8_t[]> NewBuffer(uint32_t length);
    int Substitute(const char* replacement, uint32_t replacementLength, char key);

    std::unique_ptr<uint8_t[]> m_buffer;
    uint32_t m_length = 0;
    // The size of m_buffer, 0 without one.
    uint32_t m_capacity = 0;
};
