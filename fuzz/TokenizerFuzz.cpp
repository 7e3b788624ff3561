// Runs every reader of the three tokenizers over the input, and compiles it as a
// string-list source and checks the block it gives.
#include "engine/core/LineTokenizer.h"
#include "engine/core/String.h"
#include "engine/core/StringList.h"
#include "engine/core/TextResourceReader.h"
#include "engine/core/Tokenizer.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Reads until the text ends; each read either moves on or fails, so a bounded count
// of reads is enough to cover the text.
void ReadAll(Tokenizer& t, uint8_t selector)
{
    for (int i = 0; i < 256; ++i) {
        uint32_t before = t.Position();
        ErrorCode err = kNoError;
        switch ((selector + i) % 12) {
        case 0: { int32_t v; err = t.ReadNumber(v); break; }
        case 1: { uint8_t v; err = t.ReadUInt8(v); break; }
        case 2: { Rect r; err = t.ReadRect(r); break; }
        case 3: { Point p; err = t.ReadPoint(p); break; }
        case 4: { String s; err = t.ReadString(s); break; }
        case 5: { char c; err = t.ReadChar(c); break; }
        case 6: { TypeCode c; err = t.ReadTypeCode(c); break; }
        case 7: { int32_t a, b; err = t.ReadRange(a, b, true); if (err) t.SkipField(); break; }
        case 8: { String s; err = t.ReadUntil(s, ','); t.SkipField(); break; }
        case 9: { char buffer[4]; err = t.ReadString(buffer, sizeof buffer); break; }
        case 10: { bool b; err = t.ReadBool(b); break; }
        case 11: t.LastSeparatorOffset(); t.SkipField(); t.SkipField(); break;
        }
        if (t.Position() > t.Length())
            std::abort();
        if (err == kErrEndOfText && t.Position() == before && t.Position() == t.Length())
            return;
    }
}

void ReadLines(LineTokenizer& t, uint8_t selector)
{
    for (int i = 0; i < 256; ++i) {
        ErrorCode err = kNoError;
        switch ((selector + i) % 5) {
        case 0: { bool b; err = t.ReadYesNo(b); break; }
        case 1: { bool b; err = t.ReadTrueFalse(b); break; }
        case 2: { String s; err = t.ReadWord(s); break; }
        case 3: { char buffer[3]; err = t.ReadQuotedString(buffer, sizeof buffer); break; }
        case 4: err = t.NextLine(); break;
        }
        if (t.Position() > t.Length())
            std::abort();
        if (err == kErrEndOfText && t.Position() == t.Length())
            return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    uint8_t selector = data[0];
    // A copy of exactly the input's size, so reading past its end is caught.
    std::vector<char> text(data + 1, data + size);
    uint32_t length = static_cast<uint32_t>(text.size());

    Tokenizer plain(text.data(), length);
    ReadAll(plain, selector);
    LineTokenizer lines(text.data(), length);
    ReadAll(lines, selector);
    lines.Rewind();
    ReadLines(lines, selector);
    TextResourceReader reader(text.data(), length);
    ReadAll(reader, selector);
    reader.Rewind();
    ReadLines(reader, selector);
    for (int i = 0; i < 64 && reader.SkipLine() == kNoError; ++i) {
    }

    std::vector<uint8_t> block;
    CompileStringListBlock(text.data(), length, block);
    if (CheckStringListBlock(block.data(), block.size()) != kNoError)
        std::abort();
    return 0;
}
