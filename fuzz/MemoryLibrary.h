/*
 * Answers lookups from one typed, named entry whose bytes sit in a vector. Hold sets the bytes;
 * Find and Read serve them once Has matches both type and name. Open and Close change nothing, and
 * calls that would add an entry are refused.
 */
#pragma once

// A resource archive that lives in memory and holds one entry, for fuzz targets whose
// readers load their data through the application's loader: the fuzzer's bytes are
// the entry, with nothing written to disk.
#include "engine/core/Library.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class MemoryLibrary : public LibraryBase {
public:
    MemoryLibrary(TypeCode type, std::string name) : m_type(type), m_name(std::move(name)) {}

    // Copies the bytes over any earlier ones, so the caller's buffer need not outlive the call.
    void Hold(const uint8_t* data, size_t size) { m_data.assign(data, data + size); }

    ErrorCode Open() override { return kNoError; }
    ErrorCode Close() override { return kNoError; }
    ErrorCode Create(uint16_t) override { return kErrGeneric; }
    ErrorCode GetValue(uint16_t* valueOut) override
    {
        *valueOut = 0;
        return kNoError;
    }
    ErrorCode GetFileName(char* buffer, uint32_t bufferSize) override
    {
        if (bufferSize)
            buffer[0] = '\0';
        return kNoError;
    }
    ErrorCode GetFileName(String& out) override
    {
        out = String();
        return kNoError;
    }
    // The outputs are written only on a match.
    ErrorCode Find(TypeCode type, const char* name, uint32_t* sizeOut, TypeCode* extensionOut) override
    {
        if (!Has(type, name))
            return kErrNoSuchEntry;
        *sizeOut = static_cast<uint32_t>(m_data.size());
        *extensionOut = 0;
        return kNoError;
    }
    ErrorCode Read(TypeCode type, const char* name, uint32_t bufferSize, void* buffer) override
    {
        if (!Has(type, name))
            return kErrNoSuchEntry;
        // A short buffer still gets kNoError: with 10 bytes held, a bufferSize of 4 copies 4, and
        // 16 copies 10, leaving the last 6 untouched.
        const size_t size = std::min<size_t>(bufferSize, m_data.size());
        // An empty vector's data() may be null, which memcpy must not be given even for zero
        // bytes.
        if (size)
            std::memcpy(buffer, m_data.data(), size);
        return kNoError;
    }
    ErrorCode Add(TypeCode, const char*, uint32_t, const void*) override { return kErrGeneric; }
    ErrorCode OpenEntryFile(TypeCode, const char*, std::unique_ptr<File>&, uint32_t*) override { return kErrGeneric; }
    ErrorCode CloseEntryFile(std::unique_ptr<File>) override { return kNoError; }
    bool Has(TypeCode type, const char* name) override { return type == m_type && m_name == name; }
    // Adds no names, so the entry is found by name but not by listing.
    ErrorCode GetNames(TypeCode, LinkedOrderedList&) override { return kNoError; }
    ErrorCode GetTypes(LinkedIntOrderedList&) override { return kNoError; }

private:
    TypeCode m_type;
    std::string m_name;
    std::vector<uint8_t> m_data;
};
