/*
 * Checks the record of resources that were asked for but could not be found or read. An
 * environment variable names the record file and so switches recording on; the tests set it
 * themselves after the fixture has cleared it. Failed look-ups through the loader then add lines
 * holding type, name, scene and reason, separated by tabs. A resource gets one line per record
 * file, however often it is asked for.
 */
#include "engine/core/File.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/MissingResourceLog.h"
#include "engine/core/ResourceBlock.h"

#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A loader over one archive that holds 'TEXT' "here.txt"; the record goes to a file of
// the temporary folder when the test switches it on.
class MissingResourceLogTest : public TempFolderTest {
protected:
    MissingResourceLogTest() : TempFolderTest("zm-missing-") {}
    void SetUp() override
    {
        // The base class must succeed first, because the archive below is placed in its folder.
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        // A value inherited from the shell would otherwise switch recording on for tests that
        // expect it off.
        unsetenv("ZM_MISSING_RESOURCES");
        SetMissingResourceScene(nullptr);
        library = std::make_unique<Library>((dir / "a.dat").c_str());
        ASSERT_EQ(library->Create(0), 0);
        ASSERT_EQ(library->Open(), 0);
        ASSERT_EQ(library->Add(MakeTypeCode("TEXT"), "here.txt", 1, "x"), 0);
        // The archive is complete and closed before the loader is given it.
        ASSERT_EQ(library->Close(), 0);
        ASSERT_EQ(loader.AddLibrary(*library), 0);
    }
    void TearDown() override
    {
        // The loader lets go of the archive before the base class tears down the folder that holds
        // it.
        loader.RemoveLibrary(*library);
        TempFolderTest::TearDown();
    }
    std::string Record() const { return ReadFileBytes(dir / "missing.txt"); }

    SavedEnvironment saved{"ZM_MISSING_RESOURCES"};
    // Declared before the loader, so it is destroyed after the loader that was given a reference
    // to it.
    std::unique_ptr<Library> library;
    Loader loader;
};

TEST_F(MissingResourceLogTest, EveryWayOfAskingRecordsANameOnceIgnoringCase)
{
    setenv("ZM_MISSING_RESOURCES", (dir / "missing.txt").c_str(), 1);
    // With a null scene the lines read "start-up", as the first expected line shows.
    SetMissingResourceScene(nullptr);
    void* data = nullptr;
    EXPECT_NE(loader.Load(MakeTypeCode("TEXT"), "gone-load.txt", &data), 0);
    EXPECT_NE(loader.Load(MakeTypeCode("TEXT"), "GONE-load.txt", &data), 0);
    // The scene applies to lines written from here on; the one already written keeps "start-up".
    SetMissingResourceScene("scene 2000");
    uint32_t size = 0;
    EXPECT_NE(loader.GetSize(MakeTypeCode("SOUN"), "gone-size.afc", &size), 0);
    std::unique_ptr<File> file;
    uint32_t offset = 0;
    EXPECT_NE(loader.OpenEntryFile(MakeTypeCode("VOIC"), "gone-open.afc", file, &offset), 0);
    // Asking whether a list or a sound is there is a look-up like any other.
    EXPECT_FALSE(loader.Exists(MakeTypeCode("SND#"), "gone-list.txt"));
    // The type differs in case here as well as the name, and still counts as the same resource.
    EXPECT_FALSE(loader.Exists(MakeTypeCode("snd#"), "GONE-LIST.txt"));
    RecordUnreadableResource(MakeTypeCode("ITM#"), "broken.txt", 3);
    RecordUnreadableResource(MakeTypeCode("ITM#"), "broken.txt", 4);
    SetMissingResourceScene("");
    // Found resources, and a probe that only asks, are not recorded.
    ASSERT_EQ(loader.Load(MakeTypeCode("TEXT"), "here.txt", &data), 0);
    ReleaseResource(data);
    EXPECT_TRUE(loader.Exists(MakeTypeCode("TEXT"), "here.txt"));
    EXPECT_FALSE(loader.HasEntry(MakeTypeCode("VOIC"), "probe.aif"));
    // The whole file is compared, so a duplicate, an extra line or a changed order fails too.
    EXPECT_EQ(Record(), "TEXT\tgone-load.txt\tstart-up\tmissing\n"
                        "SOUN\tgone-size.afc\tscene 2000\tmissing\n"
                        "VOIC\tgone-open.afc\tscene 2000\tmissing\n"
                        "SND#\tgone-list.txt\tscene 2000\tmissing\n"
                        "ITM#\tbroken.txt\tscene 2000\tdoes not parse at line 3\n");
}

TEST_F(MissingResourceLogTest, ANewRecordFileStartsAfresh)
{
    setenv("ZM_MISSING_RESOURCES", (dir / "first.txt").c_str(), 1);
    EXPECT_FALSE(loader.Exists(MakeTypeCode("FONT"), "again.fnt"));
    // Changing the file name makes the log forget what it has recorded. Otherwise the second
    // request would be dropped as a repeat and missing.txt would lack its line.
    setenv("ZM_MISSING_RESOURCES", (dir / "missing.txt").c_str(), 1);
    EXPECT_FALSE(loader.Exists(MakeTypeCode("FONT"), "again.fnt"));
    EXPECT_EQ(Record(), "FONT\tagain.fnt\tstart-up\tmissing\n");
}

TEST_F(MissingResourceLogTest, NothingIsRecordedWhenSwitchedOff)
{
    // SetUp left the variable unset. The request still fails as usual, but no file may appear.
    void* data = nullptr;
    EXPECT_NE(loader.Load(MakeTypeCode("TEXT"), "gone-quiet.txt", &data), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.txt"));
}

} // namespace
