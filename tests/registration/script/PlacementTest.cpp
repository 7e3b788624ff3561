/*
 * Checks how numbers, codes and texts are read from a registration script. A placement gives left,
 * top, width and height and becomes left, top, right and bottom, with signed numbers resolved
 * against the rectangle read before. That rectangle is shared state in WindowRect::Previous(), so
 * the fixture clears it around its tests. The remaining tests feed short texts to the readers and
 * check the values and what is left in the stream.
 */
#include "registration/script/ScriptReading.h"
#include "registration/script/WindowRect.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override { WindowRect::Previous().Clear(); }
    void TearDown() override { WindowRect::Previous().Clear(); }

    static WindowRect Read(const std::string& numbers)
    {
        std::istringstream in(numbers);
        return WindowRect::Read(in);
    }
};

TEST_F(PlacementTest, RelativeNumbersFollowThePreviousRectangle)
{
    struct Step {
        const char* numbers;
        WindowRect expected;
    };
    // A sign makes left or top an offset; without one it is absolute. In the first run left goes
    // 53, 53 + 260 = 313, 313 - 260 = 53, and top ends at 75 + 28 = 103. The last run shows the
    // number bases: 0x10 is 16 and 010 is 8.
    const std::vector<std::vector<Step>> runs = {
        {{"53 75 100 20", {53, 75, 153, 95}},
         {"+260 +0 100 20", {313, 75, 413, 95}},
         {"-260 +28 100 20", {53, 103, 153, 123}}},
        {{"0 0 16 16", {0, 0, 16, 16}}, {"0 +24 +0 +0", {0, 24, 16, 40}}},
        {{"303 159 100 20", {303, 159, 403, 179}}, {"-250 +28 120 20", {53, 187, 173, 207}}},
        // A signed width or height takes the previous one; its number is not used.
        {{"10 10 30 40", {10, 10, 40, 50}}, {"100 100 +5 -7", {100, 100, 130, 140}}},
        {{"0x10 010 0x20 8", {16, 8, 48, 16}}},
    };
    for (const auto& run : runs) {
        WindowRect::Previous().Clear();
        for (const Step& step : run) {
            EXPECT_EQ(Read(step.numbers), step.expected) << step.numbers;
            EXPECT_EQ(WindowRect::Previous(), step.expected) << step.numbers;
        }
    }
}

TEST_F(PlacementTest, OnlyReadingARectangleChangesThePrevious)
{
    Read("53 75 100 20");
    // A statement without a rectangle (a GRAPHIC, a TOGGLEBUTTON) in between reads none.
    std::istringstream toggle("name 1\n");
    ReadStatementText(toggle, StatementText::ToggleButton);
    // Still measured from the first rectangle: top is 75 + 30 = 105, and the kept height of 20
    // gives bottom 125.
    EXPECT_EQ(Read("+0 +30 +0 +0"), (WindowRect{53, 105, 153, 125}));
}

TEST_F(PlacementTest, HugeNumbersDoNotOverflow)
{
    // Left plus width would be 4294967294, beyond int32_t, so right stops at 2147483647. The
    // signed left below stops there too.
    Read("2147483647 0 2147483647 10");
    EXPECT_EQ(WindowRect::Previous().right, 2147483647);
    WindowRect r = Read("+2147483647 -2147483647 +0 +0");
    EXPECT_EQ(r.left, 2147483647);
}

TEST(ScriptReadingTest, NumbersAndCodes)
{
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
        // True when a plus or minus was written, even for +0, so a zero offset can be told from an
        // absolute zero.
        bool sign;
    } cases[] = {
        {"  512", true, 512, false}, {"0x200", true, 512, false}, {"01000", true, 512, false},
        {"+28", true, 28, true},     {"-260", true, -260, true},  {"+0", true, 0, true},
        {"abc", false, 0, false},    {"", false, 0, false},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        // Starts at a value no row expects, so the failing rows prove that it is set to 0.
        int32_t value = 99;
        bool sign = false;
        EXPECT_EQ(ReadScriptNumber(in, value, &sign), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(sign, c.sign) << c.text;
    }
    std::istringstream in("   -CAP 12");
    FieldCode code = ReadScriptCode(in);
    // The leading minus belongs to the four characters of the code and is not taken as a sign.
    EXPECT_EQ(std::string(code.Data(), 4), "-CAP");
    EXPECT_EQ(ReadScriptNumber(in), 12);
}

TEST(ScriptReadingTest, TextRulesPerStatement)
{
    const std::string long600(600, 'L');
    struct Case {
        const char* name;
        // The kind decides the rules. A lone underscore means empty for Edit but is shown on a
        // PushButton; Box gives nothing even for _title, while ClearButton keeps _x.
        StatementText kind;
        std::string line;
        std::string expected;
    } cases[] = {
        {"edit underscore", StatementText::Edit, "  _\r\n", ""},
        {"edit keeps blanks and escapes", StatementText::Edit, " a\\x41 \r\n", "a\\x41 "},
        {"edit cut at 98", StatementText::Edit, " " + std::string(120, 'e') + "\n", std::string(98, 'e')},
        {"push button underscore shows", StatementText::PushButton, " _\r\n", "_"},
        {"push button escapes, trimmed", StatementText::PushButton, " Next \\x3E  \r\n", "Next >"},
        {"radio label with value", StatementText::StateButton, " Yes^Y  \r\n", "Yes^Y"},
        {"state button cut at 510", StatementText::StateButton, " " + long600 + "\n", std::string(510, 'L')},
        {"caption escapes", StatementText::Caption, " \\xA9 1999 \r\n", "\xA9 1999"},
        {"caption cut at 1023", StatementText::Caption, " " + std::string(1100, 'c') + "\n", std::string(1023, 'c')},
        {"box underscore prefix", StatementText::Box, " _title\n", ""},
        {"box title", StatementText::Box, " Title \n", "Title"},
        {"clear button underscore", StatementText::ClearButton, " _\n", ""},
        {"clear button text", StatementText::ClearButton, " _x\n", "_x"},
        {"combo no escapes", StatementText::Combo, " \\x41 \n", "\\x41"},
        {"data holder keeps blanks", StatementText::DataHolder, " abc \r\n", "abc "},
        {"data holder underscore", StatementText::DataHolder, " _\n", ""},
        {"page keeps leading white space", StatementText::Page, "  Welcome\r\n", "  Welcome"},
        {"group discards", StatementText::Group, " anything\n", ""},
    };
    for (const Case& c : cases) {
        // The marker shows that the rest of a cut line is consumed too: after 98 of 120 letters,
        // the other 22 must not come out as the next word.
        std::istringstream in(c.line + ">NEXT");
        EXPECT_EQ(ReadStatementText(in, c.kind), c.expected) << c.name;
        std::string next;
        in >> next;
        EXPECT_EQ(next, ">NEXT") << c.name;
    }
}

} // namespace
