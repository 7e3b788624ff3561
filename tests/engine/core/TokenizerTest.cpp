/*
 * Exercises the text readers over short literal texts: each check reads one field, compares the
 * returned ErrorCode and the value, and often reads once more to show where the position was left.
 * Most tests run a table of cases through one loop, with the case text as the failure message.
 * Outputs usually start at a value that the reader must replace, because a failed read is expected
 * to clear its output and not leave it alone. Two pieces of state outlive a single reader: the
 * last rectangle, which is static in Tokenizer, and the loader pointer in the application
 * services, so the tests set or clear both themselves.
 */
#include "ArchiveFixture.h"

#include "engine/core/AppServices.h"
#include "engine/core/LineTokenizer.h"
#include "engine/core/Loader.h"
#include "engine/core/String.h"
#include "engine/core/TextResourceReader.h"
#include "engine/core/Tokenizer.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The text must outlive the tokenizer: a literal, or a string the test keeps.
Tokenizer Over(const char* text)
{
    // The length comes from strlen, so the terminating zero is not part of the text and an
    // embedded zero would cut it short.
    return Tokenizer(text, static_cast<uint32_t>(std::strlen(text)));
}

Tokenizer Over(const std::string& text)
{
    return Tokenizer(text.data(), static_cast<uint32_t>(text.size()));
}

// A temporary string would be destroyed at the end of the statement and leave the tokenizer
// pointing at freed characters, so such a call fails to compile. Callers keep the string in a
// local variable first.
Tokenizer Over(std::string&&) = delete;

// Operators apply strictly in reading order, so "1 | 6 ^ 3" is (1 | 6) ^ 3 = 7 ^ 3 = 4. Literals
// wrap to 32 bits: 2147483648 becomes INT32_MIN and 4294967295 becomes -1. A closing brace ends an
// expression without an error, which lets "7}" give 7.
TEST(TokenizerTest, Expressions)
{
    // Selects ReadExpression or ReadNumber; the two differ in how they take a leading minus, as
    // the two "-5+3" cases show: -(5 + 3) = -8 against -5 + 3 = -2.
    enum Reader { kExpression, kNumber };
    struct Case {
        const char* text;
        Reader reader;
        ErrorCode result;
        // On an error this is 0, the value the reader must store.
        int32_t value;
    } cases[] = {
        {"12 + 3 * 2", kExpression, kNoError, 30},  // left to right, no precedence
        {"7 % 4", kExpression, kNoError, 3},
        {"5 * 0", kExpression, kNoError, 5},  // a zero term is skipped
        {"0", kExpression, kNoError, 0},
        {"-5+3", kNumber, kNoError, -8},  // the leading minus negates the whole expression
        {"-5+3", kExpression, kNoError, -2},
        {"12 & 10", kExpression, kNoError, 8},
        {"1 | 6 ^ 3", kExpression, kNoError, 4},
        {"2147483647 + 1", kExpression, kNoError, INT32_MIN},
        {"2147483648 % 4294967295", kExpression, kNoError, 0},  // INT_MIN % -1 must not trap
        {"10/2", kExpression, kErrSyntax, 0},                   // "/" is a blank, never an operator
        {"5 x", kExpression, kErrSyntax, 0},
        {"abc", kNumber, kErrSyntax, 0},
        {"", kExpression, kErrEndOfText, 0},
        {"   ", kNumber, kErrEndOfText, 0},
        {"-", kNumber, kErrEndOfText, 0},
        {"7}", kExpression, kNoError, 7},
    };
    for (const Case& c : cases) {
        Tokenizer t = Over(c.text);
        // Starts at 99, which no case expects, so a reader that returns without writing its output
        // fails the comparison.
        int32_t value = 99;
        ErrorCode err = c.reader == kNumber ? t.ReadNumber(value) : t.ReadExpression(value);
        EXPECT_EQ(err, c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

// The range check applies to the result of the whole expression, not to its literals: "0 - 1"
// fails for an unsigned byte although 0 and 1 both fit. A bool has no range error, since any
// nonzero result, such as 2, becomes true.
TEST(TokenizerTest, TypedReadersAndTheirRanges)
{
    struct Case {
        const char* text;
        char reader;  // b u8, c i8, w u16, s i16, l i32, u u32, ? bool
        ErrorCode result;
        // 64 bits wide so that 4000000000 and -70000 can both be compared without a change of
        // sign.
        int64_t value;
    } cases[] = {
        {"255", 'b', kNoError, 255},       {"256", 'b', kErrNumberRange, 0},   {"-1", 'b', kErrNumberRange, 0},
        {"0 - 1", 'b', kErrNumberRange, 0}, {"-128", 'c', kNoError, -128},    {"-129", 'c', kErrNumberRange, 0},
        {"65535", 'w', kNoError, 65535},   {"65536", 'w', kErrNumberRange, 0}, {"-32768", 's', kNoError, -32768},
        {"32768", 's', kErrNumberRange, 0}, {"-70000", 'l', kNoError, -70000}, {"4000000000", 'u', kNoError, 4000000000},
        {"0", '?', kNoError, 0},           {"3 - 3", '?', kNoError, 0},       {"2", '?', kNoError, 1},
    };
    for (const Case& c : cases) {
        // The added field shows where the typed read stopped. The joined text needs a name of its
        // own because the tokenizer only points into it.
        std::string text = std::string(c.text) + ", 42";
        Tokenizer t = Over(text);
        int64_t value = -1;
        ErrorCode err = kNoError;
        switch (c.reader) {
        case 'b': { uint8_t v = 9; err = t.ReadUInt8(v); value = v; break; }
        case 'c': { int8_t v = 9; err = t.ReadInt8(v); value = v; break; }
        case 'w': { uint16_t v = 9; err = t.ReadUInt16(v); value = v; break; }
        case 's': { int16_t v = 9; err = t.ReadInt16(v); value = v; break; }
        case 'l': { int32_t v = 9; err = t.ReadInt32(v); value = v; break; }
        case 'u': { uint32_t v = 9; err = t.ReadUInt32(v); value = v; break; }
        // Starts as true so that the cases giving false depend on a write by ReadBool.
        case '?': { bool v = true; err = t.ReadBool(v); value = v; break; }
        }
        EXPECT_EQ(err, c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        int32_t next = 0;
        // This holds after a range error too: the offending field is consumed, so one bad number
        // does not shift the fields after it.
        EXPECT_EQ(t.ReadInt32(next), kNoError) << "the next read starts at the next field: " << c.text;
        EXPECT_EQ(next, 42) << c.text;
    }
}

TEST(TokenizerTest, PointsAndRectangles)
{
    // The last rectangle is shared by all tokenizers, so it is reset here to keep other tests from
    // influencing this one.
    Tokenizer::SetLastRect(Rect());
    std::string text = "{10, 20, 110, 60}, {{0, 50}}, { {-5, 5} }, {3, -4}, 9";
    Tokenizer t = Over(text);
    Rect r;
    ASSERT_EQ(t.ReadRect(r), kNoError);
    EXPECT_EQ(r, Rect(10, 20, 110, 60));
    ASSERT_EQ(t.ReadRect(r), kNoError);
    // A rectangle with a single inner pair is an offset from the last one read: {0, 50} moves (10,
    // 20, 110, 60) down by 50 and keeps its size.
    EXPECT_EQ(r, Rect(10, 70, 110, 110));
    EXPECT_EQ(Tokenizer::LastRect(), Rect(10, 70, 110, 110));
    ASSERT_EQ(t.ReadRect(r), kNoError);
    // Offsets build on the previous result and not on the last full rectangle: {-5, 5} takes left
    // from 10 to 5 and top from 70 to 75.
    EXPECT_EQ(r, Rect(5, 75, 105, 115));
    Point p;
    ASSERT_EQ(t.ReadPoint(p), kNoError);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, -4);
    int32_t nine = 0;
    EXPECT_EQ(t.ReadInt32(nine), kNoError);
    EXPECT_EQ(nine, 9);

    struct Bad {
        const char* text;
        ErrorCode result;
    } bad[] = {{"10, 20, 30, 40", kErrSyntax}, {"{1, 2, x, 4}", kErrSyntax}, {"{1, 2, 40000, 4}", kErrNumberRange},
               {"{1, 2", kErrEndOfText}, {"", kErrEndOfText}};
    // A failed read clears the output but must not touch the shared last rectangle, or later
    // offsets would start from a half-read one. The value 40000 gives a range error and not a
    // syntax error because it is a proper number too large for a signed 16-bit coordinate.
    for (const Bad& b : bad) {
        Tokenizer::SetLastRect(Rect(1, 1, 2, 2));
        Tokenizer u = Over(b.text);
        Rect out(7, 7, 7, 7);
        EXPECT_EQ(u.ReadRect(out), b.result) << b.text;
        EXPECT_EQ(out, Rect()) << b.text;
        EXPECT_EQ(Tokenizer::LastRect(), Rect(1, 1, 2, 2)) << b.text;
    }
}

// Comments count as blanks wherever they stand between values, so commas inside them separate
// nothing. Each text reads a point first, because the comment's effect shows in the field that
// follows.
TEST(TokenizerTest, Comments)
{
    struct Case {
        const char* what;
        const char* text;
        int32_t second;
    } cases[] = {
        {"a comma inside // does not end the field", "{1, 2} // note, here\n, 7", 7},
        {"a value right after */ is kept whole", "{1, 2}, /* note */42", 42},
        {"a comment between the fields", "{1, 2}, // first\r\n /* second, third */ 5", 5},
        {"a lone slash is a blank", "{1, 2}, / 6", 6},
    };
    for (const Case& c : cases) {
        Tokenizer t = Over(c.text);
        Point p;
        ASSERT_EQ(t.ReadPoint(p), kNoError) << c.what;
        int32_t value = 0;
        EXPECT_EQ(t.ReadInt32(value), kNoError) << c.what;
        EXPECT_EQ(value, c.second) << c.what;
    }
    // The 5 belongs to the comment, which runs to the end of the text, so no value is left to
    // read.
    Tokenizer unterminated = Over("/* never closed 5");
    int32_t value = 0;
    EXPECT_EQ(unterminated.ReadInt32(value), kErrEndOfText);
}

TEST(TokenizerTest, StringsCharactersAndCodes)
{
    // Neighbouring quoted pieces join into one string across blanks, line ends and comments,
    // whichever quote they use; the comma after 'World' ends the joining.
    std::string text = "\"Hello, \"\r\n  // between\r\n  'World' , \"next\", 'a', '', x, 'STR#', 'ABCDE', 'AB'";
    Tokenizer t = Over(text);
    String s;
    ASSERT_EQ(t.ReadString(s), kNoError);
    EXPECT_STREQ(s.CStr(), "Hello, World");
    // Exactly large enough for "next" and its terminating zero.
    char small[5];
    ASSERT_EQ(t.ReadString(small, sizeof small), kNoError);
    EXPECT_STREQ(small, "next");
    // Nonzero at the start, so that the 0 read from the empty quotes further down must have been
    // written.
    char c = 1;
    EXPECT_EQ(t.ReadChar(c), kNoError);
    EXPECT_EQ(c, 'a');
    EXPECT_EQ(t.ReadChar(c), kNoError);
    EXPECT_EQ(c, 0);
    // The unquoted x is rejected but its field is still skipped, which is why the next read finds
    // 'STR#'.
    EXPECT_EQ(t.ReadChar(c), kErrSyntax);
    TypeCode code = 0;
    EXPECT_EQ(t.ReadTypeCode(code), kNoError);
    EXPECT_EQ(code, MakeTypeCode("STR#"));
    // Five letters are too many for a code; the field is skipped and the next read starts at 'AB'.
    EXPECT_EQ(t.ReadTypeCode(code), kErrSyntax);
    // Only three characters follow the opening quote of 'AB', fewer than a code's four letters, so
    // the text runs out before the quote can be judged misplaced.
    EXPECT_EQ(t.ReadTypeCode(code), kErrEndOfText);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(t.ReadString(s), kErrEndOfText);
    // The string still held "Hello, World" before this read, so being empty shows that the failure
    // cleared it.
    EXPECT_TRUE(s.IsEmpty());

    // A code cut off right after its fourth letter, at the very end of the text (on
    // the heap, so that a read of the missing closing quote shows under ASan).
    const std::vector<char> cut = {'\'', 'S', 'T', 'R', '#'};
    Tokenizer cutCode(cut.data(), static_cast<uint32_t>(cut.size()));
    code = 1;
    EXPECT_EQ(cutCode.ReadTypeCode(code), kErrEndOfText);
    EXPECT_EQ(code, 0u);

    Tokenizer open = Over("  \"no closing quote");
    const char* piece = nullptr;
    uint32_t length = 9;
    EXPECT_EQ(open.ReadQuoted(piece, length), kErrEndOfText);
    EXPECT_EQ(length, 0u);
    Tokenizer bare = Over("bare");
    EXPECT_EQ(bare.ReadQuoted(piece, length), kErrSyntax);
    // Unlike ReadChar above, ReadQuoted leaves the position alone when no quote is found, so the
    // caller can try another reader on the same field.
    EXPECT_EQ(bare.Position(), 0u);
}

// A range is written "first>second", and a single number stands for both ends, so "4" gives 4 and
// 4.
TEST(TokenizerTest, Ranges)
{
    struct Case {
        const char* text;
        // When set, the first number must not be below the second: 3>1 and 5>5 pass, 1>3 is a
        // syntax error that clears both outputs.
        bool ordered;
        ErrorCode result;
        int32_t first, second;
    } cases[] = {
        {"3>1", true, kNoError, 3, 1},   {"1>3", true, kErrSyntax, 0, 0},   {"1>3", false, kNoError, 1, 3},
        {"4", true, kNoError, 4, 4},     {"-2>-5", true, kNoError, -2, -5}, {"x>1", true, kErrSyntax, 0, 0},
        {" 2 > 1", true, kNoError, 2, 1},  {"5>5", true, kNoError, 5, 5},
    };
    for (const Case& c : cases) {
        std::string text = std::string(c.text) + ", 8";
        Tokenizer t = Over(text);
        int32_t a = 9, b = 9;
        EXPECT_EQ(t.ReadRange(a, b, c.ordered), c.result) << c.text;
        EXPECT_EQ(a, c.first) << c.text;
        EXPECT_EQ(b, c.second) << c.text;
    }
    Tokenizer t = Over("x>1");
    int32_t a = 0, b = 0;
    EXPECT_EQ(t.ReadRange(a, b, false), kErrSyntax);
    EXPECT_EQ(t.Position(), 0u) << "a range that does not start with a digit does not skip its field";
}

TEST(TokenizerTest, PositionsAndRawReads)
{
    std::string text = "  key=value\r\nnext, 5";
    Tokenizer t = Over(text);
    String s;
    ASSERT_EQ(t.ReadUntil(s, '='), kNoError);
    EXPECT_STREQ(s.CStr(), "key");
    // ReadUntil drops the leading blanks and stops on the delimiter without consuming it: the key
    // fills offsets 2 to 4 and "=" is at 5. The caller steps over it by setting the position to 6.
    EXPECT_EQ(t.Position(), 5u);
    t.SetPosition(6);
    ASSERT_EQ(t.ReadUntil(s, '='), kNoError);
    // No second "=" follows, so the read ends at the line end instead.
    EXPECT_STREQ(s.CStr(), "value");
    t.SetPosition(1000);
    // Positions past the end are limited to the length of the text, here 20.
    EXPECT_EQ(t.Position(), text.size());
    // Searches backwards from the current position and moves there: the comma after "next" is at
    // offset 17. With no separator before the position it returns -1 and stays put.
    EXPECT_EQ(t.LastSeparatorOffset(), 17);
    EXPECT_EQ(t.Position(), 17u);
    t.Rewind();
    EXPECT_EQ(t.LastSeparatorOffset(), -1);
    EXPECT_EQ(t.Position(), 0u);
}

// Accepts the full word or its first letter in any case, quoted or bare; a longer word with the
// same start, such as "Nope", is a syntax error.
TEST(LineTokenizerTest, YesNoAndTrueFalse)
{
    struct Case {
        const char* word;
        bool trueFalse;
        ErrorCode result;
        bool value;
    } cases[] = {
        {"Yes", false, kNoError, true},    {"y", false, kNoError, true},       {"N", false, kNoError, false},
        {"\"no\"", false, kNoError, false}, {"Nope", false, kErrSyntax, false}, {"maybe", false, kErrSyntax, false},
        {"", false, kErrSyntax, false},     {"True", true, kNoError, true},     {"f", true, kNoError, false},
        {"FALSE", true, kNoError, false},  {"Falsey", true, kErrSyntax, false}, {"Yes", true, kErrSyntax, false},
        {"Yes ", false, kErrSyntax, false}, {"no ", false, kNoError, false},   // blanks inside a bare word count
        {"\"Yes\" ", false, kNoError, true},
    };
    for (const Case& c : cases) {
        std::string text = std::string(c.word) + "\r7\r";
        LineTokenizer t(text.data(), static_cast<uint32_t>(text.size()));
        // Starts as the opposite of the expected value, so each case needs a write, including the
        // failures, which must give false.
        bool value = !c.value;
        EXPECT_EQ(c.trueFalse ? t.ReadTrueFalse(value) : t.ReadYesNo(value), c.result) << c.word;
        EXPECT_EQ(value, c.value) << c.word;
        EXPECT_TRUE(t.LineEnded()) << c.word;
        int32_t next = 0;
        EXPECT_EQ(t.ReadInt32(next), kNoError) << "the field is skipped in every case: " << c.word;
        EXPECT_EQ(next, 7);
    }
}

// The line end is CR unless SetLineEnd changes it, and a LF is then a mere blank. That makes
// "2\n3\n" one field holding two numbers, which is a syntax error, while with LF as the line end
// the same text gives two fields.
TEST(LineTokenizerTest, LineEndsCrCrLfAndLoneLf)
{
    struct Case {
        const char* what;
        std::string text;
        uint8_t lineEnd;
        ErrorCode secondResult;
        bool lineEnded;
    } cases[] = {
        {"CR", "1, 2\r3\r", '\r', kNoError, true},
        {"CR LF", "1, 2\r\n3\r\n", '\r', kNoError, true},
        {"lone LF is a blank, so the field runs on", "1, 2\n3\n", '\r', kErrSyntax, false},
        {"lone LF with LF as the line end", "1, 2\n3\n", '\n', kNoError, true},
    };
    for (const Case& c : cases) {
        LineTokenizer t(c.text.data(), static_cast<uint32_t>(c.text.size()));
        t.SetLineEnd(c.lineEnd);
        int32_t a = 0, b = 0, d = 0;
        ASSERT_EQ(t.ReadInt32(a), kNoError) << c.what;
        EXPECT_FALSE(t.LineEnded()) << c.what;
        EXPECT_EQ(t.ReadInt32(b), c.secondResult) << c.what;
        // Any error code other than zero ends the case here, since a field that ran on leaves no
        // third number to check.
        if (c.secondResult)
            continue;
        EXPECT_TRUE(t.LineEnded()) << c.what;
        EXPECT_EQ(t.ReadInt32(d), kNoError) << c.what;
        // Packs the three numbers into one, so a wrong or swapped digit changes the sum: 100 + 20
        // + 3.
        EXPECT_EQ(a * 100 + b * 10 + d, 123) << c.what;
    }

    // TextResourceReader needs no setting for this: a blank, CR, CR LF and a lone LF each end a
    // number.
    std::string text = "1 2\r3\r\n4\n5\r";
    TextResourceReader r(text.data(), static_cast<uint32_t>(text.size()));
    for (int32_t expected = 1; expected <= 5; ++expected) {
        int32_t value = 0;
        EXPECT_EQ(r.ReadInt32(value), kNoError) << expected;
        EXPECT_EQ(value, expected);
    }
}

TEST(LineTokenizerTest, WordsAndLines)
{
    std::string text = "name , \"quoted, word\"\r  last one  \r\"One\"\r\"Two\"\rend";
    LineTokenizer t(text.data(), static_cast<uint32_t>(text.size()));
    String word;
    ASSERT_EQ(t.ReadWord(word), kNoError);
    EXPECT_STREQ(word.CStr(), "name ") << "a bare word runs to the separator";
    EXPECT_FALSE(t.LineEnded());
    ASSERT_EQ(t.ReadWord(word), kNoError);
    EXPECT_STREQ(word.CStr(), "quoted, word");
    EXPECT_TRUE(t.LineEnded());
    char buffer[5];
    ASSERT_EQ(t.ReadWord(buffer, sizeof buffer), kNoError);
    // A word longer than the buffer is cut to four characters and a zero, still without an error,
    // and the rest of its field is skipped.
    EXPECT_STREQ(buffer, "last");
    ASSERT_EQ(t.ReadString(word), kNoError);
    EXPECT_STREQ(word.CStr(), "One") << "quoted pieces are not joined across line ends";
    EXPECT_EQ(t.ReadQuotedString(word), kNoError);
    EXPECT_STREQ(word.CStr(), "Two");
    // The bare word "end" has no opening quote.
    EXPECT_EQ(t.ReadQuotedString(word), kErrSyntax);
    LineTokenizer end("end", 3);
    const char* bare = nullptr;
    uint32_t length = 1;
    EXPECT_EQ(end.ReadBare(bare, length), kErrEndOfText) << "texts end with a line end";
    EXPECT_EQ(length, 0u);
}

TEST(LineTokenizerTest, NextLineAndComments)
{
    std::string text = "a, b // c, d\r\nnext\r\"x\" // note\r\n\"y\"\r/* one\r two */ z\r";
    LineTokenizer t(text.data(), static_cast<uint32_t>(text.size()));
    // Moves past the whole first line, including its comma and the comment, so the next read
    // starts at "next".
    EXPECT_EQ(t.NextLine(), kNoError);
    EXPECT_TRUE(t.LineEnded());
    String word;
    ASSERT_EQ(t.ReadWord(word), kNoError);
    EXPECT_STREQ(word.CStr(), "next");
    // A "//" comment after a value used to run on to the next LF and swallow the next
    // line's first field (read without ReadString, whose joining passes the comment
    // before the field skip sees it).
    ASSERT_EQ(t.ReadQuotedString(word), kNoError);
    EXPECT_STREQ(word.CStr(), "x");
    EXPECT_TRUE(t.LineEnded());
    ASSERT_EQ(t.ReadQuotedString(word), kNoError);
    EXPECT_STREQ(word.CStr(), "y");
    EXPECT_EQ(t.NextLine(), kNoError) << "a line end inside a block comment ends the move";
    ASSERT_EQ(t.ReadWord(word), kNoError);
    // Reading resumes inside the comment, whose opening is already behind, so its remainder is
    // taken as an ordinary bare word.
    EXPECT_STREQ(word.CStr(), "two */ z");
    EXPECT_EQ(t.NextLine(), kErrEndOfText);
}

TEST(TextResourceReaderTest, WordsNumbersAndLines)
{
    std::string text = "alpha beta\tgamma\r\ndelta\r10 20 30\r1 + 2 3\r1 + 2 x\rfirst line\r\nsecond\r";
    TextResourceReader r(text.data(), static_cast<uint32_t>(text.size()));
    String word;
    // In the default word mode a space ends a word but a tab does not, so "beta\tgamma" stays in
    // one piece.
    for (const char* expected : {"alpha", "beta\tgamma", "delta"}) {
        ASSERT_EQ(r.ReadWord(word), kNoError) << expected;
        EXPECT_STREQ(word.CStr(), expected);
    }
    for (int32_t expected : {10, 20, 30}) {
        int32_t value = 0;
        ASSERT_EQ(r.ReadInt32(value), kNoError) << expected;
        EXPECT_EQ(value, expected);
    }
    int32_t value = 0;
    EXPECT_EQ(r.ReadInt32(value), kErrSyntax) << "a number after an operator and a number";
    // The failed read must stay on its own line, "1 + 2 3", for this call to land on "1 + 2 x".
    ASSERT_EQ(r.SkipLine(), kNoError);
    ASSERT_EQ(r.ReadInt32(value), kNoError);
    // The expression ends before x, which is neither an operator nor a number, and x is left for
    // the next read.
    EXPECT_EQ(value, 3);
    ASSERT_EQ(r.ReadWord(word), kNoError);
    EXPECT_STREQ(word.CStr(), "x");
    // Reading x, the last word of its line, already moved past the line end, so this skips all of
    // "first line".
    ASSERT_EQ(r.SkipLine(), kNoError);
    ASSERT_EQ(r.ReadWord(word), kNoError);
    EXPECT_STREQ(word.CStr(), "second");
    EXPECT_EQ(r.SkipLine(), kErrEndOfText);

    r.Rewind();
    // Without word mode a space no longer ends a word, and the read takes everything up to the
    // line end.
    r.SetWordMode(false);
    ASSERT_EQ(r.ReadWord(word), kNoError);
    EXPECT_STREQ(word.CStr(), "alpha beta\tgamma");
}

class TextResourceTest : public ArchiveFolderTest {
protected:
    void TearDown() override
    {
        // A failed ASSERT leaves the test early while the pointer still names the test's local
        // loader, so it is cleared here for whatever runs next.
        GetAppServices().loader = nullptr;
        ArchiveFolderTest::TearDown();
    }
};

TEST_F(TextResourceTest, ReadersOverResources)
{
    // A missing resource must act as an empty text both with no loader at all and with a loader
    // that does not hold it: construction succeeds and the first read reports the end of the text.
    for (bool withLoader : {false, true}) {
        Library library(PathOf("t.dat").c_str());  // outlives the loader, which closes it
        Loader loader;
        if (withLoader) {
            MakeArchive("t.dat", {{"TEXT", "numbers.txt", "4, 5\r"}});
            ASSERT_EQ(loader.AddLibrary(library), kNoError);
            GetAppServices().loader = &loader;
        }
        int32_t value = 1;
        Tokenizer missing(MakeTypeCode("TEXT"), "missing.txt");
        EXPECT_EQ(missing.ReadInt32(value), kErrEndOfText) << withLoader;
        EXPECT_EQ(value, 0);
        LineTokenizer missingLines(MakeTypeCode("TEXT"), "missing.txt");
        String word("x");
        EXPECT_EQ(missingLines.ReadWord(word), kErrEndOfText);
        EXPECT_TRUE(word.IsEmpty());
        TextResourceReader missingReader(MakeTypeCode("TEXT"), "missing.txt");
        EXPECT_EQ(missingReader.SkipLine(), kErrEndOfText);
        if (withLoader) {
            // Both the type code and the name are found regardless of case.
            Tokenizer found(MakeTypeCode("text"), "NUMBERS.TXT");
            // The text "4, 5" and its CR make 5 characters, so the line end counts.
            ASSERT_EQ(found.Length(), 5u);
            EXPECT_EQ(found.ReadInt32(value), kNoError);
            EXPECT_EQ(value, 4);
            TextResourceReader reader(MakeTypeCode("TEXT"), "numbers.txt");
            EXPECT_EQ(reader.ReadInt32(value), kNoError);
            // The second read gives 5, so a comma separates numbers for this reader as well.
            EXPECT_EQ(reader.ReadInt32(value), kNoError);
            EXPECT_EQ(value, 5);
        }
        // Has to happen before the end of the loop body, where the loader and then the library are
        // destroyed.
        GetAppServices().loader = nullptr;
    }
}

} // namespace
