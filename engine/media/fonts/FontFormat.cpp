/*
 * Converts between the stored little-endian font layout and its in-memory records, in both
 * directions. The two readers decode at fixed byte offsets and take no length, so the caller must
 * supply enough bytes. FontWriter::Build does the reverse, and a layout change has to be made on
 * both sides together.
 */
#include "engine/media/fonts/FontFormat.h"

#include "engine/core/ByteOrder.h"

#include <algorithm>

namespace {

// Takes the low half of a 32-bit field with bit 15 as the sign, so bytes FF FF give -1 whatever
// the upper half holds.
int16_t Low16(const uint8_t* field)
{
    return static_cast<int16_t>(ReadLE16(field));
}

void WriteHeader(const FontHeader& header, uint8_t* out)
{
    WriteLE32(out + 0, 0);
    WriteLE32(out + 4, header.bitmapSize);
    // The cast to 16 bits stops sign extension: -1 is stored as 0000FFFF.
    WriteLE32(out + 8, static_cast<uint16_t>(header.lineHeight));
    WriteLE32(out + 12, static_cast<uint16_t>(header.baselineA));
    WriteLE32(out + 16, static_cast<uint16_t>(header.metric));
    WriteLE32(out + 20, static_cast<uint16_t>(header.baselineB));
    WriteLE32(out + 24, header.first);
    WriteLE32(out + 28, header.last);
}

} // namespace

FontHeader ReadFontHeader(const uint8_t* bytes)
{
    FontHeader header;
    header.bitmapSize = ReadLE32(bytes + 4);
    header.lineHeight = Low16(bytes + 8);
    header.baselineA = Low16(bytes + 12);
    header.metric = Low16(bytes + 16);
    header.baselineB = Low16(bytes + 20);
    header.first = bytes[24];
    header.last = bytes[28];
    return header;
}

FontGlyphRecord ReadFontGlyphRecord(const uint8_t* bytes)
{
    FontGlyphRecord record;
    record.bitmapOffset = ReadLE32(bytes);
    record.advance = static_cast<int8_t>(bytes[4]);
    record.xOffset = static_cast<int8_t>(bytes[5]);
    record.yOffset = static_cast<int8_t>(bytes[6]);
    // Width and height are the low bytes of 32-bit fields; a stored 256 would read as 0.
    record.width = bytes[8];
    record.height = bytes[12];
    return record;
}

bool FontWriter::Build(std::vector<uint8_t>& dataOut) const
{
    FontHeader header = m_header;
    const uint32_t count = header.Count();
    if (count == 0 || m_glyphs.size() != count)
        return false;
    header.bitmapSize = 0;
    for (const FontWriterGlyph& glyph : m_glyphs) {
        // Checked before dataOut is touched, so a failed build leaves the caller's buffer as it
        // was.
        if (glyph.pixels.size() != static_cast<size_t>(glyph.width) * glyph.height)
            return false;
        header.bitmapSize += static_cast<uint32_t>(glyph.pixels.size());
    }

    const size_t widthsAt = kFontHeaderSize;
    // For characters 65 to 67 the widths start at 32, the records at 38 and the bitmaps at 86.
    const size_t recordsAt = widthsAt + 2 * count;
    const size_t bitmapsAt = recordsAt + kFontGlyphRecordSize * count;
    dataOut.assign(bitmapsAt + header.bitmapSize, 0);
    WriteHeader(header, dataOut.data());
    uint32_t offset = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const FontWriterGlyph& glyph = m_glyphs[i];
        WriteLE16(dataOut.data() + widthsAt + 2 * i, static_cast<uint16_t>(glyph.advance));
        uint8_t* record = dataOut.data() + recordsAt + kFontGlyphRecordSize * i;
        // Offsets count from the first bitmap, not from the start of the data.
        WriteLE32(record, offset);
        record[4] = static_cast<uint8_t>(glyph.advance);
        record[5] = static_cast<uint8_t>(glyph.xOffset);
        record[6] = static_cast<uint8_t>(glyph.yOffset);
        WriteLE32(record + 8, glyph.width);
        WriteLE32(record + 12, glyph.height);
        std::copy(glyph.pixels.begin(), glyph.pixels.end(), dataOut.begin() + static_cast<ptrdiff_t>(bitmapsAt + offset));
        offset += static_cast<uint32_t>(glyph.pixels.size());
    }
    return true;
}
