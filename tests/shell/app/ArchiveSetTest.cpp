/*
 * Tests how a set of data archives is located, opened and stacked in a loader. The tests that open
 * archives write small ones into a local or a source folder, store the source path as a machine
 * setting, and have the set read that path before it opens anything. Since every archive tells in
 * "where.txt" where it lies, loading that one entry shows which archive is on top. The failure
 * tests also look at the returned code and at the text on standard error.
 */
#include "shell/app/ArchiveSet.h"

#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/ResourceBlock.h"
#include "platform/Settings.h"

#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs in a temporary current folder ("game") beside a source folder ("disc"), with
// the settings store moved into the temporary folder too.
class ArchiveSetTest : public TempFolderTest {
protected:
    ArchiveSetTest() : TempFolderTest("zm-archives-") {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        fs::create_directories(dir / "game");
        fs::create_directories(dir / "disc");
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("ZM_SYSTEM_SETTINGS_DIR", (dir / "etc").c_str(), 1);
        saved = fs::current_path();
        // The set finds its local archives relative to the current folder, so the whole process
        // has to move there.
        fs::current_path(dir / "game");
    }
    void TearDown() override
    {
        // Leaves the temporary folder before the base class finishes with it; the current folder
        // belongs to the process and would carry over into later tests.
        fs::current_path(saved);
        TempFolderTest::TearDown();
    }

    // A failed ASSERT in this helper, as in MakeArchive, returns from the helper only; the calling
    // test goes on.
    void SetSourcePath(const std::string& path)
    {
        ASSERT_EQ(platform::WriteSettingString(platform::SettingsRoot::Machine, ArchiveSet::kSettingsKey,
                                               ArchiveSet::kSourcePathValue, path),
                  platform::SettingsResult::Ok);
    }
    // The closing "/" is part of the value: the set adds no separator of its own.
    std::string Source() const { return (dir / "disc").string() + "/"; }

    // An archive at place ("game" or "disc") whose 'TEXT' entry "where.txt" tells the
    // place and the file, and whose entry "<file>" is present in it alone.
    void MakeArchive(const std::string& place, const std::string& file)
    {
        fs::create_directories(dir / place / "Data");
        Library library((dir / place / "Data" / file).c_str());
        ASSERT_EQ(library.Create(0), 0);
        ASSERT_EQ(library.Open(), 0);
        std::string where = place + " " + file;
        // Stored without a terminating zero, so readers must go by the size of the entry.
        ASSERT_EQ(library.Add(MakeTypeCode("TEXT"), "where.txt", static_cast<uint32_t>(where.size()), where.data()), 0);
        ASSERT_EQ(library.Add(MakeTypeCode("TEXT"), file.c_str(), 1, "x"), 0);
        ASSERT_EQ(library.Close(), 0);
    }
    void MakeRequired(const std::string& place)
    {
        // The archives OpenAll cannot do without, in the order it opens them. "Update.dat" is
        // optional and made separately.
        for (const char* file : {"MainCD.dat", "Main.dat", "LangCD.dat", "Lang.dat"})
            MakeArchive(place, file);
    }

    // Returns the text of an entry, or the error code as text when loading fails, so that both can
    // be compared in one expectation.
    std::string Load(Loader& loader, const char* name)
    {
        void* data = nullptr;
        if (ErrorCode err = loader.Load(MakeTypeCode("TEXT"), name, &data))
            return std::to_string(err);
        // The length comes from the resource, as the data has no terminator. The text is copied
        // before the resource is released.
        std::string text(static_cast<const char*>(data), ResourceSize(data));
        ReleaseResource(data);
        return text;
    }

    SavedEnvironment environment{"XDG_CONFIG_HOME", "ZM_SYSTEM_SETTINGS_DIR"};
    fs::path saved;
};

TEST_F(ArchiveSetTest, WhereAnArchiveIsLookedFor)
{
    struct Case {
        bool local, source;
        ErrorCode result;
        const char* from;
    } cases[] = {
        {true, false, kNoError, "game MainCD.dat"},
        {false, true, kNoError, "disc MainCD.dat"},
        {true, true, kNoError, "game MainCD.dat"},
        {false, false, kErrGeneric, nullptr},
    };
    SetSourcePath(Source());
    for (const Case& c : cases) {
        // Both places are emptied in each round, or an archive from an earlier case would satisfy
        // a later one.
        fs::remove_all(dir / "game" / "Data");
        fs::remove_all(dir / "disc" / "Data");
        if (c.local)
            MakeArchive("game", "MainCD.dat");
        if (c.source)
            MakeArchive("disc", "MainCD.dat");
        Loader loader;
        ArchiveSet set(&loader);
        set.SetDataFolder();
        ASSERT_EQ(set.ReadSourcePath(), kNoError);
        // Starts as a nonzero value, so a success case passes only if OpenArchive really writes
        // the code.
        ErrorCode code = 1;
        std::unique_ptr<Library> library = set.OpenArchive(set.GetDataFolder(), "MainCD.dat", &code);
        EXPECT_EQ(code, c.result) << c.local << c.source;
        EXPECT_EQ(library != nullptr, c.from != nullptr);
        if (c.from) {
            EXPECT_EQ(Load(loader, "where.txt"), c.from);
        }
        // The loader also holds the opened library, so it is taken out there before the pointer
        // deletes it at the end of the round.
        if (library)
            loader.RemoveLibrary(*library);
    }
}

TEST_F(ArchiveSetTest, OpenAllStacksTheArchivesUpdateLast)
{
    SetSourcePath(Source());
    MakeRequired("disc");
    // "Lang.dat" now exists in both places and "Update.dat" only locally; the other three have to
    // come from the source folder.
    MakeArchive("game", "Lang.dat");
    MakeArchive("game", "Update.dat");
    // Declared outside the block so that it outlives the set, which removes its archives from it
    // when destroyed.
    Loader loader;
    {
        ArchiveSet set(&loader);
        set.SetDataFolder();
        EXPECT_STREQ(set.GetDataFolder().CStr(), "Data");
        ASSERT_EQ(set.ReadSourcePath(), kNoError);
        EXPECT_STREQ(set.GetSourcePath().CStr(), Source().c_str());
        ASSERT_EQ(set.OpenAll(), kNoError);
        EXPECT_EQ(Load(loader, "where.txt"), "game Update.dat");
        // An entry found in "MainCD.dat" alone: the archives lower in the stack stay reachable,
        // and only equal names are hidden by the later ones.
        EXPECT_EQ(Load(loader, "MainCD.dat"), "x");
        EXPECT_EQ(Load(loader, "Lang.dat"), "x");
        // Index 3 is "Lang.dat", counting from 0 in opening order; index 4 is the optional update.
        ASSERT_NE(set.GetArchive(3), nullptr);
        EXPECT_TRUE(set.GetArchive(3)->IsOpen());
    }
    EXPECT_EQ(Load(loader, "where.txt"), std::to_string(kErrNoLibrary)) << "the set took its archives out";
}

TEST_F(ArchiveSetTest, UpdateMissingIsFineARequiredOneIsNot)
{
    SetSourcePath(Source());
    MakeRequired("game");
    Loader loader;
    {
        ArchiveSet set(&loader);
        ASSERT_EQ(set.ReadSourcePath(), kNoError);
        EXPECT_EQ(set.OpenAll(), kNoError);
        EXPECT_EQ(set.GetArchive(4), nullptr);
        // Without an update the last required archive is on top, so its entry is the one found.
        EXPECT_EQ(Load(loader, "where.txt"), "game Lang.dat");
    }
    // Each of the four is required, "Lang.dat" as much as the others; the one missing
    // is named on standard error.
    const char* required[] = {"MainCD.dat", "Main.dat", "LangCD.dat", "Lang.dat"};
    for (int missing = 0; missing < 4; ++missing) {
        fs::remove_all(dir / "game" / "Data");
        MakeRequired("game");
        fs::remove(dir / "game" / "Data" / required[missing]);
        ArchiveSet set(&loader);
        ASSERT_EQ(set.ReadSourcePath(), kNoError);
        testing::internal::CaptureStderr();
        EXPECT_EQ(set.OpenAll(), kErrGeneric) << required[missing];
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(std::string(required[missing]) + ": not found"), std::string::npos) << said;
        // With "LangCD.dat" missing, for example, indexes 2, 3 and 4 must be empty: nothing after
        // the failure is opened.
        for (int later = missing; later < 5; ++later)
            EXPECT_EQ(set.GetArchive(later), nullptr) << "stops at the first failure: " << required[missing];
    }
}

TEST_F(ArchiveSetTest, DamagedRequiredArchiveGivesTheLoadersError)
{
    SetSourcePath(Source());
    MakeRequired("game");
    // Cut to 10 bytes, the file is found but cannot be read as an archive. This must give the read
    // error and not the general one used for a missing file.
    fs::resize_file(dir / "game" / "Data" / "Main.dat", 10);
    Loader loader;
    ArchiveSet set(&loader);
    ASSERT_EQ(set.ReadSourcePath(), kNoError);
    testing::internal::CaptureStderr();
    EXPECT_EQ(set.OpenAll(), kErrShortTransfer);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Data/Main.dat: cannot be opened (error -10008)"), std::string::npos) << said;
    EXPECT_STREQ(set.GetProblem().CStr(), "The archive \"Data/Main.dat\" is damaged.");
}

TEST_F(ArchiveSetTest, SourcePathWithoutTrailingSeparatorMissesTheSecondPlace)
{
    std::string source = Source();
    // "disc" without its "/" runs straight into the name that follows, so the archives there are
    // not found even though they exist.
    source.pop_back();
    SetSourcePath(source);
    MakeRequired("disc");
    Loader loader;
    ArchiveSet set(&loader);
    ASSERT_EQ(set.ReadSourcePath(), kNoError);
    EXPECT_EQ(set.OpenAll(), kErrGeneric);
}

TEST_F(ArchiveSetTest, EmptyOrMissingSourcePathShowsString3)
{
    // The missing value comes first, because once written the empty one stays in the store. Both
    // give the same error and the same message.
    for (bool present : {false, true}) {
        if (present)
            SetSourcePath("");
        Loader loader;
        ArchiveSet set(&loader);
        testing::internal::CaptureStderr();
        EXPECT_EQ(set.ReadSourcePath(), kErrGeneric);
        std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_NE(shown.find("Please use the CD to install the program."), std::string::npos) << shown;
        EXPECT_TRUE(set.GetSourcePath().IsEmpty());
    }
}

// A damaged settings file used to be reported only as the request for the CD.
TEST_F(ArchiveSetTest, DamagedSettingsFileIsNamedWithItsFault)
{
    const std::string path = platform::SettingsFilePath(platform::SettingsRoot::Machine);
    WriteFileBytes(path, "[Key]\nnot a value line\n");
    Loader loader;
    ArchiveSet set(&loader);
    testing::internal::CaptureStderr();
    EXPECT_EQ(set.ReadSourcePath(), kErrGeneric);
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Please use the CD to install the program."), std::string::npos) << shown;
    EXPECT_NE(shown.find("settings: " + path + ": line 2 "), std::string::npos) << shown;
}

} // namespace
