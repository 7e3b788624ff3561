/*
 * Checks how the player's preferences are loaded, saved and applied. Each fixture test works on an
 * "Options.sdb" in a temporary folder of its own: it writes the file through Save, through a
 * record database or as raw bytes, then loads a new Preferences from the same path and compares.
 * The expected file is built by hand from PutRecord, Le32 and Text64, so the layout on disk is
 * pinned apart from the code that writes it. Later tests damage the file and check what is still
 * loaded and under which name the old file is kept.
 */
#include "shell/app/Preferences.h"

#include "engine/core/Database.h"
#include "engine/core/Processor.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/FakeDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and afterwards
        // pattern holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "zm-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        path = (folder / "Options.sdb").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::vector<uint8_t> FileBytes() const
    {
        // A missing file gives an empty vector, not an error.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path folder;
    std::string path;
};

// Appends one record as the file stores it: a 4-byte id and a 4-byte length, both high byte first,
// then the data. Id 101 with 64 bytes of data starts 00 00 00 65 00 00 00 40.
void PutRecord(std::vector<uint8_t>& out, uint32_t id, const std::vector<uint8_t>& data)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(id >> shift));
    const auto n = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(n >> shift));
    out.insert(out.end(), data.begin(), data.end());
}

// Numbers inside a record are low byte first, the reverse of the record's own header: 120 gives 78
// 00 00 00.
std::vector<uint8_t> Le32(int32_t v)
{
    // Unsigned, so the shifts are well defined for a negative value too.
    auto u = static_cast<uint32_t>(v);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

// Names fill a fixed 64 bytes padded with zeros. The text must be no longer than that, and 63
// characters at most if a closing zero is to remain.
std::vector<uint8_t> Text64(const char* text)
{
    std::vector<uint8_t> bytes(64, 0);
    std::memcpy(bytes.data(), text, std::strlen(text));
    return bytes;
}

TEST_F(PreferencesTest, DefaultsWithoutAFile)
{
    Preferences prefs(String(path.c_str()), nullptr);
    EXPECT_FALSE(prefs.captions);
    EXPECT_TRUE(prefs.printOption);
    EXPECT_EQ(prefs.soundVolume, 75);
    EXPECT_EQ(prefs.voiceVolume, 75);
    EXPECT_EQ(prefs.brightness, 100);
    EXPECT_EQ(prefs.counterOne, 0);
    EXPECT_EQ(prefs.counterTwo, 0);
    EXPECT_EQ(prefs.tintOne, 0);
    EXPECT_EQ(prefs.tintTwo, 3);
    for (uint8_t level : prefs.levels)
        EXPECT_EQ(level, 1);
    EXPECT_STREQ(prefs.playerName.data(), "");
    // The default quality depends on the processor the test runs on, so just its range can be
    // checked.
    EXPECT_GE(prefs.movieQuality, 1);
    EXPECT_LE(prefs.movieQuality, 3);
    // Loading must not create the file; that is left to Save.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PreferencesTest, SavedFileHasTheFourteenRecordsInOrder)
{
    Preferences prefs(String(path.c_str()), nullptr);
    std::strcpy(prefs.playerName.data(), "Anna");
    std::strcpy(prefs.playerTwoName.data(), "Ben");
    prefs.movieQuality = 3;
    prefs.captions = true;
    prefs.counterOne = 120;
    prefs.tintTwo = 5;
    prefs.levels[2] = 0;
    ASSERT_EQ(prefs.Save(), 0);

    // The order is part of the format and does not follow the ids: 101 comes before 100, and 103
    // before 102. Fields the test left alone appear with their defaults, such as 75 for both
    // volumes.
    std::vector<uint8_t> want;
    PutRecord(want, 101, Text64("Anna"));
    PutRecord(want, 100, Le32(75));
    PutRecord(want, 103, Le32(75));
    PutRecord(want, 102, Le32(100));
    PutRecord(want, 104, {3});
    PutRecord(want, 105, Le32(1));
    PutRecord(want, 106, Le32(1));
    PutRecord(want, 107, Text64(""));
    PutRecord(want, 108, Le32(120));
    PutRecord(want, 109, {0});
    PutRecord(want, 110, Text64("Ben"));
    PutRecord(want, 111, Le32(0));
    PutRecord(want, 112, {5});
    std::vector<uint8_t> levels(21, 1);
    levels[2] = 0;
    PutRecord(want, 113, levels);
    EXPECT_EQ(FileBytes(), want);

    Preferences back(String(path.c_str()), nullptr);
    EXPECT_STREQ(back.playerName.data(), "Anna");
    EXPECT_STREQ(back.playerTwoName.data(), "Ben");
    EXPECT_EQ(back.movieQuality, 3);
    EXPECT_TRUE(back.captions);
    EXPECT_TRUE(back.printOption);
    EXPECT_EQ(back.counterOne, 120);
    EXPECT_EQ(back.tintTwo, 5);
    EXPECT_EQ(back.levels, prefs.levels);
}

// A flag counts as on when its record holds exactly 1. Captions stored as 2 load as off, and the
// print option stored as 0 loads as off although its default is on.
TEST_F(PreferencesTest, FlagsAreOnOnlyForOneAndMissingRecordsKeepDefaults)
{
    {
        SimpleDatabase db(path.c_str(), MakeTypeCode("pref"), MakeTypeCode("QXNB"));
        std::vector<uint8_t> two = Le32(2);
        std::vector<uint8_t> zero = Le32(0);
        db.SetRecord(105, two.data(), 4);
        db.SetRecord(106, zero.data(), 4);
        // Two bytes of a four-byte number: the volume stays at its default 75 and does not become
        // 2.
        db.SetRecord(100, two.data(), 2);  // too short: ignored
        ASSERT_EQ(db.Save(false), 0);
    }
    Preferences prefs(String(path.c_str()), nullptr);
    EXPECT_FALSE(prefs.captions);
    EXPECT_FALSE(prefs.printOption);
    EXPECT_EQ(prefs.soundVolume, 75);
    EXPECT_EQ(prefs.voiceVolume, 75);
    EXPECT_EQ(prefs.brightness, 100);
    EXPECT_EQ(prefs.tintTwo, 3);
    EXPECT_EQ(prefs.levels[20], 1);
}

TEST_F(PreferencesTest, ADroppedCopyLeavesTheFileAlone)
{
    Preferences prefs(String(path.c_str()), nullptr);
    ASSERT_EQ(prefs.Save(), 0);
    std::vector<uint8_t> before = FileBytes();
    {
        // The copy is changed and destroyed without Save, so this fails if a destructor ever
        // starts writing the file.
        Preferences working(prefs);
        working.soundVolume = 10;
        working.captions = true;
    }
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(PreferencesTest, ApplyGivesGammaCaptionsAndVoiceVolume)
{
    Preferences application(path.c_str(), nullptr);
    Preferences working(application);
    working.brightness = 80;
    working.captions = true;
    working.voiceVolume = 40;
    FakeDisplay display(6);
    std::vector<int32_t> voiceVolumes;
    PreferenceTargets targets;
    targets.display = &display;
    targets.application = &application;
    // Records each volume passed on, so both the values and the number of calls can be compared.
    targets.voiceVolume = [&](int32_t volume) { voiceVolumes.push_back(volume); };

    working.Apply(targets);
    // Brightness is a percentage: 80 becomes a gamma of 0.8.
    EXPECT_DOUBLE_EQ(display.GetGamma(), 0.8);
    EXPECT_TRUE(application.captions) << "a copy's captions flag reaches the application's preferences";
    EXPECT_EQ(application.voiceVolume, 75) << "nothing else is copied";
    EXPECT_EQ(voiceVolumes, std::vector<int32_t>{40});

    // Here the object applied is also the target: its captions flag must survive, and its own 75
    // follows the copy's 40.
    application.Apply(targets);
    EXPECT_TRUE(application.captions);
    EXPECT_EQ(voiceVolumes, (std::vector<int32_t>{40, 75}));
    display.SetGamma(1.0);
}

// Quality does not simply rise with the clock: an Intel family 6 gets 2 at 209 MHz, 3 at 233 and 1
// at 310. The pairs 309/310 for AMD and 299/300 for Cyrix pin the exact MHz at which the answer
// changes.
TEST(PreferencesQuality, ByProcessor)
{
    struct Case {
        uint32_t vendor;
        int32_t family;
        uint32_t mhz;
        uint8_t quality;
    };
    const Case cases[] = {
        {kVendorIntel | kVendorFamily6, 6, 400, 1}, {kVendorIntel | kVendorFamily6, 6, 233, 3},
        {kVendorIntel | kVendorFamily5, 5, 166, 2}, {kVendorIntel | kVendorFamily6, 6, 209, 2},
        {kVendorIntel | kVendorFamily6, 6, 310, 1}, {kVendorIntel | kVendorFamily5, 5, 400, 2},
        {kVendorAmd, 6, 309, 2},  {kVendorAmd, 6, 310, 1},  {kVendorCyrix, 6, 299, 2},
        {kVendorCyrix, 6, 300, 3}, {kVendorCyrix, 6, 500, 1}, {kVendorOther, 6, 900, 2},
        {kVendorNoCpuid, 4, 900, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Preferences::MovieQualityFor(c.vendor, c.family, c.mhz), c.quality)
            << c.vendor << " " << c.family << " " << c.mhz;
}

TEST_F(PreferencesTest, ADamagedFileKeepsItsWholeRecordsAndIsKeptBesideWhenSaved)
{
    // The last record cut by 3 bytes: the name and the counters before it used to be
    // dropped, and the next save wrote defaults over the file.
    Preferences first(String(path.c_str()), nullptr);
    std::strcpy(first.playerName.data(), "Anna");
    first.counterOne = 120;
    first.levels[4] = 3;
    ASSERT_EQ(first.Save(), kNoError);
    std::vector<uint8_t> damaged = FileBytes();
    // The levels record comes last with 21 bytes of data, so 18 remain while its header still says
    // 21. The byte of levels[4] is among those left, yet the whole record is passed over.
    damaged.resize(damaged.size() - 3);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));

    Preferences loaded(String(path.c_str()), nullptr);
    EXPECT_STREQ(loaded.playerName.data(), "Anna");
    EXPECT_EQ(loaded.counterOne, 120);
    EXPECT_EQ(loaded.levels[4], 1);  // the damaged record itself is not used

    ASSERT_EQ(loaded.Save(), kNoError);
    std::ifstream kept(path + ".damaged", std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), damaged);
    Preferences again(String(path.c_str()), nullptr);
    EXPECT_STREQ(again.playerName.data(), "Anna");

    // A second damaged file takes the next name; the first kept one stays.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "junk";
    // This object loaded a good file before the junk was written, so Save has to look at what is
    // on disk now and not rely on what the load found.
    ASSERT_EQ(again.Save(), kNoError);
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
    EXPECT_EQ(std::filesystem::file_size(path + ".damaged2"), 4u);
}

// An "Options.sdb" that could not be read at all (here a folder in its place, which
// even the superuser cannot read as a file) used to be taken for damaged: renamed
// ".damaged" with no word. It is told as unreadable and kept as ".unreadable".
TEST_F(PreferencesTest, AnUnreadableFileIsToldApartFromADamagedOne)
{
    // The short file is a record with id 100 and a length of 4 but a single data byte, 0x32; the
    // volume must stay 75. Its string needs the explicit length 9 because it contains zero bytes.
    // A null kept means that nothing is set aside.
    struct Case {
        const char* what;
        bool folder;
        std::string bytes;
        ErrorCode problem;
        const char* kept;
    } cases[] = {
        {"unreadable", true, "", kErrAccessDenied, ".unreadable"},
        {"cut short", false, std::string("\0\0\0\x64\0\0\0\x04\x32", 9), kErrShortTransfer, ".damaged"},
        {"zeros beyond any record file", false, std::string(kGameRecordFileLimit + 1, '\0'), kErrBadFormat,
         ".damaged"},
        {"missing", false, "", kNoError, nullptr},
    };
    for (const Case& c : cases) {
        // Starts each case from an empty folder, or a file kept by the case before would satisfy
        // the suffix checks.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        if (c.folder)
            std::filesystem::create_directory(path);
        else if (!c.bytes.empty())
            std::ofstream(path, std::ios::binary) << c.bytes;
        Preferences loaded(String(path.c_str()), nullptr);
        EXPECT_EQ(loaded.LoadProblem(), c.problem) << c.what;
        EXPECT_EQ(loaded.soundVolume, 75) << c.what;
        ASSERT_EQ(loaded.Save(), kNoError) << c.what;
        // Checks both suffixes, so a file kept under the wrong name fails as well. Testing c.kept
        // first avoids building a string from null in the missing case.
        for (const char* suffix : {".damaged", ".unreadable"})
            EXPECT_EQ(std::filesystem::exists(path + suffix), c.kept && std::string(c.kept) == suffix)
                << c.what << " " << suffix;
        // After the save a fresh load reports no problem, even where a folder stood at the path.
        Preferences again(String(path.c_str()), nullptr);
        EXPECT_EQ(again.LoadProblem(), kNoError) << c.what;
    }
}

TEST_F(PreferencesTest, TheSavedFileIsReadableByItsOwnerOnly)
{
    // It holds the child's name; it used to be made readable by everyone.
    Preferences prefs(String(path.c_str()), nullptr);
    ASSERT_EQ(prefs.Save(), kNoError);
    auto permissions = std::filesystem::status(path).permissions();
    // Masked to the ordinary permission bits, the mode must be exactly 0600.
    EXPECT_EQ(permissions & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

} // namespace
