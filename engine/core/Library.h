#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/String.h"
#include "engine/core/TypeCode.h"

#include <cstdint>
#include <memory>
#include <vector>

class File;
class LinkedOrderedList;
class LinkedIntOrderedList;

// Each of the four bytes through the Windows Western case mapping: a to z, the s with
// caron, the oe ligature, a grave to thorn except the division sign, and y with
// diaeresis become capitals (and back).
TypeCode UpperTypeCode(TypeCode code);
TypeCode LowerTypeCode(TypeCode code);
// The first "." within the last four characters of the name and what follows it,
// lower-cased, as a code whose first byte is the "." (".bmc" is 0x2E626D63, a shorter
// extension is filled with zero bytes); 0 without such a ".".
TypeCode ExtensionCode(const char* name);

// The operations every resource archive answers.
class LibraryBase {
public:
    virtual ~LibraryBase() = default;

    virtual ErrorCode Open() = 0;
    virtual ErrorCode Close() = 0;
    virtual ErrorCode Create(uint16_t value) = 0;
    virtual ErrorCode GetValue(uint16_t* valueOut) = 0;
    virtual ErrorCode GetFileName(char* buffer, uint32_t bufferSize) = 0;
    virtual ErrorCode GetFileName(String& out) = 0;
    virtual ErrorCode Find(TypeCode type, const char* name, uint32_t* sizeOut, TypeCode* extensionOut) = 0;
    virtual ErrorCode Read(TypeCode type, const char* name, uint32_t bufferSize, void* buffer) = 0;
    virtual ErrorCode Add(TypeCode type, const char* name, uint32_t size, const void* data) = 0;
    virtual ErrorCode OpenEntryFile(TypeCode type, const char* name, std::unique_ptr<File>& fileOut,
                                    uint32_t* offsetOut) = 0;
    virtual ErrorCode CloseEntryFile(std::unique_ptr<File> file) = 0;
    virtual bool Has(TypeCode type, const char* name) = 0;
    virtual ErrorCode GetNames(TypeCode type, LinkedOrderedList& names) = 0;
    virtual ErrorCode GetTypes(LinkedIntOrderedList& types) = 0;
};

// A resource archive file. All numbers little-endian:
//   0   directory offset (4 in an empty archive)
//   4   entry data, in the order the entries were added
//   directory: head {version 0x1000 (16), value (16), directory size (32, head
//   included), group count (32)}, then per type group {type upper-cased as a 32-bit
//   number, so 'STR#' lies on disk as "#RTS"; group size (32, its 12-byte head and
//   entries included); entry count (32)}, then its entries {data offset (32), data
//   size (32), name length n (8, 1 to 255), the name, zero padding to (n + 12) & ~3}.
// Open checks every field of the directory against the file, so a damaged archive
// fails there (kErrBadFormat) and nothing later reads outside the file or directory.
class Library : public LibraryBase {
public:
    static constexpr uint16_t kVersion = 0x1000;
    static constexpr uint32_t kMaxNameLength = 255;

    // Makes the File object without opening it.
    explicit Library(const char* path);
    explicit Library(const String& path);
    // Closes when open.
    ~Library() override;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Opens the archive for reading and reads its directory.
    ErrorCode Open() override;
    // A failing close is answered and the library stays open.
    ErrorCode Close() override;
    // A new empty archive with the value; left closed. kErrFileExists while open.
    ErrorCode Create(uint16_t value) override;
    ErrorCode GetValue(uint16_t* valueOut) override;
    // The file name without folder; kErrGeneric when the buffer cannot hold it and its
    // terminator.
    ErrorCode GetFileName(char* buffer, uint32_t bufferSize) override;
    ErrorCode GetFileName(String& out) override;
    // The type regardless of case, the name by the collation (case and accents
    // ignored). Either out may be null.
    ErrorCode Find(TypeCode type, const char* name, uint32_t* sizeOut, TypeCode* extensionOut) override;
    // kErrBufferTooSmall when the buffer is smaller than the entry.
    ErrorCode Read(TypeCode type, const char* name, uint32_t bufferSize, void* buffer) override;
    // Writes the data where the directory was and the directory behind it. An entry of
    // the same type and name is replaced (its old data stays in the file, unused). The
    // file is reopened for writing when it was opened for reading.
    ErrorCode Add(TypeCode type, const char* name, uint32_t size, const void* data) override;
    // A new File on the archive, open for reading, and the entry's data offset.
    ErrorCode OpenEntryFile(TypeCode type, const char* name, std::unique_ptr<File>& fileOut,
                            uint32_t* offsetOut) override;
    ErrorCode CloseEntryFile(std::unique_ptr<File> file) override;
    bool Has(TypeCode type, const char* name) override;
    // Inserts a new String per entry name of the type into the caller's list, which
    // must own its items.
    ErrorCode GetNames(TypeCode type, LinkedOrderedList& names) override;
    ErrorCode GetTypes(LinkedIntOrderedList& types) override;

    bool IsOpen() const { return m_open; }
    const String& Path() const;

private:
    struct EntryRef {
        size_t groupAt = 0;  // offset of the group head in the directory
        size_t entryAt = 0;  // offset of the entry; 0 when absent
    };

    size_t FindGroup(TypeCode upperType) const;
    EntryRef FindEntry(TypeCode type, const char* name, size_t nameLength) const;
    ErrorCode WriteDirectory();

    bool m_open = false;
    std::unique_ptr<File> m_file;
    std::vector<uint8_t> m_directory;  // the whole directory, head included
    uint32_t m_directoryOffset = 0;
};

// Checks a directory against the file it came from: every group and entry lies inside
// the directory and fills it exactly, each name has 1 to 255 characters and each
// entry's data lies between byte 4 and the directory offset. Answers kNoError or
// kErrBadFormat.
ErrorCode CheckLibraryDirectory(const uint8_t* directory, size_t size, uint32_t directoryOffset);
