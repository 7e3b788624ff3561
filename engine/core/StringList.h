#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/String.h"
#include "engine/core/TypeCode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class File;

// Numbered texts from a string-list resource ('STR#' unless told otherwise). The block,
// all numbers unsigned 32-bit little-endian and offsets from the block's start:
//   0        count n
//   4        n offsets, one per text
//   4 + 4n   the texts, each ending with a 0 byte, in entry order
// The block is loaded on first use and again on every use after a failed load, so a
// missing list answers the loader's error each time and never crashes. A block whose
// count, offsets or texts do not lie inside it is refused (kErrStringListDamaged).
class StringList {
public:
    static constexpr TypeCode kType = MakeTypeCode("STR#");

    StringList();
    explicit StringList(const char* name);
    // Stores the type and name and loads the block at once; a failure is kept quiet.
    StringList(TypeCode type, const char* name);
    virtual ~StringList();
    StringList(const StringList&) = delete;
    StringList& operator=(const StringList&) = delete;

    // Entry index without its terminator into a buffer of bufferSize bytes (cut to
    // fit); *lengthOut (may be null) is the entry's full length.
    virtual ErrorCode GetText(uint16_t index, char* buffer, size_t bufferSize, uint32_t* lengthOut);
    // With its terminator, cut to fit the buffer.
    virtual ErrorCode GetCString(uint16_t index, char* buffer, size_t bufferSize);
    virtual ErrorCode Get(uint16_t index, String& out);
    // The address of the entry's text inside the block and its length.
    virtual ErrorCode GetEntry(uint16_t index, const char*& text, uint32_t* lengthOut = nullptr);
    // The number of entries, loading the block first; 0 when it cannot be loaded.
    virtual uint32_t Count();
    virtual ErrorCode Load();
    virtual ErrorCode EntryAddress(uint16_t index, const char*& text, uint32_t* lengthOut);

    bool IsLoaded() const { return m_block != nullptr; }
    const String& Name() const { return m_name; }

private:
    void* m_block = nullptr;  // the data address of a resource block
    String m_name;
    TypeCode m_type = kType;
};

// Checks a 'STR#' block: the count and offsets lie inside it and each text ends with a
// 0 byte before the block's end. kNoError or kErrStringListDamaged.
ErrorCode CheckStringListBlock(const uint8_t* block, size_t size);

// Compiles a text of quoted items into the 'STR#' block. When a "," stands outside
// quotes (" and ', each closing only its own kind) the items are separated by commas,
// otherwise by line ends (CR). Quoted pieces that follow each other within an item are
// joined; a vertical tab in a text becomes a line feed.
void CompileStringListBlock(const char* text, uint32_t length, std::vector<uint8_t>& block);
// The same written as the file (replacing one that exists), created with type and
// creator 'Ovk '.
ErrorCode CompileStringList(File& output, const char* text, uint32_t length);
