#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/String.h"
#include "engine/core/TypeCode.h"

#include <cstdint>
#include <memory>
#include <string>

class File;

// Where a sound source reads its file: a resource entry in the archives (through the
// application's loader), or a file on disk named by path (the tools and tests). Each
// source has its own File, read on the sound timer thread while the channel holds its
// claim.
class SoundEntryFile {
public:
    SoundEntryFile(TypeCode type, const char* name);
    ~SoundEntryFile();
    SoundEntryFile(const SoundEntryFile&) = delete;
    SoundEntryFile& operator=(const SoundEntryFile&) = delete;

    // Reads this file instead of the archives' entry.
    void SetPath(const char* path) { m_path = path; }

    // Opens the entry; its data offset and size are known from then on. Traces
    // "Resource not found" or "Error opening resource" and answers the error.
    ErrorCode Open();
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    File& Get() { return *m_file; }

    // Reads count bytes at the offset from the entry's start; a short read is an error.
    ErrorCode ReadAt(uint32_t offset, void* buffer, uint32_t count);
    // Reads what the entry holds of count bytes at the offset into *got;
    // kErrShortTransfer when that is less than count. Nothing is read past the entry.
    ErrorCode ReadUpTo(uint64_t offset, void* buffer, uint32_t count, uint32_t* got);

    const String& Name() const { return m_name; }
    TypeCode Type() const { return m_type; }
    uint32_t EntryOffset() const { return m_offset; }
    uint32_t EntrySize() const { return m_size; }

private:
    TypeCode m_type;
    String m_name;
    std::string m_path;
    std::unique_ptr<File> m_file;
    uint32_t m_offset = 0;
    uint32_t m_size = 0;
};
