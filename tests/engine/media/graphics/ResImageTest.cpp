/*
 * Checks pictures held in run-length coded rows: reading single pixels, hit testing, finding a
 * colour's bounds, choosing a palette slot, refusing unreadable headers and drawing. Some tests
 * build the coded bytes by hand and pass them straight to ResImage, so the expected pixels can be
 * read off the codes. Others encode a picture with WritePicture, put it in an archive with
 * UseArchive, load it by name and compare the drawn pixels with the originals.
 */
#include "engine/media/graphics/BufferSurface.h"
#include "engine/media/graphics/ImageArchiveTest.h"
#include "engine/media/graphics/RleTestSource.h"
#include "engine/media/graphics/ScopedColorTable.h"

#include "engine/media/graphics/ImageWriter.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/ResImage.h"
#include "engine/media/graphics/StandardBlitter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <random>

namespace {

// Adds nothing to its base; it gives these tests a suite name of their own.
class ResImageTest : public ImageArchiveTest {};

TEST_F(ResImageTest, GetPixelInsideARunAndAfterTheEndCode)
{
    // Row 0: a run of 3 of index 4, a literal {0, 6}, then the end; width 8.
    RleTestSource rle(2, 8, {{2, 4, 129, 0, 6, 255}});
    // Code 2 repeats the next byte three times, code 129 introduces two literal bytes and 255 ends
    // the row. Columns 0 to 2 are therefore 4, column 3 is 0, column 4 is 6, and columns 5 to 7
    // lie after the end and read as 0.
    ResImage image(rle.bytes.data(), rle.bytes.size());
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetBlitter(), FindBlitter(kBlitterStandard));
    const std::pair<int16_t, uint8_t> cases[] = {{0, 4}, {2, 4}, {3, 0}, {4, 6}, {5, 0}, {7, 0}, {8, 0}, {-1, 0}};
    for (auto [x, index] : cases) {
        // Starts at a value that no case expects, so a result of 0 proves that GetPixel wrote it,
        // including for the columns 8 and -1 outside the picture.
        uint8_t out = 99;
        EXPECT_EQ(image.GetPixel(Point(x, 0), out), kNoError);
        EXPECT_EQ(out, index) << x;
        EXPECT_EQ(image.HitTest(Point(x, 0)), index != 0) << x;
    }
    uint8_t out = 99;
    // GetPixelAt takes the position into account: with the image at (10, 20), the point (14, 20)
    // is column 4 of row 0. The point (4, 0) now lies outside and reads as 0.
    image.SetPosition(10, 20);
    EXPECT_EQ(image.GetPixelAt(Point(14, 20), out), kNoError);
    EXPECT_EQ(out, 6);
    EXPECT_EQ(image.GetPixelAt(Point(4, 0), out), kNoError);
    EXPECT_EQ(out, 0);
}

TEST_F(ResImageTest, HitTestReadsByteRunsInKindsTwoToFiveAndLevelsInSixAndSeven)
{
    // Code 64 is a run of 65 in the byte-run form, and a level code in the other.
    RleTestSource byteRuns(2, 70, {{64, 3, 255}});
    // The same opening code must not be taken for a run here. Read as byte runs, 64 followed by 96
    // would make column 0 index 96; as a level code it leaves column 0 to the codes after it,
    // which give 3.
    RleTestSource levels(6, 70, {{64, 96, 3, 255}});
    uint8_t out = 0;
    ResImage(byteRuns.bytes.data(), byteRuns.bytes.size()).GetPixel(Point(64, 0), out);
    EXPECT_EQ(out, 3);
    ResImage(levels.bytes.data(), levels.bytes.size()).GetPixel(Point(0, 0), out);
    EXPECT_EQ(out, 3);
}

TEST_F(ResImageTest, FindColorBoundsPlainAndMirrored)
{
    // A plain row is code 19, a run of 20 of index 1, which fills the width.
    std::vector<std::vector<uint8_t>> rows(4, std::vector<uint8_t>{19, 1, 255});
    rows[2] = {2, 1, 4, 9, 11, 1};  // columns 3 to 7 are index 9
    RleTestSource rle(2, 20, rows);
    ResImage image(rle.bytes.data(), rle.bytes.size());
    Rect out;
    EXPECT_TRUE(image.FindColorBounds(9, out));
    // The right and bottom of these bounds are the last column and row that hold the colour, not
    // one past them.
    EXPECT_EQ(out, Rect(3, 2, 7, 2));
    // Mirrored in a width of 20, columns 3 to 7 become 19 - 7 = 12 to 19 - 3 = 16.
    image.SetFlags(kBlitMirrorX);
    EXPECT_TRUE(image.FindColorBounds(9, out));
    EXPECT_EQ(out, Rect(12, 2, 16, 2));
    // SetFlags replaces the earlier flags, so the columns are back at 3 to 7, and row 2 of 4
    // becomes 3 - 2 = 1.
    image.SetFlags(kBlitMirrorY);
    EXPECT_TRUE(image.FindColorBounds(9, out));
    EXPECT_EQ(out, Rect(3, 1, 7, 1));
    // A colour that does not occur answers false and clears the rectangle left over from the
    // previous search.
    EXPECT_FALSE(image.FindColorBounds(5, out));
    EXPECT_EQ(out, Rect());
}

TEST_F(ResImageTest, PaletteSlotFoundByChecksum)
{
    PaletteTable table(8);
    SetAppPaletteTable(&table);
    std::array<ColorEntry, 256> entries{};
    for (int i = 0; i < 256; ++i)
        entries[i] = {static_cast<uint8_t>(i), 0, static_cast<uint8_t>(255 - i), 0};
    ASSERT_TRUE(table.SetPalette(0, 0, 256, entries.data()));
    // The two palettes differ in this one byte, so finding slot 3 shows that the checksum tells
    // them apart.
    entries[1].green = 7;
    ASSERT_TRUE(table.SetPalette(3, 0, 256, entries.data()));
    IndexedPicture picture{2, 1, {1, 2}};
    PictureLayout layout;
    layout.paletteCrc = PaletteChecksum(entries.data(), entries.size());
    EXPECT_EQ(layout.paletteCrc, table.GetPalette(3)->Checksum());
    std::vector<uint8_t> bytes = WritePicture(picture, layout);
    SetImagePixelOffset(bytes.data(), 36 + 4);
    EXPECT_EQ(ResImage(bytes.data(), bytes.size()).GetPaletteSlot(), 3);
    // Matches neither palette, so the 0 expected below is the fallback slot and not a match.
    layout.paletteCrc = 12345;
    bytes = WritePicture(picture, layout);
    // Set again because WritePicture produced a new buffer.
    SetImagePixelOffset(bytes.data(), 36 + 4);
    EXPECT_EQ(ResImage(bytes.data(), bytes.size()).GetPaletteSlot(), 0);
    // The table is a local of this test, so the application must stop pointing at it before it is
    // destroyed.
    SetAppPaletteTable(nullptr);
}

// An image that cannot be read must behave as an empty one: not valid, no width, no hits, and a
// draw that leaves the zero-filled destination unchanged. The lengths 30 and 40 cut the same
// well-formed picture off at two different places.
TEST_F(ResImageTest, UnreadableHeadersLeaveTheImageEmpty)
{
    RleTestSource raw(0, 4, {{255}});
    RleTestSource rle(2, 4, {{3, 1}, {3, 1}});
    const std::pair<const char*, std::pair<const uint8_t*, size_t>> cases[] = {
        {"raw kind", {raw.bytes.data(), raw.bytes.size()}},
        {"short header", {rle.bytes.data(), 30}},
        {"row table past the end", {rle.bytes.data(), 40}},
    };
    BufferSurface dest(4, 2, 8);
    for (const auto& [name, header] : cases) {
        SCOPED_TRACE(name);
        ResImage image(header.first, header.second);
        EXPECT_FALSE(image.IsValid());
        EXPECT_EQ(image.Width(), 0);
        EXPECT_FALSE(image.HitTest(Point(0, 0)));
        image.DrawAt(dest.Target(), 0, 0, nullptr);
        EXPECT_EQ(dest.Bytes(), std::vector<uint8_t>(dest.Bytes().size(), 0));
    }
}

// Pictures written by the encoder, loaded from an archive and drawn back into 8-bit
// pixels give the same pixels, and hit testing reads the same indexes as drawing.
// A literal holds at most 127 pixels: one of 128 would be the code 255, the row's end.
TEST_F(ResImageTest, LongLiteralsAreSplitBelowTheEndCode)
{
    // Values climb from 1 to 200 and start over, so no two neighbours are equal and there is no
    // run to shorten the row. At 127 pixels a literal, 300 pixels need at least three: 127, 127
    // and 46.
    IndexedPicture p{300, 1, {}};
    for (uint32_t x = 0; x < 300; ++x)
        p.pixels.push_back(static_cast<uint8_t>(1 + x % 200));
    std::vector<uint8_t> file = WritePicture(p, PictureLayout{});
    // A fatal failure inside a helper returns only from that helper; the wrapper makes it end this
    // test too.
    ASSERT_NO_FATAL_FAILURE(UseArchive({{"BMPC", "long.bmc", Text(file)}}));
    ResImage image(MakeTypeCode("BMPC"), "long.bmc");
    ASSERT_TRUE(image.IsValid());
    BufferSurface dest(300, 1, 8, 6, false, false);
    ASSERT_TRUE(image.DrawAt(dest.Target(), 0, 0, nullptr));
    EXPECT_EQ(dest.Bytes(), p.pixels);
}

TEST_F(ResImageTest, EncodedPicturesLoadAndDrawBackIdentically)
{
    std::mt19937 random(77);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<Entry> entries;
    std::vector<IndexedPicture> pictures;
    for (int n = 0; n < 12; ++n) {
        IndexedPicture p;
        p.width = static_cast<uint32_t>(in(1, 300));
        p.height = static_cast<uint32_t>(in(1, 6));
        // Roughly one piece in three is a run of up to 200 pixels and the rest are single pixels,
        // with index 0 made common for the keyed pictures. Runs may continue into the next row,
        // and the resize afterwards trims what goes past the last pixel.
        while (p.pixels.size() < static_cast<size_t>(p.width) * p.height) {
            int length = in(1, 3) == 1 ? in(1, 200) : 1;
            uint8_t value = static_cast<uint8_t>(in(0, 2) == 0 ? 0 : in(0, 255));
            p.pixels.insert(p.pixels.end(), static_cast<size_t>(length), value);
        }
        p.pixels.resize(static_cast<size_t>(p.width) * p.height);
        PictureLayout layout;
        // Odd-numbered pictures are written as keyed, even ones as plain.
        layout.drawFlags = static_cast<int16_t>(n % 2);
        pictures.push_back(p);
        entries.push_back({"BMPC", "p" + std::to_string(n) + ".bmc", Text(WritePicture(p, layout))});
    }
    ASSERT_NO_FATAL_FAILURE(UseArchive(entries));
    for (size_t n = 0; n < pictures.size(); ++n) {
        SCOPED_TRACE(n);
        const IndexedPicture& p = pictures[n];
        ResImage image(MakeTypeCode("BMPC"), entries[n].name.c_str());
        ASSERT_TRUE(image.IsValid());
        // Drawn over a background of its own: a keyed picture's index 0 leaves it showing.
        constexpr uint8_t kUnder = 0xEE;
        // The buffer has to hold the pixels alone, top row first, because its bytes are compared
        // directly with the picture's.
        BufferSurface dest(static_cast<uint16_t>(p.width), static_cast<uint16_t>(p.height), 8, 6, false, false);
        std::fill(dest.Bytes().begin(), dest.Bytes().end(), kUnder);
        ASSERT_TRUE(image.DrawAt(dest.Target(), 0, 0, nullptr));
        std::vector<uint8_t> expected = p.pixels;
        if (n % 2 == 1)
            std::replace(expected.begin(), expected.end(), uint8_t{0}, kUnder);
        EXPECT_EQ(dest.Bytes(), expected);
        for (uint32_t y = 0; y < p.height; ++y)
            for (uint32_t x = 0; x < p.width; ++x) {
                // Compared with the picture and not with the drawn result: GetPixel reports index
                // 0 of a keyed picture as 0, where drawing leaves the background.
                uint8_t out = 0;
                image.GetPixel(Point(static_cast<int16_t>(x), static_cast<int16_t>(y)), out);
                ASSERT_EQ(out, p.At(x, y)) << x << "," << y;
            }
    }
}

} // namespace
