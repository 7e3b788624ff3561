/*
 * Checks strings of limited length, the fields that pair a code with such a value, and the lists
 * that hold them. Values come in as C strings or counted bytes and are cut to 255 characters. A
 * list keeps one field per code, in the order in which the codes were first set. The writers then
 * turn fields into packet items, columns or a marked block of lines, and the expected texts are
 * compared byte for byte.
 */
#include "registration/core/FieldList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

std::string ValueOf(const FieldList& list, const char* code)
{
    // Copied into a string at once, so the result does not depend on how long the value behind the
    // view lives.
    return std::string(list.GetValue(FieldCode(code)).View());
}

TEST(LStringTest, CutsToCapacityAndNeverWritesPast)
{
    std::string bytes300(300, 'b');
    LStr255 value(bytes300.data(), bytes300.size());
    EXPECT_EQ(value.Length(), 255u);
    EXPECT_EQ(value.View(), std::string(255, 'b'));
    // Once the string is full, each way of appending leaves it unchanged.
    value.AppendChar('x');
    value.Append("yz", 2);
    value.AppendCString("more");
    EXPECT_EQ(value.Length(), 255u);
    EXPECT_EQ(value.View(), std::string(255, 'b'));

    LStr255 fromText(std::string(300, 't').c_str());
    EXPECT_EQ(fromText.Length(), 255u);
    // Counting stops at 255, however long the text is.
    EXPECT_EQ(BoundedLength(std::string(300, 't').c_str()), 255u);
    EXPECT_EQ(BoundedLength("abc"), 3u);

    // A smaller owner-supplied buffer cuts at its own capacity.
    uint8_t buffer[6] = {};
    // Of the five bytes given, four hold text, so abcdefg is cut to abcd. The sixth byte lies
    // outside the capacity and must stay 0.
    LString small(buffer, 5);
    small.Assign("abcdefg", 7);
    EXPECT_EQ(small.View(), "abcd");
    small.Clear();
    small.Append("ab", 2);
    // An append that does not fit is cut, not refused: two of the four characters go in.
    small.Append("cdef", 4);
    EXPECT_EQ(small.View(), "abcd");
    EXPECT_EQ(buffer[5], 0);
}

TEST(LStringTest, FindGivesOneBasedPlace)
{
    LStr255 value("Smith, Ann");
    EXPECT_EQ(value.Find(",", 1), 6u);
    EXPECT_EQ(value.Find("Ann", 3), 8u);
    // Places count from 1, which leaves 0 free to mean not found.
    EXPECT_EQ(value.Find("@", 1), 0u);
    LStr255 copy = value;
    EXPECT_EQ(copy.View(), "Smith, Ann");
}

TEST(FieldListTest, SetReplacesInPlaceAndAppendsNewCodes)
{
    FieldList list;
    list.SetCString(FieldCode("FNAM"), "Ann");
    list.SetCString(FieldCode("LNAM"), "Smith");
    list.SetCString(FieldCode("ZIPC"), "12345");
    // The code is already there, so its value is replaced, the count stays 3 and the field keeps
    // the first place.
    list.SetCString(FieldCode("FNAM"), "Bo");
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(ValueOf(list, "FNAM"), "Bo");
    EXPECT_TRUE(list.At(0).GetCode() == FieldCode("FNAM"));

    int position = 0;
    ASSERT_NE(list.Find(FieldCode("ZIPC"), &position), nullptr);
    // This position counts from 1, while At counts from 0: the third field is 3 here and would be
    // At(2).
    EXPECT_EQ(position, 3);
    EXPECT_EQ(list.Find(FieldCode("EMAL")), nullptr);
    EXPECT_EQ(list.GetValue(FieldCode("EMAL")).Length(), 0u);
    // Starts with a text so that a missing code is seen to empty the buffer and not leave it as it
    // was.
    char buffer[256] = "left";
    EXPECT_STREQ(list.GetValueCString(FieldCode("EMAL"), buffer), "");
    EXPECT_STREQ(list.GetValueCString(FieldCode("LNAM"), buffer), "Smith");

    const uint8_t pascal[] = {3, 'a', 'b', 'c'};
    list.SetPascal(FieldCode("PASC"), pascal);
    EXPECT_EQ(ValueOf(list, "PASC"), "abc");
    std::string longValue(300, 'L');
    list.SetCString(FieldCode("LONG"), longValue.c_str());
    EXPECT_EQ(ValueOf(list, "LONG"), std::string(255, 'L'));
    list.RemoveAll();
    EXPECT_EQ(list.Count(), 0u);
}

TEST(FieldListTest, MergeSetsEachFieldInTheOtherListsOrder)
{
    FieldList into;
    into.SetCString(FieldCode("FNAM"), "Bo");
    into.SetCString(FieldCode("CITY"), "Oslo");
    FieldList other;
    other.SetCString(FieldCode("FNAM"), "Ann");
    other.SetCString(FieldCode("ZIPC"), "0150");
    // FNAM takes the new value in its old place, and ZIPC is new and goes behind CITY. A null list
    // changes nothing.
    into.Merge(&other);
    into.Merge(nullptr);
    ASSERT_EQ(into.Count(), 3u);
    const char* order[] = {"FNAM", "CITY", "ZIPC"};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(into.At(i).GetCode() == FieldCode(order[i])) << i;
    EXPECT_EQ(ValueOf(into, "FNAM"), "Ann");
}

TEST(FieldTest, WrittenForms)
{
    Field field(FieldCode("LNAM"), "Smith", 5);
    std::string packet;
    field.WriteToPacket(packet);
    // The zero byte is part of the item: 4 for the code, 1 for the colon, 5 for the value and 1
    // for the end make 11. The length is given because the literal would otherwise stop at that
    // zero.
    EXPECT_EQ(packet, std::string("LNAM:Smith\0", 11));

    struct Case {
        const char* name;
        // Lambdas without captures convert to this pointer type, so writers with different
        // arguments fit in one table.
        void (*write)(const Field&, std::ostream&);
        std::string expected;
    } cases[] = {
        {"stream item", [](const Field& f, std::ostream& o) { f.WriteToStream(o); }, std::string("LNAM:Smith\0", 11)},
        {"line", [](const Field& f, std::ostream& o) { f.WriteWithEnd(o, '\n'); }, "LNAM:Smith\n"},
        {"value column", [](const Field& f, std::ostream& o) { f.WriteValueTab(o); }, "Smith\t"},
        {"code column", [](const Field& f, std::ostream& o) { f.WriteCodeTab(o); }, "LNAM\t"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        c.write(field, out);
        EXPECT_EQ(out.str(), c.expected) << c.name;
    }
    char buffer[256];
    field.CopyOut(buffer);
    EXPECT_STREQ(buffer, "Smith");
}

TEST(FieldTest, PacketAndStreamItemsKeepLineBreaks)
{
    Field field(FieldCode("ADDR"), "1 Main\r\nFlat 2", 14);
    std::string packet;
    field.WriteToPacket(packet);
    // Here line breaks stay, since the zero byte and not the line ends the item: 5 + 14 + 1 = 20
    // bytes.
    EXPECT_EQ(packet, std::string("ADDR:1 Main\r\nFlat 2\0", 20));
}

// A value with a line break must not break its line in the block: it would forge a
// field or end the block early.
TEST(FieldBlockTest, WritesOneLinePerFieldByteForByte)
{
    FieldList fields;
    fields.SetCString(FieldCode("FNAM"), "Ann");
    // This field and the ones coded _CAL and dlpr are left out of the block; the other three keep
    // their order.
    fields.SetCString(FieldCode(";MTH"), "FTP");
    fields.SetCString(FieldCode("ADDR"), "1 Main St\r\nFlat 2\r\n>EndFields\nPAID:yes\rX");
    fields.SetCString(FieldCode("_CAL"), "1");
    fields.SetCString(FieldCode("dlpr"), "x");
    fields.SetCString(FieldCode("LNAM"), "Smith");

    // Each break in the address becomes one blank, and a carriage return with its line feed counts
    // as one break. The marker and the PAID text inside the value thus stay within the ADDR line.
    const std::string lines = "FNAM:Ann\nADDR:1 Main St Flat 2 >EndFields PAID:yes X\nLNAM:Smith\n";
    // The mail form starts with an empty line and the file form does not. The chosen line end
    // applies to the field lines only: both markers end in a plain line feed even with CrLf.
    struct Case {
        FieldBlockForm form;
        FieldBlockLineEnd end;
        std::string expected;
    } cases[] = {
        {FieldBlockForm::MailOrSavedText, FieldBlockLineEnd::Lf, "\n>BeginFields\n" + lines + ">EndFields\n"},
        {FieldBlockForm::FtpFile, FieldBlockLineEnd::Lf, ">BeginFields\n" + lines + ">EndFields\n"},
        {FieldBlockForm::FtpFile, FieldBlockLineEnd::CrLf,
         ">BeginFields\nFNAM:Ann\r\nADDR:1 Main St Flat 2 >EndFields PAID:yes X\r\nLNAM:Smith\r\n>EndFields\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        WriteFieldBlock(out, fields, c.form, c.end);
        EXPECT_EQ(out.str(), c.expected);
    }
}

} // namespace
