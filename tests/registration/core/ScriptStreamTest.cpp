/*
 * Tests the stream that reads script text from a memory block, the time stamp made from local
 * time, and the keeper that notes registered item codes in a field list. The three parts share no
 * state. The stream is checked for where it stops, at line breaks, full buffers and the end of its
 * block. The keeper takes its item code from "itcd" in the header list and notes it in "rgit" of
 * the list it marks.
 */
#include "registration/core/FieldList.h"
#include "registration/core/ItemCodeKeeper.h"
#include "registration/core/ScriptStream.h"
#include "registration/core/TimeStamp.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

// Reads until the stream has nothing left. The size includes the terminator, so a size of 5 yields
// four characters at a time.
std::vector<std::string> ReadLines(const std::string& text, size_t size)
{
    VkStrStream in(text.data(), text.size());
    std::vector<std::string> lines;
    std::vector<char> buffer(size);
    while (in.peek() != EOF) {
        in.ReadLine(buffer.data(), buffer.size());
        lines.emplace_back(buffer.data());
    }
    return lines;
}

TEST(ScriptStreamTest, LinesLoseTheirLineBreaks)
{
    // With size 5, "abcdefgh\n" takes three calls: two fill the buffer, and the third finds just
    // the line break and gives an empty line. A carriage return is dropped even where the text
    // ends without a line feed.
    struct Case {
        std::string text;
        size_t size;
        std::vector<std::string> lines;
    } cases[] = {
        {"LIST names\r\none\r\n\r\ntwo", 100, {"LIST names", "one", "", "two"}},
        {"\r\n", 100, {""}},
        {"abcdefgh\n", 5, {"abcd", "efgh", ""}},  // a full buffer leaves the delimiter
        {"last\r", 100, {"last"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadLines(c.text, c.size), c.lines) << c.text;
}

TEST(ScriptStreamTest, ReadsOnlyItsBlock)
{
    const char memory[] = "PAGE 1\nrest-not-in-block";
    // The block is 7 bytes long and ends with the line break after "PAGE 1"; nothing behind it may
    // be read.
    VkStrStream in(memory, 7);
    std::string word;
    int number = 0;
    in >> word >> number;
    EXPECT_EQ(word, "PAGE");
    EXPECT_EQ(number, 1);
    char line[32];
    // The number leaves its line break unread, so this call gives an empty line and brings the
    // stream to the end of the block.
    in.ReadLine(line, sizeof line);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(in.peek(), EOF);
    in.clear();
    in.seekg(5);
    EXPECT_EQ(in.get(), '1');

    char other[8];
    VkStrStream delimited("a,b", 3);
    delimited.ReadLine(other, sizeof other, ',');
    EXPECT_STREQ(other, "a");
    delimited.ReadLine(other, sizeof other, ',');
    EXPECT_STREQ(other, "b");
}

TEST(TimeStampTest, MonthDayHourMinuteSecondOfTheLocalTime)
{
    // mktime reads these fields as local time and the stamp is made in local time again, so the
    // expected digits do not depend on the time zone. A tm_isdst of -1 lets mktime work out
    // daylight saving itself.
    std::tm local{};
    local.tm_year = 2003 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 2;
    local.tm_isdst = -1;
    char buffer[kTimeStampSize + 1];
    // A guard byte directly behind the space allowed for the stamp, which must still be there
    // afterwards.
    buffer[kTimeStampSize] = 'x';
    EXPECT_STREQ(MakeTimeStamp(static_cast<int64_t>(std::mktime(&local)), buffer), "0307090502");
    EXPECT_EQ(buffer[kTimeStampSize], 'x');

    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 58;
    EXPECT_STREQ(MakeTimeStamp(static_cast<int64_t>(std::mktime(&local)), buffer), "1231235958");
}

TEST(ItemCodeKeeperTest, MarksTheItemOnce)
{
    FieldList header;
    header.SetCString(FieldCode("itcd"), "C");
    FieldList file;
    file.SetCString(FieldCode("rgit"), "AB");
    ItemCodeKeeper keeper(header);

    EXPECT_FALSE(keeper.IsRegistered(file));
    keeper.MarkRegistered(&file);
    EXPECT_EQ(file.GetValue(FieldCode("rgit")).View(), "ABC");
    EXPECT_TRUE(keeper.IsRegistered(file));
    // The code "C" is already among "ABC", so marking again must not append a second one.
    keeper.MarkRegistered(&file);
    EXPECT_EQ(file.GetValue(FieldCode("rgit")).View(), "ABC");

    FieldList fresh;
    keeper.MarkRegistered(&fresh);
    EXPECT_EQ(fresh.GetValue(FieldCode("rgit")).View(), "C");

    // The header list itself when none is given.
    keeper.MarkRegistered();
    EXPECT_EQ(header.GetValue(FieldCode("rgit")).View(), "C");

    FieldList noItem;
    ItemCodeKeeper without(noItem);
    FieldList target;
    // Without "itcd" in the header there is nothing to mark: the target does not even get an empty
    // field, and no list counts as registered.
    without.MarkRegistered(&target);
    EXPECT_EQ(target.Count(), 0u);
    EXPECT_FALSE(without.IsRegistered(file));
}

} // namespace
