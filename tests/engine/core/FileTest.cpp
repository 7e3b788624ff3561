/*
 * Exercises File, the folder listings and TextLogFile on real files in a temporary folder. Paths
 * go in as the engine spells them, with backslashes and Windows-1252 bytes, while results are
 * checked through std::filesystem and raw bytes, so the path translation is covered along the way.
 * Failures are compared with exact error codes, often followed by a check that the data on disk
 * and the state of the File did not change. Output values are often preset to odd numbers, so that
 * a call which forgets to set them shows up.
 */
#include "engine/core/DateTime.h"
#include "engine/core/File.h"
#include "engine/core/LinkedList.h"
#include "engine/core/TextLogFile.h"

#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class FileTest : public TempFolderTest {
protected:
    FileTest() : TempFolderTest("zm-file-") {}

    // A path as the game writes it: the temporary folder, then parts joined by "\".
    std::string GamePath(const std::string& rest) const { return dir.string() + "\\" + rest; }
    // Takes forward slashes and the exact letter case, to look at the disk without going through
    // File.
    fs::path Native(const std::string& rest) const { return dir / rest; }
};

TEST_F(FileTest, ClassPath)
{
    File f("x");
    EXPECT_STREQ(f.ClassPath(), ":Obj::File:");
    EXPECT_TRUE(f.IsClass(File::kClassPath));
}

TEST_F(FileTest, CreateMakesMissingFoldersAndStaysOpen)
{
    File f(GamePath("Players\\Saves\\anna.dat").c_str());
    ASSERT_EQ(f.Create(File::kReadWrite, MakeTypeCode("TEXT"), MakeTypeCode("CWIE")), kNoError);
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ(f.Mode(), File::kReadWrite);
    EXPECT_TRUE(fs::is_directory(Native("Players/Saves")));
    uint32_t written = 0;
    EXPECT_EQ(f.Write("hello", 5, &written), kNoError);
    EXPECT_EQ(written, 5u);
    EXPECT_EQ(f.Close(), kNoError);
    // Mode 0 stands for a closed file; asking Open for mode 0 is refused, as OpenErrors shows.
    EXPECT_EQ(f.Mode(), 0);
    EXPECT_EQ(ReadBytes("Players/Saves/anna.dat"), "hello");
}

TEST_F(FileTest, CreateMakesAFolderEndedByTheLastSeparator)
{
    // The path names a folder, so no file can be made; every folder on it still is.
    File f(GamePath("Made\\Last\\").c_str());
    EXPECT_NE(f.Create(File::kWrite), kNoError);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_TRUE(fs::is_directory(Native("Made/Last")));
}

TEST_F(FileTest, CreateOverAnExistingFileFailsAndKeepsItsData)
{
    WriteBytes("keep.dat", "precious");
    File f(GamePath("keep.dat").c_str());
    // Create is for new files only and does not empty an old one; an existing file is written
    // through Open.
    EXPECT_EQ(f.Create(File::kWrite), kErrFileExists);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(ReadBytes("keep.dat"), "precious");

    File fresh(GamePath("fresh.dat").c_str());
    ASSERT_EQ(fresh.Create(File::kWrite), kNoError);
    EXPECT_EQ(fresh.Create(File::kWrite), kErrFileExists);  // already open
}

TEST_F(FileTest, OpenErrors)
{
    WriteBytes("there.dat", "x");
    fs::create_directories(Native("folder"));
    // The codes tell apart what is missing: only the file gives file not found, while a missing
    // folder, or a file standing in a folder's place, gives path not found. Mode 0 is refused
    // although the file exists.
    struct Case {
        std::string path;
        int32_t mode;
        ErrorCode expected;
    } cases[] = {
        {"missing.dat", File::kRead, kErrFileNotFound},
        {"nofolder\\missing.dat", File::kRead, kErrPathNotFound},
        {"there.dat\\inside.dat", File::kRead, kErrPathNotFound},  // a file used as a folder
        {"folder", File::kRead, kErrAccessDenied},
        {"folder", File::kWrite, kErrAccessDenied},
        {"there.dat", 0, kErrBadFileName},
        {"there.dat", 3, kNoError},
    };
    for (const Case& c : cases) {
        File f(GamePath(c.path).c_str());
        EXPECT_EQ(f.Open(c.mode), c.expected) << c.path;
        EXPECT_EQ(f.IsOpen(), c.expected == kNoError) << c.path;
    }
}

TEST_F(FileTest, OpenWhenOpenKeepsTheEarlierMode)
{
    WriteBytes("a.dat", "abc");
    File f(GamePath("a.dat").c_str());
    ASSERT_EQ(f.Open(File::kRead), kNoError);
    // Opening an open file reports success but does not widen its mode. A caller that needs to
    // write has to close the file first, since the kNoError here does not promise write access.
    EXPECT_EQ(f.Open(File::kReadWrite), kNoError);
    EXPECT_EQ(f.Mode(), File::kRead);
}

TEST_F(FileTest, ShortReadCountsWhatWasRead)
{
    WriteBytes("data.bin", std::string(160, 'z'));
    File f(GamePath("data.bin").c_str());
    ASSERT_EQ(f.Open(File::kRead), kNoError);
    ASSERT_EQ(f.Seek(100, File::kFromStart), kNoError);
    char buffer[100];
    uint32_t count = 999;
    // Of 160 bytes, 60 are left after position 100, so asking for 100 delivers 60 and still
    // returns an error. The count has to be looked at even when the call fails.
    EXPECT_EQ(f.Read(buffer, 100, &count), kErrShortTransfer);
    EXPECT_EQ(count, 60u);
    // At the end of the file even one byte is a short transfer, told apart by a count of 0.
    EXPECT_EQ(f.Read(buffer, 1, &count), kErrShortTransfer);
    EXPECT_EQ(count, 0u);
}

TEST_F(FileTest, ClosedFileOperations)
{
    File f(GamePath("none.dat").c_str());
    char buffer[4];
    uint32_t count = 7;
    EXPECT_EQ(f.Read(buffer, 4, &count), kErrNotOpen);
    // The count is set to 0 on failure too, so a caller who ignores the error does not use a stale
    // number.
    EXPECT_EQ(count, 0u);
    count = 7;
    EXPECT_EQ(f.Write(buffer, 4, &count), kErrNotOpen);
    EXPECT_EQ(count, 0u);
    uint32_t position = 0;
    EXPECT_EQ(f.Tell(&position), kErrNotOpen);
    EXPECT_EQ(f.Seek(0, File::kFromEnd), kErrNotOpen);
    EXPECT_EQ(f.Close(), kErrNotOpen);
}

TEST_F(FileTest, WritingAReadOnlyFileIsRefused)
{
    WriteBytes("ro.dat", "abc");
    File f(GamePath("ro.dat").c_str());
    ASSERT_EQ(f.Open(File::kRead), kNoError);
    // The mode chosen at Open guards more than the data: changing the size or the modification
    // time is refused as well.
    EXPECT_EQ(f.WriteByte('x'), kErrAccessDenied);
    EXPECT_EQ(f.SetSize(0), kErrAccessDenied);
    DateTime t{};
    EXPECT_EQ(f.SetModificationTime(t), kErrAccessDenied);
    EXPECT_EQ(ReadBytes("ro.dat"), "abc");
}

TEST_F(FileTest, SizeCallsLeaveAClosedFileClosed)
{
    WriteBytes("sized.dat", "0123456789");
    File f(GamePath("sized.dat").c_str());
    uint32_t size = 0;
    // On a closed file, GetSize and SetSize open it for the length of the call and close it again.
    // SetSize(4) cuts the ten bytes down to "0123".
    EXPECT_EQ(f.GetSize(&size), kNoError);
    EXPECT_EQ(size, 10u);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.SetSize(4), kNoError);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(ReadBytes("sized.dat"), "0123");

    File missing(GamePath("missing.dat").c_str());
    EXPECT_EQ(missing.GetSize(&size), kErrFileNotFound);
    // Setting a size must not create the file as a side effect, which the check on the disk
    // confirms.
    EXPECT_EQ(missing.SetSize(1), kErrFileNotFound);
    EXPECT_FALSE(fs::exists(Native("missing.dat")));
}

TEST_F(FileTest, SetSizeKeepsThePositionAndExtends)
{
    File f(GamePath("grow.dat").c_str());
    ASSERT_EQ(f.Create(File::kReadWrite), kNoError);
    ASSERT_EQ(f.WriteText("abcdef"), kNoError);
    ASSERT_EQ(f.Seek(2, File::kFromStart), kNoError);
    // Grows the file from 6 to 9 bytes while the position stays at 2, so a caller can resize in
    // the middle of its work without seeking back.
    EXPECT_EQ(f.SetSize(9), kNoError);
    uint32_t position = 0, size = 0;
    EXPECT_EQ(f.Tell(&position), kNoError);
    EXPECT_EQ(position, 2u);
    EXPECT_EQ(f.GetSize(&size), kNoError);
    EXPECT_EQ(size, 9u);
    EXPECT_TRUE(f.IsOpen());
}

TEST_F(FileTest, SeekOrigins)
{
    WriteBytes("seek.dat", "0123456789");
    File f(GamePath("seek.dat").c_str());
    ASSERT_EQ(f.Open(File::kRead), kNoError);
    // The rows share one open file and run in order, each starting from the position the last one
    // left: 4, then 4 + 2 = 6, then 10 - 3 = 7, then 5 from the start. The refused seek must leave
    // that 5 alone, so reordering the rows changes the expected numbers.
    struct Case {
        int32_t distance, origin;
        ErrorCode result;
        uint32_t position;
    } cases[] = {
        {4, File::kFromStart, kNoError, 4}, {2, File::kFromCurrent, kNoError, 6}, {-3, File::kFromEnd, kNoError, 7},
        {5, 77, kNoError, 5},                 // any other origin is the start
        {-1, File::kFromStart, kErrFileSystem, 5},  // before the start: refused, position kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.Seek(c.distance, c.origin), c.result) << c.distance << " from " << c.origin;
        uint32_t position = 0;
        EXPECT_EQ(f.Tell(&position), kNoError);
        EXPECT_EQ(position, c.position) << c.distance << " from " << c.origin;
    }
}

TEST_F(FileTest, MixedCaseAndBackslashPathsFindTheSameFile)
{
    WriteBytes("Players/Anna.dat", "anna");
    // Letter case and the kind of slash do not matter, and a doubled separator counts as one.
    const char* spellings[] = {"Players\\Anna.dat", "PLAYERS\\anna.DAT", "players/ANNA.dat", "Players\\\\Anna.dat"};
    for (const char* s : spellings) {
        File f(GamePath(s).c_str());
        EXPECT_TRUE(f.Exists()) << s;
        EXPECT_TRUE(FileExists(GamePath(s).c_str())) << s;
        ASSERT_EQ(f.Open(File::kRead), kNoError) << s;
        char text[4];
        EXPECT_EQ(f.Read(text, 4), kNoError) << s;
        // The buffer has no terminator, so the length is given explicitly.
        EXPECT_EQ(std::string(text, 4), "anna") << s;
    }
    // A new file in a folder spelled otherwise goes into the folder that is there.
    File added(GamePath("PLAYERS\\Bert.dat").c_str());
    ASSERT_EQ(added.Create(File::kWrite), kNoError);
    EXPECT_TRUE(fs::exists(Native("Players/Bert.dat")));
    EXPECT_FALSE(fs::exists(Native("PLAYERS")));
}

TEST_F(FileTest, NamesAreWindows1252InTheEngineAndUtf8OnDisk)
{
    // The byte E9 is an accented e in Windows-1252 and becomes the two bytes C3 A9 in UTF-8. The
    // lookup with C9, its capital form, shows that letter case is ignored beyond ASCII too.
    File f(GamePath("caf\xE9.txt").c_str());
    ASSERT_EQ(f.Create(File::kWrite), kNoError);
    f.Close();
    EXPECT_TRUE(fs::exists(Native("caf\xC3\xA9.txt")));
    EXPECT_TRUE(FileExists(GamePath("CAF\xC9.TXT").c_str()));
}

TEST_F(FileTest, RenameNeverReplacesAnotherFile)
{
    WriteBytes("old.dat", "old");
    WriteBytes("other.dat", "other");
    File f(GamePath("old.dat").c_str());
    // The target differs from other.dat only in letter case, and that is enough to count as an
    // existing file.
    EXPECT_EQ(f.Rename(GamePath("OTHER.dat").c_str()), kErrFileExists);
    EXPECT_EQ(ReadBytes("other.dat"), "other");
    EXPECT_EQ(ReadBytes("old.dat"), "old");
    EXPECT_STREQ(f.Path().CStr(), GamePath("old.dat").c_str());

    // Unlike Create, Rename does not make missing folders. After a failure the File keeps its old
    // path, so it still names the file on disk; the path changes only once the rename has worked.
    EXPECT_EQ(f.Rename(GamePath("nofolder\\new.dat").c_str()), kErrPathNotFound);
    EXPECT_STREQ(f.Path().CStr(), GamePath("old.dat").c_str());

    ASSERT_EQ(f.Rename(GamePath("new.dat").c_str()), kNoError);
    EXPECT_STREQ(f.Path().CStr(), GamePath("new.dat").c_str());
    EXPECT_EQ(ReadBytes("new.dat"), "old");
    EXPECT_FALSE(fs::exists(Native("old.dat")));

    // A change of letter case alone renames the file itself.
    ASSERT_EQ(f.Rename(GamePath("NEW.dat").c_str()), kNoError);
    EXPECT_TRUE(fs::exists(Native("NEW.dat")));
    EXPECT_FALSE(fs::exists(Native("new.dat")));

    File missing(GamePath("missing.dat").c_str());
    EXPECT_EQ(missing.Rename(GamePath("x.dat").c_str()), kErrFileNotFound);
}

TEST_F(FileTest, DeleteClosesFirst)
{
    File f(GamePath("gone.dat").c_str());
    ASSERT_EQ(f.Create(File::kWrite), kNoError);
    // Works on an open file by closing it first. A second call finds nothing to delete and says
    // so.
    EXPECT_EQ(f.Delete(), kNoError);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(fs::exists(Native("gone.dat")));
    EXPECT_EQ(f.Delete(), kErrFileNotFound);
    fs::create_directories(Native("adir"));
    File folder(GamePath("adir").c_str());
    // Delete is for files: a folder is refused, even an empty one, and stays on disk.
    EXPECT_EQ(folder.Delete(), kErrAccessDenied);
    EXPECT_TRUE(fs::is_directory(Native("adir")));
}

TEST_F(FileTest, WritersHaveTheFileAlone)
{
    WriteBytes("shared.dat", "s");
    File reader1(GamePath("shared.dat").c_str()), reader2(GamePath("SHARED.dat").c_str());
    File writer(GamePath("shared.dat").c_str());
    ASSERT_EQ(reader1.Open(File::kRead), kNoError);
    // Readers may share the file, but a writer is refused while they have it open, and gets in
    // once both are closed.
    EXPECT_EQ(reader2.Open(File::kRead), kNoError);
    EXPECT_EQ(writer.Open(File::kWrite), kErrFileSystem);
    reader1.Close();
    reader2.Close();
    ASSERT_EQ(writer.Open(File::kReadWrite), kNoError);
    EXPECT_EQ(reader1.Open(File::kRead), kErrFileSystem);
    uint32_t size = 0;
    // GetSize on a closed File has to open it for itself, so another File's writer blocks it too.
    // A size query can therefore fail on a file that exists.
    EXPECT_EQ(reader1.GetSize(&size), kErrFileSystem);
}

TEST_F(FileTest, ModificationTimeInUtc)
{
    WriteBytes("t.dat", "t");
    File f(GamePath("t.dat").c_str());
    DateTime when{};
    when.year = 1999;
    when.month = 12;
    when.day = 31;
    when.hour = 23;
    when.minute = 59;
    when.second = 58;
    // Sets the time on a closed file, which is closed again afterwards, as with the size calls.
    ASSERT_EQ(f.SetModificationTime(when), kNoError);
    EXPECT_FALSE(f.IsOpen());
    DateTime back{};
    ASSERT_EQ(f.GetModificationTime(back), kNoError);
    EXPECT_EQ(back.year, 1999);
    EXPECT_EQ(back.month, 12);
    EXPECT_EQ(back.day, 31);
    EXPECT_EQ(back.hour, 23);
    EXPECT_EQ(back.minute, 59);
    EXPECT_EQ(back.second, 58);
    // The day of the week was not set in the value written; it comes back worked out from the
    // date.
    EXPECT_EQ(back.dayOfWeek, 5);  // a Friday
    DateTime created{};
    EXPECT_EQ(f.GetCreationTime(created), kNoError);
    // The test cannot choose the creation time, so only a lower bound is checked.
    EXPECT_GE(created.year, 1999);
    EXPECT_FALSE(f.IsOpen());
}

TEST_F(FileTest, LeafAndFullPaths)
{
    // The leaf is what follows the last backslash, slash or colon. A path that ends in a separator
    // has an empty leaf, which is not an error.
    struct Case {
        const char* path;
        const char* leaf;
    } cases[] = {
        {"C:name.dat", "name.dat"},
        {"a\\b\\c.dat", "c.dat"},
        {"a/b.dat", "b.dat"},
        {"plain", "plain"},
        {"folder\\", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        String leaf;
        EXPECT_EQ(File(c.path).GetLeafName(leaf), kNoError);
        EXPECT_STREQ(leaf.CStr(), c.leaf) << c.path;
    }
    String full;
    // A relative path is joined to the current folder with a backslash, while one that begins with
    // a separator comes back unchanged.
    EXPECT_EQ(File("Movies\\intro.mov").GetFullPath(full), kNoError);
    std::string cwd = fs::current_path().string();
    EXPECT_EQ(std::string(full.CStr()), cwd + "\\Movies\\intro.mov");
    EXPECT_EQ(File("\\abs\\x.mov").GetFullPath(full), kNoError);
    EXPECT_STREQ(full.CStr(), "\\abs\\x.mov");
    String path;
    EXPECT_EQ(File("p\\q").GetPath(path), kNoError);
    EXPECT_STREQ(path.CStr(), "p\\q");
}

// Collects the leaf names in list order, so one comparison checks both the contents and the
// sorting. Each item must be a File, which holds for folder listings as well.
std::vector<std::string> Leaves(LinkedList& list)
{
    std::vector<std::string> names;
    for (Iterator it(list); it.More(); it.Next()) {
        String leaf;
        it.ItemAs<File>()->GetLeafName(leaf);
        names.emplace_back(leaf.CStr());
    }
    return names;
}

TEST_F(FileTest, ListingOrderAndExtensionFilter)
{
    for (const char* name : {"b.dat", "AB.dat", "ab.dat", "c.DAT", "A.dat", "a.txt", ".hidden.dat", "Zeta.dat"})
        WriteBytes(name, "x");
    fs::create_directories(Native("sub.dat"));
    fs::create_directories(Native("Zed"));
    fs::create_directories(Native(".cache"));
    std::string folder = dir.string() + "\\";

    LinkedList files(true);
    int32_t count = -1;
    // Of the eight files, a.txt has another extension and .hidden.dat begins with a dot, which
    // leaves 6. The extension matches in either letter case, so c.DAT counts, and the folder
    // sub.dat is left out despite its name.
    ASSERT_EQ(ListFiles(folder.c_str(), files, MakeTypeCode(".dat"), &count), kNoError);
    EXPECT_EQ(count, 6);
    // Case ignored; "AB" and "ab" compare equal and keep the order they were found in.
    EXPECT_EQ(Leaves(files), (std::vector<std::string>{"A.dat", "AB.dat", "ab.dat", "b.dat", "c.DAT", "Zeta.dat"}));
    EXPECT_STREQ(files.Head()->Item()->ClassPath(), File::kClassPath);
    String first;
    static_cast<File*>(files.Head()->Item())->GetPath(first);
    // Listed paths are the folder text as it was passed in, followed by the leaf name.
    EXPECT_EQ(std::string(first.CStr()), folder + "A.dat");

    LinkedList all(true);
    // A type of 0 turns the filter off: a.txt joins and makes 7, but the dot file stays out.
    ASSERT_EQ(ListFiles(folder.c_str(), all, 0, &count), kNoError);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(Leaves(all),
              (std::vector<std::string>{"A.dat", "a.txt", "AB.dat", "ab.dat", "b.dat", "c.DAT", "Zeta.dat"}));

    LinkedList folders(true);
    ASSERT_EQ(ListFolders(folder.c_str(), folders, &count), kNoError);
    // Folders that begin with a dot are listed, unlike such files.
    EXPECT_EQ(Leaves(folders), (std::vector<std::string>{".cache", "sub.dat", "Zed"}));
}

TEST_F(FileTest, ListingAMissingFolder)
{
    std::string folder = dir.string() + "\\nowhere\\";
    std::string cwd = fs::current_path().string();
    LinkedList list(true);
    int32_t count = -1;
    // The two listings report the same missing folder with different codes, so callers cannot
    // share one comparison. Both reset the count to 0 and leave the current folder as it was.
    EXPECT_EQ(ListFiles(folder.c_str(), list, 0, &count), kErrPathNotFound);
    EXPECT_EQ(count, 0);
    count = -1;
    EXPECT_EQ(ListFolders(folder.c_str(), list, &count), kErrCannotEnterFolder);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(fs::current_path().string(), cwd);
}

TEST_F(FileTest, ListingTheCurrentFolder)
{
    WriteBytes("here.dat", "x");
    fs::path old = fs::current_path();
    // This changes the folder for the whole process. It is put back before the ASSERT below, which
    // would otherwise leave the test early with later tests running in the wrong place.
    fs::current_path(dir);
    LinkedList list(true);
    int32_t count = 0;
    EXPECT_EQ(ListFiles("", list, MakeTypeCode(".dat"), &count), kNoError);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ListFiles(nullptr, list, MakeTypeCode(".dat"), &count), kNoError);
    fs::current_path(old);
    // An empty and a null folder both mean the current one. The second call adds to the list
    // without clearing it, so the one file appears twice, and its path has no folder in front.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_STREQ(static_cast<File*>(list.Head()->Item())->Path().CStr(), "here.dat");
}

TEST_F(FileTest, LogFileAppends)
{
    WriteBytes("log.txt", "abc");
    {
        // The block ends the log's life before the file is read back. Writing starts after the
        // existing "abc"; WriteLine adds a newline and Write does not.
        TextLogFile log(GamePath("log.txt").c_str());
        ASSERT_TRUE(log.IsOpen());
        log.WriteLine("value %d", 5);
        log.Write("%s", "tail");
    }
    EXPECT_EQ(ReadBytes("log.txt"), "abcvalue 5\ntail");

    {
        // The folder "new" does not exist yet and is made when the log opens.
        TextLogFile log(GamePath("new\\log.txt").c_str());
        log.WriteLineTraced("%s", std::string(3000, 'x').c_str());  // longer than any fixed buffer
        log.WriteTraced("end");
    }
    EXPECT_EQ(ReadBytes("new/log.txt"), std::string(3000, 'x') + "\nend");

    fs::create_directories(Native("afolder"));
    TextLogFile closed(GamePath("afolder").c_str());
    EXPECT_FALSE(closed.IsOpen());
    // The log could not open because its path is a folder. Writing to it must simply return, so
    // callers need not check IsOpen before each line.
    closed.WriteLine("ignored");
}

} // namespace
