/*
 * Checks that 16-bit surfaces are saved as 24-bit BMP files. One test compares header and pixels
 * byte for byte with the format, and another lets ImageMagick read a file back, so the writer is
 * also judged by a program that shares none of its code. The rest cover SaveImageAsBmp, which
 * picks a free number for the file name, makes missing folders and refuses surfaces of other
 * depths. The files go to the test's own folder.
 */
#include "engine/media/print/ScreenDump.h"

#include "engine/core/ByteOrder.h"
#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/BufferSurface.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class ScreenDumpTest : public TempFolderTest {
protected:
    ScreenDumpTest() : TempFolderTest("zm-dump-") {}

    static uint32_t Le32(const std::string& bytes, size_t at)
    {
        // Reads four bytes without a bounds check, so the size of the file has to be asserted
        // before this is used.
        return ReadLE32(reinterpret_cast<const uint8_t*>(bytes.data() + at));
    }
    static std::string Bytes(const std::string& bytes, size_t at, size_t count) { return bytes.substr(at, count); }
};

TEST_F(ScreenDumpTest, BmpByteForByte)
{
    // 641 x 2 in 5-6-5: row 0 white then black, row 1 black then a mid colour.
    BufferSurface surface(641, 2, 16, 6);
    for (int32_t x = 0; x < 641; ++x) {
        surface.Put(x, 0, x == 0 ? 0xFFFF : 0x0000);
        // The mid colour tells proper widening from a plain shift: red 16 of 31 has to become 0x84
        // and green 32 of 63 has to become 0x82, where shifting alone would give 0x80 for both.
        surface.Put(x, 1, x == 0 ? 0x0000 : 0x8410);
    }
    const std::string path = (dir / "shot.bmp").string();
    // The number of rows comes before the width, and the last argument is the number of green
    // bits: 6 for 5-6-5, 5 for 1-5-5-5.
    ASSERT_EQ(WriteBmp24(path.c_str(), surface.PixelAddress(0, 0), surface.GetPixelBlock().stride, 2, 641, 6),
              kNoError);
    const std::string bytes = ReadFileBytes(path);
    // Made of a 14-byte file header, a 40-byte info header and two padded rows. It is an assertion
    // because the reads below rely on this length.
    ASSERT_EQ(bytes.size(), 54u + 2 * 1924u) << "rows of 641 x 3 = 1923 bytes padded to 1924";
    EXPECT_EQ(Bytes(bytes, 0, 2), "BM");
    EXPECT_EQ(Le32(bytes, 2), 54u + 2 * 1924u);
    EXPECT_EQ(Le32(bytes, 10), 54u);
    EXPECT_EQ(Le32(bytes, 14), 40u);
    EXPECT_EQ(Le32(bytes, 18), 641u);
    EXPECT_EQ(Le32(bytes, 22), 2u);
    EXPECT_EQ(ReadLE16(reinterpret_cast<const uint8_t*>(bytes.data() + 26)), 1);
    EXPECT_EQ(ReadLE16(reinterpret_cast<const uint8_t*>(bytes.data() + 28)), 24);
    EXPECT_EQ(Le32(bytes, 30), 0u);
    EXPECT_EQ(Le32(bytes, 34), 2 * 1924u);
    EXPECT_EQ(Le32(bytes, 38), 2835u);
    EXPECT_EQ(Le32(bytes, 42), 2835u);
    // The last surface row first: black, then 0x8410 (red 16, green 32, blue 16).
    EXPECT_EQ(Bytes(bytes, 54, 6), std::string("\x00\x00\x00\x84\x82\x84", 6));
    EXPECT_EQ(Bytes(bytes, 54 + 1923, 1), std::string(1, '\0')) << "padding";
    // The length is given because the text holds zero bytes, at which a string made from the bare
    // literal would end.
    EXPECT_EQ(Bytes(bytes, 54 + 1924, 6), std::string("\xFF\xFF\xFF\x00\x00\x00", 6));

    // 1-5-5-5 white.
    BufferSurface low(1, 1, 16, 5);
    low.Put(0, 0, 0x7FFF);
    // One pixel is three bytes and one of padding. All 31 steps of a 5-bit channel have to widen
    // to 255, green included.
    ASSERT_EQ(WriteBmp24(path.c_str(), low.PixelAddress(0, 0), low.GetPixelBlock().stride, 1, 1, 5), kNoError);
    EXPECT_EQ(Bytes(ReadFileBytes(path), 54, 4), std::string("\xFF\xFF\xFF\x00", 4));
}

TEST_F(ScreenDumpTest, ReadBackByImageMagick)
{
    BufferSurface surface(641, 3, 16, 6);
    surface.Put(5, 1, 0xF800);
    const std::string base = (dir / "ScreenDump").string();
    // The base name has neither number nor extension; with no dump in the folder yet, the file
    // becomes ScreenDump1.bmp.
    ASSERT_EQ(SaveImageAsBmp(base.c_str(), surface), kNoError);
    // Errors are sent into the pipe too, so a missing tool or a rejected file shows its message in
    // the failed comparison.
    const std::string command =
        "identify -format '%m %w %h %[pixel:p{5,1}] %[pixel:p{5,2}]' '" + (dir / "ScreenDump1.bmp").string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    std::string answer = fgets(line, sizeof line, pipe) ? line : "";
    pclose(pipe);
    EXPECT_EQ(answer, "BMP3 641 3 srgb(255,0,0) srgb(0,0,0)") << "24-bit, rows in their order";
}

TEST_F(ScreenDumpTest, NumberingSkipsExistingDumps)
{
    WriteFileBytes(dir / "ScreenDump1.bmp", "x");
    WriteFileBytes(dir / "ScreenDump2.bmp", "y");
    BufferSurface surface(4, 4, 16, 5);
    const std::string base = (dir / "ScreenDump").string();
    ASSERT_EQ(SaveImageAsBmp(base.c_str(), surface), kNoError);
    EXPECT_EQ(ReadFileBytes(dir / "ScreenDump1.bmp"), "x");
    EXPECT_EQ(ReadFileBytes(dir / "ScreenDump2.bmp"), "y");
    // A row of 4 pixels is 12 bytes, already a multiple of four, so no padding is added.
    EXPECT_EQ(ReadFileBytes(dir / "ScreenDump3.bmp").size(), 54u + 4 * 12u);

    const std::string nested = (dir / "new" / "folder" / "Dump").string();
    EXPECT_EQ(SaveImageAsBmp(nested.c_str(), surface), kNoError) << "missing folders are made";
    EXPECT_TRUE(std::filesystem::exists(dir / "new" / "folder" / "Dump1.bmp"));
}

TEST_F(ScreenDumpTest, OnlySixteenBitSurfaces)
{
    BufferSurface surface(4, 4, 8);
    const std::string base = (dir / "ScreenDump").string();
    EXPECT_EQ(SaveImageAsBmp(base.c_str(), surface), kErrGeneric);
    // The depth has to be checked before the file is created, or an empty dump would stay and take
    // a number.
    EXPECT_FALSE(std::filesystem::exists(dir / "ScreenDump1.bmp"));
}

} // namespace
