#pragma once

#include "engine/core/TypeCode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A stored font, little-endian: the 'FONT' header and the 'Font' data of the same name.
// Archives find types regardless of case, so both are one entry: the font reads the
// entry's first 32 bytes as the header and loads the whole entry as the data, which
// begins with the header. The header is eight 32-bit fields whose low part is used:
// (not used), bitmap size, line height, first-baseline part A, a further metric,
// first-baseline part B, first character, last character. Then come an int16 advance
// width per character from first to last, a 16-byte glyph record per character and
// the glyph bitmaps.
inline constexpr TypeCode kFontHeaderType = MakeTypeCode("FONT");
inline constexpr TypeCode kFontDataType = MakeTypeCode("Font");
inline constexpr size_t kFontHeaderSize = 32;
inline constexpr size_t kFontGlyphRecordSize = 16;

// Glyph bitmap values: 0 transparent, 1 to 31 coverage in 32nds, 32 to 254 palette
// indexes, 255 the text colour.
inline constexpr uint8_t kGlyphInk = 255;
inline constexpr uint8_t kGlyphCoverageMax = 31;

struct FontHeader {
    uint32_t bitmapSize = 0;
    int16_t lineHeight = 0;
    int16_t baselineA = 0;
    int16_t metric = 0;
    int16_t baselineB = 0;
    uint8_t first = 0;
    uint8_t last = 0;

    // Characters first to last; 0 when last is below first.
    uint32_t Count() const { return last >= first ? static_cast<uint32_t>(last - first + 1) : 0; }
};

// The fields of the first 32 bytes of a 'FONT' header (or of the 'Font' data).
FontHeader ReadFontHeader(const uint8_t* bytes);

// One record of the glyph table, as stored. Offsets and sizes are what a file says: the
// reader checks them against its bitmaps.
struct FontGlyphRecord {
    uint32_t bitmapOffset = 0;
    int8_t advance = 0;
    int8_t xOffset = 0;
    int8_t yOffset = 0;
    uint8_t width = 0;
    uint8_t height = 0;
};

FontGlyphRecord ReadFontGlyphRecord(const uint8_t* bytes);

// One character for FontWriter: its advance width (also its pen advance), its
// bitmap's placement from the pen (y offset of the top row from the baseline) and its
// width x height bytes, rows top to bottom.
struct FontWriterGlyph {
    int8_t advance = 0;
    int8_t xOffset = 0;
    int8_t yOffset = 0;
    uint8_t width = 0;
    uint8_t height = 0;
    std::vector<uint8_t> pixels;
};

// Builds the stored font whose glyphs are given for the characters header.first to
// header.last in order; the header's bitmap size is computed. The font tools and the
// tests' small fonts use it.
class FontWriter {
public:
    explicit FontWriter(const FontHeader& header) : m_header(header) {}

    void AddGlyph(const FontWriterGlyph& glyph) { m_glyphs.push_back(glyph); }
    // False when the glyphs do not cover first to last exactly.
    bool Build(std::vector<uint8_t>& out) const;

private:
    FontHeader m_header;
    std::vector<FontWriterGlyph> m_glyphs;
};
