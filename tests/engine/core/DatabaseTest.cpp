#include "ArchiveFixture.h"

#include "engine/core/DBRecord.h"
#include "engine/core/Database.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class DatabaseTest : public ArchiveFolderTest {
protected:
    // The names in the test's folder, sorted.
    std::vector<std::string> FileNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

const TypeCode kUser = MakeTypeCode("USER");
const TypeCode kShip = MakeTypeCode("SHIP");

std::string Pattern(size_t size, int seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return bytes;
}

std::string GoldenFile()
{
    return std::string("USER\0\0\x01\x50", 8) + Pattern(336, 1) + std::string("SHIP\0\0\0\x1c", 8) + Pattern(28, 2);
}

TEST_F(DatabaseTest, ClassPaths)
{
    SimpleDatabase db("x.sdb");
    EXPECT_STREQ(db.ClassPath(), ":Obj::Database::SimpleDatabase:");
    EXPECT_FALSE(db.IsClass(Database::kClassPath));
    DBRecord record;
    EXPECT_STREQ(record.ClassPath(), ":Obj::DBRecord:");
}

TEST_F(DatabaseTest, GoldenFileWrittenAndReadBack)
{
    {
        SimpleDatabase db(PathOf("Anna.dat").c_str());
        std::string user = Pattern(336, 1), ship = Pattern(28, 2);
        ASSERT_EQ(db.SetRecord(kUser, user.data(), 336), kNoError);
        ASSERT_EQ(db.SetRecord(kShip, ship.data(), 28), kNoError);
        ASSERT_EQ(db.Save(false), kNoError);
    }
    EXPECT_EQ(ReadBytes("Anna.dat"), GoldenFile());
    EXPECT_EQ(FileNames(), std::vector<std::string>{"Anna.dat"});

    SimpleDatabase db(PathOf("Anna.dat").c_str());
    ASSERT_EQ(db.Load(), kNoError);
    EXPECT_EQ(db.Count(), 2);
    std::string user(336, '\0');
    ASSERT_EQ(db.GetRecordData(kUser, user.data(), 336), kNoError);
    EXPECT_EQ(user, Pattern(336, 1));
    uint32_t length = 0;
    ASSERT_EQ(db.GetRecordLength(kShip, length), kNoError);
    EXPECT_EQ(length, 28u);
    ASSERT_EQ(db.Save(false), kNoError);
    EXPECT_EQ(ReadBytes("Anna.dat"), GoldenFile());
}

// A record length read from the file used to be trusted: a huge one overflowed the
// size sum and the read wrote past its block. Records are taken out of the file's
// bytes, so without the length check each case here reads past them (seen under ASan)
// or keeps a record it should not.
TEST_F(DatabaseTest, CutShortOrOverlongRecordKeepsTheRecordsBefore)
{
    const std::string first = std::string("AAAA\0\0\0\x04", 8) + "data";
    struct Case {
        const char* what;
        std::string tail;
    } cases[] = {
        {"header cut", std::string("BBB", 3)},
        {"data cut", std::string("BBBB\0\0\0\x1c", 8) + "only ten b"},
        {"huge length", std::string("BBBB\xff\xff\xff\xf0", 8) + "xyz"},
        {"length just past the end", std::string("BBBB\0\0\0\x04", 8) + "abc"},
    };
    for (const Case& c : cases) {
        WriteBytes("cut.sdb", first + c.tail);
        SimpleDatabase db(PathOf("cut.sdb").c_str());
        EXPECT_EQ(db.Load(), kErrShortTransfer) << c.what;
        EXPECT_EQ(db.Count(), 1) << c.what;
        char data[4];
        EXPECT_EQ(db.GetRecordData(MakeTypeCode("AAAA"), data, 4), kNoError) << c.what;
        EXPECT_FALSE(db.HasRecord(MakeTypeCode("BBBB"))) << c.what;
    }
}

TEST_F(DatabaseTest, EmptyAndMissingFiles)
{
    WriteBytes("empty.sdb", "");
    SimpleDatabase empty(PathOf("empty.sdb").c_str());
    EXPECT_EQ(empty.Load(), kNoError);
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_TRUE(empty.FileExists());
    SimpleDatabase missing(PathOf("missing.sdb").c_str());
    EXPECT_EQ(missing.Load(), kErrFileNotFound);
    EXPECT_FALSE(missing.FileExists());
}

TEST_F(DatabaseTest, ZeroLengthRecord)
{
    {
        SimpleDatabase db(PathOf("z.sdb").c_str());
        ASSERT_EQ(db.SetRecord(MakeTypeCode("NONE"), nullptr, 0), kNoError);
        ASSERT_EQ(db.Save(false), kNoError);
    }
    EXPECT_EQ(ReadBytes("z.sdb"), std::string("NONE\0\0\0\0", 8));
    SimpleDatabase db(PathOf("z.sdb").c_str());
    ASSERT_EQ(db.Load(), kNoError);
    DBRecord* record = nullptr;
    ASSERT_EQ(db.FindRecord(MakeTypeCode("NONE"), record), kNoError);
    EXPECT_EQ(record->GetLength(), 0u);
    EXPECT_EQ(record->GetData(), nullptr);
    char buffer[1];
    EXPECT_EQ(db.GetRecordData(MakeTypeCode("NONE"), buffer, 1), kErrRecordNoData);
}

TEST_F(DatabaseTest, GetRecordDataShortAndLong)
{
    SimpleDatabase db("unused.sdb");
    ASSERT_EQ(db.SetRecord(MakeTypeCode("EGHT"), "01234567", 8), kNoError);
    ASSERT_EQ(db.SetRecord(MakeTypeCode("TEN "), "0123456789", 10), kNoError);
    struct Case {
        const char* id;
        uint32_t wanted;
        ErrorCode result;
        const char* copied;
    } cases[] = {
        {"EGHT", 10, kErrRecordTooShort, "01234567##"},
        {"TEN ", 8, kNoError, "01234567##"},
        {"TEN ", 10, kNoError, "0123456789"},
        {"NONE", 4, kErrNoSuchRecord, "##########"},
    };
    for (const Case& c : cases) {
        char buffer[10];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(db.GetRecordData(ReadTypeCode(reinterpret_cast<const uint8_t*>(c.id)), buffer, c.wanted), c.result)
            << c.id << c.wanted;
        EXPECT_EQ(std::string(buffer, 10), c.copied) << c.id << c.wanted;
    }
    uint32_t length = 5;
    EXPECT_EQ(db.GetRecordLength(MakeTypeCode("NONE"), length), kErrNoSuchRecord);
    EXPECT_EQ(length, 0u);
}

TEST_F(DatabaseTest, DuplicateIdsFindDeleteAndChangeFlags)
{
    SimpleDatabase db("unused.sdb");
    for (const char* data : {"one", "two", "six"}) {
        auto record = std::make_unique<DBRecord>(MakeTypeCode(data[0] == 's' ? "OTHR" : "DUPL"));
        ASSERT_EQ(record->SetData(data, 3), kNoError);
        EXPECT_TRUE(record->IsChanged());
        ASSERT_EQ(db.AddRecord(std::move(record)), kNoError);
    }
    DBRecord* found = nullptr;
    ASSERT_EQ(db.FindRecordNth(1, MakeTypeCode("DUPL"), found), kNoError);
    EXPECT_EQ(std::memcmp(found->GetData(), "two", 3), 0);
    EXPECT_EQ(db.FindRecordNth(2, MakeTypeCode("DUPL"), found), kErrNoSuchRecord);
    EXPECT_EQ(found, nullptr);
    ASSERT_EQ(db.SetRecord(MakeTypeCode("DUPL"), "ONE!", 4), kNoError);
    ASSERT_EQ(db.FindRecord(MakeTypeCode("DUPL"), found), kNoError);
    EXPECT_EQ(found->GetLength(), 4u) << "the first record with the id is replaced";
    EXPECT_EQ(db.Count(), 3);
    ASSERT_EQ(db.DeleteRecord(MakeTypeCode("DUPL")), kNoError);
    ASSERT_EQ(db.FindRecord(MakeTypeCode("DUPL"), found), kNoError);
    EXPECT_EQ(std::memcmp(found->GetData(), "two", 3), 0);
    EXPECT_EQ(db.DeleteRecord(MakeTypeCode("MISS")), kErrNoSuchRecord);
    found->SetId(MakeTypeCode("NEW "));
    EXPECT_TRUE(db.HasRecord(MakeTypeCode("NEW ")));
    db.DeleteAll();
    EXPECT_EQ(db.Count(), 0);
}

TEST_F(DatabaseTest, OnlyIfChangedRightAfterALoadWrites)
{
    WriteBytes("o.sdb", GoldenFile());
    SimpleDatabase db(PathOf("o.sdb").c_str());
    ASSERT_EQ(db.Load(), kNoError);
    EXPECT_TRUE(db.IsChanged()) << "loading marks the database changed";
    std::filesystem::remove(dir / "o.sdb");
    ASSERT_EQ(db.Save(true), kNoError);
    EXPECT_EQ(ReadBytes("o.sdb"), GoldenFile());
    EXPECT_FALSE(db.IsChanged());

    for (LLObj* node = db.Records().Head(); node; node = node->Next())
        static_cast<DBRecord*>(node->Item())->ClearChanged();
    std::filesystem::remove(dir / "o.sdb");
    ASSERT_EQ(db.Save(true), kNoError);
    EXPECT_FALSE(std::filesystem::exists(dir / "o.sdb")) << "nothing changed: nothing written";
    DBRecord* record = nullptr;
    ASSERT_EQ(db.FindRecord(kShip, record), kNoError);
    ASSERT_EQ(record->SetData("new", 3), kNoError);
    ASSERT_EQ(db.Save(true), kNoError);
    EXPECT_TRUE(std::filesystem::exists(dir / "o.sdb")) << "a changed record is written";
}

// A database whose last step of saving fails, as a rename refused by the system would.
class RenameFailingDatabase : public SimpleDatabase {
public:
    using SimpleDatabase::SimpleDatabase;

protected:
    ErrorCode ReplaceWithTemp(const String&) override { return kErrAccessDenied; }
};

// Saving used to delete the old file before renaming the new one: a failing rename
// lost the player's progress.
TEST_F(DatabaseTest, FailedRenameLeavesTheOldFileComplete)
{
    WriteBytes("Options.sdb", GoldenFile());
    RenameFailingDatabase db(PathOf("Options.sdb").c_str());
    ASSERT_EQ(db.Load(), kNoError);
    ASSERT_EQ(db.SetRecord(kUser, "short", 5), kNoError);
    EXPECT_EQ(db.Save(false), kErrAccessDenied);
    EXPECT_EQ(ReadBytes("Options.sdb"), GoldenFile());
    EXPECT_TRUE(db.IsChanged());
    EXPECT_EQ(FileNames(), std::vector<std::string>{"Options.sdb"}) << "the temporary file is removed";

    SimpleDatabase real(PathOf("Options.sdb").c_str());
    ASSERT_EQ(real.Load(), kNoError);
    ASSERT_EQ(real.SetRecord(kUser, "short", 5), kNoError);
    ASSERT_EQ(real.Save(false), kNoError);
    EXPECT_EQ(ReadBytes("Options.sdb").substr(0, 13), std::string("USER\0\0\0\x05short", 13));
}

// A database that notes, at the last step of each save, the temporary file's name
// and whether the old file was still there, complete.
class WatchedDatabase : public SimpleDatabase {
public:
    using SimpleDatabase::SimpleDatabase;
    std::string tempName;
    std::string oldFileAtReplace;

protected:
    ErrorCode ReplaceWithTemp(const String& temp) override
    {
        tempName = temp.CStr();
        oldFileAtReplace = ReadFileBytes(FileName().CStr());
        return SimpleDatabase::ReplaceWithTemp(temp);
    }
};

// Temporary names used to be made from the file's name: "save1.sdb" and "save1.dat"
// shared one, "x.tmp" was its own (the old file was deleted before the new one was
// written) and a short name put it in the current folder, often on another disk.
TEST_F(DatabaseTest, EverySaveWritesItsOwnTemporaryFileBesideTheFile)
{
    const char* names[] = {"save1.sdb", "save1.dat", "x.tmp", "x", "abcd", "Players/a.dat"};
    std::vector<std::string> temps;
    for (const char* name : names) {
        WriteBytes(name, GoldenFile());
        WatchedDatabase db(PathOf(name).c_str());
        ASSERT_EQ(db.Load(), kNoError) << name;
        ASSERT_EQ(db.SetRecord(kShip, name, static_cast<uint32_t>(std::strlen(name))), kNoError);
        ASSERT_EQ(db.Save(false), kNoError) << name;
        EXPECT_EQ(std::filesystem::path(db.tempName).parent_path(), std::filesystem::path(PathOf(name)).parent_path())
            << name;
        EXPECT_EQ(db.oldFileAtReplace, GoldenFile()) << name << ": the old file stays until the new one is complete";
        temps.push_back(db.tempName);
    }
    std::sort(temps.begin(), temps.end());
    EXPECT_EQ(std::unique(temps.begin(), temps.end()), temps.end()) << "no two saves share a temporary file";
    for (const char* name : names) {
        SimpleDatabase db(PathOf(name).c_str());
        ASSERT_EQ(db.Load(), kNoError) << name;
        std::string ship(std::strlen(name), '\0');
        EXPECT_EQ(db.GetRecordData(kShip, ship.data(), static_cast<uint32_t>(ship.size())), kNoError) << name;
        EXPECT_EQ(ship, name);
        EXPECT_EQ(db.Count(), 2) << name;
    }
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"Players", "abcd", "save1.dat", "save1.sdb", "x", "x.tmp"}));
}

// Killed saves used to leave their temporary files for good; then every one was
// deleted at once, a live writer's fresh one too, failing that writer's save. Only
// those of the pattern older than a minute are left by killed saves.
TEST_F(DatabaseTest, SaveRemovesTemporaryFilesOfKilledSavesOnly)
{
    WriteBytes("Options.sdb.tmp.k1lled", "half a file");
    WriteBytes("Options.sdb.tmp.fr3sh0", "another writer's, still at work");
    WriteBytes("Options.sdb.tmp.kept", "not a temporary name of ours");
    WriteBytes("Other.sdb.tmp.k1lled", "another file's");
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
    for (const char* name : {"Options.sdb.tmp.k1lled", "Options.sdb.tmp.kept", "Other.sdb.tmp.k1lled"})
        std::filesystem::last_write_time(PathOf(name), old);
    SimpleDatabase db(PathOf("Options.sdb").c_str());
    ASSERT_EQ(db.SetRecord(kUser, "u", 1), kNoError);
    ASSERT_EQ(db.Save(false), kNoError);
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"Options.sdb", "Options.sdb.tmp.fr3sh0", "Options.sdb.tmp.kept",
                                                     "Other.sdb.tmp.k1lled"}));
}

// A database that notes whether the lock was held when its temporary file was named.
class LockWatchingDatabase : public SimpleDatabase {
public:
    using SimpleDatabase::SimpleDatabase;
    mutable std::vector<bool> lockedAtTemp;
    void MakeTempName(const String& fileName, String& out) const override
    {
        lockedAtTemp.push_back(IsLocked());
        SimpleDatabase::MakeTempName(fileName, out);
    }
};

// The temporary file used to be made before the lock was taken, so another writer's
// clean-up could delete it in between.
TEST_F(DatabaseTest, TheTemporaryFileIsMadeUnderTheLock)
{
    LockWatchingDatabase db(PathOf("fresh/Options.sdb").c_str());
    ASSERT_EQ(db.SetRecord(kUser, "u", 1), kNoError);
    ASSERT_EQ(db.Save(false), kNoError) << "the missing folder is made first";
    ASSERT_FALSE(db.lockedAtTemp.empty());
    for (bool locked : db.lockedAtTemp)
        EXPECT_TRUE(locked);
    EXPECT_FALSE(db.IsLocked());
}

// A save used to write the new file with the umask's access: a child's 0600 file came
// back 0644 from a tool that saved it.
TEST_F(DatabaseTest, ASaveKeepsTheFilesAccess)
{
    namespace fs = std::filesystem;
    for (fs::perms perms : {fs::perms::owner_read | fs::perms::owner_write,
                            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
        WriteBytes("kept.sdb", GoldenFile());
        fs::permissions(PathOf("kept.sdb"), perms);
        SimpleDatabase db(PathOf("kept.sdb").c_str());
        ASSERT_EQ(db.Load(), kNoError);
        ASSERT_EQ(db.SetRecord(kUser, "u", 1), kNoError);
        ASSERT_EQ(db.Save(false), kNoError);
        EXPECT_EQ(fs::status(PathOf("kept.sdb")).permissions() & fs::perms::all, perms);
    }
}

// A 32 MB file of zeros was read whole (and its records made) before anything could
// tell it was no record file of the game's.
TEST_F(DatabaseTest, AFileOverTheSizeLimitIsRefusedUnread)
{
    const std::string record = std::string("AAAA\0\0\0\x04", 8) + "data";
    WriteBytes("limit.sdb", record);
    SimpleDatabase fits(PathOf("limit.sdb").c_str());
    fits.SetSizeLimit(static_cast<uint32_t>(record.size()));
    EXPECT_EQ(fits.Load(), kNoError);
    WriteBytes("limit.sdb", record + std::string(1, '\0'));
    SimpleDatabase over(PathOf("limit.sdb").c_str());
    over.SetSizeLimit(static_cast<uint32_t>(record.size()));
    EXPECT_EQ(over.Load(), kErrBadFormat);
    EXPECT_EQ(over.Count(), 0);
}

// A file that did not load is moved to the first free "<file><suffix>N".
TEST_F(DatabaseTest, KeepFileBesideTakesTheFirstFreeName)
{
    WriteBytes("Options.sdb", "one");
    WriteBytes("Options.sdb.damaged", "older");
    String keptAs;
    ASSERT_EQ(KeepFileBeside(String(PathOf("Options.sdb").c_str()), ".damaged", keptAs), kNoError);
    EXPECT_EQ(std::string(keptAs.CStr()), PathOf("Options.sdb.damaged2"));
    EXPECT_EQ(ReadBytes("Options.sdb.damaged2"), "one");
    EXPECT_EQ(KeepFileBeside(String(PathOf("Options.sdb").c_str()), ".damaged", keptAs), kNoError);
    EXPECT_TRUE(keptAs.IsEmpty()) << "nothing there, nothing kept";
    EXPECT_STREQ(KeptSuffixFor(kErrAccessDenied), ".unreadable");
    EXPECT_STREQ(KeptSuffixFor(kErrShortTransfer), ".damaged");
}

TEST_F(DatabaseTest, LockKeepsOtherWritersOut)
{
    SimpleDatabase db(PathOf("Options.sdb").c_str());
    ASSERT_EQ(db.Lock(), kNoError);
    EXPECT_TRUE(db.IsLocked());
    platform::WriterLock other;
    EXPECT_EQ(other.Acquire(PathOf("Options.sdb"), 0), platform::FileError::SharingViolation);
    ASSERT_EQ(db.SetRecord(kUser, "u", 1), kNoError);
    ASSERT_EQ(db.Save(false), kNoError) << "a save under the caller's lock";
    EXPECT_TRUE(db.IsLocked()) << "the caller's lock stays";
    db.Unlock();
    EXPECT_EQ(other.Acquire(PathOf("Options.sdb"), 0), platform::FileError::None);
    other.Release();

    SimpleDatabase missing(PathOf("no/such/folder/Options.sdb").c_str());
    EXPECT_EQ(missing.Lock(), kErrPathNotFound);
}

// Two writers that each read the file, added a record and saved it used to lose each
// other's records: the later save wrote over the earlier from an older copy.
TEST_F(DatabaseTest, TwoWritersLoseNoRecord)
{
    constexpr int kSaves = 60;
    const std::string path = PathOf("shared.sdb");
    auto writer = [&](char letter) {
        for (int i = 0; i < kSaves; ++i) {
            SimpleDatabase db(path.c_str());
            if (db.Lock() != kNoError)
                return false;
            ErrorCode loaded = db.Load();
            if (loaded != kNoError && loaded != kErrFileNotFound)
                return false;
            char id[5];
            std::snprintf(id, sizeof id, "%c%03d", letter, i);
            if (db.SetRecord(MakeTypeCode(id), id, 4) != kNoError || db.Save(false) != kNoError)
                return false;
        }
        return true;
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(writer('B') ? 0 : 1);
    bool parentOk = writer('A');
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(parentOk);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    SimpleDatabase db(path.c_str());
    ASSERT_EQ(db.Load(), kNoError);
    EXPECT_EQ(db.Count(), 2 * kSaves);
    EXPECT_EQ(FileNames(), std::vector<std::string>{"shared.sdb"});
}

TEST(SimpleDatabaseNameTest, TemporaryNamesStartWithTheFileName)
{
    const char* names[] = {"Options.sdb", "Players\\Anna.dat", "abcd", "x.tmp", ""};
    for (const char* name : names) {
        SimpleDatabase db(name);
        String temp;
        db.MakeTempName(db.FileName(), temp);
        EXPECT_EQ(std::string(temp.CStr()), std::string(name) + ".tmp.") << name;
    }
}

// A name of 255 bytes on the disk, the most a folder entry holds, used to get a
// temporary name too long to make, so its saves failed. The second is written in the
// engine's text form: each "\xE9" takes two bytes on the disk.
TEST_F(DatabaseTest, SavesAFileWhoseNameFillsAFolderEntry)
{
    const std::string names[] = {std::string(251, 'a') + ".sdb", std::string(125, '\xE9') + "x.sdb"};
    for (const std::string& name : names) {
        WatchedDatabase db(PathOf(name).c_str());
        ASSERT_EQ(db.SetRecord(kUser, "u", 1), kNoError);
        ASSERT_EQ(db.Save(false), kNoError) << name.size();
        EXPECT_EQ(std::filesystem::path(db.tempName).parent_path(), std::filesystem::path(PathOf(name)).parent_path());
        SimpleDatabase back(PathOf(name).c_str());
        ASSERT_EQ(back.Load(), kNoError);
        EXPECT_EQ(back.Count(), 1);
    }
    std::vector<std::string> names255 = FileNames();
    ASSERT_EQ(names255.size(), 2u);
    for (const std::string& name : names255)
        EXPECT_EQ(name.size(), 255u) << "only the saved files stay";
}

} // namespace
