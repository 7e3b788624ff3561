#include "platform/Settings.h"
#include "platform/UserFolders.h"

#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::SettingsResult;
using platform::SettingsRoot;

constexpr char kKey[] = "Software\\Quorvane\\Zelbrin Math\\1.0";

// Points both roots into a temporary folder for the test.
class SettingsTest : public TempFolderTest {
protected:
    SettingsTest() : TempFolderTest("zm-settings-") {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("ZM_SYSTEM_SETTINGS_DIR", (dir / "etc").c_str(), 1);
    }

    SavedEnvironment environment{"XDG_CONFIG_HOME", "ZM_SYSTEM_SETTINGS_DIR"};
};

TEST_F(SettingsTest, FilesLieWhereTheEnvironmentSays)
{
    EXPECT_EQ(platform::SettingsFilePath(SettingsRoot::User), (dir / "config/zelbrin-math/user.settings").string());
    EXPECT_EQ(platform::SettingsFilePath(SettingsRoot::Machine),
              (dir / "config/zelbrin-math/machine.settings").string());
    EXPECT_EQ(platform::SystemSettingsFilePath(), (dir / "etc/machine.settings").string());
}

TEST_F(SettingsTest, MissingStoreReadsAsMissingValues)
{
    std::string value = "left";
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::Machine, kKey, "SourcePath", value), SettingsResult::Missing);
    EXPECT_EQ(value, "");
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, kKey, "SourcePath", value), SettingsResult::Missing);
}

TEST_F(SettingsTest, StringsRoundTripWithEscapesAndCase)
{
    struct Case {
        const char* name;
        std::string value;
    } cases[] = {
        {"SourcePath", "/opt/zelbrin math/"},
        {"Quoted", "say \"hi\" \\ back\\slash"},
        {"Lines", std::string("one\ntwo\r\tthree\x01", 15)},
        {"Accents", "caf\xE9 \x80"},  // Windows-1252: e acute, euro sign
        {"Empty", ""},
    };
    for (const Case& c : cases)
        ASSERT_EQ(platform::WriteSettingString(SettingsRoot::User, kKey, c.name, c.value), SettingsResult::Ok) << c.name;
    for (const Case& c : cases) {
        std::string value;
        EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, kKey, c.name, value), SettingsResult::Ok) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
    std::string value;
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, "SOFTWARE\\quorvane\\ZELBRIN MATH\\1.0", "sourcepath",
                                          value),
              SettingsResult::Ok);
    EXPECT_EQ(value, "/opt/zelbrin math/");
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, kKey, "ACCENTS", value), SettingsResult::Ok);
    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::User, "Software\\Caf\xE9", "\xC9t\xE9", "1"),
              SettingsResult::Ok);
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, "SOFTWARE\\CAF\xC9", "\xE9T\xC9", value),
              SettingsResult::Ok);  // letter case aside beyond ASCII too
    EXPECT_EQ(value, "1");
    std::string text = ReadFileBytes(platform::SettingsFilePath(SettingsRoot::User));
    EXPECT_NE(text.find("[Software\\Quorvane\\Zelbrin Math\\1.0]\n\"SourcePath\"=\"/opt/zelbrin math/\"\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("caf\xC3\xA9"), std::string::npos) << "stored as UTF-8";

    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::User, kKey, "sourcePATH", "/new/"), SettingsResult::Ok);
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, kKey, "SourcePath", value), SettingsResult::Ok);
    EXPECT_EQ(value, "/new/");
    EXPECT_EQ(platform::DeleteSetting(SettingsRoot::User, kKey, "SourcePath"), SettingsResult::Ok);
    EXPECT_EQ(platform::DeleteSetting(SettingsRoot::User, kKey, "SourcePath"), SettingsResult::Missing);
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, kKey, "SourcePath", value), SettingsResult::Missing);
}

TEST_F(SettingsTest, MachineRootIsTheSystemFileOverlaidByTheUsersFile)
{
    WriteFileBytes(platform::SystemSettingsFilePath(),
              std::string("[") + kKey + "]\n\"SourcePath\"=\"/media/cdrom/\"\n\"Other\"=\"system\"\n");
    std::string value;
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::Machine, kKey, "SourcePath", value), SettingsResult::Ok);
    EXPECT_EQ(value, "/media/cdrom/");

    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::Machine, kKey, "SourcePath", "/home/me/zm/"),
              SettingsResult::Ok);
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::Machine, kKey, "SourcePath", value), SettingsResult::Ok);
    EXPECT_EQ(value, "/home/me/zm/");
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::Machine, kKey, "Other", value), SettingsResult::Ok);
    EXPECT_EQ(value, "system");
    EXPECT_NE(ReadFileBytes(platform::SystemSettingsFilePath()).find("/media/cdrom/"), std::string::npos)
        << "the system file is never written";
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, kKey, "SourcePath", value), SettingsResult::Missing);
}

TEST_F(SettingsTest, DamagedStoreIsReportedAndNeverOverwritten)
{
    const std::string damaged[] = {
        "\"SourcePath\"=\"before any key\"\n",
        "[Key]\nSourcePath=/no/quotes/\n",
        "[Key]\n\"SourcePath\"=\"unterminated\n",
        "[Key\n",
        "[Key]\n\"A\"=\"bad escape \\q\"\n",
    };
    std::string path = platform::SettingsFilePath(SettingsRoot::User);
    for (const std::string& text : damaged) {
        WriteFileBytes(path, text);
        std::string value;
        EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, "Key", "SourcePath", value), SettingsResult::Damaged)
            << text;
        EXPECT_EQ(platform::WriteSettingString(SettingsRoot::User, "Key", "SourcePath", "/x/"), SettingsResult::Damaged)
            << text;
        EXPECT_EQ(ReadFileBytes(path), text);
    }
}

TEST_F(SettingsTest, CommentsAndBlankLinesAreKeptOutOfTheWay)
{
    WriteFileBytes(platform::SettingsFilePath(SettingsRoot::User),
              "; a comment\n\n# another\r\n[Key]\r\n  \"A\" = \"1\"  \r\n");
    std::string value;
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, "Key", "A", value), SettingsResult::Ok);
    EXPECT_EQ(value, "1");
}

// A value directly under the root (the empty key) used to be written as a key "[]" that
// the next read took for a damaged store.
TEST_F(SettingsTest, ValuesUnderTheRootKeyRoundTrip)
{
    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::User, "", "Top", "root"), SettingsResult::Ok);
    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::User, "Key", "A", "1"), SettingsResult::Ok);
    std::string value;
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, "", "Top", value), SettingsResult::Ok);
    EXPECT_EQ(value, "root");
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, "Key", "A", value), SettingsResult::Ok);
}

TEST(UserFoldersTest, DataFolderFollowsXdgDataHome)
{
    SavedEnvironment environment{"HOME", "XDG_DATA_HOME"};
    setenv("XDG_DATA_HOME", "/tmp/zm-data-home", 1);
    EXPECT_EQ(platform::WritableDataFolder(), "/tmp/zm-data-home/zelbrin-math/");
    EXPECT_EQ(platform::RegistrationDataFolder(), "/tmp/zm-data-home/kestrane/");
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(platform::WritableDataFolder(), "/home/someone/.local/share/zelbrin-math/");
}

} // namespace
