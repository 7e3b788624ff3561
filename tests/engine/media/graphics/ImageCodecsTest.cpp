#include "engine/media/graphics/ImageCodecs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// An 8-bit image in a buffer of exactly its rows, so that the sanitizers see any write
// outside it.
struct TestImage {
    TestImage(int32_t width, int32_t height, bool bottomUp = false)
        : width(width), height(height), bytes(static_cast<size_t>(width) * height, 0xEE), bottomUp(bottomUp)
    {
    }
    DecodeTarget Target()
    {
        DecodeTarget t;
        t.width = width;
        t.height = height;
        t.stride = bottomUp ? -width : width;
        t.pixels = bytes.data() + (bottomUp && height ? static_cast<size_t>(width) * (height - 1) : 0);
        return t;
    }
    // Row r from the top.
    std::vector<uint8_t> Row(int32_t r) const
    {
        size_t start = static_cast<size_t>(bottomUp ? height - 1 - r : r) * width;
        return {bytes.begin() + static_cast<ptrdiff_t>(start), bytes.begin() + static_cast<ptrdiff_t>(start + width)};
    }
    int32_t width, height;
    std::vector<uint8_t> bytes;
    bool bottomUp;
};

struct RleCase {
    const char* name;
    std::vector<uint8_t> code;
    int32_t width;
    std::vector<uint8_t> expected;  // the rows, top first
};

TEST(DecodeRunLengthRows, CodesOnNarrowRows)
{
    const RleCase cases[] = {
        {"run", {3, 7}, 4, {7, 7, 7, 7}},
        {"literal then end", {129, 1, 2, 255}, 6, {1, 2, 0, 0, 0, 0}},
        {"end alone", {255}, 3, {0, 0, 0}},
        {"literal of 127 (code 254)", [] {
             std::vector<uint8_t> c{254};
             for (int i = 0; i < 127; ++i)
                 c.push_back(static_cast<uint8_t>(i));
             return c;
         }(), 127, [] {
             std::vector<uint8_t> e;
             for (int i = 0; i < 127; ++i)
                 e.push_back(static_cast<uint8_t>(i));
             return e;
         }()},
        // A run past the row's end is cut; the next row starts with the next code.
        {"run cut at the row end", {9, 5, 1, 6, 130, 1, 2, 3}, 3, {5, 5, 5, 6, 6, 1}},
    };
    for (const RleCase& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t height = static_cast<int32_t>(c.expected.size()) / c.width;
        TestImage image(c.width, height);
        ASSERT_EQ(DecodeRunLengthRows(c.code.data(), c.code.size(), image.Target()), kNoError);
        EXPECT_EQ(image.bytes, c.expected);
    }
}

TEST(DecodeRunLengthRows, BottomUpImageGetsItsTopRowLastInMemory)
{
    TestImage image(2, 2, true);
    const uint8_t code[] = {1, 4, 1, 9};
    ASSERT_EQ(DecodeRunLengthRows(code, sizeof code, image.Target()), kNoError);
    EXPECT_EQ(image.Row(0), (std::vector<uint8_t>{4, 4}));
    EXPECT_EQ(image.bytes, (std::vector<uint8_t>{9, 9, 4, 4}));
}

TEST(DecodeRunLengthRows, CodesEndingEarlyAreRefused)
{
    const std::vector<std::vector<uint8_t>> truncated = {{}, {3}, {131, 1, 2}, {1, 4}};
    for (const auto& code : truncated) {
        TestImage image(2, 2);
        EXPECT_EQ(DecodeRunLengthRows(code.data(), code.size(), image.Target()), kErrBadFormat);
    }
}

// Writes fields most significant bit first.
class BitWriter {
public:
    void Put(uint32_t value, int width)
    {
        for (int i = width - 1; i >= 0; --i) {
            if (m_bits % 8 == 0)
                bytes.push_back(0);
            if ((value >> i) & 1)
                bytes.back() |= static_cast<uint8_t>(0x80 >> (m_bits % 8));
            ++m_bits;
        }
    }
    // Bits given as text, "0" and "1".
    void Put(const std::string& bitText)
    {
        for (char c : bitText)
            Put(c == '1' ? 1 : 0, 1);
    }
    size_t Position() const { return m_bits; }
    std::vector<uint8_t> bytes;

private:
    size_t m_bits = 0;
};

void PutGlobalTable(BitWriter& w, int count, int base)
{
    w.Put(1, 1);
    w.Put(static_cast<uint32_t>(count), 8);
    for (int i = 0; i < count; ++i)
        w.Put(static_cast<uint32_t>(base + i), 8);
}

void PutSolid(BitWriter& w, uint8_t color, int repeat = -1)
{
    w.Put(2, 2);
    w.Put(color, 8);
    w.Put(repeat >= 0 ? 1 : 0, 1);
    if (repeat >= 0)
        w.Put(static_cast<uint32_t>(repeat), 12);
}

ErrorCode Decode(const BitWriter& w, TestImage& image)
{
    return DecodeBlockImage(w.bytes.data(), w.bytes.size(), image.Target());
}

TEST(DecodeBlockImage, RepeatFillsFollowingBlocksWithoutReadingBits)
{
    BitWriter w;
    w.Put(0, 1);
    PutSolid(w, 7, 5);
    TestImage image(48, 8);
    ASSERT_EQ(Decode(w, image), kNoError);
    EXPECT_EQ(image.bytes, std::vector<uint8_t>(48 * 8, 7));
}

TEST(DecodeBlockImage, RepeatLongerThanThePictureStopsAtItsEnd)
{
    BitWriter w;
    w.Put(0, 1);
    PutSolid(w, 3, 4095);
    TestImage image(10, 9);
    ASSERT_EQ(Decode(w, image), kNoError);
    EXPECT_EQ(image.bytes, std::vector<uint8_t>(90, 3));
}

TEST(DecodeBlockImage, EdgeBlocksTakeTheirValuesInOrder)
{
    // 64 global entries and palette mode 0; with A = 6 every value is 6 bits.
    BitWriter w;
    PutGlobalTable(w, 64, 100);
    for (int block = 0; block < 4; ++block) {
        w.Put(0, 2);  // fixed code
        w.Put(0, 2);  // the global table
        w.Put(5, 3);
        w.Put(0, 3);
        for (uint32_t v = 0; v < 64; ++v)
            w.Put(v, 6);
    }
    TestImage image(10, 10);
    ASSERT_EQ(Decode(w, image), kNoError);
    for (int r = 0; r < 10; ++r) {
        std::vector<uint8_t> row = image.Row(r);
        int br = r % 8;
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(row[static_cast<size_t>(c)], 100 + br * 8 + c) << r << "," << c;
        EXPECT_EQ(row[8], 100 + br * 2) << r;
        EXPECT_EQ(row[9], 100 + br * 2 + 1) << r;
    }
}

// A block palette of mode 1 with every gap 0 over a global table of `count` entries from
// `base`: the block palette is the whole table.
void PutFullGapPalette(BitWriter& w, int count)
{
    w.Put(1, 2);
    w.Put(static_cast<uint32_t>(count), 6);
    w.Put(7, 3);  // A = 8 > the largest gap: every gap is 8 bits
    w.Put(0, 3);
    for (int i = 0; i < count; ++i)
        w.Put(0, 8);
}

TEST(DecodeBlockImage, PrefixCodeOfThreeAndTwoBits)
{
    BitWriter w;
    PutGlobalTable(w, 41, 10);
    w.Put(1, 2);  // prefix code
    PutFullGapPalette(w, 41);
    w.Put(2, 3);  // A = 3
    w.Put(1, 3);  // B = 2; M = 40: h = 4, k = 3, L = 4
    w.Put("110");       // 2
    w.Put("001001");    // 13: two zeros, the 1, then 13 - 12 in three bits
    w.Put("00000000");  // the escape: four zeros, then 28 + 0
    w.Put("00001100");  // 28 + 12 = 40
    w.Put("01111");     // z = 1: (1 - 1) x 8 + 4 + 7 = 11
    for (int i = 5; i < 64; ++i)
        w.Put("100");  // 0
    TestImage image(8, 8);
    ASSERT_EQ(Decode(w, image), kNoError);
    std::vector<uint8_t> first = image.Row(0);
    EXPECT_EQ(first, (std::vector<uint8_t>{12, 23, 38, 50, 21, 10, 10, 10}));
}

// With A = 1, B = 4 and M = 5, L = ((5 - 16 - 1) >> 3) + 2 = 0: no bit comes before a
// value, each is an escape of 4 bits v standing for (0 - 1) x 8 + 1 + v.
TEST(DecodeBlockImage, PrefixCodeWithoutZerosReadsEveryValueAsAnEscape)
{
    BitWriter w;
    PutGlobalTable(w, 6, 20);
    w.Put(1, 2);  // prefix code
    PutFullGapPalette(w, 6);
    w.Put(0, 3);  // A = 1
    w.Put(3, 3);  // B = 4
    w.Put("1100");  // 12 - 7 = 5
    w.Put("1010");  // 3
    for (int i = 2; i < 64; ++i)
        w.Put("0111");  // 0
    TestImage image(8, 8);
    ASSERT_EQ(Decode(w, image), kNoError);
    EXPECT_EQ(image.Row(0), (std::vector<uint8_t>{25, 23, 20, 20, 20, 20, 20, 20}));
    EXPECT_EQ(image.Row(7), std::vector<uint8_t>(8, 20));
}

TEST(DecodeBlockImage, FixedCodeOfTwoAndTwoBits)
{
    BitWriter w;
    PutGlobalTable(w, 11, 50);
    w.Put(0, 2);  // fixed code
    PutFullGapPalette(w, 11);
    w.Put(1, 3);  // A = 2
    w.Put(1, 3);  // B = 2; M = 10
    w.Put("10");        // 2
    w.Put("111101");    // 7 = 3 + 3 + 1
    w.Put("11111101");  // 3 + 3 + 3 + 1 = 10
    for (int i = 3; i < 64; ++i)
        w.Put("00");
    TestImage image(8, 8);
    ASSERT_EQ(Decode(w, image), kNoError);
    EXPECT_EQ(image.Row(0), (std::vector<uint8_t>{52, 57, 60, 50, 50, 50, 50, 50}));
}

// With A = B = 2 and M = 6, 3 + 3 reaches the largest value exactly: no piece follows
// the second, though it is all ones.
TEST(DecodeBlockImage, FixedCodeStopsWhenThePiecesReachTheLargestValue)
{
    BitWriter w;
    PutGlobalTable(w, 7, 50);
    w.Put(0, 2);  // fixed code
    PutFullGapPalette(w, 7);
    w.Put(1, 3);  // A = 2
    w.Put(1, 3);  // B = 2; M = 6
    w.Put("1111");  // 3 + 3 = 6, and the value ends
    w.Put("01");    // 1
    w.Put("1110");  // 3 + 2 = 5
    for (int i = 3; i < 64; ++i)
        w.Put("00");
    TestImage image(8, 8);
    ASSERT_EQ(Decode(w, image), kNoError);
    EXPECT_EQ(image.Row(0), (std::vector<uint8_t>{56, 51, 55, 50, 50, 50, 50, 50}));
}

TEST(DecodeBlockImage, PaletteModeTwoTakesStepsAndAbsoluteIndexes)
{
    BitWriter w;
    PutGlobalTable(w, 30, 100);
    w.Put(0, 2);
    w.Put(2, 2);  // mode 2
    w.Put(5, 6);  // five values
    w.Put(7, 3);  // A = 8: every value 8 bits
    w.Put(0, 3);
    for (uint32_t v : {5u, 1u, 0u, 20u, 2u})
        w.Put(v, 8);  // indexes 5, 6, then absolute 20, then 22
    w.Put(1, 3);      // block values of A = 2 (M = 3)
    w.Put(0, 3);
    for (int i = 0; i < 64; ++i)
        w.Put(static_cast<uint32_t>(i % 4), 2);
    TestImage image(8, 8);
    ASSERT_EQ(Decode(w, image), kNoError);
    EXPECT_EQ(image.Row(0), (std::vector<uint8_t>{105, 106, 120, 122, 105, 106, 120, 122}));
}

TEST(DecodeBlockImage, ReferenceDecodesAnEarlierBlockAgain)
{
    BitWriter w;
    w.Put(0, 1);
    size_t first = w.Position();
    PutSolid(w, 9);
    w.Put(3, 2);
    w.Put(static_cast<uint32_t>(first), 23);
    TestImage image(16, 8);
    ASSERT_EQ(Decode(w, image), kNoError);
    EXPECT_EQ(image.bytes, std::vector<uint8_t>(128, 9));
}

TEST(DecodeBlockImage, BrokenStreamsAreRefusedWithoutWritingOutside)
{
    struct Broken {
        const char* name;
        BitWriter stream;
    };
    std::vector<Broken> cases;
    {
        BitWriter w;  // ends inside the second block
        w.Put(0, 1);
        PutSolid(w, 1);
        cases.push_back({"ends early", w});
    }
    {
        BitWriter w;  // a reference past the stream's end
        w.Put(0, 1);
        w.Put(3, 2);
        w.Put(0x7FFFFF, 23);
        cases.push_back({"reference outside", w});
    }
    {
        BitWriter w;  // a reference to itself
        w.Put(0, 1);
        w.Put(3, 2);
        w.Put(1, 23);
        cases.push_back({"reference loop", w});
    }
    {
        BitWriter w;
        PutGlobalTable(w, 4, 0);
        w.Put(0, 2);
        w.Put(3, 2);  // palette mode 3
        cases.push_back({"palette mode 3", w});
    }
    {
        BitWriter w;  // no global table for a mode-1 palette
        w.Put(0, 1);
        w.Put(0, 2);
        w.Put(1, 2);
        w.Put(1, 6);
        w.Put(0, 6);
        w.Put(1, 1);
        cases.push_back({"absent global table", w});
    }
    {
        BitWriter w;  // a value past the block palette (4 entries, A = 3)
        PutGlobalTable(w, 4, 0);
        w.Put(0, 2);
        w.Put(0, 2);
        w.Put(2, 3);
        w.Put(0, 3);
        w.Put(6, 3);
        cases.push_back({"value past the palette", w});
    }
    for (Broken& c : cases) {
        SCOPED_TRACE(c.name);
        TestImage image(16, 8);
        EXPECT_EQ(Decode(c.stream, image), kErrBadFormat);
    }
}

} // namespace
