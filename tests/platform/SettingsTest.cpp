/*
 * Checks the settings store, which is kept in text files: where they lie, how keys, names and
 * values are written and read back, and which calls are refused. Most tests point the environment
 * at a temporary folder, fill the store with WriteSettingString or a file written by hand, and
 * then compare what ReadSettingString gives and what bytes the file holds. The machine root is
 * read from two files, the system's and the user's own, with the user's on top. The data and
 * documents folders, also found through the environment, are checked at the end.
 */
#include "platform/Settings.h"
#include "platform/TextEncoding.h"
#include "platform/UserFolders.h"

#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::SettingsResult;
using platform::SettingsRoot;

// Backslashes part the levels of a key. In the file they stand single in a heading, but doubled
// inside a quoted name or value.
constexpr char kKey[] = "Software\\Quorvane\\Zelbrin Math\\1.0";

// Points both roots into a temporary folder for the test.
class SettingsTest : public TempFolderTest {
protected:
    SettingsTest() : TempFolderTest("zm-settings-") {}
    void SetUp() override
    {
        // The base class has to make dir before the paths below are built from it. If it fails,
        // SetUp ends here and the variables stay as they were.
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        // Neither config nor etc is made here, so the first write has to create the folders it
        // needs.
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("ZM_SYSTEM_SETTINGS_DIR", (dir / "etc").c_str(), 1);
    }

    // Members are built before SetUp runs, so this sees the variables before they are changed.
    SavedEnvironment environment{"XDG_CONFIG_HOME", "ZM_SYSTEM_SETTINGS_DIR"};
};

TEST_F(SettingsTest, FilesLieWhereTheEnvironmentSays)
{
    // Both roots have a file in the user's configuration folder. The system's file is a third one,
    // with its own variable.
    EXPECT_EQ(platform::SettingsFilePath(SettingsRoot::User), (dir / "config/zelbrin-math/user.settings").string());
    EXPECT_EQ(platform::SettingsFilePath(SettingsRoot::Machine),
              (dir / "config/zelbrin-math/machine.settings").string());
    EXPECT_EQ(platform::SystemSettingsFilePath(), (dir / "etc/machine.settings").string());
}

TEST_F(SettingsTest, MissingStoreReadsAsMissingValues)
{
    // Starts with text in it to show that a missing value also empties the caller's string.
    std::string value = "left";
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::Machine, kKey, "SourcePath", value), SettingsResult::Missing);
    EXPECT_EQ(value, "");
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, kKey, "SourcePath", value), SettingsResult::Missing);
}

TEST_F(SettingsTest, StringsRoundTripWithEscapesAndCase)
{
    // These values need escapes or a change of encoding, or are empty, which must read as Ok and
    // not as Missing. The length 15 in the third row is 3 + 1 + 3 + 1 + 1 + 5 + 1 bytes.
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
    // All values are written before the first is read, so each write has to keep those made before
    // it.
    for (const Case& c : cases)
        ASSERT_EQ(platform::WriteSettingString(SettingsRoot::User, kKey, c.name, c.value), SettingsResult::Ok) << c.name;
    for (const Case& c : cases) {
        std::string value;
        EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, kKey, c.name, value), SettingsResult::Ok) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
    std::string value;
    // Key and name are both given in another letter case than they were written in.
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, "SOFTWARE\\quorvane\\ZELBRIN MATH\\1.0", "sourcepath",
                                          value),
              SettingsResult::Ok);
    EXPECT_EQ(value, "/opt/zelbrin math/");
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, kKey, "ACCENTS", value), SettingsResult::Ok);
    // Key and name are Windows-1252 here: \xC9 and \xE9 are the capital and small e acute, and the
    // read below swaps them.
    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::User, "Software\\Caf\xE9", "\xC9t\xE9", "1"),
              SettingsResult::Ok);
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, "SOFTWARE\\CAF\xC9", "\xE9T\xC9", value),
              SettingsResult::Ok);  // letter case aside beyond ASCII too
    EXPECT_EQ(value, "1");
    std::string text = ReadFileBytes(platform::SettingsFilePath(SettingsRoot::User));
    // The heading keeps the letter case of the first write, and its first value follows on the
    // next line.
    EXPECT_NE(text.find("[Software\\Quorvane\\Zelbrin Math\\1.0]\n\"SourcePath\"=\"/opt/zelbrin math/\"\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("caf\xC3\xA9"), std::string::npos) << "stored as UTF-8";

    // A name in another letter case replaces the value instead of adding a second one.
    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::User, kKey, "sourcePATH", "/new/"), SettingsResult::Ok);
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, kKey, "SourcePath", value), SettingsResult::Ok);
    EXPECT_EQ(value, "/new/");
    EXPECT_EQ(platform::DeleteSetting(SettingsRoot::User, kKey, "SourcePath"), SettingsResult::Ok);
    // Missing the second time shows that the write as "sourcePATH" left no twin behind.
    EXPECT_EQ(platform::DeleteSetting(SettingsRoot::User, kKey, "SourcePath"), SettingsResult::Missing);
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, kKey, "SourcePath", value), SettingsResult::Missing);
}

TEST_F(SettingsTest, MachineRootIsTheSystemFileOverlaidByTheUsersFile)
{
    // Written by hand, because WriteSettingString on the machine root changes the user's file and
    // not this one.
    WriteFileBytes(platform::SystemSettingsFilePath(),
              std::string("[") + kKey + "]\n\"SourcePath\"=\"/media/cdrom/\"\n\"Other\"=\"system\"\n");
    std::string value;
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::Machine, kKey, "SourcePath", value), SettingsResult::Ok);
    EXPECT_EQ(value, "/media/cdrom/");

    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::Machine, kKey, "SourcePath", "/home/me/zm/"),
              SettingsResult::Ok);
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::Machine, kKey, "SourcePath", value), SettingsResult::Ok);
    EXPECT_EQ(value, "/home/me/zm/");
    // The overlay goes value by value: "SourcePath" now comes from the user's file, while "Other",
    // which that file lacks, still comes from the system's.
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::Machine, kKey, "Other", value), SettingsResult::Ok);
    EXPECT_EQ(value, "system");
    EXPECT_NE(ReadFileBytes(platform::SystemSettingsFilePath()).find("/media/cdrom/"), std::string::npos)
        << "the system file is never written";
    // What is stored under the machine root does not show through under the user root.
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, kKey, "SourcePath", value), SettingsResult::Missing);
}

TEST_F(SettingsTest, DamagedStoreIsReportedAndNeverOverwritten)
{
    // One kind of damage in each row: a value before any heading, missing quotes, a quote left
    // open, a bracket left open, and an unknown escape. The last two hold no "SourcePath" at all
    // and still count as damaged rather than missing, so one bad line spoils the whole file.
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
        // A write keeps the other values of the file, which it cannot do when the file does not
        // parse, so it has to stop before touching it.
        EXPECT_EQ(platform::WriteSettingString(SettingsRoot::User, "Key", "SourcePath", "/x/"), SettingsResult::Damaged)
            << text;
        EXPECT_EQ(ReadFileBytes(path), text);
        // rfind with position 0 matches only at the beginning, so the message must open with the
        // path and go on to the line.
        EXPECT_EQ(platform::SettingsProblem().rfind(path + ": line ", 0), 0u) << platform::SettingsProblem();
    }
}

// A settings file that was a FIFO held every reader and writer until killed: it was
// opened without a look at what it is. It is refused as not a plain file, at once.
TEST_F(SettingsTest, AFifoInPlaceOfTheFileIsRefusedWithoutWaiting)
{
    std::string path = platform::SettingsFilePath(SettingsRoot::User);
    // mkfifo makes no folders, and no setting has been written yet that would have made this one.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::string value;
    // Failed and not Damaged: there is no text to judge, as the FIFO is turned down for what it
    // is.
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, "Key", "SourcePath", value), SettingsResult::Failed);
    EXPECT_NE(platform::SettingsProblem().find("not a plain file"), std::string::npos) << platform::SettingsProblem();
    EXPECT_EQ(platform::WriteSettingString(SettingsRoot::User, "Key", "SourcePath", "/x/"), SettingsResult::Failed);
    // Renaming a finished file over the path would have put a plain file in place of the FIFO, so
    // a write has to look first too.
    EXPECT_TRUE(std::filesystem::is_fifo(path)) << "left as it was";
}

// A key holding a line break used to be written and left the whole file damaged for
// every later reader (the game lost its installation source).
TEST_F(SettingsTest, KeysTheFileCannotHoldAreRefused)
{
    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::Machine, kKey, "SourcePath", "/opt/zm/"), SettingsResult::Ok);
    const std::string path = platform::SettingsFilePath(SettingsRoot::Machine);
    const std::string before = ReadFileBytes(path);
    // The length 10 (3 + 1 + 6) keeps what follows the NUL, where a bare literal would end at
    // "Nul".
    const std::string keys[] = {"Two\nLines", std::string("Nul\0Inside", 10), "Tab\tKey", "Cr\r"};
    for (const std::string& key : keys) {
        EXPECT_EQ(platform::WriteSettingString(SettingsRoot::Machine, key, "Name", "v"), SettingsResult::Refused) << key;
        // None of these keys exists, yet the answer is Refused and not Missing: the key is checked
        // before it is looked up.
        EXPECT_EQ(platform::DeleteSetting(SettingsRoot::Machine, key, "Name"), SettingsResult::Refused) << key;
    }
    // Compared byte by byte, so a refused call may not even rewrite the file in another form.
    EXPECT_EQ(ReadFileBytes(path), before);
    // Names and values of any bytes are written escaped and read back the same.
    const std::string odd = std::string("line\nbreak \"quoted\" nul\0", 23);
    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::Machine, kKey, odd, odd), SettingsResult::Ok);
    std::string value;
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::Machine, kKey, odd, value), SettingsResult::Ok);
    EXPECT_EQ(value, odd);
    // The value stored earlier must still be readable beside the odd one.
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::Machine, kKey, "SourcePath", value), SettingsResult::Ok);
    EXPECT_EQ(value, "/opt/zm/");
}

// Writers killed between making their temporary file and renaming it used to leave it
// for good.
TEST_F(SettingsTest, WritesRemoveTemporaryFilesOfKilledWriters)
{
    const fs::path folder = fs::path(platform::SettingsFilePath(SettingsRoot::User)).parent_path();
    WriteFileBytes(folder / "user.settings.tmp4242", "half");
    WriteFileBytes(folder / "user.settings.tmp17", "half");
    // These two must survive. The first has no number after "tmp", and the second belongs to the
    // other root, which this write does not touch.
    WriteFileBytes(folder / "user.settings.tmpx", "not ours");
    WriteFileBytes(folder / "machine.settings.tmp17", "the other root's");
    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::User, kKey, "A", "1"), SettingsResult::Ok);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A folder is listed in no particular order, so the names are sorted before they are compared.
    // The lock file stays after the write and is expected.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"machine.settings.tmp17", "user.settings", "user.settings.lock",
                                               "user.settings.tmpx"}));
}

// A source path under a folder named in another script used to read back with "?" in
// place of its letters, and the game could not find its data.
TEST_F(SettingsTest, ValuesInAnyScriptReadBackUnchanged)
{
    const std::string folder = "/home/\xD0\xB4\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9/\xE6\x95\xB0/";
    // Each letter that Windows-1252 lacks becomes the byte 0x81 and six hexadecimal digits:
    // U+0434, the bytes D0 B4, turns into 0x81 and "000434". Callers pass and receive this form,
    // while the file holds the plain UTF-8.
    const std::string engineText = platform::Utf8ToCp1252Escaped(folder);
    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::Machine, kKey, "SourcePath", engineText), SettingsResult::Ok);
    EXPECT_NE(ReadFileBytes(platform::SettingsFilePath(SettingsRoot::Machine)).find(folder), std::string::npos)
        << "the file holds the folder's UTF-8 name";
    std::string value;
    ASSERT_EQ(platform::ReadSettingString(SettingsRoot::Machine, kKey, "SourcePath", value), SettingsResult::Ok);
    EXPECT_EQ(value, engineText);
    // Two keys in another script stay two keys.
    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::User, platform::Utf8ToCp1252Escaped("\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87"), "A", "1"),
              SettingsResult::Ok);
    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::User, platform::Utf8ToCp1252Escaped("\xD0\x9C\xD1\x8B\xD1\x88\xD1\x8C"), "A", "2"),
              SettingsResult::Ok);
    ASSERT_EQ(platform::ReadSettingString(SettingsRoot::User, platform::Utf8ToCp1252Escaped("\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87"), "A", value),
              SettingsResult::Ok);
    EXPECT_EQ(value, "1");
}

// Works on text alone and needs no folder, hence no fixture.
TEST(SettingsTextTest, NormalizedTextReadsBackTheSame)
{
    std::string once, twice;
    // The input differs from the stored form in several ways: blanks around the name and the
    // equals sign, \x41 for a plain A, a CR LF line end and a key without values. The result has
    // none of these, and the empty key is gone.
    ASSERT_TRUE(platform::NormalizeSettingsText("[K]\n \"a\" = \"\\x41\\\\\"\r\n[Empty]\n", once));
    EXPECT_EQ(once, "; Zelbrin Math settings\n\n[K]\n\"a\"=\"A\\\\\"\n");
    // The result begins with a comment line, which must not be doubled when the text goes through
    // again.
    ASSERT_TRUE(platform::NormalizeSettingsText(once, twice));
    EXPECT_EQ(once, twice);
    EXPECT_FALSE(platform::NormalizeSettingsText("[K\n", once));
}

TEST_F(SettingsTest, CommentsAndBlankLinesAreKeptOutOfTheWay)
{
    // Line ends are mixed on purpose, and blanks surround the name and the value. None of that may
    // end up in the value read.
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
    // This write has to read the file that already holds the root value and keep it, so a form
    // that cannot be read back would fail here.
    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::User, "Key", "A", "1"), SettingsResult::Ok);
    std::string value;
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, "", "Top", value), SettingsResult::Ok);
    EXPECT_EQ(value, "root");
    EXPECT_EQ(platform::ReadSettingString(SettingsRoot::User, "Key", "A", value), SettingsResult::Ok);
}

TEST(UserFoldersTest, DataFolderFollowsXdgDataHome)
{
    // This test has no fixture, so it saves the variables itself.
    SavedEnvironment environment{"HOME", "XDG_DATA_HOME"};
    setenv("XDG_DATA_HOME", "/tmp/zm-data-home", 1);
    EXPECT_EQ(platform::WritableDataFolder(), "/tmp/zm-data-home/zelbrin-math/");
    EXPECT_EQ(platform::RegistrationDataFolder(), "/tmp/zm-data-home/kestrane/");
    // A relative path counts as if the variable were not set, and the folder under HOME is used
    // instead.
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(platform::WritableDataFolder(), "/home/someone/.local/share/zelbrin-math/");
}

// The saved registration was proposed in whatever folder the program was started from.
TEST_F(SettingsTest, DocumentsFolderIsTheDesktopsOwn)
{
    // The fixture does not save HOME, so this test does.
    SavedEnvironment home{"HOME"};
    setenv("HOME", PathOf("home").c_str(), 1);
    std::filesystem::create_directories(dir / "home/Papiers");
    // The rows build on each other, as files and folders stay from one to the next. The first must
    // find no Documents folder, the second makes it, and the last two fall back to it because
    // "Gone" does not exist and "relative" is no full path.
    struct Case {
        const char* userDirs;  // nothing written when null
        const char* makeFolder;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, "home"},
        {nullptr, "home/Documents", "home/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Papiers\"\n", nullptr, "home/Papiers"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n", nullptr, "home/Documents"},
        {"XDG_DOCUMENTS_DIR=\"relative\"\n", nullptr, "home/Documents"},
    };
    for (const Case& c : cases) {
        // The file is looked for in XDG_CONFIG_HOME, which SetUp has set to dir/config.
        if (c.userDirs)
            WriteBytes("config/user-dirs.dirs", c.userDirs);
        if (c.makeFolder)
            std::filesystem::create_directories(dir / c.makeFolder);
        EXPECT_EQ(platform::DocumentsFolder(), PathOf(c.expected)) << (c.userDirs ? c.userDirs : "no user-dirs file");
    }
}

} // namespace
