/*
 * Tests three containers: a growable list of fixed-size elements, a string list read from a page
 * script, and the string tables that supply localized texts. Script text reaches the readers
 * through a VkStrStream over a memory block, which stands just behind the statement's keyword when
 * a reader takes over. A reader stops before the next line that begins with '>', so the caller can
 * read that keyword next. The string tables live outside the tests as shared state, so their
 * fixture frees them before and after each test.
 */
#include "registration/core/ScriptStream.h"
#include "registration/core/StringTable.h"
#include "registration/core/VkList.h"
#include "registration/core/VkStringList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the list out through GetAt. The value starts at -1 so that an element GetAt failed to
// copy shows up as -1 and cannot pass for a zero-filled slot.
std::vector<int32_t> Elements(VkList& list)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < list.Count(); ++i) {
        int32_t value = -1;
        list.GetAt(i, &value);
        out.push_back(value);
    }
    return out;
}

// Appends 1 to count behind whatever the list already holds, and hands the same list back so that
// a call can be chained to it. A count of 0 leaves the list as it is, which the out-of-range case
// uses for its second RemoveAt.
VkList& ListOf(VkList& list, int count)
{
    for (int32_t i = 1; i <= count; ++i)
        list.Append(&i);
    return list;
}

TEST(VkListTest, EdgeCases)
{
    // RemoveAt takes an index and a number of elements, and the number is cut at the end of the
    // list: from 1..5, RemoveAt(2, 100) leaves 1, 2. SetAt past the end grows the list and zeroes
    // the gap. In the refill case RemoveAt(1, 4) leaves just 1, then SetAt(3) makes the count 4;
    // slots 1 and 2 must read 0 and not numbers left from before the removal.
    struct Case {
        const char* name;
        void (*run)(VkList&);
        std::vector<int32_t> expected;
    } cases[] = {
        {"SetAt(5) on an empty list", [](VkList& l) { int32_t x = 9; l.SetAt(5, &x); }, {0, 0, 0, 0, 0, 9}},
        {"RemoveAt(2, 100) on five", [](VkList& l) { ListOf(l, 5).RemoveAt(2, 100); }, {1, 2}},
        {"RemoveAt(1, 2) on five", [](VkList& l) { ListOf(l, 5).RemoveAt(1, 2); }, {1, 4, 5}},
        {"RemoveAt out of range", [](VkList& l) { ListOf(l, 3).RemoveAt(3, 1); ListOf(l, 0).RemoveAt(-1, 1); },
         {1, 2, 3}},
        {"RemoveAt of nothing", [](VkList& l) { ListOf(l, 3).RemoveAt(0, 0); }, {1, 2, 3}},
        {"negative index and null element ignored",
         [](VkList& l) { int32_t x = 4; l.SetAt(-1, &x); l.SetAt(0, nullptr); l.Append(nullptr); }, {}},
        {"slots refilled after a removal hold zeros",
         [](VkList& l) { ListOf(l, 5).RemoveAt(1, 4); int32_t x = 7; l.SetAt(3, &x); }, {1, 0, 0, 7}},
        {"Clear keeps nothing", [](VkList& l) { ListOf(l, 5).Clear(); }, {}},
    };
    for (const Case& c : cases) {
        // A new list for each case, since the cases count on starting empty.
        VkList list;
        c.run(list);
        EXPECT_EQ(Elements(list), c.expected) << c.name;
    }
}

TEST(VkListTest, GetAtOutsideTheCountLeavesTheOutAlone)
{
    VkList list;
    ListOf(list, 3);
    // 77 is a marker: it must survive every GetAt that returns null.
    int32_t out = 77;
    EXPECT_EQ(list.GetAt(3, &out), nullptr);
    EXPECT_EQ(out, 77);
    EXPECT_EQ(list.GetAt(-1, &out), nullptr);
    // Index 0 exists here, so this null comes from the missing out pointer alone.
    EXPECT_EQ(list.GetAt(0, nullptr), nullptr);
    ASSERT_NE(list.GetAt(2, &out), nullptr);
    EXPECT_EQ(out, 3);
}

TEST(VkListTest, GrowsByFourAndHoldsAnyElementSize)
{
    VkList list;
    std::vector<int32_t> capacities;
    for (int32_t i = 0; i < 9; ++i) {
        list.Append(&i);
        capacities.push_back(list.Capacity());
    }
    // The capacity rises when an element no longer fits: the 5th append takes it from 4 to 8 and
    // the 9th from 8 to 12. Clear then drops the elements but keeps the room for 12.
    EXPECT_EQ(capacities, (std::vector<int32_t>{4, 4, 4, 4, 8, 8, 8, 8, 12}));
    list.Clear();
    EXPECT_EQ(list.Capacity(), 12);

    // Records of 6 bytes are copied without a terminator, so the result is compared by length.
    // Reading index 1 shows that the second record starts exactly 6 bytes in.
    VkList records(6);
    records.Append("abcdef");
    records.Append("ghijkl");
    char out[6];
    records.GetAt(1, out);
    EXPECT_EQ(std::string(out, 6), "ghijkl");
}

TEST(VkListTest, GrowingBeyondMemoryRaisesAndLeavesTheListAlone)
{
    VkList list;
    ListOf(list, 2);
    int32_t x = 5;
    // Index INT32_MAX - 1 asks for INT32_MAX elements, close to 8 GB at four bytes each. The
    // exception must come before the count or the elements change, so that 1, 2 are still there.
    EXPECT_THROW(list.SetAt(INT32_MAX - 1, &x), VkOutOfMemory);
    EXPECT_EQ(Elements(list), (std::vector<int32_t>{1, 2}));
}

std::vector<std::string> Texts(const VkStringList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(*list.At(i));
    return out;
}

// The list and string-table statements of the page script, each read behind its keyword.
TEST(ScriptListsTest, ListStatements)
{
    // The texts begin with the blank behind the keyword. The first word is the list's name and the
    // rest of that line is dropped. In the entries "_" stands for an empty one, while an empty
    // line adds nothing. "\x41BC" becomes "ABC" because an escape takes two digits, and the
    // backslash in "C:\dir" stays because no x follows it.
    struct Case {
        const char* name;
        std::string text;
        std::string listName;
        std::vector<std::string> entries;
        std::string rest;  // what the stream stands at afterwards
    } cases[] = {
        {"escapes, empty entry, empty line, lone backslash",
         " States ignored\r\n\\x41BC\r\n_\r\n\r\nC:\\dir\r\n>ENDLIST\n", "States",
         {"ABC", "", "C:\\dir"}, ">ENDLIST"},
        {"followed directly by another statement", " Empty\n>PAGE 1\n", "Empty", {}, ">PAGE"},
        {"ends with the text", " Tail\none\ntwo", "Tail", {"one", "two"}, ""},
        {"a long name is cut to 51 characters", " " + std::string(60, 'n') + "\nx\n", std::string(51, 'n'), {"x"},
         ""},
    };
    for (const Case& c : cases) {
        VkStrStream in(c.text.data(), c.text.size());
        VkStringList list(in);
        EXPECT_EQ(list.GetName(), c.listName) << c.name;
        EXPECT_EQ(Texts(list), c.entries) << c.name;
        // At the end of the text the extraction fails and leaves rest empty, which is what the
        // last two cases expect.
        std::string rest;
        in >> rest;
        EXPECT_EQ(rest, c.rest) << c.name;
    }
}

TEST(ScriptListsTest, StringListOperations)
{
    VkStringList list;
    // AddString keeps an empty text as an entry, but AddCopy drops it, and a null adds nothing.
    // Five calls therefore leave three entries.
    list.AddString("one");
    list.AddString("");
    list.AddString(nullptr);
    list.AddCopy("");
    list.AddCopy("three");
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"one", "", "three"}));
    // Indexes start at 0, so 2 is the last entry. Index 3 is past the end and is ignored without
    // growing the list, and a null text leaves entry 0 unchanged.
    list.SetString(2, "THREE");
    list.SetString(3, "none");
    list.SetString(0, nullptr);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"one", "", "THREE"}));

    char buffer[4] = "xyz";
    list.GetString(2, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "THR");
    // An index out of range empties the buffer, so a caller does not go on with the text of an
    // earlier call. The call before it shows the cut: a buffer of 4 takes three characters and the
    // terminator.
    list.GetString(7, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    list.SetName("Name");
    EXPECT_EQ(list.GetName(), "Name");
}

// Tables read by one test would answer the lookups of the next, so they are freed on both sides of
// each test.
class StringTableTest : public ::testing::Test {
protected:
    void SetUp() override { FreeStringTables(); }
    void TearDown() override { FreeStringTables(); }

    // Walks the script keyword by keyword. Read consumes the header line and the entries and must
    // leave the next '>' line unread, because the loop expects a keyword there; the second table
    // is followed directly by the third without an END. Other keywords, such as ">END", are
    // skipped with their line.
    static void ReadTables(const std::string& script)
    {
        VkStrStream in(script.data(), script.size());
        std::string keyword;
        while (in >> keyword) {
            if (keyword == ">STRINGTABLE")
                VkStringTable::Read(in);
            else
                SkipRestOfLine(in);
        }
    }
};

TEST_F(StringTableTest, LookupCases)
{
    // Entry numbers are read in C notation: 0x10 is 16 and 010 is octal, thus 8. Group and
    // language words are cut to four characters, so STATUS ENGLISH is found as STAT and ENGL.
    // Words after the language are ignored.
    ReadTables(">STRINGTABLE CNST ENGL trailing words\r\n"
               "2 Must be filled\r\n"
               "3 first three\n"
               "0x10 sixteen\n"
               "010 eight\n"
               "5\n"
               "not a number\n"
               "3 second three\n"
               ">END\n"
               ">STRINGTABLE CNST ENGL\n"
               "2 from the second table\n"
               "7 only in the second\n"
               ">STRINGTABLE RGWN FREN\n"
               "1 Annuler\n"
               ">STRINGTABLE STATUS ENGLISH\n"
               "1 Cancelled!\n");
    const char* kDefault = "default";
    struct Case {
        const char* group;
        int n;
        const char* expected;
    } cases[] = {
        {"CNST", 2, " Must be filled"},  // the blank after the number stays
        {"CNST", 3, " second three"},    // the later entry of a number wins
        {"CNST", 16, " sixteen"},
        {"CNST", 8, " eight"},
        {"CNST", 5, kDefault},   // a number without text adds nothing
        {"CNST", 7, kDefault},   // only the first table of a group is asked
        {"RGWN", 1, kDefault},   // another language is never used
        {"STAT", 1, " Cancelled!"},  // codes are the first four characters of their words
        {"PRVW", 1, kDefault},   // no table
    };
    for (const Case& c : cases)
        EXPECT_STREQ(LookupLocalString(kDefault, c.n, FieldCode(c.group)), c.expected) << c.group << " " << c.n;

    // The same table that the plain lookup passed over is found once its language is named.
    EXPECT_STREQ(LookupLocalStringIn(kDefault, 1, FieldCode("RGWN"), FieldCode("FREN")), " Annuler");
    const VkStringTable* table = FindStringTable(FieldCode("CNST"), FieldCode("ENGL"));
    ASSERT_NE(table, nullptr);
    // IndexOf gives the position among the stored entries: 2, 3, 16, 8 and the second 3 take
    // positions 0 to 4, since "5" and "not a number" store nothing. The search has to prefer the
    // last match to answer 4 and not 1.
    EXPECT_EQ(table->IndexOf(3), 4);
    EXPECT_EQ(table->IndexOf(99), -1);
    // Codes are compared with their case, so "cnst" finds nothing.
    EXPECT_EQ(FindStringTable(FieldCode("cnst"), FieldCode("ENGL")), nullptr);

    FreeStringTables();
    EXPECT_STREQ(LookupLocalString(kDefault, 2, FieldCode("CNST")), kDefault);
}

} // namespace
