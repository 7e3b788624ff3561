/*
 * Builds small archives on disk and checks both their exact bytes and what Library reads back from
 * them. The archive tests use the helpers of ArchiveFixture.h to make a file, fetch or rewrite its
 * bytes and open it again. A Library gets its path at construction and has to be opened before
 * lookups succeed, while Create leaves it closed. The golden-byte test fixes the layout that the
 * damage table later indexes by offset, so a change to one has to be matched in the other. The
 * last two tests need no archive and pin down character case mapping and extension codes.
 */
#include "ArchiveFixture.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/File.h"
#include "engine/core/LinkedIntList.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Loader.h"
#include "engine/core/String.h"

#include <cstring>

namespace {

using LibraryTest = ArchiveFolderTest;

// Takes ints rather than chars so that values above 127 can stand in a braced list without a
// narrowing error. It also keeps zero bytes, at which a string built from a plain literal would
// stop.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

TEST_F(LibraryTest, CreatedEmptyArchiveIsSixteenBytes)
{
    Library library(PathOf("empty.dat").c_str());
    ASSERT_EQ(library.Create(0xBEEF), kNoError);
    EXPECT_FALSE(library.IsOpen());
    // Read in fours: directory offset 4, version 0x1000 with the value 0xBEEF, directory size 12,
    // and a group count of 0. The directory is just its 12-byte head, directly behind the offset
    // field.
    EXPECT_EQ(ReadBytes("empty.dat"), Bytes({4, 0, 0, 0, 0x00, 0x10, 0xEF, 0xBE, 12, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(library.Open(), kNoError);
    uint16_t value = 0;
    EXPECT_EQ(library.GetValue(&value), kNoError);
    EXPECT_EQ(value, 0xBEEF);
    EXPECT_EQ(library.Create(1), kErrFileExists);
}

TEST_F(LibraryTest, OneEntryArchiveGoldenBytes)
{
    MakeArchive("one.dat", {{"TEXT", "hello", "0123456789"}}, 0xBEEF);
    // The sizes nest. Data takes bytes 4 to 13, so the directory starts at 14. The entry is 4 + 4
    // + 1 + 5 = 14 bytes, padded with two zeros to 16; the group is 12 + 16 = 28; the directory is
    // 12 + 28 = 40. In all, 4 + 10 + 40 = 54. Numbers are little-endian, which is why the type
    // reads TXET.
    std::string expected = Bytes({14, 0, 0, 0}) + "0123456789" +
                           Bytes({0x00, 0x10, 0xEF, 0xBE, 40, 0, 0, 0, 1, 0, 0, 0}) +      // directory head
                           Bytes({'T', 'X', 'E', 'T', 28, 0, 0, 0, 1, 0, 0, 0}) +          // group head
                           Bytes({4, 0, 0, 0, 10, 0, 0, 0, 5}) + "hello" + Bytes({0, 0});  // entry
    ASSERT_EQ(expected.size(), 54u);
    EXPECT_EQ(ReadBytes("one.dat"), expected);
}

TEST_F(LibraryTest, FindsTypesAndNamesRegardlessOfCaseAndAccents)
{
    // 0xC9 is an E with acute accent in the Windows Western code page. The literal is split
    // because the following "c" is itself a hex digit and would be taken into the escape.
    MakeArchive("a.dat", {{"STR#", "Pimsy.str", "abc"}, {"TEXT", "\xC9" "cran.txt", "xy"}});
    Library library(PathOf("a.dat").c_str());
    ASSERT_EQ(library.Open(), kNoError);
    struct Case {
        const char* type;
        const char* name;
        ErrorCode result;
        uint32_t size;
    } cases[] = {
        {"str#", "Pimsy.str", kNoError, 3},
        {"STR#", "PIMSY.STR", kNoError, 3},
        {"TEXT", "ecran.TXT", kNoError, 2},
        {"text", "\xE9" "cran.txt", kNoError, 2},
        {"TEXT", "Pimsy.str", kErrNoSuchEntry, 0},
        {"STR#", "Pimsy.st", kErrNoSuchEntry, 0},
        {"STR ", "Pimsy.str", kErrNoSuchEntry, 0},
    };
    for (const Case& c : cases) {
        // Starts at 99 so that the rows expecting 0 prove that a failed Find writes the size too.
        uint32_t size = 99;
        TypeCode type = ReadTypeCode(reinterpret_cast<const uint8_t*>(c.type));
        EXPECT_EQ(library.Find(type, c.name, &size, nullptr), c.result) << c.type << " " << c.name;
        EXPECT_EQ(size, c.size) << c.name;
        EXPECT_EQ(library.Has(type, c.name), c.result == kNoError) << c.name;
    }
}

TEST_F(LibraryTest, ReAddingANameReplacesIt)
{
    // The third entry differs from the first only in case, so it takes that entry's place and two
    // names remain.
    MakeArchive("r.dat", {{"TEXT", "a.txt", "old data"}, {"TEXT", "b.txt", "bee"}, {"TEXT", "A.TXT", "new"}});
    Library library(PathOf("r.dat").c_str());
    ASSERT_EQ(library.Open(), kNoError);
    // Zero-filled because entry data is stored without a terminator: the three bytes of "new" need
    // a zero behind them for the string comparison.
    char buffer[16] = {};
    ASSERT_EQ(library.Read(MakeTypeCode("TEXT"), "a.txt", sizeof buffer, buffer), kNoError);
    EXPECT_STREQ(buffer, "new");
    LinkedOrderedList names(true, CompareNamesCollated);
    ASSERT_EQ(library.GetNames(MakeTypeCode("TEXT"), names), kNoError);
    EXPECT_EQ(names.Count(), 2);
}

TEST_F(LibraryTest, ReadErrors)
{
    MakeArchive("e.dat", {{"TEXT", "ten.txt", "0123456789"}, {"ZERO", "none", ""}});
    Library library(PathOf("e.dat").c_str());
    char buffer[10];
    // Lookups before Open report the closed archive, not a missing entry, even though the file and
    // the entry exist.
    EXPECT_EQ(library.Read(MakeTypeCode("TEXT"), "ten.txt", 10, buffer), kErrNotOpen);
    EXPECT_EQ(library.Find(MakeTypeCode("TEXT"), "ten.txt", nullptr, nullptr), kErrNotOpen);
    ASSERT_EQ(library.Open(), kNoError);
    // The capacity must cover the whole entry: 9 is refused for 10 bytes, and nothing is cut to
    // fit. Exactly 10 is enough, as no terminator is added.
    EXPECT_EQ(library.Read(MakeTypeCode("TEXT"), "ten.txt", 9, buffer), kErrBufferTooSmall);
    EXPECT_EQ(library.Read(MakeTypeCode("TEXT"), "nine.txt", 10, buffer), kErrNoSuchEntry);
    EXPECT_EQ(library.Read(MakeTypeCode("TEXT"), "ten.txt", 10, buffer), kNoError);
    EXPECT_EQ(std::memcmp(buffer, "0123456789", 10), 0);
    // An entry of no bytes can be read with a null buffer and a capacity of 0.
    EXPECT_EQ(library.Read(MakeTypeCode("ZERO"), "none", 0, nullptr), kNoError);
}

TEST_F(LibraryTest, NamesTypesFileNameAndEntryFile)
{
    MakeArchive("list.dat", {{"TEXT", "b.txt", "B"}, {"TEXT", "a.txt", "A"}, {"BMPC", "p.bmc", "PIC"}});
    Library library(PathOf("list.dat").c_str());
    ASSERT_EQ(library.Open(), kNoError);

    LinkedOrderedList names(true, CompareNamesCollated);
    ASSERT_EQ(library.GetNames(MakeTypeCode("text"), names), kNoError);
    ASSERT_EQ(names.Count(), 2);
    // The list sorts on insertion, so "a.txt" is at the head although "b.txt" was added first.
    EXPECT_STREQ(static_cast<String*>(names.Head()->Item())->CStr(), "a.txt");
    // A type with no group is not an error, and the names already in the list stay there.
    ASSERT_EQ(library.GetNames(MakeTypeCode("NONE"), names), kNoError);
    EXPECT_EQ(names.Count(), 2);

    // Type codes keep their first character in the highest byte, so comparing them as integers
    // sorts by letter: BMPC comes before TEXT. The list holds int32_t, hence the cast back to
    // TypeCode below.
    LinkedIntOrderedList types([](const int32_t* a, const int32_t* b) { return *a <= *b; });
    ASSERT_EQ(library.GetTypes(types), kNoError);
    ASSERT_EQ(types.Count(), 2);
    EXPECT_EQ(static_cast<TypeCode>(types.Head()->Value()), MakeTypeCode("BMPC"));

    String leaf;
    EXPECT_EQ(library.GetFileName(leaf), kNoError);
    EXPECT_STREQ(leaf.CStr(), "list.dat");
    // "list.dat" has 8 characters, so with its terminator it fits 9 bytes but not 8.
    char small[8], enough[9];
    EXPECT_EQ(library.GetFileName(small, sizeof small), kErrGeneric);
    EXPECT_EQ(library.GetFileName(enough, sizeof enough), kNoError);
    EXPECT_STREQ(enough, "list.dat");

    std::unique_ptr<File> file;
    uint32_t offset = 0;
    ASSERT_EQ(library.OpenEntryFile(MakeTypeCode("BMPC"), "P.BMC", file, &offset), kNoError);
    ASSERT_TRUE(file && file->IsOpen());
    char data[3];
    // The file handed out is the whole archive, not a view of the entry: the caller has to seek to
    // the returned offset and stop after the entry's size.
    ASSERT_EQ(file->Seek(static_cast<int32_t>(offset), File::kFromStart), kNoError);
    ASSERT_EQ(file->Read(data, 3), kNoError);
    EXPECT_EQ(std::string(data, 3), "PIC");
    // Closing takes the file over, so the caller's pointer must be moved in.
    EXPECT_EQ(library.CloseEntryFile(std::move(file)), kNoError);
    EXPECT_EQ(library.OpenEntryFile(MakeTypeCode("BMPC"), "q.bmc", file, &offset), kErrNoSuchEntry);
    // A failed open leaves the caller with no file to close.
    EXPECT_FALSE(file);
}

TEST_F(LibraryTest, NamesAreLimitedTo255Characters)
{
    MakeArchive("n.dat", {});
    Library library(PathOf("n.dat").c_str());
    ASSERT_EQ(library.Open(), kNoError);
    // An entry keeps its name length in a single byte, so 255 is the longest that can be stored. A
    // length of zero is refused as well, and Open treats it as damage.
    std::string longest(255, 'x'), tooLong(256, 'x');
    EXPECT_EQ(library.Add(MakeTypeCode("TEXT"), longest.c_str(), 1, "a"), kNoError);
    EXPECT_EQ(library.Add(MakeTypeCode("TEXT"), tooLong.c_str(), 1, "a"), kErrGeneric);
    EXPECT_EQ(library.Add(MakeTypeCode("TEXT"), "", 1, "a"), kErrGeneric);
    // Closing and opening again makes the lookup depend on what reached the file, not on what Add
    // left in memory.
    ASSERT_EQ(library.Close(), kNoError);
    ASSERT_EQ(library.Open(), kNoError);
    EXPECT_TRUE(library.Has(MakeTypeCode("TEXT"), longest.c_str()));
}

// A damaged directory used to be trusted as read: group sizes, counts, name lengths and
// offsets sent the reader outside the file. Each must fail Open with a clear error: a
// directory the file cannot hold is a short read, a damaged field a bad format.
TEST_F(LibraryTest, DamagedArchivesFailToOpen)
{
    MakeArchive("good.dat", {{"TEXT", "hello", "0123456789"}}, 0xBEEF);
    // Every row starts from this intact copy, so each case carries one fault only.
    const std::string good = ReadBytes("good.dat");
    // Offsets into the 54-byte archive: directory head at 14, group head at 26, entry at 38.
    struct Case {
        const char* what;
        size_t at;           // where to write the value; npos: cut the file to `value` bytes
        // Most values sit just past a limit. Directory offset 50 leaves 4 of the head's 12 bytes;
        // directory size 41 ends at 14 + 41 = 55 in a 54-byte file. The data ends at 14, so offset
        // 10 with size 10 reaches 20, and size 11 from offset 4 reaches 15. Size 0xFFFFFFFF added
        // to 4 in 32 bits would wrap to 3 and seem to fit.
        uint32_t value;
        int width;           // bytes written, little-endian
        ErrorCode expected;
    } cases[] = {
        {"directory offset past the end", 0, 0xFFFFFFF0, 4, kErrShortTransfer},
        {"directory offset inside the first four bytes", 0, 0, 4, kErrBadFormat},
        {"directory offset leaves no room for the head", 0, 50, 4, kErrShortTransfer},
        {"version", 14, 0x1001, 2, kErrBadFormat},
        {"directory size huge", 18, 0x7FFFFFFF, 4, kErrShortTransfer},
        {"directory size one past the end", 18, 41, 4, kErrShortTransfer},
        {"directory size below its head", 18, 4, 4, kErrBadFormat},
        {"directory size short of its groups", 18, 30, 4, kErrBadFormat},
        {"group count too high", 22, 1000, 4, kErrBadFormat},
        {"group count huge", 22, 0xFFFFFFFF, 4, kErrBadFormat},
        {"group size zero", 30, 0, 4, kErrBadFormat},
        {"group size past the directory", 30, 0x10000, 4, kErrBadFormat},
        {"group size short of its entries", 30, 20, 4, kErrBadFormat},
        {"entry count too high", 34, 2, 4, kErrBadFormat},
        {"entry count huge", 34, 0xFFFFFFFF, 4, kErrBadFormat},
        {"data offset past the data", 38, 10, 4, kErrBadFormat},
        {"data offset inside the first four bytes", 38, 2, 4, kErrBadFormat},
        {"data size past the data", 42, 11, 4, kErrBadFormat},
        {"data size wrapping around", 42, 0xFFFFFFFF, 4, kErrBadFormat},
        {"name length zero", 46, 0, 1, kErrBadFormat},
        {"name length past the group", 46, 200, 1, kErrBadFormat},
        {"cut inside the directory", std::string::npos, 40, 0, kErrShortTransfer},
        {"cut inside the directory head", std::string::npos, 20, 0, kErrShortTransfer},
        {"cut inside the offset", std::string::npos, 2, 0, kErrShortTransfer},
        {"empty file", std::string::npos, 0, 0, kErrShortTransfer},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        if (c.at == std::string::npos) {
            bytes.resize(c.value);
        } else {
            // Lowest byte first, as the archive stores its numbers: version 0x1001 with width 2
            // writes 01 10 and leaves the value behind it alone.
            for (int i = 0; i < c.width; ++i)
                bytes[c.at + i] = static_cast<char>(c.value >> (8 * i));
        }
        WriteBytes("bad.dat", bytes);
        // Made inside the loop so that it is destroyed before the next round rewrites the same
        // file.
        Library library(PathOf("bad.dat").c_str());
        EXPECT_EQ(library.Open(), c.expected) << c.what;
        EXPECT_FALSE(library.IsOpen()) << c.what;
        // The name is still present in many of these files, but a failed Open must not leave a
        // partly read directory to search.
        EXPECT_FALSE(library.Has(MakeTypeCode("TEXT"), "hello")) << c.what;
    }
    // The unaltered file must open, or the failures above would prove nothing.
    Library library(PathOf("good.dat").c_str());
    EXPECT_EQ(library.Open(), kNoError);
}

// An archive with two groups of one type used to open: listing showed one entry twice
// and the other group's entries could not be found.
TEST_F(LibraryTest, TwoGroupsOfOneTypeAreDamage)
{
    MakeArchive("two.dat", {{"TEXT", "a", "1"}, {"PICT", "b", "2"}});
    std::string bytes = ReadBytes("two.dat");
    // Opening the file before the change shows that the repeated type alone causes the later
    // failure. It is closed before the bytes are rewritten.
    Library intact(PathOf("two.dat").c_str());
    ASSERT_EQ(intact.Open(), kNoError);
    intact.Close();
    // The second group's type, in whichever byte order the directory keeps it, made the
    // first group's.
    size_t at = bytes.find("TCIP");
    std::string text = "TXET";
    if (at == std::string::npos) {
        at = bytes.find("PICT");
        text = "TEXT";
    }
    ASSERT_NE(at, std::string::npos);
    // Four bytes replace four, so all sizes and offsets stay valid.
    bytes.replace(at, 4, text);
    WriteBytes("two.dat", bytes);
    Library library(PathOf("two.dat").c_str());
    EXPECT_EQ(library.Open(), kErrBadFormat);
    EXPECT_FALSE(library.IsOpen());
}

TEST(TypeCodeCaseTest, WindowsWesternMapping)
{
    struct Case {
        // The second row checks letters whose cases are not 0x20 apart, such as 0xFF and 0x9F. It
        // also holds 0xF7, which is 0x20 above 0xD7, but both are signs rather than letters and
        // must stay unchanged.
        TypeCode code, upper, lower;
    } cases[] = {
        {MakeTypeCode("str#"), MakeTypeCode("STR#"), MakeTypeCode("str#")},
        {MakeTypeCode(".BmC"), MakeTypeCode(".BMC"), MakeTypeCode(".bmc")},
        {0x9A9CF7FF, 0x8A8CF79F, 0x9A9CF7FF},  // s caron, oe, division sign, y diaeresis
        {0xE0FED7C0, 0xC0DED7C0, 0xE0FED7E0},  // a grave, thorn, multiplication sign
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpperTypeCode(c.code), c.upper) << std::hex << c.code;
        EXPECT_EQ(LowerTypeCode(c.code), c.lower) << std::hex << c.code;
    }
}

// The code starts at the first dot within the last four characters, is lowercased and is filled
// with zeros on the right. "a.b.c" therefore gives ".b.c", "abc.d" gives 0x2E640000, and
// "file.tiff" gives 0 because its dot is fifth from the end.
TEST(ExtensionCodeTest, LastFourCharacters)
{
    struct Case {
        const char* name;
        TypeCode code;
    } cases[] = {
        {"pic.bmc", 0x2E626D63}, {"PIC.BMC", 0x2E626D63}, {"x.tx", 0x2E747800}, {"abc.d", 0x2E640000},
        {".act", 0x2E616374},    {"a.b", 0x2E620000},     {"file.tiff", 0},     {"name", 0},
        {"", 0},                 {"a.b.c", 0x2E622E63},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtensionCode(c.name), c.code) << c.name;
}

} // namespace
