#pragma once

#include "engine/media/fonts/Font.h"
#include "engine/media/fonts/FontFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A small font for the tests, characters 32 to 133: the space advances 2 and is empty;
// 'W' advances 6 with a 5 x 5 glyph; the ellipsis (133) advances 3 with three dots on
// the baseline row; every other character advances 4 with a 3 x 5 glyph standing on
// the baseline (y offset -5), with a full top row and left column and further pixels
// from the bits of its code, so that every glyph shows which way up it is. 'c' holds a
// coverage value (16) and a palette index (40) besides ink. Line height 7, first
// baseline parts 5 and 1, further metric 2.
namespace tinyfont {

inline constexpr uint8_t kFirst = 32;
inline constexpr uint8_t kLast = 133;

inline FontWriterGlyph MakeGlyph(int32_t c)
{
    FontWriterGlyph glyph;
    if (c == ' ') {
        glyph.advance = 2;
        return glyph;
    }
    if (c == 133) {
        glyph.advance = 3;
        glyph.width = 3;
        glyph.height = 1;
        glyph.yOffset = -1;
        glyph.pixels = {255, 0, 255};
        return glyph;
    }
    glyph.width = c == 'W' ? 5 : 3;
    glyph.height = 5;
    glyph.advance = c == 'W' ? 6 : 4;
    glyph.yOffset = -5;
    for (int32_t j = 0; j < glyph.height; ++j) {
        for (int32_t i = 0; i < glyph.width; ++i) {
            bool ink = j == 0 || i == 0 || ((c >> ((i + 3 * j) % 7)) & 1);
            glyph.pixels.push_back(ink ? 255 : 0);
        }
    }
    if (c == 'c') {
        glyph.pixels[4] = 16;
        glyph.pixels[7] = 40;
    }
    return glyph;
}

inline FontHeader Header()
{
    FontHeader header;
    header.lineHeight = 7;
    header.baselineA = 5;
    header.metric = 2;
    header.baselineB = 1;
    header.first = kFirst;
    header.last = kLast;
    return header;
}

// The stored font, built by the engine's font writer; its first 32 bytes are the header.
inline void Build(std::vector<uint8_t>& data)
{
    FontWriter writer(Header());
    for (int32_t c = kFirst; c <= kLast; ++c)
        writer.AddGlyph(MakeGlyph(c));
    ASSERT_TRUE(writer.Build(data));
}

// Byte offset of glyph c's record in the data.
inline size_t RecordOffset(uint8_t c)
{
    const size_t count = kLast - kFirst + 1;
    return kFontHeaderSize + 2 * count + kFontGlyphRecordSize * (c - kFirst);
}

} // namespace tinyfont

// A font opened from the tiny font's bytes, without a loader.
class TinyFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(tinyfont::Build(data));
        header.assign(data.begin(), data.begin() + kFontHeaderSize);
        ASSERT_EQ(font.Load(header.data(), header.size(), data.data(), data.size()), kNoError);
    }

    std::vector<uint8_t> header;
    std::vector<uint8_t> data;
    Font font{1, "none"};
};
