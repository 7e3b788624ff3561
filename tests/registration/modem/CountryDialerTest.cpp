#include "registration/modem/CountryDialer.h"
#include "registration/modem/ModemContent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

const char kTable[] =
    "Home\tToll-free\t(1) 800 555 0100\r\n"
    "Home\tDirect\t(1) 555 555 0101\n"
    "Alba\tNorth\t(9) 1 111\n"
    "Alba\tNorth\t(9) 1 112\n"
    "Alba\tSouth\t(9) 2 222\n"
    "Alba\tNorth\t(9) 1 113\n"
    "Beta\tPort with a very long city name indeed\t(8) 3 333 444 555 666 777\n";

class CountryDialerTest : public ::testing::Test {
protected:
    void SetUp() override { SetTextResource("X25NUMS", kTable); }
    void TearDown() override { ClearTextResources(); }
};

TEST_F(CountryDialerTest, LoadsTheTableAndCutsLongColumns)
{
    CountryDialer dialer;
    ASSERT_EQ(dialer.Count(), 7u);
    EXPECT_STREQ(dialer.At(0).number, "(1) 800 555 0100");
    EXPECT_EQ(std::string(dialer.At(6).city).size(), 29u);
    EXPECT_EQ(std::string(dialer.At(6).number).size(), 19u);
}

TEST_F(CountryDialerTest, ALineOfFewerThanThreeColumnsLeavesTheMissingOnesEmpty)
{
    // The missing columns used to be copied from a null pointer (undefined behaviour,
    // which the sanitizer build stops on).
    SetTextResource("X25NUMS", "Alpha\nBeta\tTown\n");
    CountryDialer dialer;
    ASSERT_EQ(dialer.Count(), 2u);
    EXPECT_STREQ(dialer.At(0).country, "Alpha");
    EXPECT_STREQ(dialer.At(0).city, "");
    EXPECT_STREQ(dialer.At(0).number, "");
    EXPECT_STREQ(dialer.At(1).city, "Town");
    EXPECT_STREQ(dialer.At(1).number, "");
}

TEST_F(CountryDialerTest, LanguageSuffixAndMissingTable)
{
    SetTextResource("X25NUMSFR", "Gamma\tVille\t(7) 7\n");
    CountryDialer dialer;
    dialer.SetLanguage("");
    EXPECT_EQ(dialer.Count(), 7u);
    dialer.SetLanguage("FR");
    ASSERT_EQ(dialer.Count(), 1u);
    EXPECT_STREQ(dialer.At(0).country, "Gamma");
    dialer.SetLanguage("DE");
    EXPECT_EQ(dialer.Count(), 0u);
    dialer.SetLanguage("EN");
    EXPECT_EQ(dialer.Count(), 7u);
}

TEST_F(CountryDialerTest, RefillsFollowTheChoices)
{
    DialerChoice choice;
    EXPECT_EQ(choice.List(1).items, (std::vector<std::string>{"Home", "Alba", "Beta"}));
    EXPECT_EQ(choice.List(2).items, (std::vector<std::string>{"Toll-free", "Direct"}));
    EXPECT_EQ(choice.EditText(), "(1) 800 555 0100");

    choice.Select(1, 1);  // another country: cities and numbers refilled
    // A city in two separate runs of its country shows twice.
    EXPECT_EQ(choice.List(2).items, (std::vector<std::string>{"North", "South", "North"}));
    EXPECT_EQ(choice.List(3).items, (std::vector<std::string>{"(9) 1 111", "(9) 1 112", "(9) 1 113"}));
    EXPECT_EQ(choice.EditText(), "(9) 1 111");

    choice.Select(2, 1);
    EXPECT_EQ(choice.List(3).items, (std::vector<std::string>{"(9) 2 222"}));
    EXPECT_EQ(choice.EditText(), "(9) 2 222");

    choice.Select(3, 0);  // another number leaves the edit field alone
    choice.SetEditText("typed");
    choice.Select(3, 0);
    EXPECT_EQ(choice.EditText(), "typed");
}

TEST(ModemSettingsTest, EmptyByDefaultAndParsed)
{
    ModemSettings settings;
    EXPECT_EQ(LoadModemSettings("/nonexistent/modem.conf", settings), ModemSettingsResult::Missing);
    EXPECT_TRUE(settings.nui.empty() && settings.password.empty() && settings.key.empty());
    EXPECT_EQ(ParseModemSettings("# x\n\ndevice = /dev/ttyACM0\nkey=abcdefgh\ngreeting=HELLO NET\r\n", settings),
              ModemSettingsResult::Ok);
    EXPECT_EQ(settings.device, "/dev/ttyACM0");
    EXPECT_EQ(settings.key, "abcdefgh");
    EXPECT_EQ(settings.greeting, "HELLO NET");
    EXPECT_EQ(ParseModemSettings("just words\n", settings), ModemSettingsResult::Damaged);
}

// Secrets in a file that others can read are refused.
TEST(ModemSettingsTest, FileReadableByOthersIsRefused)
{
    std::string path = testing::TempDir() + "modem-settings-test.conf";
    std::ofstream(path) << "nui=\\x01\\x02\nkey=abcdefgh\n";
    ModemSettings settings;
    std::filesystem::permissions(path, std::filesystem::perms(0644));
    EXPECT_EQ(LoadModemSettings(path, settings), ModemSettingsResult::Exposed);
    EXPECT_TRUE(settings.key.empty());
    std::filesystem::permissions(path, std::filesystem::perms(0600));
    EXPECT_EQ(LoadModemSettings(path, settings), ModemSettingsResult::Ok);
    EXPECT_EQ(settings.key, "abcdefgh");
    std::remove(path.c_str());
}

TEST(ModemContentTest, ShippedContentLoads)
{
    const char* source = std::getenv("ZM_TEST_SOURCE_DIR");
    if (!source)
        GTEST_SKIP() << "runs under ctest, which names the source tree";
    std::string content = std::string(source) + "/../content/Registration";
    ModemSettings settings;
    EXPECT_TRUE(LoadModemContent(content, settings));
    ASSERT_NE(FindTextResource("X25NUMS"), nullptr);
    ASSERT_NE(FindTextResource("X25NUMSFR"), nullptr);
    ASSERT_NE(FindTextResource("X25NUMSIT"), nullptr);
    CountryDialer dialer;
    EXPECT_GE(dialer.Count(), 2u);
    ClearTextResources();
}

} // namespace
