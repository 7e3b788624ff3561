/*
 * Serves texts by number out of a loaded string-list block, and builds such blocks from source
 * text. The reading calls lead to Load, which fetches and checks the block and keeps it in
 * m_block; EntryAddress then turns an index into an address inside it, and the getters differ in
 * how they hand that text out. CompileStringListBlock goes the other way, from text through a
 * tokenizer to block bytes, and CompileStringList writes those bytes to a file.
 */
#include "engine/core/StringList.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/File.h"
#include "engine/core/LineTokenizer.h"
#include "engine/core/ResourceBlock.h"

#include <algorithm>
#include <cstring>
#include <memory>

StringList::StringList() = default;

StringList::StringList(const char* name) : StringList(kType, name) {}

StringList::StringList(TypeCode type, const char* name) : m_name(name), m_type(type)
{
    // During construction this virtual call runs StringList's own Load, not an override in a
    // derived class.
    Load();
}

StringList::~StringList()
{
    ReleaseResource(m_block);
}

ErrorCode CheckStringListBlock(const uint8_t* block, size_t size)
{
    if (size < 4)
        return kErrStringListDamaged;
    uint32_t count = ReadLE32(block);
    // Dividing the size keeps a huge count from wrapping 4 * count around the test. A block of 12
    // bytes has room for (12 - 4) / 4 = 2 offsets at most.
    if (count > (size - 4) / 4)
        return kErrStringListDamaged;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = ReadLE32(block + 4 + 4 * i);
        // The offset is tested first, so size - offset is at least 1 and the search for the
        // terminator stays inside the block.
        if (offset >= size || !std::memchr(block + offset, 0, size - offset))
            return kErrStringListDamaged;
    }
    return kNoError;
}

ErrorCode StringList::Load()
{
    if (m_block)
        return kNoError;
    void* data = nullptr;
    if (ErrorCode err = LoadResource(m_type, m_name.CStr(), &data))
        return err;
    if (ErrorCode err = CheckStringListBlock(static_cast<const uint8_t*>(data), ResourceSize(data))) {
        ReleaseResource(data);
        return err;
    }
    // Set only once the check has passed, which is why Count and EntryAddress read the block
    // without testing its offsets again.
    m_block = data;
    return kNoError;
}

uint32_t StringList::Count()
{
    if (Load())
        return 0;
    return ReadLE32(static_cast<const uint8_t*>(m_block));
}

ErrorCode StringList::EntryAddress(uint16_t index, const char*& text, uint32_t* lengthOut)
{
    // Set before anything can fail, so that after an error the callers hold an empty text of
    // length 0 and not a null pointer.
    text = "";
    if (lengthOut)
        *lengthOut = 0;
    if (ErrorCode err = Load())
        return err;
    const uint8_t* block = static_cast<const uint8_t*>(m_block);
    if (index >= ReadLE32(block))
        return kErrStringIndex;
    text = reinterpret_cast<const char*>(block + ReadLE32(block + 4 + 4 * index));
    if (lengthOut)
        *lengthOut = static_cast<uint32_t>(std::strlen(text));  // the block was checked for its terminators
    return kNoError;
}

ErrorCode StringList::GetEntry(uint16_t index, const char*& text, uint32_t* lengthOut)
{
    return EntryAddress(index, text, lengthOut);
}

ErrorCode StringList::Get(uint16_t index, String& out)
{
    const char* text = nullptr;
    uint32_t length = 0;
    ErrorCode err = EntryAddress(index, text, &length);
    out.Assign(text, length);
    return err;
}

ErrorCode StringList::GetText(uint16_t index, char* buffer, size_t bufferSize, uint32_t* lengthOut)
{
    const char* text = nullptr;
    uint32_t length = 0;
    ErrorCode err = EntryAddress(index, text, &length);
    if (lengthOut)
        *lengthOut = length;
    // A null buffer asks for the length alone. After an error the buffer keeps its old bytes.
    if (!err && buffer)
        std::memcpy(buffer, text, std::min<size_t>(length, bufferSize));
    return err;
}

ErrorCode StringList::GetCString(uint16_t index, char* buffer, size_t bufferSize)
{
    String text;
    ErrorCode err = Get(index, text);
    if (!err)
        CopyToBuffer(text, buffer, bufferSize);
    return err;
}

namespace {

// A "," outside quotes, each kind of quote closing only itself.
bool HasCommaOutsideQuotes(const char* text, uint32_t length)
{
    // The quote character now open, 0 outside quotes. In "it's",'b' the apostrophe lies inside
    // double quotes and opens nothing, so the comma counts.
    char open = 0;
    for (uint32_t i = 0; i < length; ++i) {
        char c = text[i];
        if (open) {
            if (c == open)
                open = 0;
        } else if (c == '"' || c == '\'') {
            open = c;
        } else if (c == ',') {
            return true;
        }
    }
    return false;
}

} // namespace

void CompileStringListBlock(const char* text, uint32_t length, std::vector<uint8_t>& block)
{
    std::unique_ptr<Tokenizer> reader;
    if (HasCommaOutsideQuotes(text, length))
        reader = std::make_unique<Tokenizer>(text, length);
    else
        reader = std::make_unique<LineTokenizer>(text, length);
    std::vector<String> items;
    for (;;) {
        String item;
        if (reader->ReadString(item))
            break;
        items.push_back(std::move(item));
    }
    // Count, then per item an offset, the characters and a terminator. Items ab and c take 4 + 7 +
    // 6 = 17 bytes, with the texts at offsets 12 and 15.
    size_t size = 4;
    for (const String& item : items)
        size += 4 + item.Length() + 1;
    block.assign(size, 0);
    WriteLE32(block.data(), static_cast<uint32_t>(items.size()));
    size_t at = 4 + 4 * items.size();
    for (size_t i = 0; i < items.size(); ++i) {
        WriteLE32(block.data() + 4 + 4 * i, static_cast<uint32_t>(at));
        for (uint32_t k = 0; k < items[i].Length(); ++k) {
            uint8_t c = items[i][k];
            block[at++] = c == '\v' ? '\n' : c;
        }
        block[at++] = 0;
    }
}

ErrorCode CompileStringList(File& output, const char* text, uint32_t length)
{
    std::vector<uint8_t> block;
    CompileStringListBlock(text, length, block);
    if (output.Exists()) {
        if (ErrorCode err = output.Delete())
            return err;
    }
    if (ErrorCode err = output.Create(File::kReadWrite, MakeTypeCode("Ovk "), MakeTypeCode("Ovk ")))
        return err;
    ErrorCode err = output.Write(block.data(), static_cast<uint32_t>(block.size()));
    // The file is closed even after a failed write, whose error then takes precedence.
    ErrorCode closed = output.Close();
    return err ? err : closed;
}
