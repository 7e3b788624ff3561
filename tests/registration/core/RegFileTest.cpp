/*
 * Tests the registration data file against bytes that small helpers put together record by record.
 * Constructing a RegFile creates the file if it is missing, Read fills the global fields and the
 * sections, and Write puts everything back through a new file that replaces the old one. The
 * outcome of Read governs Write: after a damaged, unreadable or too large file Write refuses, so
 * data that was not understood stays on disk. Most tests therefore check the returned result and
 * the bytes left in the folder together.
 */
#include "registration/core/RegFile.h"

#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds one record: type and length as two bytes each, low byte first, then the data. The length
// counts its own four-byte header, so a record without data has length 4. Data must stay below
// 65,532 bytes, or the length no longer fits its two bytes.
std::string Record(uint16_t type, const std::string& data)
{
    size_t length = 4 + data.size();
    std::string out;
    out += static_cast<char>(type & 0xFF);
    out += static_cast<char>(type >> 8);
    out += static_cast<char>(length & 0xFF);
    out += static_cast<char>(length >> 8);
    return out + data;
}

// A field is its four-character code followed by the value without a terminator. FNAM with "Ann"
// has length 4 + 4 + 3 = 11.
std::string FieldRecord(const std::string& code, const std::string& value)
{
    return Record(1, code + value);
}

// Record type 2, length 6, with the bytes 00 01, which Version() reads low byte first as 256. The
// explicit size is needed because the literal contains zero bytes.
const std::string kVersion("\x02\x00\x06\x00\x00\x01", 6);

// Always 24 bytes for a four-character code: the header, the code and 16 zeros.
std::string ProductRecord(const std::string& code)
{
    return Record(5, code + std::string(16, '\0'));
}

// RegFile gets the full path from DataPath, while ReadBytes and WriteBytes take the path relative
// to the temporary folder. Both forms have to name the same file.
class RegFileTest : public TempFolderTest {
protected:
    RegFileTest() : TempFolderTest("zm-regfile-") {}

    std::string DataPath() const { return PathOf("data/Kestrane.dat"); }
};

TEST_F(RegFileTest, FirstRunCreatesTheFileAndWritesEveryRecordInOrder)
{
    RegFile file(DataPath());
    ASSERT_TRUE(fs::exists(DataPath()));
    // The constructor creates the file but writes nothing into it, and an empty file must still
    // read as Ok, or a first run could not go on to write.
    EXPECT_EQ(fs::file_size(DataPath()), 0u);
    EXPECT_EQ(file.Read(), RegFile::ReadResult::Ok);

    // A new section already carries its two codes as the fields MFGR and PROD, which is why the
    // expected bytes hold them before SERN.
    FieldList& section = file.FindOrAddSection(FieldCode("QRVN"), FieldCode("ZMTH"));
    section.SetCString(FieldCode("SERN"), "123");
    FieldList user;
    user.SetCString(FieldCode("FNAM"), "Ann");
    user.SetCString(FieldCode("CITY"), "");
    file.MergeIntoGlobal(user);
    ASSERT_TRUE(file.Write());

    // The order is fixed: version, product, each section between a type 3 and a type 4 record,
    // then the global fields. The section must be closed before FNAM, or FNAM would be read back
    // as one of its fields.
    std::string expected = kVersion + ProductRecord("ZMTH") + Record(3, "QRVNZMTH") + FieldRecord("MFGR", "QRVN") +
                           FieldRecord("PROD", "ZMTH") + FieldRecord("SERN", "123") + Record(4, "") +
                           FieldRecord("FNAM", "Ann") + FieldRecord("CITY", "");
    EXPECT_EQ(ReadBytes("data/Kestrane.dat"), expected);
    EXPECT_FALSE(fs::exists(DataPath() + ".tmp"));

    RegFile again(DataPath());
    ASSERT_EQ(again.Read(), RegFile::ReadResult::Ok);
    EXPECT_EQ(again.Version(), 256);
    ASSERT_EQ(again.GlobalFields().Count(), 2u);
    EXPECT_EQ(again.GlobalFields().GetValue(FieldCode("FNAM")).View(), "Ann");
    ASSERT_NE(again.GlobalFields().Find(FieldCode("CITY")), nullptr);  // length 8: an empty value
    EXPECT_EQ(again.GlobalFields().GetValue(FieldCode("CITY")).Length(), 0u);
    ASSERT_EQ(again.SectionCount(), 1u);
    EXPECT_EQ(again.Section(0).GetValue(FieldCode("MFGR")).View(), "QRVN");
    EXPECT_EQ(again.Section(0).GetValue(FieldCode("PROD")).View(), "ZMTH");
    EXPECT_EQ(again.Section(0).GetValue(FieldCode("SERN")).View(), "123");
    // FindOrAddSection also sets the product of this run, which SameProductAsLastRun compares with
    // the product record that was read. ZMTH matches and its section is found again; OTHR differs
    // and adds a second section.
    again.FindOrAddSection(FieldCode("QRVN"), FieldCode("ZMTH"));
    EXPECT_TRUE(again.SameProductAsLastRun());
    EXPECT_EQ(again.SectionCount(), 1u);
    again.FindOrAddSection(FieldCode("QRVN"), FieldCode("OTHR"));
    EXPECT_FALSE(again.SameProductAsLastRun());
    EXPECT_EQ(again.SectionCount(), 2u);
}

TEST_F(RegFileTest, MergeIntoSectionNeedsBothCodes)
{
    RegFile file(DataPath());
    FieldList partial;
    partial.SetCString(FieldCode("MFGR"), "QRVN");
    partial.SetCString(FieldCode("FNAM"), "Ann");
    // With MFGR but no PROD there is no section to choose, so the whole list is dropped.
    file.MergeIntoSection(partial);
    EXPECT_EQ(file.SectionCount(), 0u);
    partial.SetCString(FieldCode("PROD"), "ZMTH");
    file.MergeIntoSection(partial);
    // The second merge must find the section made by the first, so there is still one section with
    // three fields and nothing doubled.
    file.MergeIntoSection(partial);
    ASSERT_EQ(file.SectionCount(), 1u);
    EXPECT_EQ(file.Section(0).Count(), 3u);
    EXPECT_EQ(file.Section(0).GetValue(FieldCode("FNAM")).View(), "Ann");
}

TEST_F(RegFileTest, DamagedRecordsStopTheReadKeepingWhatCameBefore)
{
    const std::string good = kVersion + FieldRecord("FNAM", "Ann");
    // Every tail follows a good FNAM record. Length 2 is less than the header itself, and stepping
    // by it would land inside the record. Length 0x40 claims 64 bytes where 13 are left. Length 6
    // leaves two characters for a code that needs four. The last tail ends in the middle of a
    // header.
    struct Case {
        const char* name;
        std::string tail;
    } cases[] = {
        {"length below 4", std::string("\x01\x00\x02\x00", 4) + FieldRecord("LNAM", "Smith")},
        {"length past the end", std::string("\x01\x00\x40\x00LNAMSmith", 13)},
        {"field without its whole code", std::string("\x01\x00\x06\x00LN", 6) + FieldRecord("LNAM", "Smith")},
        {"a partial header", std::string("\x01\x00", 2)},
    };
    for (const Case& c : cases) {
        WriteBytes("data/Kestrane.dat", good + c.tail);
        RegFile file(DataPath());
        EXPECT_EQ(file.Read(), RegFile::ReadResult::Damaged) << c.name;
        EXPECT_EQ(file.GlobalFields().GetValue(FieldCode("FNAM")).View(), "Ann") << c.name;
        // Two of the tails go on with a well-formed LNAM record. It must not turn up, because
        // reading stops at the damage and does not look for the next good record.
        EXPECT_EQ(file.GlobalFields().Find(FieldCode("LNAM")), nullptr) << c.name;
        // What follows the damage is not lost to a rewrite.
        EXPECT_FALSE(file.Write()) << c.name;
        EXPECT_EQ(ReadBytes("data/Kestrane.dat"), good + c.tail) << c.name;
    }
}

TEST_F(RegFileTest, UnknownRecordsAreSteppedOver)
{
    // The unknown type 9 has length 8, and that length alone carries the reader to the FNAM
    // record.
    WriteBytes("data/Kestrane.dat", kVersion + Record(9, "xxxx") + FieldRecord("FNAM", "Ann"));
    RegFile file(DataPath());
    EXPECT_EQ(file.Read(), RegFile::ReadResult::Ok);
    EXPECT_EQ(file.GlobalFields().GetValue(FieldCode("FNAM")).View(), "Ann");
}

TEST_F(RegFileTest, ReadOnlyFileIsReadButNeverChanged)
{
    const std::string bytes = kVersion + ProductRecord("ZMTH") + FieldRecord("FNAM", "Ann");
    WriteBytes("data/Kestrane.dat", bytes);
    // The folder itself stays writable, so renaming a new file over this one would succeed. Write
    // has to refuse because of the file's own permissions.
    fs::permissions(DataPath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    RegFile file(DataPath());
    EXPECT_FALSE(file.IsWritable());
    ASSERT_EQ(file.Read(), RegFile::ReadResult::Ok);
    EXPECT_EQ(file.GlobalFields().GetValue(FieldCode("FNAM")).View(), "Ann");
    // The fields in memory can still be changed; the refusal comes at Write.
    file.GlobalFields().SetCString(FieldCode("FNAM"), "Bo");
    EXPECT_FALSE(file.Write());
    EXPECT_EQ(ReadBytes("data/Kestrane.dat"), bytes);
}

TEST_F(RegFileTest, MissingFileIsNeverWritten)
{
    RegFile file(DataPath());
    // Removed after construction, because the constructor would create it again. Write must not
    // bring it back either, since nothing could be read from it.
    fs::remove(DataPath());
    EXPECT_EQ(file.Read(), RegFile::ReadResult::Unreadable);
    EXPECT_FALSE(file.Write());
    EXPECT_FALSE(fs::exists(DataPath()));
}

// Reads used to stop at 60,000 bytes and the write then cut the file there.
TEST_F(RegFileTest, LargeFileIsKeptWholeThroughReadAndWrite)
{
    std::string bytes = kVersion + ProductRecord("ZMTH");
    // Each section takes 1080 bytes: 12 for its start, 12 each for MFGR and PROD, five fields of
    // 208, and 4 for its end. With 30 bytes in front, 93 sections pass 100,000. "P%03d" gives the
    // four characters a product code needs for numbers up to 999.
    for (int section = 0; bytes.size() < 100000; ++section) {
        char product[16];
        std::snprintf(product, sizeof product, "P%03d", section);
        bytes += Record(3, std::string("QRVN") + product) + FieldRecord("MFGR", "QRVN") + FieldRecord("PROD", product);
        for (int i = 0; i < 5; ++i)
            bytes += FieldRecord("F00" + std::to_string(i), std::string(200, static_cast<char>('a' + i)));
        bytes += Record(4, "");
    }
    ASSERT_GT(bytes.size(), 100000u);
    WriteBytes("data/Kestrane.dat", bytes);

    RegFile file(DataPath());
    ASSERT_EQ(file.Read(), RegFile::ReadResult::Ok);
    file.FindOrAddSection(FieldCode("QRVN"), FieldCode("ZMTH"));
    // The new ZMTH section was added at the end, so Count - 2 is the last section that came from
    // the file. Its F004 field shows that the read got to the end.
    EXPECT_EQ(file.Section(file.SectionCount() - 2).GetValue(FieldCode("F004")).Length(), 200u);
    ASSERT_TRUE(file.Write());

    RegFile again(DataPath());
    ASSERT_EQ(again.Read(), RegFile::ReadResult::Ok);
    EXPECT_EQ(again.SectionCount(), file.SectionCount());
    EXPECT_EQ(again.Records(), file.Records());
    EXPECT_GT(fs::file_size(DataPath()), 100000u);
}

// The old file is replaced by a complete new one, never rewritten in place: a link to
// the old file still holds every old byte.
TEST_F(RegFileTest, WriteReplacesTheFileInOneStep)
{
    const std::string old = kVersion + ProductRecord("ZMTH") + FieldRecord("FNAM", "Ann");
    WriteBytes("data/Kestrane.dat", old);
    // Both names now refer to the same file on disk, so a write in place would show through
    // old.dat as well.
    fs::create_hard_link(DataPath(), PathOf("data/old.dat"));
    RegFile file(DataPath());
    ASSERT_EQ(file.Read(), RegFile::ReadResult::Ok);
    file.GlobalFields().SetCString(FieldCode("FNAM"), "Bo");
    ASSERT_TRUE(file.Write());
    EXPECT_EQ(ReadBytes("data/old.dat"), old);
    EXPECT_EQ(ReadBytes("data/Kestrane.dat"), kVersion + ProductRecord("????") + FieldRecord("FNAM", "Bo"));
}

// The file holds the owner's name and address: it was made and written 0644.
TEST_F(RegFileTest, FileIsTheOwnersOnly)
{
    RegFile file(DataPath());
    EXPECT_EQ(fs::status(DataPath()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(file.Read(), RegFile::ReadResult::Ok);
    file.GlobalFields().SetCString(FieldCode("FNAM"), "Bo");
    // The permissions are loosened first, so the check after Write proves that the new file gets
    // its own and does not inherit those of the file it replaces.
    fs::permissions(DataPath(), fs::perms(0644));
    ASSERT_TRUE(file.Write());
    EXPECT_EQ(fs::status(DataPath()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// Two writers shared the temporary name "<file>.tmp" without a lock: a third to a half
// of the writes failed.
TEST_F(RegFileTest, TwoWritersAtOnceBothSucceed)
{
    constexpr int kWrites = 100;
    // Each thread has its own RegFile with its own fields. What they share is the file on disk and
    // the atomic counter of failures.
    RegFile first(DataPath());
    RegFile second(DataPath());
    first.GlobalFields().SetCString(FieldCode("FNAM"), "First");
    second.GlobalFields().SetCString(FieldCode("FNAM"), "Second");
    std::atomic<int> failed{0};
    auto writes = [&failed](RegFile& file) {
        for (int i = 0; i < kWrites; ++i)
            if (!file.Write())
                ++failed;
    };
    // std::thread copies its arguments, so std::ref is needed to pass the RegFile objects
    // themselves.
    std::thread one(writes, std::ref(first));
    std::thread two(writes, std::ref(second));
    one.join();
    two.join();
    EXPECT_EQ(failed.load(), 0);
    std::vector<std::string> left;
    // Listing the folder shows temporary files left behind by either writer. Which of the two
    // wrote last is left open, so the contents are not checked.
    for (const auto& entry : fs::directory_iterator(PathOf("data")))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Kestrane.dat"});
}

TEST_F(RegFileTest, FileBeyondTheLimitIsRefusedAndKept)
{
    // The six bytes of the version record put the file just over the limit.
    std::string bytes = kVersion + std::string(RegFile::kMaxFileSize, 'x');
    WriteBytes("data/Kestrane.dat", bytes);
    RegFile file(DataPath());
    EXPECT_EQ(file.Read(), RegFile::ReadResult::TooLarge);
    // The version record at the start is well formed, but nothing is taken from a file that is too
    // large, so the version stays 0.
    EXPECT_EQ(file.Version(), 0);
    EXPECT_FALSE(file.Write());
    EXPECT_EQ(fs::file_size(DataPath()), bytes.size());
}

} // namespace
