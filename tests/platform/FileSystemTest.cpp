/*
 * Checks how Windows-style paths are mapped onto a case-sensitive Unix tree, and how file calls
 * report failure. NativePath is tested on real files, because it picks up the letter case found on
 * disk; the open, create and list calls are then given the same kind of path. Expected paths are
 * built from root, the test's own temporary folder.
 */
#include "platform/FileSystem.h"

#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace platform;

class FileSystemTest : public TempFolderTest {
protected:
    FileSystemTest() : TempFolderTest("zm-fs-") {}
    void SetUp() override
    {
        // A fatal failure returns only from the base SetUp, so without this wrapper the test would
        // go on with a folder that was not made.
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        root = dir.string();
    }
    // The path serves as the contents too, so a file's size is the length of its path.
    void Touch(const std::string& rest) const { WriteBytes(rest, rest); }

    std::string root;
};

TEST_F(FileSystemTest, ResolvesEachPartWithoutRegardToCase)
{
    Touch("Data/Sounds/Click.wav");
    struct Case {
        std::string given;
        std::string native;
    } cases[] = {
        {root + "\\data\\SOUNDS\\click.WAV", root + "/Data/Sounds/Click.wav"},
        {root + "/Data/Sounds/Click.wav", root + "/Data/Sounds/Click.wav"},
        {root + "\\DATA\\sounds\\", root + "/Data/Sounds/"},                 // trailing separator kept
        {root + "\\data\\New\\File.txt", root + "/Data/New/File.txt"},       // missing parts keep their letters
        {root + "\\data\\.\\sounds\\..\\Sounds", root + "/Data/./Sounds/../Sounds"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NativePath(c.given), c.native) << c.given;
}

TEST_F(FileSystemTest, SeveralCaseVariantsResolveDeterministically)
{
    Touch("dup.txt");
    Touch("DUP.txt");
    Touch("Dup.txt");
    EXPECT_EQ(NativePath(root + "\\Dup.txt"), root + "/Dup.txt");  // the exact name first
    // Capitals sort before small letters in bytes, so DUP.txt precedes Dup.txt and dup.txt.
    EXPECT_EQ(NativePath(root + "\\dUP.TXT"), root + "/DUP.txt");  // else the first in byte order
}

TEST_F(FileSystemTest, DriveLetterStandsForTheRoot)
{
    EXPECT_EQ(NativePath("C:\\"), "/");
    // Only the drive part goes; the absolute path after it stays.
    EXPECT_EQ(NativePath("c:" + root + "\\x"), root + "/x");
    EXPECT_EQ(NativePath("C:"), "/");
    EXPECT_EQ(NativePath("relative\\name"), "relative/name");
}

TEST_F(FileSystemTest, Windows1252NamesBecomeUtf8)
{
    Touch("\xC3\x9C" "ber.txt");  // "Über" in UTF-8
    // Byte FC is a small ü and the file has a capital one, so case is ignored beyond ASCII as
    // well.
    EXPECT_EQ(NativePath(root + "\\\xFC" "BER.TXT"), root + "/\xC3\x9C" "ber.txt");
    std::vector<FolderEntry> entries;
    ASSERT_EQ(ListFolder(root, entries), FileError::None);
    ASSERT_EQ(entries.size(), 1u);
    // Listing converts the other way, back to the single byte DC.
    EXPECT_EQ(entries[0].name, "\xDC" "ber.txt");
}

TEST_F(FileSystemTest, ErrorCategories)
{
    Touch("file.txt");
    NativeFile f;
    EXPECT_EQ(f.Open(root + "\\missing", FileAccess::Read), FileError::FileNotFound);
    // A missing last part is a missing file, but a missing folder before it, or a plain file used
    // as one, is a missing path.
    EXPECT_EQ(f.Open(root + "\\gone\\missing", FileAccess::Read), FileError::PathNotFound);
    EXPECT_EQ(f.Open(root + "\\file.txt\\x", FileAccess::Read), FileError::PathNotFound);
    EXPECT_EQ(f.Create(root + "\\FILE.TXT", FileAccess::Write), FileError::AlreadyExists);
    EXPECT_EQ(f.Open(root, FileAccess::Read), FileError::AccessDenied);
    // A single name may have at most 255 bytes on common Unix file systems.
    EXPECT_EQ(f.Open(root + "\\" + std::string(300, 'n'), FileAccess::Read), FileError::BadName);
    // The opens and the create above all failed, so there is nothing to close.
    EXPECT_EQ(f.Close(), FileError::InvalidHandle);
    std::vector<FolderEntry> none;
    EXPECT_EQ(ListFolder(root + "\\gone", none), FileError::PathNotFound);
    EXPECT_TRUE(none.empty());
}

TEST_F(FileSystemTest, MovedHandleStaysOpen)
{
    Touch("m.txt");
    NativeFile a;
    ASSERT_EQ(a.Open(root + "/m.txt", FileAccess::Read), FileError::None);
    NativeFile b(std::move(a));
    EXPECT_FALSE(a.IsOpen());
    EXPECT_TRUE(b.IsOpen());
    uint64_t size = 0;
    EXPECT_EQ(b.Size(&size), FileError::None);
    // Touch wrote the five letters of "m.txt", and reading that size shows the moved handle still
    // works.
    EXPECT_EQ(size, 5u);
}

} // namespace
