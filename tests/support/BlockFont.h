#pragma once

#include "engine/media/fonts/Font.h"
#include "engine/media/fonts/FontFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

// The bytes of a 'FONT' resource for layout tests: every character of 32 to 126
// advances 10 pixels and, but for the space, is an 8 x 10 block of ink standing on the
// baseline; the first baseline is 12 below the top. The line height and the further
// metric are the test's.
inline std::vector<uint8_t> BlockFontBytes(int16_t lineHeight, int16_t metric = 0)
{
    FontHeader header;
    header.lineHeight = lineHeight;
    header.baselineA = 12;
    header.metric = metric;
    header.baselineB = 0;
    header.first = 32;
    header.last = 126;
    FontWriter writer(header);
    for (int32_t c = header.first; c <= header.last; ++c) {
        FontWriterGlyph glyph;
        glyph.advance = 10;
        if (c != ' ') {
            glyph.width = 8;
            glyph.height = 10;
            glyph.yOffset = -10;
            glyph.pixels.assign(80, 255);
        }
        writer.AddGlyph(glyph);
    }
    std::vector<uint8_t> data;
    EXPECT_TRUE(writer.Build(data));
    return data;
}

// That font, loaded.
inline std::unique_ptr<Font> BlockFont(int32_t id, int16_t lineHeight, int16_t metric = 0)
{
    std::vector<uint8_t> data = BlockFontBytes(lineHeight, metric);
    auto font = std::make_unique<Font>(id, "none");
    EXPECT_EQ(font->Load(data.data(), kFontHeaderSize, data.data(), data.size()), kNoError);
    return font;
}
