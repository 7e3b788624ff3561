/*
 * Checks that a font installer adds a font file only when the requested face is missing, and
 * removes just its own file when it is destroyed. Each test gets a temporary folder that also
 * serves as the configuration and runtime folder, so leftovers show up as entries in it. The
 * scopes inside the tests matter, because cleanup happens in the installer's destructor.
 */
#include "platform/AppFonts.h"
#include "registration/fonts/FontInstaller.h"
#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

namespace {

class FontInstallerTest : public TempFolderTest {
protected:
    FontInstallerTest() : TempFolderTest("zm-fonts-") {}
    void SetUp() override
    {
        // The base class must succeed first, since dir is used right below.
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    // Built with the fixture, before SetUp overwrites these variables. A variable newly set there
    // belongs in this list too.
    SavedEnvironment environment{"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"};
};

TEST_F(FontInstallerTest, PresentFaceAddsNothing)
{
    // Needs this face to be installed on the machine running the test.
    FontInstaller fonts("DejaVu Sans");
    EXPECT_EQ(fonts.GetState(), FontInstaller::kPresent);
    EXPECT_TRUE(platform::ApplicationFontFiles().empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(FontInstallerTest, MissingFaceIsAddedForTheRunAndGoneAfter)
{
    ASSERT_FALSE(platform::FontFamilyPresent("Kestrane Missing Face"));
    std::string file;
    {
        FontInstaller fonts("Kestrane Missing Face");
        ASSERT_EQ(fonts.GetState(), FontInstaller::kAdded);
        file = fonts.AddedFile();
        EXPECT_EQ(file.rfind((dir / "kestrane-fonts-").string(), 0), 0u) << "a private folder of this run";
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(platform::ApplicationFontFiles(), std::vector<std::string>{file});
        // The mask leaves the nine permission bits, so the folder must be open to its owner and
        // nobody else.
        EXPECT_EQ(std::filesystem::status(std::filesystem::path(file).parent_path()).permissions() &
                      std::filesystem::perms::all,
                  std::filesystem::perms::owner_all);
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(platform::ApplicationFontFiles().empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the folder went with the file";
}

TEST_F(FontInstallerTest, OnlyWhatWasAddedIsTakenBack)
{
    FontInstaller first("Kestrane Missing Face");
    ASSERT_EQ(first.GetState(), FontInstaller::kAdded);
    {
        FontInstaller second("Another Missing Face");
        ASSERT_EQ(second.GetState(), FontInstaller::kAdded);
        EXPECT_EQ(platform::ApplicationFontFiles().size(), 2u);
    }
    // The second installer has ended while the first still lives, so one file must remain.
    EXPECT_EQ(platform::ApplicationFontFiles(), std::vector<std::string>{first.AddedFile()});
    EXPECT_TRUE(std::filesystem::exists(first.AddedFile()));
}

} // namespace
