/*
 * Exercises String, which can be read both as a C string and through PStr as a length byte
 * followed by the text. The tests check that the length, the length byte and the closing NUL agree
 * after edits, and that the buffer size follows the text. The capacities expected here fit one
 * rule: length plus 3, rounded up to a multiple of four, so 0 gives 4, 2 gives 8, 6 gives 12 and
 * 11 gives 16.
 */
#include "engine/core/String.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Takes the length from the string and not from a NUL, so a wrong length or an embedded NUL shows
// up in comparisons.
std::string Text(const String& s)
{
    return std::string(s.CStr(), s.Length());
}

TEST(StringTest, NewStringIsEmptyAndCopyHasFourByteBuffer)
{
    String s;
    EXPECT_STREQ(s.CStr(), "");
    EXPECT_EQ(s.PStr()[0], 0);
    // A new string has no buffer, yet both views must read as empty; copying it does allocate one.
    EXPECT_FALSE(s.HasBuffer());
    String copy(s);
    EXPECT_TRUE(copy.HasBuffer());
    EXPECT_EQ(copy.Capacity(), 4u);
    EXPECT_STREQ(copy.CStr(), "");
}

TEST(StringTest, LengthByteCapsAt255)
{
    String s(std::string(256, 'x').c_str());
    EXPECT_EQ(s.Length(), 256u);
    EXPECT_EQ(s.PStr()[0], 255);
    EXPECT_EQ(s.CStr()[256], 0);
    // One length byte and 255 characters fill this exactly, so the 256th character has to be
    // dropped.
    uint8_t prefixed[256];
    s.CopyToPString(prefixed);
    EXPECT_EQ(prefixed[0], 255);
}

TEST(StringTest, BufferFollowsCapacityRule)
{
    String s("ab");
    EXPECT_EQ(s.Capacity(), 8u);
    s.SetLength(6);
    EXPECT_EQ(s.Capacity(), 12u);
    EXPECT_EQ(Text(s).substr(0, 2), "ab");
    s.SetLength(5);
    s.SetLength(2);
    EXPECT_EQ(s.Capacity(), 8u);
    EXPECT_EQ(Text(s), "ab");
    EXPECT_EQ(s.PStr()[0], 2);
}

// Capacity() is the buffer's real size, so these see a buffer that does not shrink.
TEST(StringTest, BufferShrinksInStepsOfFour)
{
    struct Case {
        const char* what;
        std::function<void(String&)> change;
        uint32_t capacity;
    } cases[] = {
        {"shorter length", [](String& s) { s.SetLength(2); }, 8},
        {"erase to the end", [](String& s) { s.Erase(1, 100); }, 4},
        {"erase inside", [](String& s) { s.Erase(0, 8); }, 8},
        {"assign a shorter text", [](String& s) { s.Assign("a"); }, 4},
        {"grow to less", [](String& s) { s.Grow(3, true); }, 8},
        {"reserve room", [](String& s) { s.Reserve(40); }, 44},
    };
    for (const Case& c : cases) {
        String s("abcdefghijk");  // 11 characters: 16 bytes
        ASSERT_EQ(s.Capacity(), 16u);
        c.change(s);
        EXPECT_EQ(s.Capacity(), c.capacity) << c.what;
    }
    String reserved;
    reserved.Reserve(40);
    // Length 0 calls for 4 bytes and length 3 for 8. As these differ, the buffer is resized to 8
    // and the 44 reserved bytes are given up.
    reserved.Append("abc");  // the rule compares the capacities of the two lengths
    EXPECT_EQ(reserved.Capacity(), 8u);
    EXPECT_EQ(Text(reserved), "abc");
    String moved(std::move(reserved));
    EXPECT_EQ(moved.Capacity(), 8u);
    EXPECT_EQ(reserved.Capacity(), 0u);  // NOLINT(bugprone-use-after-move): a moved-from string is empty
    moved.FreeBuffer();
    EXPECT_EQ(moved.Capacity(), 0u);
}

TEST(StringTest, EraseBounds)
{
    // The last index is inclusive: erasing 1 to 2 from abcdef removes b and c and leaves adef.
    struct Case {
        uint32_t first, last;
        const char* expected;
    } cases[] = {
        {2, 100, "ab"},     // last past the end truncates at first
        {4, 2, "abcdef"},   // last before first: nothing
        {6, 7, "abcdef"},   // first at the end: nothing
        {1, 2, "adef"},
        {0, 5, ""},
        {5, 5, "abcde"},
    };
    for (const Case& c : cases) {
        String s("abcdef");
        s.Erase(c.first, c.last);
        EXPECT_EQ(Text(s), c.expected) << c.first << ".." << c.last;
        EXPECT_EQ(s.PStr()[0], s.Length());
        EXPECT_EQ(s.CStr()[s.Length()], 0);
    }
}

TEST(StringTest, InsertBounds)
{
    String s("abc");
    // A position past the end is taken as the end, so 10 appends to the three characters.
    s.Insert("XY", 10);
    EXPECT_EQ(Text(s), "abcXY");
    s.Insert("12", 0);
    EXPECT_EQ(Text(s), "12abcXY");
    s.Insert("", 3);
    EXPECT_EQ(Text(s), "12abcXY");
    s.InsertChar('-', 2);
    EXPECT_EQ(Text(s), "12-abcXY");
}

// Assigning a string from its own buffer read freed memory before it was copied.
TEST(StringTest, AssignFromOwnBufferIsSafe)
{
    String s("hello world, a text long enough to move");
    String& alias = s;
    s = alias;
    EXPECT_EQ(Text(s), "hello world, a text long enough to move");
    s.Assign(s.CStr() + 6, 5);
    EXPECT_EQ(Text(s), "world");
    s.Append(s);
    EXPECT_EQ(Text(s), "worldworld");
    // Inserting at 0 shifts the characters the source pointer refers to, and the three inserted
    // must still be the ones from before the shift: orl.
    s.Insert(s.CStr() + 1, 3, 0);
    EXPECT_EQ(Text(s), "orlworldworld");
}

TEST(StringTest, HoldsNulBytes)
{
    const char bytes[] = {'a', 0, 'b'};
    // The length must be passed, as the array has no closing NUL and a scan would stop after the
    // a.
    String s(bytes, 3);
    EXPECT_EQ(s.Length(), 3u);
    EXPECT_EQ(s[2], 'b');
}

TEST(StringTest, GrowKeepsOrEmpties)
{
    String s("abcdef");
    s.Grow(3, true);
    EXPECT_EQ(Text(s), "abc");
    s.Grow(20, false);
    EXPECT_EQ(s.Length(), 0u);
    EXPECT_EQ(s.PStr()[0], 0);
    EXPECT_EQ(s.Capacity(), 24u);  // room for 20 characters, length 0
}

TEST(StringTest, SubstituteTable)
{
    // A marker is a caret followed by the key, and the result counts the markers replaced. The
    // scan goes left to right and resumes after the inserted text: in ^^^ the first two characters
    // become #, and the last caret has nothing after it.
    struct Case {
        const char* text;
        const char* replacement;
        char key;
        const char* expected;
        int count;
    } cases[] = {
        {"Player^0.dat", "12", '0', "Player12.dat", 1},
        {"^0^0", "x", '0', "xx", 2},            // adjacent markers, shorter replacement
        {"^0^0", "abc", '0', "abcabc", 2},      // longer replacement
        {"a^0", "", '0', "a", 1},               // marker at the end, empty replacement
        {"a^1b", "zz", '0', "a^1b", 0},          // another key is no marker
        {"ab^", "zz", '0', "ab^", 0},            // "^" last is never a marker
        {"^0", "^0^0", '0', "^0^0", 1},          // inserted text is not rescanned
        {"^^^", "#", '^', "#^", 1},              // the key may be "^" itself
        {"x^0y^0z", "long replacement", '0', "xlong replacementylong replacementz", 2},
    };
    for (const Case& c : cases) {
        String s(c.text);
        EXPECT_EQ(s.Substitute(c.replacement, c.key), c.count) << c.text;
        EXPECT_EQ(Text(s), c.expected) << c.text;
        EXPECT_EQ(s.PStr()[0], s.Length());
    }
}

TEST(StringTest, SubstituteIntAndSelf)
{
    String s("Player^0.dat");
    EXPECT_EQ(s.SubstituteInt(12, '0'), 1);
    EXPECT_EQ(Text(s), "Player12.dat");
    // The replacement is the string being changed, so its old text must be used whole: a, then
    // a^0b, then b.
    String t("a^0b");
    EXPECT_EQ(t.Substitute(t, '0'), 1);
    EXPECT_EQ(Text(t), "aa^0bb");
}

TEST(StringTest, ClassPathIsObjs)
{
    String s;
    EXPECT_STREQ(s.ClassPath(), ":Obj:");
    EXPECT_TRUE(s.IsClass(Obj::kClassPath));
}

} // namespace
