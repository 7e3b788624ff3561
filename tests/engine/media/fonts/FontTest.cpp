#include "engine/media/fonts/TinyFont.h"

#include "engine/core/AppServices.h"
#include "engine/core/ArchiveFixture.h"
#include "engine/core/ByteOrder.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST_F(TinyFontTest, MetricsFromTheHeaderAndGlyphs)
{
    const FontInfo& info = font.Info();
    EXPECT_EQ(info.lineHeight, 7);
    EXPECT_EQ(info.baselineA, 5);
    EXPECT_EQ(info.metric, 2);
    EXPECT_EQ(info.baselineB, 1);
    EXPECT_EQ(info.first, 32);
    EXPECT_EQ(info.last, 133);
    EXPECT_EQ(info.lowestTop, -5);
    EXPECT_EQ(info.greatestBottom, 0) << "never below 0";
    ASSERT_NE(font.Glyph('W'), nullptr);
    EXPECT_EQ(font.Glyph('W')->width, 5);
    EXPECT_EQ(font.Glyph(31), nullptr);
    EXPECT_EQ(font.Glyph(134), nullptr);
}

TEST_F(TinyFontTest, TextWidths)
{
    struct Case {
        const char* text;
        int32_t n;
        int32_t width;
    } cases[] = {
        {"", 10, 0},
        {"AB", 10, 8},
        {"A B", 3, 10},
        {"AWB", 2, 10},
        {"\x1F" "A", 2, 4},      // below the first character: 0
        {"A\xF0", 2, 4},         // beyond the last: 0
        {"ABCDEF", 3, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(font.TextWidth(c.text, c.n), c.width) << '"' << c.text << "\" n " << c.n;
}

TEST_F(TinyFontTest, WordsCarryTheirLeadingSpace)
{
    struct Case {
        const char* text;
        int32_t length;
    } cases[] = {{"", 0}, {"word rest", 4}, {" word rest", 5}, {"ab\ncd", 2}, {"\nab", 3}, {"x", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(font.WordLength(c.text), c.length) << '"' << c.text << '"';
}

TEST_F(TinyFontTest, CharacterAtAPosition)
{
    struct Case {
        const char* text;
        int32_t x;
        int32_t index;
    } cases[] = {
        {"ABC", -1, 0}, {"ABC", 0, 0},  {"ABC", 1, 0}, {"ABC", 2, 0},  // first half of 'A'
        {"ABC", 3, 1},  {"ABC", 6, 1},  {"ABC", 7, 2}, {"ABC", 99, 3}, // past the end: the length
        {"AB\nCD", 99, 2},                                             // the first line only
    };
    for (const Case& c : cases)
        EXPECT_EQ(font.CharIndexAt(c.text, c.x), c.index) << '"' << c.text << "\" x " << c.x;
}

TEST_F(TinyFontTest, FittingCharactersWithAndWithoutTheEllipsis)
{
    struct Case {
        const char* text;
        int32_t width;
        bool ellipsis;
        int32_t count;
    } cases[] = {
        {"ABCDE", 10, false, 2},
        {"ABCDE", 10, true, 1},   // room for the ellipsis (3): 4 + 3 <= 10, 8 + 3 > 10
        {"ABCDE", 11, true, 2},   // 8 + 3 <= 11
        {"ABCDE", 20, true, 5},   // fits: all of it
        {"AB\nCDE", 100, true, 2},
        {"ABC", -1, false, 0},
        {"ABC", 0, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(font.CountFittingChars(c.text, c.width, c.ellipsis), c.count)
            << '"' << c.text << "\" width " << c.width << " ellipsis " << c.ellipsis;
}

TEST_F(TinyFontTest, LineBreaks)
{
    struct Case {
        const char* text;
        int32_t width;
        int32_t maxLines;
        std::vector<int32_t> starts;
    } cases[] = {
        {"", 50, 10, {}},
        {"AB CD EF", 12, 10, {0, 2, 5}},     // " CD" is 10 wide: 8 + 10 > 12
        {"AB CD EF", 18, 10, {0, 5}},        // "AB CD" is 18 wide, at the width
        {"AB\nCD", 50, 10, {0, 3}},          // the newline ends the line and is skipped
        {"AB\n\nCD", 50, 10, {0, 3, 4}},
        {"ABCDEFG", 10, 10, {0, 2, 4, 6}},   // a long word breaks by characters
        {"AB CD EF", 12, 2, {0, 2}},         // the most lines asked for
        {"WWW", 3, 10, {0, 1, 2}},           // wider than the line: one character a line
    };
    for (const Case& c : cases) {
        std::vector<int32_t> starts(16, -1);
        int32_t lines = font.BreakLines(c.text, c.width, c.maxLines, starts.data());
        starts.resize(static_cast<size_t>(lines));
        EXPECT_EQ(starts, c.starts) << '"' << c.text << "\" width " << c.width;
        EXPECT_EQ(font.BreakLines(c.text, c.width, c.maxLines, nullptr), lines);
    }
}

// Regression: a width narrower than every character made no progress and looped for ever.
TEST_F(TinyFontTest, LineBreakingMovesOnWhenNothingFits)
{
    EXPECT_EQ(font.BreakLines("AB CD", 0, 100, nullptr), 5);
}

// The bytes of the tiny font with one change.
class DamagedFontTest : public TinyFontTest {
protected:
    ErrorCode LoadChanged() { return font.Load(header.data(), header.size(), data.data(), data.size()); }
};

TEST_F(DamagedFontTest, HeaderShorterThan32BytesLeavesTheFontEmpty)
{
    EXPECT_EQ(font.Load(header.data(), 31, data.data(), data.size()), kErrShortTransfer);
    EXPECT_TRUE(font.IsEmpty());
    EXPECT_EQ(font.TextWidth("AB", 2), 0);
    EXPECT_EQ(font.LineHeight(), 0);
}

// Regression: glyph offsets and sizes were trusted, so a damaged font drew from outside
// its data.
TEST_F(DamagedFontTest, GlyphsOutsideTheBitmapsAreRefused)
{
    struct Change {
        const char* what;
        size_t at;
        uint32_t value;
    } changes[] = {
        {"bitmap offset past the end", tinyfont::RecordOffset('A'), 1u << 30},
        {"bitmap offset near the end", tinyfont::RecordOffset('A'), ReadLE32(header.data() + 4) - 2},
        {"height past the end", tinyfont::RecordOffset(133) + 12, 200},
        {"width past the end", tinyfont::RecordOffset(133) + 8, 255},
    };
    const std::vector<uint8_t> original = data;
    for (const Change& change : changes) {
        data = original;
        WriteLE32(data.data() + change.at, change.value);
        EXPECT_EQ(LoadChanged(), kErrBadFormat) << change.what;
        EXPECT_TRUE(font.IsEmpty()) << change.what;
    }
    data = original;
    EXPECT_EQ(LoadChanged(), kNoError);
}

TEST_F(DamagedFontTest, DataShorterThanTheHeaderSays)
{
    EXPECT_EQ(font.Load(header.data(), header.size(), data.data(), data.size() - 1), kErrBadFormat);
    WriteLE32(header.data() + 24, 140);  // first beyond last
    EXPECT_EQ(LoadChanged(), kErrBadFormat);
    EXPECT_TRUE(font.IsEmpty());
}

class FontOpenTest : public ArchiveFolderTest {
protected:
    void TearDown() override
    {
        GetAppServices().loader = nullptr;
        ArchiveFolderTest::TearDown();
    }

    // An archive with the font "Tiny", cut to size bytes.
    void Serve(size_t size)
    {
        std::vector<uint8_t> data;
        ASSERT_NO_FATAL_FAILURE(tinyfont::Build(data));
        data.resize(std::min(size, data.size()));
        MakeArchive("Main.dat", {{"FONT", "Tiny", std::string(data.begin(), data.end())}});
        m_library = std::make_unique<Library>(PathOf("Main.dat").c_str());
        ASSERT_EQ(m_loader.AddLibrary(*m_library), kNoError);
        GetAppServices().loader = &m_loader;
    }

    // The loader closes the library when it goes, so the library outlives it.
    std::unique_ptr<Library> m_library;
    Loader m_loader;
};

TEST_F(FontOpenTest, OpensThroughTheApplicationsLoader)
{
    ASSERT_NO_FATAL_FAILURE(Serve(100000));
    Font font(45, "tiny");
    EXPECT_FALSE(font.IsEmpty());
    EXPECT_EQ(font.Id(), 45);
    EXPECT_EQ(font.TextWidth("AW", 2), 10);
    EXPECT_EQ(font.Open("Missing"), kErrNoSuchEntry);
    EXPECT_TRUE(font.IsEmpty());
}

// Regression: a header that could not be read was answered as success and the font's
// memory was sized from the unread bytes.
TEST_F(FontOpenTest, UnreadableHeaderIsAnErrorAndLeavesTheFontEmpty)
{
    ASSERT_NO_FATAL_FAILURE(Serve(20));
    Font font(45, "none");
    EXPECT_EQ(font.Open("Tiny"), kErrShortTransfer);
    EXPECT_TRUE(font.IsEmpty());
    EXPECT_EQ(font.TextWidth("AW", 2), 0);
}

} // namespace
