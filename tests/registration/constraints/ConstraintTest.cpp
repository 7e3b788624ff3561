/*
 * Checks the rules for field values on two levels. Constraints are read from script statements
 * into a shared registry, judge a whole value and report a failure by message number or through
 * the message handler. Key filters judge a value position by position against a pattern while it
 * is typed. The fixture replaces the message handler by one that records, so the tests can compare
 * the exact caption and text a user would see.
 */
#include "registration/constraints/Constraint.h"
#include "registration/constraints/KeyFilter.h"
#include "registration/core/Messages.h"
#include "registration/core/StringTable.h"
#include "registration/core/ScriptStream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

class ConstraintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Constraints and string tables outlive a test, so both are emptied here and again in
        // TearDown; a leftover table text would change the messages that the tests compare.
        FreeConstraints();
        FreeStringTables();
        // The handler holds a pointer to this fixture, so TearDown has to put the old one back
        // before the fixture goes away.
        m_old = SetMessageHandler([this](std::string_view caption, std::string_view text) {
            shown.emplace_back(std::string(caption), std::string(text));
        });
    }
    void TearDown() override
    {
        SetMessageHandler(std::move(m_old));
        FreeConstraints();
        FreeStringTables();
    }

    // Takes the keyword off the stream first, because the constructors expect to start at the
    // name. The registry owns the new constraint, and the reference returned here ends with
    // FreeConstraints().
    static Constraint& Read(const std::string& statement)
    {
        std::istringstream in(statement);
        std::string keyword;
        in >> keyword;
        if (keyword == ">MASK")
            return AddConstraint(std::make_unique<MaskConstraint>(in));
        return AddConstraint(std::make_unique<Constraint>(in));
    }

    // Caption and text of each message, in the order shown.
    std::vector<std::pair<std::string, std::string>> shown;

private:
    MessageHandler m_old;
};

TEST_F(ConstraintTest, ChecksInOrderWithTheirMessageNumbers)
{
    // After the name come the flags, the minimum and the maximum length. 17 is 16 + 1, digits only
    // and required, and numbers may be hexadecimal, as 0x2 shows. A maximum of 0 stands for 32767,
    // not for no characters at all.
    Read(">CONSTRAINT STAT   1 0  0");
    Read(">CONSTRAINT EMAL   8 0 50");
    Read(">CONSTRAINT -AGG  17 1  3");
    Read(">CONSTRAINT LONG   0 0x2 0");
    struct Case {
        const char* constraint;
        std::string value;
        int message;  // 0: passes
    } cases[] = {
        {"STAT", "", 1},
        {"STAT", "x", 0},
        {"STAT", std::string(32767, 'x'), 0},
        {"STAT", std::string(32768, 'x'), 6},
        {"EMAL", "", 0},
        {"EMAL", "ann@example.org", 0},
        {"EMAL", "ann smith@example.org", 8},
        {"EMAL", "abc", 8},
        {"EMAL", "ann@example", 8},
        {"EMAL", std::string(46, 'a') + "@b.cd", 6},
        {"-AGG", "12", 0},
        {"-AGG", "", 1},
        {"-AGG", "1a", 9},
        {"-AGG", "1234", 6},
        {"LONG", "a", 4},
        {"LONG", "ab", 0},
    };
    // An empty value passes unless the field is required. The long address has 46 + 5 = 51
    // characters, one over its maximum of 50, so it fails with the length message 6 and not with
    // 8.
    for (const Case& c : cases) {
        Constraint* constraint = FindConstraint(c.constraint);
        ASSERT_NE(constraint, nullptr) << c.constraint;
        ConstraintFailure failure;
        EXPECT_EQ(constraint->Evaluate(c.value, failure), c.message == 0) << c.constraint << " " << c.value;
        EXPECT_EQ(failure.message, c.message) << c.constraint << " " << c.value;
    }
    EXPECT_EQ(FindConstraint("STAT")->MaximumLength(), 32767);
    // Names are compared with their case.
    EXPECT_EQ(FindConstraint("stat"), nullptr);
}

TEST_F(ConstraintTest, MessagesComeFromTheTablesWithTheirNumber)
{
    // Flags 0, at least 5 and at most 9 characters.
    Constraint& length = Read(">CONSTRAINT ZIPC 0 5 9");
    EXPECT_FALSE(length.Check("123"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Minimum Length");
    EXPECT_EQ(shown[0].second, "The selected field must have a length of at least 5");

    // A table text replaces the default; a stray conversion in it is never a format.
    std::string script = " CNST ENGL\n6 At most %ld, not %s\n2 Needed\n>";
    // The table entry is found by its number 6. It replaces the text only, so the caption stays
    // "Maximum Length", and the blank behind the number remains part of the text.
    VkStrStream in(script.data(), script.size());
    VkStringTable::Read(in);
    // Ten characters are one too many. The limit 9 goes in for %ld, and %s is left as it stands.
    EXPECT_FALSE(length.Check("1234567890"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].first, "Maximum Length");
    EXPECT_EQ(shown[1].second, " At most 9, not %s");
    // Exactly the minimum length passes, and a value that passes shows nothing.
    EXPECT_TRUE(length.Check("12345"));
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(ConstraintTest, FlagsChangeAtRunTime)
{
    Constraint& mail = Read(">CONSTRAINT PMAL 0 0 0");
    EXPECT_TRUE(mail.Check("abc"));
    // The first argument names the flags to set, the second those to clear; flags named in neither
    // stay as they are.
    mail.SetClearFlags(kConstraintEmail | kConstraintRequired, 0);
    EXPECT_EQ(mail.GetFlags(), kConstraintEmail | kConstraintRequired);
    EXPECT_FALSE(mail.Check("abc"));
    // Without the address check "abc" passes again, since the required flag that remains asks only
    // for some text.
    mail.SetClearFlags(0, kConstraintEmail);
    EXPECT_TRUE(mail.Check("abc"));
    std::string mask, emptyForm;
    // A constraint without a mask answers false here, so callers must test the result before they
    // use the two strings.
    EXPECT_FALSE(mail.GetMask(mask, emptyForm));
}

// A required masked field left untouched reads as empty (or shows its empty form); it
// used to pass the required check.
TEST_F(ConstraintTest, MaskCases)
{
    Constraint& required = Read(">MASK PHON 1 000-0000 ___-____");
    Constraint& optional = Read(">MASK FAXN 0 000-0000 ___-____");
    Constraint& untouched = Read(">MASK ZIP5 0x20001 00000 _____");
    // The statement gives only 1; the mask flag is added by MaskConstraint itself.
    EXPECT_EQ(required.GetFlags(), kConstraintRequired | kConstraintMask);
    std::string mask, emptyForm;
    ASSERT_TRUE(required.GetMask(mask, emptyForm));
    EXPECT_EQ(mask, "000-0000");
    EXPECT_EQ(emptyForm, "___-____");

    // The empty form "___-____" counts as no entry: it fails when required and passes when
    // optional. A half-filled value such as "555-12__" fails for both, and so does one that is
    // shorter or longer than the mask.
    struct Case {
        Constraint* constraint;
        const char* value;
        bool passes;
    } cases[] = {
        {&required, "555-1234", true},
        {&required, "", false},
        {&required, "___-____", false},
        {&required, "555-12__", false},
        {&required, "555", false},
        {&required, "555-12345", false},
        {&optional, "555-1234", true},
        {&optional, "", true},
        {&optional, "___-____", true},
        {&optional, "555-12__", false},
        {&untouched, "", false},
        {&untouched, "12345", true},
    };
    for (const Case& c : cases) {
        ConstraintFailure failure;
        EXPECT_EQ(c.constraint->Evaluate(c.value, failure), c.passes) << c.constraint->Name() << " " << c.value;
    }
    // The text depends on the required flag: a required field names its mask, an optional one asks
    // for all or nothing.
    EXPECT_FALSE(required.Check(""));
    EXPECT_FALSE(optional.Check("555-12__"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], std::make_pair(std::string("Required"), std::string("The selected field should look like 000-0000")));
    EXPECT_EQ(shown[1].second, "The selected field must be completely filled out or not filled out at all");
}

TEST(KeyFilterTest, PatternsMatchAndFill)
{
    // Characters in braces form one position that takes any of them, so the pattern has five: a
    // parenthesis, three digits, a parenthesis.
    KeyFilter phone("{(}000{)}", "(   )");
    EXPECT_EQ(phone.PositionCount(), 5);
    EXPECT_TRUE(phone.Matches("(123)"));
    EXPECT_FALSE(phone.Matches("123"));
    EXPECT_TRUE(phone.Matches(""));
    // Matches() accepts the beginning of a valid text, even an empty one, so that a user can type
    // on. Fills() wants all positions taken.
    EXPECT_TRUE(phone.Matches("(12"));
    EXPECT_FALSE(phone.Fills("(12"));
    EXPECT_TRUE(phone.Fills("(123)"));
    // Of these characters the first position may take nothing but the opening parenthesis.
    for (char c : std::string("0a(-) "))
        EXPECT_FALSE(phone.Accepts(0, c) && c != '(') << c;

    KeyFilter mixed("A&-{xy}?", "");
    // One letter for each position: the dash becomes D, the set {xy} becomes S and the question
    // mark becomes X.
    const char* classes = "A&DSX";
    for (int i = 0; i < mixed.PositionCount(); ++i)
        EXPECT_EQ(mixed.Position(i).letter, classes[i]);
    EXPECT_TRUE(mixed.Accepts(0, '\xE9'));  // e acute is a letter
    EXPECT_FALSE(mixed.Accepts(0, '\xD7'));  // the multiplication sign is not
    EXPECT_TRUE(mixed.Accepts(1, '7'));
    EXPECT_FALSE(mixed.Accepts(1, '\xB2'));  // superscript two is not a decimal digit
    EXPECT_TRUE(mixed.Accepts(3, 'y'));
    EXPECT_FALSE(mixed.Accepts(4, '?'));
    EXPECT_FALSE(mixed.Accepts(5, 'a'));  // past the pattern

    // Positions beyond the maximum are dropped, not refused.
    KeyFilter longest(std::string(60, '0'), "");
    EXPECT_EQ(longest.PositionCount(), KeyFilter::kMaxPositions);
    // A brace that is never closed still makes one position from the characters up to the end.
    KeyFilter open("{ab", "");
    EXPECT_EQ(open.PositionCount(), 1);
    EXPECT_TRUE(open.Accepts(0, 'b'));
}

TEST(KeyFilterTest, TypedCharactersJumpOverTheDash)
{
    KeyFilter filter("000-0000", "   -    ");
    std::string text = "   -    ";
    int caret = 0;
    const char typed[] = {'5', '5', '5', '1'};
    for (char c : typed) {
        // FilterChar() expects the new character already in the text, at position p, and writes
        // the next caret position through its last argument. The third digit, at 2, moves the
        // caret to 4 past the dash at 3, so the 1 lands at 4 and the caret ends at 5.
        std::string copy = text;
        copy[static_cast<size_t>(caret)] = c;
        int p = caret;
        ASSERT_TRUE(filter.FilterChar(copy, p, 8, caret)) << c;
        text = copy;
    }
    EXPECT_EQ(text, "555-1   ");
    EXPECT_EQ(caret, 5);
    // A letter is refused everywhere, also at the dash.
    for (int p = 0; p < 8; ++p) {
        std::string copy = text;
        copy[static_cast<size_t>(p)] = 'x';
        int at = p;
        EXPECT_FALSE(filter.FilterChar(copy, p, 8, at)) << p;
    }
    std::string last = "555-123 ";
    last[7] = '9';
    int at = 7;
    ASSERT_TRUE(filter.FilterChar(last, 7, 8, at));
    EXPECT_EQ(at, 7);  // the caret stays on the last position
}

} // namespace
