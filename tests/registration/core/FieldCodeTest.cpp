/*
 * Checks the four-byte codes that name fields and the reading of single text settings by path.
 * Codes are made from texts, counted bytes, numbers and streams, then compared byte by byte. For
 * the settings, the fixture points the environment at a temporary folder, the tests write values
 * through the platform functions, and the reader copies them back into buffers of fixed size.
 */
#include "registration/core/FieldCode.h"
#include "registration/core/RegistryReader.h"

#include "platform/Settings.h"

#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

// The length is given because a code may hold zero bytes, which would end a plain C string early.
std::string Text(const FieldCode& code)
{
    return std::string(code.Data(), 4);
}

TEST(FieldCodeTest, CompareAllFourBytesExactly)
{
    // Case, punctuation and trailing blanks all count, and the method and the free function must
    // agree on each pair.
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"FNAM", "FNAM", true},
        {"fnam", "FNAM", false},
        {"????", "????", true},
        {"-PRB", "-PRC", false},
        {"_CAL", "_CAL", true},
        {"AB  ", "AB  ", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldCode(c.a).Equals(FieldCode(c.b)), c.equal) << c.a << " " << c.b;
        EXPECT_EQ(CodesEqual(c.a, c.b), c.equal) << c.a << " " << c.b;
    }
}

TEST(FieldCodeTest, DefaultIsQuestionMarksAndMatchesOnlyThose)
{
    FieldCode code;
    EXPECT_EQ(Text(code), "????");
    // Question marks are ordinary characters here, not wildcards: a default code does not match a
    // real one.
    EXPECT_FALSE(code == FieldCode("FNAM"));
    EXPECT_TRUE(code == FieldCode("????"));
}

TEST(FieldCodeTest, MadeFromTextsPascalNumberAndBytes)
{
    EXPECT_EQ(Text(FieldCode("ZIPCODE")), "ZIPC");
    // A shorter text gives zero bytes for what it lacks and nothing past its end is read.
    EXPECT_EQ(Text(FieldCode("AB")), std::string("AB\0\0", 4));
    // The first byte is the length. Of five letters the first four are taken.
    const uint8_t pascal[] = {5, 'E', 'N', 'G', 'L', 'X'};
    FieldCode fromPascal;
    fromPascal.SetFromPascal(pascal);
    EXPECT_EQ(Text(fromPascal), "ENGL");
    const uint8_t shortPascal[] = {2, 'E', 'N'};
    // Set on the same object on purpose: the last two letters of ENGL must give way to zero bytes
    // and not remain behind EN.
    fromPascal.SetFromPascal(shortPascal);
    EXPECT_EQ(Text(fromPascal), std::string("EN\0\0", 4));
    // The lowest byte comes first: 0x50 is P, 0x52 R, 0x4F O and 0x44 D.
    EXPECT_EQ(Text(FieldCode::FromNumber(0x444F5250)), "PROD");
    EXPECT_EQ(Text(FieldCode::FromBytes("PrIDxx")), "PrID");
}

TEST(FieldCodeTest, CopiesAndCharacters)
{
    FieldCode code("EMAL");
    char four[4];
    code.CopyTo(four);
    EXPECT_EQ(std::string(four, 4), "EMAL");
    // Filled with x so that a forgotten terminator would show. The C string form needs five bytes,
    // the plain copy above only four.
    char five[5] = {'x', 'x', 'x', 'x', 'x'};
    code.ToCString(five);
    EXPECT_STREQ(five, "EMAL");
    char to[4] = {};
    CopyCode("ABCD", to);
    EXPECT_EQ(std::string(to, 4), "ABCD");
    EXPECT_EQ(code.CharAt(0), 'E');
    EXPECT_EQ(code.CharAt(3), 'L');
    FieldCode other;
    other.Assign(code);
    EXPECT_TRUE(other == code);
}

TEST(FieldCodeTest, ReadTakesFourCharactersAsTheyStand)
{
    // Leading blanks belong to the code and are not skipped, so the second text gives two blanks,
    // a dash and an A.
    struct Case {
        const char* text;
        const char* code;
        const char* rest;
    } cases[] = {
        {"EMAL   42", "EMAL", "42"},
        {"  -AGG", "  -A", "GG"},
        {"FNAM\n\tLNAM", "FNAM", "LNAM"},
        {"AB", "????", "AB"},  // too short: the code keeps what it held
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        FieldCode code;
        code.Read(in);
        EXPECT_EQ(Text(code), c.code) << c.text;
        // After a text that is too short the stream has failed, so there is no rest to read.
        if (Text(code) != "????") {
            std::string rest;
            in >> rest;
            EXPECT_EQ(rest, c.rest) << c.text;
        }
    }
}

class RegistryReaderTest : public TempFolderTest {
protected:
    RegistryReaderTest() : TempFolderTest("zm-regreader-") {}
    void SetUp() override
    {
        // The base set-up runs first because the paths below are built from its folder.
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("ZM_SYSTEM_SETTINGS_DIR", (dir / "etc").c_str(), 1);
    }

    // Constructed with the fixture, so before SetUp changes these two variables.
    SavedEnvironment environment{"XDG_CONFIG_HOME", "ZM_SYSTEM_SETTINGS_DIR"};
};

TEST_F(RegistryReaderTest, ReadsTheValueNamedByTheLastPart)
{
    using platform::SettingsRoot;
    // The same path and name are written under both roots with different values, so reading the
    // wrong root would show.
    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::User, "Software\\Maker\\Product", "Serial", "AB-123"),
              platform::SettingsResult::Ok);
    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::Machine, "Software\\Maker\\Product", "Serial", "machine"),
              platform::SettingsResult::Ok);
    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::User, "", "Top", "root value"),
              platform::SettingsResult::Ok);

    // The last part of a path names the value, and the parts before it name the key. A single part
    // is a value directly under the root. With no root nothing is found, even for a path that
    // exists under the others.
    struct Case {
        RegistryRoot root;
        const char* path;
        bool found;
        const char* value;
    } cases[] = {
        {RegistryRoot::CurrentUser, "Software\\Maker\\Product\\Serial", true, "AB-123"},
        {RegistryRoot::LocalMachine, "Software\\Maker\\Product\\Serial", true, "machine"},
        {RegistryRoot::CurrentUser, "\\Software\\\\Maker\\Product\\Serial", true, "AB-123"},  // empty parts skipped
        {RegistryRoot::CurrentUser, "Software\\Maker\\Missing\\Serial", false, ""},
        {RegistryRoot::CurrentUser, "Software\\Maker\\Product\\Nothing", false, ""},
        {RegistryRoot::CurrentUser, "Top", true, "root value"},
        {RegistryRoot::None, "Software\\Maker\\Product\\Serial", false, ""},
    };
    for (const Case& c : cases) {
        char out[kRegistryTextSize];
        // Filled with x so that an empty result proves the reader wrote a terminator itself when
        // nothing was found.
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(ReadRegistryString(c.root, c.path, out), c.found) << c.path;
        EXPECT_STREQ(out, c.value) << c.path;
    }
}

TEST_F(RegistryReaderTest, LongValuesAreCutToTheBufferWithTheirTerminator)
{
    std::string longValue(300, 'v');
    ASSERT_EQ(platform::WriteSettingString(platform::SettingsRoot::User, "Software\\Maker", "Long", longValue),
              platform::SettingsResult::Ok);
    // Eight bytes longer than the reader's default size, to catch a write past that size.
    char out[kRegistryTextSize + 8];
    std::memset(out, 'x', sizeof out);
    ASSERT_TRUE(ReadRegistryString(RegistryRoot::CurrentUser, "Software\\Maker\\Long", out));
    EXPECT_EQ(std::string(out), std::string(255, 'v'));
    EXPECT_EQ(out[kRegistryTextSize], 'x');  // nothing written past the buffer

    // With an explicit size of 8, seven letters and the terminator fit.
    char small[8];
    ASSERT_TRUE(ReadRegistryString(RegistryRoot::CurrentUser, "Software\\Maker\\Long", small, sizeof small));
    EXPECT_STREQ(small, "vvvvvvv");
}

} // namespace
