/*
 * Runs PlayerFile against a real temporary folder: a player's name becomes a path, the file there
 * is created, loaded and saved, and UserRecord and ShipRecord pass in and out of it. The path
 * depends on XDG_DATA_HOME and on the string list and loader in the shared GetAppServices(), so
 * the fixture sets these up before a test body runs and clears the services afterwards. Round
 * trips write through one PlayerFile in an inner block and read through a second one, so the
 * compared data has been on disk. Other tests cover refused names, damaged files and missing
 * services.
 */
#include "shell/app/FileNotice.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/ShipRecord.h"
#include "shell/scenes/UserRecord.h"

#include "engine/core/AppServices.h"
#include "engine/core/ByteOrder.h"
#include "engine/core/Database.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/StringList.h"

#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The four letters are also the first four bytes of the record's head on disk, as the golden file
// test checks.
const TypeCode kShip = MakeTypeCode("SHIP");

// The writable folder in a temporary folder, and a loader whose "Pimsy.str" names the
// players folder.
class PlayerFileTest : public TempFolderTest {
protected:
    PlayerFileTest() : TempFolderTest("zm-players-") {}
    // Order matters here: the library is filled and closed before the loader gets it, and the
    // services are set last, before any test body can ask for a path. ASSERT_NO_FATAL_FAILURE is
    // needed because an ASSERT inside the base SetUp returns only from that function, and this one
    // would otherwise carry on without a folder.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        // The environment member is constructed before SetUp runs, so it sees the value from
        // before this call. The folder is only named here, not made.
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        library = std::make_unique<Library>((dir / "strings.dat").c_str());
        ASSERT_EQ(library->Create(0), kNoError);
        ASSERT_EQ(library->Open(), kNoError);
        // The second entry is the folder and the third the file pattern, where ^0 stands for the
        // player's name: "Anna" gives Saves\Players\Anna (Anna).dat.
        AddList("Pimsy.str", "\"Zelbrin Math\", \"Saves\\\", \"Players\\^0 (^0).dat\"");  // no escapes
        // A second list with another folder and a single marker, to show that paths follow
        // whichever list the services point at.
        AddList("Other.str", "\"Other\", \"Elsewhere\\\", \"^0.dat\"");
        ASSERT_EQ(library->Close(), kNoError);
        ASSERT_EQ(loader.AddLibrary(*library), kNoError);
        GetAppServices().loader = &loader;
        GetAppServices().strings = &strings;
    }
    // Both service pointers refer to members of this fixture, so they are cleared before those
    // members are destroyed.
    void TearDown() override
    {
        GetAppServices().strings = nullptr;
        GetAppServices().loader = nullptr;
        TempFolderTest::TearDown();
    }
    // Compiles the quoted, comma-separated text into the binary block of a string list and stores
    // it under the given name. SetUp calls it between the library's Open and Close.
    void AddList(const char* name, const std::string& source)
    {
        std::vector<uint8_t> block;
        CompileStringListBlock(source.data(), static_cast<uint32_t>(source.size()), block);
        ASSERT_EQ(library->Add(StringList::kType, name, static_cast<uint32_t>(block.size()), block.data()), kNoError);
    }
    // Builds the expected place on disk without asking PlayerFile, so the two can be compared. It
    // holds for "Pimsy.str" only and uses forward slashes, where MakePath gives the same file with
    // backslashes.
    fs::path PlayerPath(const std::string& name) const
    {
        return dir / "data/zelbrin-math/Saves/Players" / (name + " (" + name + ").dat");
    }
    SavedEnvironment environment{"XDG_DATA_HOME"};
    std::unique_ptr<Library> library;  // outlives the loader, which closes it
    Loader loader;
    // Constructed before the loader has a library, so its entries can be looked up only once SetUp
    // has run.
    StringList strings{"Pimsy.str"};  // the application string list
};

// The ship record of a new player: counts and choices 0, colour index c, paint colours
// 1, c, 1, 1, 1, c, fuel 100.
std::string NewShip(uint8_t c)
{
    // Bytes 0 to 15 stay zero, byte 16 is the colour index, 17 to 22 are the six paints, byte 23
    // stays zero and 24 to 27 hold the fuel, low byte first: 100 is 64 00 00 00 in hex.
    std::string ship(28, '\0');
    ship[16] = static_cast<char>(c);
    const uint8_t paints[6] = {1, c, 1, 1, 1, c};
    std::memcpy(ship.data() + 17, paints, 6);
    WriteLE32(reinterpret_cast<uint8_t*>(ship.data()) + 24, 100);
    return ship;
}

// The name holds a byte above 127, which must come through unchanged at both markers. The path
// keeps the string list's backslashes, and DataFolder ends after the folder entry with its
// trailing backslash.
TEST_F(PlayerFileTest, PathReplacesEveryMarkerByTheName)
{
    String path;
    ASSERT_EQ(PlayerFile::MakePath("Zo\xEB", path), kNoError);
    EXPECT_EQ(std::string(path.CStr()), (dir / "data/zelbrin-math/").string() + "Saves\\Players\\Zo\xEB (Zo\xEB).dat");
    String folder;
    ASSERT_EQ(PlayerFile::DataFolder(folder), kNoError);
    EXPECT_EQ(std::string(folder.CStr()), (dir / "data/zelbrin-math/").string() + "Saves\\");
}

// Constructing a PlayerFile for an unknown name already creates an empty file, and Exists finds it
// whatever the case of the letters.
TEST_F(PlayerFileTest, NewPlayerStartsWithTheDefaults)
{
    PlayerFile file("Anna");
    EXPECT_EQ(file.Status(), kNoError);
    ASSERT_TRUE(fs::exists(PlayerPath("Anna")));
    EXPECT_EQ(fs::file_size(PlayerPath("Anna")), 0u);
    EXPECT_TRUE(PlayerFile::Exists("anna"));
    UserRecord record;
    // Set to a value that is not the default, so the 100 below proves that Read resets the record
    // even when it returns an error.
    record.counters[0] = 5;
    EXPECT_EQ(record.Read(file), kErrNoSuchRecord);
    EXPECT_EQ(record.counters[0], 100);
    for (int i = 1; i < UserRecord::kSides; ++i)
        EXPECT_EQ(record.counters[i], 0);
    for (int i = 0; i < UserRecord::kScenes; ++i) {
        EXPECT_EQ(record.levels[i], 1);
        EXPECT_EQ(record.visited[i], 0);
    }
    EXPECT_STREQ(record.name, "");
}

TEST_F(PlayerFileTest, APlayerFileIsReadableByItsOwnerOnly)
{
    // A save holds the child's name; new and saved files used to be 0644.
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    {
        PlayerFile file("Anna");
        ASSERT_EQ(file.Status(), kNoError);
        // Checked on the new, empty file and again after Flush, since either step could leave
        // other permissions. The mask drops the set-id and sticky bits from the comparison.
        EXPECT_EQ(fs::status(PlayerPath("Anna")).permissions() & fs::perms::all, ownerOnly);
        UserRecord record;
        std::strcpy(record.name, "Anna");
        ASSERT_EQ(record.Write(file), kNoError);
        ASSERT_EQ(file.Flush(), kNoError);
    }
    EXPECT_GT(fs::file_size(PlayerPath("Anna")), 0u);
    EXPECT_EQ(fs::status(PlayerPath("Anna")).permissions() & fs::perms::all, ownerOnly);
}

// Pins the byte layout. Each record is an 8-byte head, four letters and a length with its high
// byte first, followed by its data. The user record has 0x150 = 336 bytes and the ship 0x1c = 28,
// so the file is 8 + 336 + 8 + 28 = 380 bytes and the ship's data starts at 352.
TEST_F(PlayerFileTest, GoldenFileWithUserAndShip)
{
    UserRecord user;
    user.SetName("Anna");
    user.visited[2] = 1;
    user.levels[2] = 2;
    user.lastSceneId = 2000;
    user.counters[0] = 150;
    user.counters[3] = -7;
    user.tints[0] = 4;
    {
        PlayerFile file("Anna");
        ASSERT_EQ(user.Write(file), kNoError);
        std::string ship = NewShip(5);
        ASSERT_EQ(file.WriteRecord(kShip, ship.data(), 28), kNoError);
        ASSERT_EQ(file.Flush(), kNoError);
    }
    std::string bytes = ReadFileBytes(PlayerPath("Anna"));
    ASSERT_EQ(bytes.size(), 380u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("USER\0\0\x01\x50", 8));
    EXPECT_EQ(bytes.substr(8, 5), std::string("Anna\0", 5));
    EXPECT_EQ(bytes[8 + 256 + 2], 1);
    EXPECT_EQ(bytes[8 + 277 + 2], 2);
    // Numbers inside a record are stored low byte first, unlike the length in the head: 2000 is
    // 0x7d0, so d0 07 00 00. Counters take four bytes each from offset 304, which puts counters[3]
    // at 304 + 12 = 316.
    EXPECT_EQ(bytes.substr(8 + 300, 4), std::string("\xd0\x07\0\0", 4));
    EXPECT_EQ(bytes.substr(8 + 304, 4), std::string("\x96\0\0\0", 4));
    EXPECT_EQ(bytes.substr(8 + 316, 4), std::string("\xf9\xff\xff\xff", 4));
    EXPECT_EQ(bytes[8 + 328], 4);
    EXPECT_EQ(bytes.substr(344, 8), std::string("SHIP\0\0\0\x1c", 8));
    EXPECT_EQ(bytes.substr(352), NewShip(5));

    PlayerFile again("Anna");
    UserRecord read;
    ASSERT_EQ(read.Read(again), kNoError);
    // Compared in their stored form, so padding in the structs cannot make equal records look
    // different.
    uint8_t a[UserRecord::kSize], b[UserRecord::kSize];
    user.ToBytes(a);
    read.ToBytes(b);
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
    std::string ship(28, '\0');
    ASSERT_EQ(again.ReadRecord(kShip, ship.data(), 28), kNoError);
    EXPECT_EQ(ship, NewShip(5));

    // Writing the user record again keeps the ship.
    read.visited[3] = 1;
    ASSERT_EQ(read.Write(again), kNoError);
    ASSERT_EQ(again.Flush(), kNoError);
    bytes = ReadFileBytes(PlayerPath("Anna"));
    // An unchanged size shows that the new user record replaced the old one and was not added
    // after it.
    ASSERT_EQ(bytes.size(), 380u);
    EXPECT_EQ(bytes.substr(352), NewShip(5));
    EXPECT_EQ(bytes[8 + 256 + 3], 1);
}

TEST_F(PlayerFileTest, ShortUserRecordKeepsDefaultsBeyondIt)
{
    {
        PlayerFile file("Ben");
        // Four bytes are "Ben" and its NUL. Flush is not called, so the record has to reach the
        // disk by the end of this block at the latest.
        ASSERT_EQ(file.WriteRecord(UserRecord::kId, "Ben", 4), kNoError);
    }
    PlayerFile file("Ben");
    UserRecord record;
    // The error does not mean the record is unusable: the four stored bytes were laid over the
    // defaults, and fields past them, such as counters[0] at offset 304, keep their default.
    EXPECT_EQ(record.Read(file), kErrRecordTooShort);
    EXPECT_STREQ(record.name, "Ben");
    EXPECT_EQ(record.counters[0], 100);
    EXPECT_EQ(record.levels[5], 1);
}

TEST_F(PlayerFileTest, RefusedNames)
{
    // The empty name, path separators, dots, wildcards, quotes and control characters are all
    // refused, so a name cannot change the folder or the extension when it is put into the
    // pattern.
    const char* refused[] = {"",      "a/b",   "a\\b",  "..",    "a.dat", "x:y",      "star*",
                             "what?", "<tag>", "pi|pe", "\"q\"", "tab\t", "new\nline"};
    for (const char* name : refused) {
        EXPECT_FALSE(PlayerFile::IsValidName(name)) << name;
        // Starts out filled, so that an empty path afterwards shows MakePath cleared it.
        String path("x");
        EXPECT_EQ(PlayerFile::MakePath(name, path), kErrBadFileName) << name;
        EXPECT_TRUE(path.IsEmpty()) << name;
        // Constructing does not fail outright; the error stays in Status, and later writes and
        // flushes return the same one.
        PlayerFile file(name);
        EXPECT_EQ(file.Status(), kErrBadFileName) << name;
        EXPECT_EQ(file.WriteRecord(UserRecord::kId, "x", 1), kErrBadFileName) << name;
        EXPECT_EQ(file.Flush(), kErrBadFileName) << name;
        EXPECT_FALSE(PlayerFile::Exists(name)) << name;
        EXPECT_EQ(PlayerFile::Delete(name), kErrBadFileName) << name;
    }
    // SetUp does not make this folder, so it would exist only if one of the calls above had
    // created it.
    EXPECT_FALSE(fs::exists(dir / "data")) << "nothing was created for a refused name";
    for (const char* name : {"Anna", "Zo\xEB", "Jean-Luc", "Mary Ann", "R2D2"})
        EXPECT_TRUE(PlayerFile::IsValidName(name)) << name;
}

// A player file that failed to load (other than missing) used to refuse every write
// from then on, so nothing the child played was saved. Now what could not be read is
// kept beside, and the records that loaded are saved as a whole, readable file.
TEST_F(PlayerFileTest, AFileThatDidNotLoadIsKeptBesideAndPlayGoesOn)
{
    const std::string ship(28, 'S');
    // One complete record of 8 + 28 = 36 bytes. It comes before the damage in four of the cases,
    // so reading the ship back tells whether the records ahead of the damage survived.
    const std::string whole = std::string("SHIP\0\0\0\x1c", 8) + ship;
    // "cut record" promises 336 bytes and has 9; "huge length" promises 0x7ffffff0 and has one,
    // and must end in the same error. In the oversized case the ship itself is whole, but the file
    // is 36 bytes over kGameRecordFileLimit and is refused before any record is taken from it.
    struct Case {
        const char* what;
        std::string bytes;  // empty: a folder in the file's place, which cannot be read
        const char* keptSuffix;
        ErrorCode problem;
        bool shipKept;
    } cases[] = {
        {"cut head", whole + std::string("USER\0\0", 6), ".damaged", kErrShortTransfer, true},
        {"cut record", whole + std::string("USER\0\0\x01\x50", 8) + "cut short", ".damaged", kErrShortTransfer, true},
        {"huge length", whole + std::string("USER\x7f\xff\xff\xf0", 8) + "x", ".damaged", kErrShortTransfer, true},
        {"larger than any player file", whole + std::string(kGameRecordFileLimit, '\0'), ".damaged", kErrBadFormat,
         false},
        {"unreadable", "", ".unreadable", kErrAccessDenied, false},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty folder, because a kept file left by the case before would
        // already occupy the expected ".damaged" name.
        fs::remove_all(PlayerPath("Cleo").parent_path());
        fs::create_directories(PlayerPath("Cleo").parent_path());
        if (c.bytes.empty())
            fs::create_directory(PlayerPath("Cleo"));
        else
            std::ofstream(PlayerPath("Cleo"), std::ios::binary) << c.bytes;
        const fs::path kept = PlayerPath("Cleo").string() + c.keptSuffix;
        {
            PlayerFile file("Cleo");
            // LoadProblem tells what went wrong while loading, Status whether the file can be used
            // now. Once the old contents are set aside, Status is kNoError although LoadProblem is
            // not.
            EXPECT_EQ(file.LoadProblem(), c.problem) << c.what;
            EXPECT_EQ(file.Status(), kNoError) << c.what;
            EXPECT_EQ(fs::path(DisplayPath(file.KeptAs()).CStr()), kept) << c.what;
            std::string read(28, '\0');
            EXPECT_EQ(file.ReadRecord(kShip, read.data(), 28) == kNoError, c.shipKept) << c.what;
            UserRecord record;
            std::strcpy(record.name, "Cleo");
            EXPECT_EQ(record.Write(file), kNoError) << c.what;
            EXPECT_EQ(file.Flush(), kNoError) << c.what;
        }
        if (c.bytes.empty())
            EXPECT_TRUE(fs::is_directory(kept)) << c.what;
        else
            EXPECT_EQ(ReadFileBytes(kept), c.bytes) << c.what << ": the damaged bytes are kept beside";
        // Loads what was saved after the damage. The user record must be there in every case, the
        // ship only where it had been loaded before.
        PlayerFile again("Cleo");
        EXPECT_EQ(again.LoadProblem(), kNoError) << c.what << ": the file saved since is whole";
        UserRecord record;
        EXPECT_EQ(record.Read(again), kNoError) << c.what;
        EXPECT_STREQ(record.name, "Cleo") << c.what;
        std::string read(28, '\0');
        EXPECT_EQ(again.ReadRecord(kShip, read.data(), 28) == kNoError, c.shipKept) << c.what;
    }
}

// When the damaged file cannot be kept aside, nothing is ever written over it.
TEST_F(PlayerFileTest, ADamagedFileThatCannotBeKeptAsideIsNeverOverwritten)
{
    // The loop below takes ".damaged", then ".damaged2" up to ".damaged99", so no name is left to
    // move the file to.
    fs::create_directories(PlayerPath("Cleo").parent_path());
    std::string damaged = std::string("USER\0\0\x01\x50", 8) + "cut short";
    std::ofstream(PlayerPath("Cleo"), std::ios::binary) << damaged;
    // Every kept name taken already.
    for (int n = 1; n < 100; ++n)
        fs::create_directory(PlayerPath("Cleo").string() + ".damaged" + (n > 1 ? std::to_string(n) : ""));
    {
        PlayerFile file("Cleo");
        EXPECT_EQ(file.LoadProblem(), kErrShortTransfer);
        EXPECT_NE(file.Status(), kNoError);
        EXPECT_TRUE(file.KeptAs().IsEmpty());
        EXPECT_NE(file.WriteRecord(kShip, "x", 1), kNoError);
        EXPECT_NE(file.Flush(), kNoError);
    }
    // Read only after the block has ended, so a write made while the PlayerFile is destroyed would
    // show up too.
    EXPECT_EQ(ReadFileBytes(PlayerPath("Cleo")), damaged);
}

TEST_F(PlayerFileTest, DeleteAndMissingStringList)
{
    { PlayerFile file("Dora"); }
    EXPECT_TRUE(PlayerFile::Exists("Dora"));
    EXPECT_EQ(PlayerFile::Delete("Dora"), kNoError);
    EXPECT_FALSE(PlayerFile::Exists("Dora"));
    EXPECT_EQ(PlayerFile::Delete("Dora"), kErrFileNotFound);

    // Without a string list there is no pattern to build a path from, so the error stays with the
    // object and Flush returns it as well.
    GetAppServices().strings = nullptr;
    PlayerFile file("Eve");
    EXPECT_EQ(file.Status(), kErrNoSuchEntry);
    EXPECT_EQ(file.Flush(), kErrNoSuchEntry);
}

// Only the second and third entries shape the path: the zelbrin-math folder stays although this
// list's first entry is "Other".
TEST_F(PlayerFileTest, PathsComeFromTheApplicationsStringList)
{
    StringList other("Other.str");
    GetAppServices().strings = &other;
    String path;
    ASSERT_EQ(PlayerFile::MakePath("Fay", path), kNoError);
    EXPECT_EQ(std::string(path.CStr()), (dir / "data/zelbrin-math/").string() + "Elsewhere\\Fay.dat");
    { PlayerFile file("Fay"); }
    EXPECT_TRUE(fs::exists(dir / "data/zelbrin-math/Elsewhere/Fay.dat"));
}

// The name field is 256 bytes, so the NUL has to go into its last byte, leaving 255 letters.
// visited[0] is the byte right after it and must keep its 'A', which shows that the end was not
// written one byte too far.
TEST(UserRecordTest, NameWithoutEndInADamagedFileEndsWithinItsField)
{
    uint8_t bytes[UserRecord::kSize];
    std::memset(bytes, 'A', sizeof bytes);  // no NUL anywhere, past the name too
    UserRecord record;
    record.FromBytes(bytes);
    EXPECT_EQ(std::strlen(record.name), 255u);
    EXPECT_EQ(record.visited[0], 'A');
}

// A data folder under a folder named in another script ("/home/дмитрий") used to reach
// the engine as "?" and could not be opened: no player could be saved.
TEST_F(PlayerFileTest, SavesUnderAFolderNamedInAnyScript)
{
    // Two nested folders in different scripts, written as UTF-8 bytes so that the encoding of the
    // source does not matter. Neither exists yet; PlayerFile has to make them.
    const fs::path home = dir / "\xD0\xB4\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9" / "\xE6\x95\xB0\xE6\x8D\xAE";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    UserRecord user;
    user.SetName("Anna");
    user.counters[0] = 42;
    {
        PlayerFile file("Anna");
        ASSERT_EQ(file.Status(), kNoError);
        ASSERT_EQ(user.Write(file), kNoError);
        ASSERT_EQ(file.Flush(), kNoError);
    }
    // PlayerPath cannot be used here because it starts from the fixture's own data folder.
    const fs::path saved = home / "zelbrin-math/Saves/Players/Anna (Anna).dat";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(fs::file_size(saved), 8u + UserRecord::kSize);
    EXPECT_TRUE(PlayerFile::Exists("Anna"));
    PlayerFile again("Anna");
    UserRecord read;
    ASSERT_EQ(read.Read(again), kNoError);
    EXPECT_EQ(read.counters[0], 42);
}

// A scene's copy: the defaults while the file has no ship, the file's record once it has
// one; its changes reach the file only when written back, and then whole.
TEST_F(PlayerFileTest, AScenesShipCopyIsWrittenBackWhole)
{
    PlayerFile file("Ada");
    ASSERT_EQ(file.Status(), kNoError);
    ShipRecord first = ShipRecord::ForScene(&file);
    EXPECT_EQ(first.FuelPercent, 100);
    // The same default as in NewShip, where the second paint equals the colour index.
    EXPECT_EQ(first.RegionColour[1], first.AccentColour);
    first.RecordPurchase(4);
    first.FuelPercent = 35;
    first.RegionColour[3] = 6;
    // A second copy taken from the same PlayerFile while the first has unsaved changes; the two
    // share nothing until WriteBack.
    ShipRecord untouched = ShipRecord::ForScene(&file);
    EXPECT_EQ(untouched.OwnedCount[4], 0) << "nothing is written until the scene writes back";
    ASSERT_EQ(first.WriteBack(&file), kNoError);
    ShipRecord second = ShipRecord::ForScene(&file);
    uint8_t written[ShipRecord::kSize], read[ShipRecord::kSize];
    first.ToBytes(written);
    second.ToBytes(read);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 28), std::vector<uint8_t>(written, written + 28));
    // Nothing above sets HullVariant directly: it comes from RecordPurchase(4), so a purchase
    // changes the ship's choice as well as its count.
    EXPECT_EQ(second.HullVariant, 2);
}

} // namespace
