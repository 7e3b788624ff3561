/*
 * Checks surfaces that hold their pixels in memory: hit tests, colour search, filling, row layout,
 * choice of blitter, snapshots and surfaces made from image resources. Most tests build a small
 * surface, act on it and compare single pixels or bytes with values worked out from their
 * position. Several depend on application-wide state, namely the blitter registry, the current
 * colour table, the palette table and the display, which decides the 16-bit layout. The fixture
 * resets the registry around each test, while a test that sets one of the others undoes it before
 * its local objects end.
 */
#include "engine/media/graphics/BufferSurface.h"
#include "engine/media/graphics/FakeDisplay.h"

#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/ImageHeader.h"
#include "engine/media/graphics/MemorySurface.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

// The standard blitters, registered for a test's lifetime.
class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from an empty registry, whatever ran before, so that the standard blitters are
        // the ones found.
        ReleaseBlitters();
        RegisterStandardBlitters();
    }
    void TearDown() override { ReleaseBlitters(); }
};

// Points are in shown coordinates and must be mirrored back before the pixel is read. The
// transparent pixel (0, 0) of the 4 x 2 surface appears at 4 - 1 - 0 = 3 under an X mirror.
// Without the key any point inside hits, and a keyed 32-bit surface reports a miss even on a pixel
// of value 5.
TEST_F(SurfaceTest, KeyedHitTestFollowsTheMirrors)
{
    struct Case {
        uint8_t depth;
        uint16_t flags;
        Point point;
        bool hit;
    } const cases[] = {
        {16, kBlitKeyed, Point(0, 0), false},
        {16, kBlitKeyed, Point(3, 0), true},
        {16, kBlitKeyed | kBlitMirrorX, Point(3, 0), false},
        {16, kBlitKeyed | kBlitMirrorX, Point(0, 0), true},
        {16, kBlitKeyed | kBlitMirrorY, Point(0, 1), false},
        {16, kBlitKeyed | kBlitMirrorX | kBlitMirrorY, Point(3, 1), false},
        {16, 0, Point(0, 0), true},
        {16, 0, Point(4, 0), false},
        {16, 0, Point(0, -1), false},
        {8, kBlitKeyed, Point(0, 0), false},
        {8, kBlitKeyed | kBlitMirrorX, Point(0, 0), true},
        {32, kBlitKeyed, Point(3, 0), false},
    };
    for (const Case& c : cases) {
        BufferSurface surface(4, 2, c.depth);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                surface.Put(x, y, 5);
        // The transparent value at the top-left pixel only.
        surface.Put(0, 0, c.depth == 16 ? 0x8000 : 0);
        surface.SetFlags(c.flags);
        EXPECT_EQ(surface.HitTest(c.point), c.hit)
            << int(c.depth) << " bits, flags " << c.flags << " at " << c.point.x << "," << c.point.y;
    }
    BufferSurface plain(4, 2, 16);
    // Differs from the transparent 0x8000 in its lowest bit, so the whole value has to be compared
    // and not the top bit alone.
    plain.Put(1, 1, 0x8001);
    plain.SetFlags(kBlitKeyed);
    EXPECT_TRUE(plain.HitTest(Point(1, 1)));
}

TEST_F(SurfaceTest, ColorBoundsAreInclusiveAndMirrored)
{
    BufferSurface single(10, 8, 8);
    single.Put(3, 4, 7);
    // Starts out non-empty, so that the failed search below can be seen to reset it.
    Rect out(1, 1, 1, 1);
    ASSERT_TRUE(single.FindColorBounds(7, out));
    // Right and bottom name the last matching pixel, so one pixel gives left equal to right,
    // unlike the usual exclusive edges.
    EXPECT_EQ(out, Rect(3, 4, 3, 4));
    single.SetFlags(kBlitMirrorX | kBlitMirrorY);
    ASSERT_TRUE(single.FindColorBounds(7, out));
    // On a 10 x 8 surface the mirrors turn (3, 4) into (10 - 1 - 3, 8 - 1 - 4) = (6, 3).
    EXPECT_EQ(out, Rect(6, 3, 6, 3));
    EXPECT_FALSE(single.FindColorBounds(9, out));
    EXPECT_EQ(out, Rect());

    std::array<uint16_t, 256> table{};
    // The search takes an index even on a 16-bit surface and looks for its colour in the current
    // table, so 7 finds pixels of 0x1234.
    table[7] = 0x1234;
    const uint16_t* saved = CurrentColorTable;
    CurrentColorTable = table.data();
    BufferSurface wide(10, 8, 16);
    wide.Put(2, 1, 0x1234);
    wide.Put(5, 6, 0x1234);
    ASSERT_TRUE(wide.FindColorBounds(7, out));
    EXPECT_EQ(out, Rect(2, 1, 5, 6));
    wide.SetFlags(kBlitMirrorX);
    ASSERT_TRUE(wide.FindColorBounds(7, out));
    // Mirroring swaps the edges: columns 2 and 5 become 7 and 4, and the smaller must still come
    // out as left.
    EXPECT_EQ(out, Rect(4, 1, 7, 6));
    // The table is a local array, so the global pointer must go back before the test returns.
    CurrentColorTable = saved;

    BufferSurface deep(4, 4, 32);
    EXPECT_FALSE(deep.FindColorBounds(0, out));
}

// Regression: from an odd address the single words never reached a 4-byte boundary
// and ran on past the pixels.
TEST_F(SurfaceTest, FillWordsStaysInsideThePixels)
{
    struct Case {
        const char* name;
        uint16_t width;
        uint16_t height;
        bool bottomUp;
        size_t offset;  // start of the pixels within the buffer
    } const cases[] = {
        {"aligned, long rows", 40, 3, false, 0},
        {"two bytes off alignment", 40, 3, false, 2},
        {"odd address", 40, 3, false, 1},
        {"negative stride", 40, 3, true, 0},
        {"negative stride, odd address", 41, 3, true, 1},
        {"short area", 3, 2, false, 2},
    };
    for (const Case& c : cases) {
        int32_t rowBytes = c.width * 2;
        // Four spare bytes after the pixels, and the offset bytes before them, hold 0xEE to show a
        // write outside. The vector's storage is itself aligned, so offset alone decides the
        // alignment of the pixels.
        std::vector<uint8_t> buffer(c.offset + static_cast<size_t>(rowBytes) * c.height + 4, 0xEE);
        uint8_t* area = buffer.data() + c.offset;
        // A bottom-up block points at the last row in memory and steps back: with 40 x 3 pixels it
        // starts 160 bytes in, with a stride of -80.
        PixelBlock block{c.bottomUp ? area + rowBytes * (c.height - 1) : area, c.width, c.height, 2,
                         c.bottomUp ? -rowBytes : rowBytes};
        MemorySurface surface(block, 0);
        surface.FillWords(0xA55A);
        for (size_t i = 0; i < buffer.size(); ++i) {
            bool inside = i >= c.offset && i < c.offset + static_cast<size_t>(rowBytes) * c.height;
            // The low byte 0x5A comes first, counted from the start of the pixels and not from an
            // even address, so an odd start must not swap the two bytes.
            uint8_t expected = inside ? ((i - c.offset) % 2 == 0 ? 0x5A : 0xA5) : 0xEE;
            ASSERT_EQ(buffer[i], expected) << c.name << " at byte " << i;
        }
        surface.Clear(0x1234);
        // Clear writes the low byte of its value, 0x34, to every byte, where FillWords writes
        // both.
        for (size_t i = c.offset; i < c.offset + static_cast<size_t>(rowBytes) * c.height; ++i)
            ASSERT_EQ(buffer[i], 0x34) << c.name;
        EXPECT_EQ(buffer[c.offset + rowBytes * c.height], 0xEE) << c.name;
    }
}

// Rows are padded to a multiple of 4 bytes: 5 pixels take 5, 10 or 15 bytes and give strides of 8,
// 12 and 16. The blitter follows from the depth, the key and, for unkeyed 16-bit pixels, the green
// bits.
TEST_F(SurfaceTest, MemorySurfaceShapesAndBlitters)
{
    MemorySurface s8(5, 3, 8, 0);
    EXPECT_EQ(s8.GetPixelBlock().stride, 8);
    EXPECT_EQ(s8.GetBlitter(), FindBlitter(kBlitterRaw8));
    MemorySurface s8k(5, 3, 8, kBlitKeyed);
    EXPECT_EQ(s8k.GetBlitter(), FindBlitter(kBlitterRaw8Keyed));
    MemorySurface s16(5, 3, 16, 0);
    EXPECT_EQ(s16.GetPixelBlock().stride, 12);
    EXPECT_EQ(s16.GreenBits(), 5) << "without a display, 1-5-5-5";
    EXPECT_EQ(s16.GetBlitter(), FindBlitter(kBlitterRaw555));
    MemorySurface s16k(5, 3, 16, kBlitKeyed);
    EXPECT_EQ(s16k.GetBlitter(), FindBlitter(kBlitterRaw16Keyed));
    MemorySurface s24(5, 3, 24, 0);
    EXPECT_EQ(s24.GetPixelBlock().stride, 16);
    EXPECT_EQ(s24.GetBlitter(), FindBlitter(kBlitterRaw32));
    EXPECT_EQ(s24.GetSourceKind(), 1);
    {
        // While this object lives, new 16-bit surfaces take its 6 green bits; the block ends its
        // life before the checks that follow.
        FakeDisplay display(6);
        MemorySurface s565(5, 3, 16, 0);
        EXPECT_EQ(s565.GreenBits(), 6);
        EXPECT_EQ(s565.Format().masks[0], 0xF800u);
        EXPECT_EQ(s565.GetBlitter(), FindBlitter(kBlitterRaw565));
    }
    // A width of 0 leaves the surface without pixels. Lock and DrawAt must then return false, and
    // FillWords must do nothing.
    MemorySurface empty(0, 4, 16, 0);
    EXPECT_FALSE(empty.HasPixels());
    uint8_t* pixels;
    int32_t stride;
    EXPECT_FALSE(empty.Lock(pixels, stride));
    BufferSurface dest(4, 4, 16);
    EXPECT_FALSE(empty.DrawAt(dest.Target(), 0, 0, nullptr));
    empty.FillWords(1);
}

TEST_F(SurfaceTest, SnapshotPastTheEdgeIsZeroThere)
{
    FakeDisplay display(6);
    MemorySurface picture(4, 3, 16, 0);
    // Each pixel's value names its place, so a shifted copy would show. The snapshot's first pixel
    // is (2, 1) of the picture, 0x100 + 16 + 2 = 0x112.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            std::memcpy(picture.GetPixelBlock().pixels + y * picture.GetPixelBlock().stride + 2 * x,
                        std::array<uint16_t, 1>{static_cast<uint16_t>(0x100 + 16 * y + x)}.data(), 2);
    // The snapshot takes over this position as it is, without adding the corner of rect.
    picture.SetPosition(7, 9);
    // Four by four pixels, of which the top-left 2 x 2 lie on the picture and the rest past its
    // right and bottom edges.
    Rect rect(2, 1, 6, 5);
    MemorySurface snapshot(picture, rect, 0);
    ASSERT_TRUE(snapshot.HasPixels());
    EXPECT_EQ(snapshot.Width(), 4);
    EXPECT_EQ(snapshot.Height(), 4);
    EXPECT_EQ(snapshot.X(), 7);
    EXPECT_EQ(snapshot.Y(), 9);
    const PixelBlock& block = snapshot.GetPixelBlock();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint16_t value;
            std::memcpy(&value, block.pixels + y * block.stride + 2 * x, 2);
            int sx = x + rect.left, sy = y + rect.top;
            uint16_t expected = sx < 4 && sy < 3 ? static_cast<uint16_t>(0x100 + 16 * sy + sx) : 0;
            EXPECT_EQ(value, expected) << x << "," << y;
        }

    // Past the screen's top-left corner: 0 there, the screen's pixels inside.
    FakeScreen& screen = static_cast<FakeScreen&>(*display.GetBackSurface());
    screen.FillWords(0x1234);
    // Four columns by five rows, with the first two columns and first three rows off the screen.
    MemorySurface fromScreen(screen, Rect(-2, -3, 2, 2), 0);
    // Reading the screen needs a lock, and the constructor must have given it back.
    EXPECT_EQ(screen.LockCount(), 0);
    const PixelBlock& shot = fromScreen.GetPixelBlock();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 4; ++x) {
            uint16_t value;
            std::memcpy(&value, shot.pixels + y * shot.stride + 2 * x, 2);
            EXPECT_EQ(value, x >= 2 && y >= 3 ? 0x1234 : 0) << x << "," << y;
        }
}

// Each edge alone: the pool's blocks are not cleared, so a block that held other
// pixels is handed out just before each snapshot.
TEST_F(SurfaceTest, ASnapshotPastAnyOneEdgeIsZeroThere)
{
    FakeDisplay display(6);
    MemorySurface picture(4, 3, 16, 0);
    picture.FillWords(0x1234);
    struct Case {
        const char* name;
        Rect rect;
    } const cases[] = {
        {"left", Rect(-1, 0, 3, 3)},
        {"top", Rect(0, -1, 4, 2)},
        {"right", Rect(1, 0, 5, 3)},
        {"bottom", Rect(0, 1, 4, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Has the snapshot's size and depth and is destroyed at the end of this block, so its
            // memory with 0xBEEF is free for the snapshot to get.
            MemorySurface used(static_cast<uint16_t>(c.rect.Width()), static_cast<uint16_t>(c.rect.Height()), 16, 0);
            used.FillWords(0xBEEF);
        }
        MemorySurface snapshot(picture, c.rect, 0);
        ASSERT_TRUE(snapshot.HasPixels());
        const PixelBlock& block = snapshot.GetPixelBlock();
        for (int y = 0; y < c.rect.Height(); ++y)
            for (int x = 0; x < c.rect.Width(); ++x) {
                uint16_t value;
                std::memcpy(&value, block.pixels + y * block.stride + 2 * x, 2);
                int sx = x + c.rect.left, sy = y + c.rect.top;
                bool inside = sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
                EXPECT_EQ(value, inside ? 0x1234 : 0) << x << "," << y;
            }
    }
}

// Builds a resource of a header followed by data bytes that count up from 0. The header is written
// unchecked, so that tests can also make invalid ones.
std::vector<uint8_t> ImageResource(const ImageHeader& header, size_t dataBytes)
{
    std::vector<uint8_t> block(ImageHeader::kSize + dataBytes);
    WriteImageHeader(header, block.data());
    for (size_t i = 0; i < dataBytes; ++i)
        block[ImageHeader::kSize + i] = static_cast<uint8_t>(i);
    return block;
}

TEST_F(SurfaceTest, ImageHeaderRoundTripsLittleEndian)
{
    ImageHeader header;
    header.kind = 0;
    header.formatFlags = kImageFormat565;
    header.drawFlags = -2;
    header.x = -3;
    header.y = 4;
    header.fullWidth = 640;
    header.fullHeight = 480;
    header.paletteCrc = 0xA1B2C3D4;
    header.storedAddress = 0xDEADBEEF;
    header.width = 3;
    header.height = 2;
    header.bytesPerPixel = 2;
    header.stride = -8;
    uint8_t bytes[ImageHeader::kSize];
    WriteImageHeader(header, bytes);
    // -2 is stored low byte first, so 0xFE leads. The checksum fills bytes 12 to 15 the same way,
    // from 0xD4 to 0xA1, and byte 35 is the top byte of the negative stride.
    EXPECT_EQ(bytes[2], 0xFE);
    EXPECT_EQ(bytes[12], 0xD4);
    EXPECT_EQ(bytes[15], 0xA1);
    EXPECT_EQ(bytes[35], 0xFF);
    ImageHeader read;
    ASSERT_EQ(ReadImageHeader(bytes, sizeof bytes, read), kNoError);
    EXPECT_EQ(read.drawFlags, -2);
    EXPECT_EQ(read.x, -3);
    EXPECT_EQ(read.fullHeight, 480);
    EXPECT_EQ(read.paletteCrc, 0xA1B2C3D4u);
    EXPECT_EQ(read.stride, -8);
    // One byte short of the 36-byte header must be refused.
    EXPECT_EQ(ReadImageHeader(bytes, 35, read), kErrBadFormat);
}

TEST_F(SurfaceTest, SurfaceOverAnImageResource)
{
    ImageHeader header;
    header.formatFlags = kImageFormat565;
    header.drawFlags = kBlitKeyed;
    header.x = 11;
    header.y = -12;
    header.fullWidth = 100;
    header.fullHeight = 50;
    header.storedAddress = 0x12345678;
    header.width = 3;
    header.height = 2;
    header.bytesPerPixel = 2;
    header.stride = 8;
    // Two rows with a stride of 8 need exactly 16 bytes; 6 of each 8 are pixels.
    std::vector<uint8_t> block = ImageResource(header, 16);
    MemorySurface surface(block.data(), block.size());
    ASSERT_EQ(surface.ResourceStatus(), kNoError);
    EXPECT_EQ(surface.Width(), 3);
    EXPECT_EQ(surface.Depth(), 16);
    EXPECT_EQ(surface.GreenBits(), 6);
    EXPECT_EQ(surface.Flags(), kBlitKeyed);
    EXPECT_EQ(surface.X(), 11);
    EXPECT_EQ(surface.Y(), -12);
    EXPECT_EQ(surface.FullWidth(), 100);
    EXPECT_EQ(surface.FullHeight(), 50);
    EXPECT_EQ(surface.GetPixelBlock().pixels, block.data() + 36) << "the stored address is never used";
    EXPECT_EQ(surface.GetBlitter(), FindBlitter(kBlitterRaw16Keyed));

    header.stride = -8;
    header.formatFlags = 0;
    std::vector<uint8_t> bottomUp = ImageResource(header, 16);
    MemorySurface flipped(bottomUp.data(), bottomUp.size());
    // With a negative stride the first row shown is the last in memory, one stride of 8 bytes into
    // the data.
    EXPECT_EQ(flipped.GetPixelBlock().pixels, bottomUp.data() + 36 + 8);
    EXPECT_EQ(flipped.GreenBits(), 5);

    struct Bad {
        const char* name;
        size_t dataBytes;
        void (*change)(ImageHeader&);
    } const bad[] = {
        {"rows past the end", 15, [](ImageHeader&) {}},
        {"compressed kind", 16, [](ImageHeader& h) { h.kind = 2; }},
        {"paged pixels", 16, [](ImageHeader& h) { h.formatFlags = kImageFormatStoredAddress; }},
        {"stride narrower than a row", 16, [](ImageHeader& h) { h.stride = 4; }},
        {"five bytes a pixel", 64, [](ImageHeader& h) { h.bytesPerPixel = 5; }},
        {"rows past the end, bottom-up", 15, [](ImageHeader& h) { h.stride = -8; }},
    };
    for (const Bad& b : bad) {
        ImageHeader h = header;
        // header still has the stride of -8 from above. Each case starts from a valid one and
        // breaks it through its change or its data size.
        h.stride = 8;
        b.change(h);
        std::vector<uint8_t> resource = ImageResource(h, b.dataBytes);
        // A refused resource must come back unaltered, so a copy is kept to compare.
        std::vector<uint8_t> before = resource;
        MemorySurface refused(resource.data(), resource.size());
        EXPECT_EQ(refused.ResourceStatus(), kErrBadFormat) << b.name;
        EXPECT_FALSE(refused.HasPixels()) << b.name;
        EXPECT_EQ(refused.Width(), 0) << b.name;
        EXPECT_EQ(resource, before) << b.name;
    }
    // 20 bytes cannot even hold the header, so its fields must not be read.
    MemorySurface tooShort(block.data(), 20);
    EXPECT_EQ(tooShort.ResourceStatus(), kErrBadFormat);
}

// Counts calls of the deleter below. It is global because that lambda captures nothing.
int g_released = 0;

TEST_F(SurfaceTest, OwnedResourceIsReleasedWithTheSurfaceAndPaletteFoundByChecksum)
{
    PaletteTable table(8);
    SetAppPaletteTable(&table);
    std::array<ColorEntry, 256> entries{};
    entries[1] = {1, 2, 3, 0};
    ASSERT_TRUE(table.SetPalette(3, 0, 256, entries.data()));
    ImageHeader header;
    header.width = 2;
    header.height = 2;
    header.bytesPerPixel = 1;
    header.stride = 4;
    // An image names its palette by checksum and not by slot, so the surface has to search the
    // table and find slot 3.
    header.paletteCrc = table.GetPalette(3)->Checksum();
    std::vector<uint8_t> bytes = ImageResource(header, 8);
    // The deleter frees this memory, so the surface gets a heap copy and not the vector's own
    // bytes.
    auto* copy = new uint8_t[bytes.size()];
    std::memcpy(copy, bytes.data(), bytes.size());
    g_released = 0;
    {
        MemorySurface surface(OwnedResource(copy, [](void* p) {
                                  ++g_released;
                                  delete[] static_cast<uint8_t*>(p);
                              }),
                              bytes.size());
        EXPECT_EQ(surface.GetPaletteSlot(), 3);
        EXPECT_EQ(surface.GetBlitter(), FindBlitter(kBlitterRaw8));
    }
    EXPECT_EQ(g_released, 1);

    // No palette in the table is expected to match this checksum, and the surface falls back to
    // slot 0.
    header.paletteCrc = 0x12345;
    std::vector<uint8_t> unmatched = ImageResource(header, 8);
    MemorySurface fallback(unmatched.data(), unmatched.size());
    EXPECT_EQ(fallback.GetPaletteSlot(), 0);
    // The table is a local object, so the global pointer is cleared before it is destroyed.
    SetAppPaletteTable(nullptr);
}

// Slot 0 is grey and slot 5 is red, so the drawn colours tell which palette was used. DrawAt must
// select the image's slot for the draw and put slot 0 back, since later drawing reads the global
// colour table.
TEST_F(SurfaceTest, DrawingSelectsTheImagePaletteAndSlotZeroAfter)
{
    PaletteTable table(8);
    SetAppPaletteTable(&table);
    std::array<ColorEntry, 256> grey{};
    std::array<ColorEntry, 256> red{};
    for (int i = 0; i < 256; ++i) {
        grey[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0};
        red[i] = {static_cast<uint8_t>(i), 0, 0, 0};
    }
    ASSERT_TRUE(table.SetPalette(0, 0, 256, grey.data()));
    ASSERT_TRUE(table.SetPalette(5, 0, 256, red.data()));
    MemorySurface picture(2, 1, 8, 0);
    picture.GetPixelBlock().pixels[0] = 255;
    picture.GetPixelBlock().pixels[1] = 8;
    picture.SetPaletteSlot(5);
    BufferSurface dest(2, 1, 16, 5);
    ASSERT_TRUE(picture.DrawAt(dest.Target(), 0, 0, nullptr));
    // Red has five bits starting at bit 10: 255 becomes 31, or 0x7C00, and 8 becomes 1, or 0x0400.
    // The grey palette would have set green and blue bits as well.
    EXPECT_EQ(dest.Get(0, 0), 0x7C00u);
    EXPECT_EQ(dest.Get(1, 0), 0x0400u);
    EXPECT_EQ(table.CurrentSlot(), 0);
    EXPECT_EQ(CurrentColorTable, table.GetPalette(0)->ColorTable());
    SetAppPaletteTable(nullptr);
}

} // namespace
