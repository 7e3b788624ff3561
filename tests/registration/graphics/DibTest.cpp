/*
 * Builds small bitmaps byte by byte and checks that the decoder returns the right pixels or the
 * right error. MakeDib and Expected compute the same picture separately, one as packed file data
 * and one as finished colours, so a change to the formula in one must be made in the other. The
 * later tests damage a good bitmap field by field, then load bitmaps from a folder and draw them
 * through a canvas that only records its calls.
 */
#include "registration/graphics/Dib.h"
#include "registration/graphics/DibWnd.h"

#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Low byte first, as bitmap files store numbers: 0x0102 goes out as 02 01.
void Put16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

constexpr int kWidth = 5;
constexpr int kHeight = 3;

// The colour of each pixel of the test picture, top row first.
uint32_t Expected(int x, int y, int bits)
{
    // Opaque colour with red, green and blue from the top down. Pixel (4, 2) is 0xFFA0A006. Red
    // and green must stay within a byte, so this formula allows a width of at most 7 and a height
    // of at most 4.
    if (bits == 24)
        return 0xFF000000u | (uint32_t(x * 40) << 16) | (uint32_t(y * 80) << 8) | uint32_t(x + y);
    unsigned colors = 1u << bits;
    // With 8 bits, pixel (4, 2) has index 8 and the colour 0xFF3868E8. The factors 7, 13 and 29
    // must match the colour table in MakeDib.
    unsigned index = (x + 2 * y) % colors;
    return 0xFF000000u | ((index * 7) & 0xFF) << 16 | ((index * 13) & 0xFF) << 8 | ((index * 29) & 0xFF);
}

// A packed bitmap of the test picture: 12- or 40-byte header, rows bottom-up unless
// topDown (40-byte header only).
std::string MakeDib(int bits, bool coreHeader, bool topDown = false)
{
    std::string out;
    unsigned colors = bits <= 8 ? 1u << bits : 0;
    // The short header has 16-bit sizes and no sign to mark top-down rows, so coreHeader must not
    // be combined with topDown: the rows would be flipped with nothing in the header to say so.
    if (coreHeader) {
        Put32(out, 12);
        Put16(out, kWidth);
        Put16(out, kHeight);
        Put16(out, 1);
        Put16(out, static_cast<uint16_t>(bits));
    } else {
        Put32(out, 40);
        Put32(out, kWidth);
        Put32(out, static_cast<uint32_t>(topDown ? -kHeight : kHeight));
        Put16(out, 1);
        Put16(out, static_cast<uint16_t>(bits));
        Put32(out, 0);
        // Fills the header up to 40 bytes. The colours-used field at offset 32 is among these
        // zeros, and zero stands for a full table.
        for (int i = 0; i < 5; ++i)
            Put32(out, 0);
    }
    // Table entries are stored blue, green, red. The 40-byte header has a fourth, unused byte per
    // entry; the 12-byte header has none.
    for (unsigned i = 0; i < colors; ++i) {
        out += static_cast<char>((i * 29) & 0xFF);
        out += static_cast<char>((i * 13) & 0xFF);
        out += static_cast<char>((i * 7) & 0xFF);
        if (!coreHeader)
            out += '\0';
    }
    // Rows are padded to a multiple of four bytes: at 24 bits, 15 bytes of pixels become 16, and
    // at 1 bit, 5 bits become 4 bytes.
    size_t rowBytes = (kWidth * bits + 31) / 32 * 4;
    for (int r = 0; r < kHeight; ++r) {
        int y = topDown ? r : kHeight - 1 - r;
        std::string row(rowBytes, '\0');
        for (int x = 0; x < kWidth; ++x) {
            if (bits == 24) {
                uint32_t c = Expected(x, y, 24);
                row[3 * x] = static_cast<char>(c & 0xFF);
                row[3 * x + 1] = static_cast<char>((c >> 8) & 0xFF);
                row[3 * x + 2] = static_cast<char>((c >> 16) & 0xFF);
                // Must leave here, since colors is 0 at 24 bits and the modulo below would divide
                // by zero.
                continue;
            }
            unsigned index = (x + 2 * y) % colors;
            int bit = x * bits;
            // The leftmost pixel sits in the highest bits. At 4 bits, pixel 0 is shifted by 4 and
            // pixel 1 by 0, so both share byte 0.
            row[bit / 8] = static_cast<char>(row[bit / 8] | (index << (8 - bits - bit % 8)));
        }
        out += row;
    }
    return out;
}

const uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

TEST(DibTest, EveryDepthAndHeaderDecodesPixelForPixel)
{
    struct Case {
        int bits;
        bool core;
        bool topDown;
    } cases[] = {
        {1, false, false}, {4, false, false}, {8, false, false}, {24, false, false},
        {1, true, false},  {4, true, false},  {8, true, false},  {24, true, false},
        {8, false, true},  {24, false, true},
    };
    for (const Case& c : cases) {
        std::string dib = MakeDib(c.bits, c.core, c.topDown);
        CDIB bitmap;
        ASSERT_EQ(bitmap.LoadPacked(Bytes(dib), dib.size()), DibError::None) << c.bits << c.core << c.topDown;
        ASSERT_EQ(bitmap.Width(), kWidth);
        ASSERT_EQ(bitmap.Height(), kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                EXPECT_EQ(bitmap.PixelAt(x, y), Expected(x, y, c.bits))
                    << c.bits << " bits, core " << c.core << ", top-down " << c.topDown << " at " << x << "," << y;
        }
    }
}

TEST(DibTest, FileFormAndColoursUsed)
{
    std::string dib = MakeDib(8, false);
    // A file puts 14 bytes before the packed bitmap. All but the BM mark are zero here, the pixel
    // offset included, and loading must still work.
    std::string file = "BM" + std::string(12, '\0') + dib;
    CDIB bitmap;
    EXPECT_EQ(bitmap.LoadFile(Bytes(file), file.size()), DibError::None);
    EXPECT_EQ(bitmap.Colors().size(), 256u);

    // A colours-used count of 4 makes a table of four entries; indexes past it are black.
    std::string small = MakeDib(4, false);
    small[32] = 4;
    // Keeps the header and four entries of 4 bytes, and cuts the other twelve so the rows follow
    // the shorter table directly. In the top row the index equals x, so x = 4 is the first one
    // past the table.
    small.erase(40 + 4 * 4, 12 * 4);
    ASSERT_EQ(bitmap.LoadPacked(Bytes(small), small.size()), DibError::None);
    EXPECT_EQ(bitmap.Colors().size(), 4u);
    EXPECT_EQ(bitmap.PixelAt(1, 0), Expected(1, 0, 4));
    EXPECT_EQ(bitmap.PixelAt(4, 0), 0xFF000000u);
}

TEST(DibTest, DamagedBitmapsAreRefused)
{
    const std::string good = MakeDib(8, false);
    // Overwrites bytes in place, so the size stays the same and only the named field is wrong.
    // Offsets: 4 width, 8 height, 12 planes, 14 bits per pixel, 16 compression, 32 colours used.
    auto with = [&](size_t at, const std::string& bytes) {
        std::string d = good;
        d.replace(at, bytes.size(), bytes);
        return d;
    };
    struct Case {
        const char* name;
        std::string bytes;
        DibError error;
    } cases[] = {
        {"empty", "", DibError::Truncated},
        {"header cut", good.substr(0, 20), DibError::Truncated},
        {"colour table cut", good.substr(0, 40 + 100), DibError::Truncated},
        {"pixel rows cut", good.substr(0, good.size() - 1), DibError::Truncated},
        {"header size 20", with(0, std::string("\x14\0\0\0", 4)), DibError::BadHeader},
        {"header size huge", with(0, std::string("\0\0\0\x7f", 4)), DibError::BadHeader},
        {"zero width", with(4, std::string(4, '\0')), DibError::BadHeader},
        {"zero height", with(8, std::string(4, '\0')), DibError::BadHeader},
        {"height of the smallest number", with(8, std::string("\0\0\0\x80", 4)), DibError::BadHeader},
        {"huge width", with(4, std::string("\xff\xff\xff\x7f", 4)), DibError::BadHeader},
        {"two planes", with(12, std::string("\x02\0", 2)), DibError::BadHeader},
        {"16 bits", with(14, std::string("\x10\0", 2)), DibError::Unsupported},
        {"compressed", with(16, std::string("\x01\0\0\0", 4)), DibError::Unsupported},
        {"colours used beyond the data", with(32, std::string("\xff\xff\xff\xff", 4)), DibError::Truncated},
        {"file header without its bitmap", "BM", DibError::Truncated},
    };
    for (const Case& c : cases) {
        CDIB bitmap;
        // Starts from a loaded bitmap, so the last check proves that a failed load also drops the
        // earlier picture.
        ASSERT_EQ(bitmap.LoadPacked(Bytes(good), good.size()), DibError::None);
        DibError error = c.bytes.substr(0, 2) == "BM" ? bitmap.LoadFile(Bytes(c.bytes), c.bytes.size())
                                                       : bitmap.LoadPacked(Bytes(c.bytes), c.bytes.size());
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_FALSE(bitmap.IsLoaded()) << c.name;
    }
}

struct RecordingCanvas : DibCanvas {
    struct Call {
        const CDIB* dib;
        int x, y, width, height;
    };
    std::vector<Call> calls;
    void DrawDib(const CDIB& dib, int x, int y, int width, int height) override
    {
        calls.push_back({&dib, x, y, width, height});
    }
};

class DibResourceTest : public TempFolderTest {
protected:
    DibResourceTest() : TempFolderTest("zm-dib-") {}
    void TearDown() override
    {
        // The folder setting lives outside the fixture and would otherwise still name this test's
        // folder when later tests run.
        SetBitmapFolder("");
        TempFolderTest::TearDown();
    }
};

TEST_F(DibResourceTest, LoadsByNameOrNumberAndDrawsStretched)
{
    std::string dib = MakeDib(24, false);
    WriteBytes("WELC.bmp", "BM" + std::string(12, '\0') + dib);
    WriteBytes("130.bmp", "BM" + std::string(12, '\0') + dib);
    WriteBytes("BAD.bmp", "not a bitmap");
    SetBitmapFolder(dir.string());

    CDibWnd window;
    RecordingCanvas canvas;
    window.Paint(canvas, 50, 30);
    EXPECT_TRUE(canvas.calls.empty());  // nothing loaded: nothing drawn

    // The lower-case name must find WELC.bmp, and a number is looked up as a file of that number.
    // The second load replaces the first.
    EXPECT_TRUE(window.Dib().Load("welc"));
    EXPECT_TRUE(window.Dib().Load(130));
    window.Paint(canvas, 50, 30);
    ASSERT_EQ(canvas.calls.size(), 1u);
    EXPECT_EQ(canvas.calls[0].width, 50);
    EXPECT_EQ(canvas.calls[0].height, 30);
    int w = 0, h = 0;
    // Reports the bitmap's own 5 by 3, not the 50 by 30 it was stretched to.
    window.SizeParentFrame(w, h);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_EQ(window.RealizePalette(true), 0);

    CDIB other;
    // A damaged file, an absent one and a name with a path in it all fail and leave the object
    // unloaded.
    EXPECT_FALSE(other.Load("BAD"));
    EXPECT_FALSE(other.Load("MISSING"));
    EXPECT_FALSE(other.Load("../WELC"));
    EXPECT_FALSE(other.IsLoaded());
}

} // namespace
