// The game's start-up failures and what each one shows, with a faked engine start-up
// and with installations that lack their source or an archive.
#include "shell/app/GameApp.h"

#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/sound/SoundFkt.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "shell/app/ArchiveSet.h"
#include "shell/app/ProgramStrings.h"
#include "shell/dialogs/Dialog.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/LayerRegistry.h"
#include "shell/scenes/PimScene.h"
#include "shell/scenes/TitleScene.h"

#include "support/RuntimeFolderTest.h"
#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// The engine start-up answers the code it is given and makes nothing.
class FailingStartApp : public GameApp {
public:
    explicit FailingStartApp(ErrorCode code) : m_code(code) {}
    ErrorCode Startup(const StartupRequest&) override { return m_code; }

private:
    ErrorCode m_code;
};

std::string ErrorLine(int32_t stringId)
{
    return std::string("error: ") + ProgramString(stringId) + "\n";
}

TEST(GameAppStartupTest, EngineFailuresShowTheirMessage)
{
    struct Case {
        const char* name;
        ErrorCode code;
        std::string shown;
    };
    const Case cases[] = {
        {"DirectX version", kErrDisplayVersion, ErrorLine(kStringNeedDirectX)},
        {"desktop depth: a warning with its caption", kErrDisplayDepth,
         std::string("warning: ") + ProgramString(kStringErrorCaption) + ": " + ProgramString(kStringNeed16BitColour) +
             "\n"},
        {"another display failure", -11005, ErrorLine(kStringGraphicsFailure)},
        {"the last display code", -11008, ErrorLine(kStringGraphicsFailure)},
        {"just below the display's codes", -11009, ""},
        {"the sound system", kErrSoundSystem, ErrorLine(kStringNoSound)},
        {"a memory pool failure", -10500, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailingStartApp app(c.code);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(app.Init(), c.code);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.shown);
        EXPECT_FALSE(app.IsRunning());
    }
}

// Counts the frames drawn.
class CountingApp : public GameApp {
public:
    void DrawFrame() override
    {
        ++frames;
        GameApp::DrawFrame();
    }
    // A first start opens the new-player dialog after the title's logo: Escape closes it.
    void FrameStep() override
    {
        GameApp::FrameStep();
        for (EventHandler* handler : GetEventManager()->Handlers())
            if (auto* dialog = dynamic_cast<Dialog*>(handler); dialog && dialog->IsShown() && ++dialogFrames == 10)
                WindowKeyDown(kKeyEscape, 0);
    }
    int frames = 0;
    int dialogFrames = 0;
};

// A real start-up (SDL's dummy drivers) in a folder of its own, with the settings store
// there too, and an installation source whose Data folder holds what a test links in.
class GameAppInstallTest : public RuntimeFolderTest {
protected:
    GameAppInstallTest() : RuntimeFolderTest("zm-startup-") {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RuntimeFolderTest::SetUp());
        const char* source = std::getenv("ZM_SYSTEM_SETTINGS_DIR");
        ASSERT_NE(source, nullptr);
        // The pack the build made, under the source path the tests' settings name.
        std::string pack;
        ASSERT_EQ(platform::ReadSettingString(platform::SettingsRoot::Machine, ArchiveSet::kSettingsKey,
                                              ArchiveSet::kSourcePathValue, pack),
                  platform::SettingsResult::Ok);
        packFolder = fs::path(pack) / "Data";
        setenv("ZM_SYSTEM_SETTINGS_DIR", (dir / "etc").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        unsetenv("ZM_WINDOWED");
        oldCwd = fs::current_path();
        fs::create_directories(dir / "game");
        fs::current_path(dir / "game");
    }
    void TearDown() override
    {
        fs::current_path(oldCwd);
        RuntimeFolderTest::TearDown();
    }

    // The source folder with links to the pack's archives, less the one left out.
    void MakeSource(const char* leftOut)
    {
        fs::create_directories(dir / "disc" / "Data");
        for (const char* name : {"MainCD.dat", "Main.dat", "LangCD.dat", "Lang.dat"}) {
            if (leftOut && std::string(leftOut) == name)
                continue;
            fs::create_symlink(packFolder / name, dir / "disc" / "Data" / name);
        }
        ASSERT_EQ(platform::WriteSettingString(platform::SettingsRoot::Machine, ArchiveSet::kSettingsKey,
                                               ArchiveSet::kSourcePathValue, (dir / "disc").string() + "/"),
                  platform::SettingsResult::Ok);
    }

    SavedEnvironment environment{"ZM_SYSTEM_SETTINGS_DIR"};
    SavedEnvironment data{"XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    SavedEnvironment windowed{"ZM_WINDOWED"};
    fs::path packFolder;
    fs::path oldCwd;
};

TEST_F(GameAppInstallTest, AMissingSourcePathShowsString3)
{
    GameApp app;
    ::testing::internal::CaptureStderr();
    EXPECT_NE(app.Init(), kNoError);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), ErrorLine(kStringInstallFromCd));
    EXPECT_FALSE(app.IsRunning());
}

TEST_F(GameAppInstallTest, AMissingLangDatShowsString4)
{
    ASSERT_NO_FATAL_FAILURE(MakeSource("Lang.dat"));
    GameApp app;
    ::testing::internal::CaptureStderr();
    EXPECT_NE(app.Init(), kNoError);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The archive that is missing goes to standard error before the player's message.
    EXPECT_NE(err.find("Lang.dat: not found"), std::string::npos) << err;
    EXPECT_NE(err.find(ErrorLine(kStringCannotOpenFiles) + "The archive \"Data/Lang.dat\" is missing.\n"),
              std::string::npos)
        << err;
    EXPECT_FALSE(app.IsRunning());
}

// The message box named no file, and only standard error named the archive, with "\" in its path.
TEST_F(GameAppInstallTest, ADamagedArchiveIsNamedInTheMessage)
{
    ASSERT_NO_FATAL_FAILURE(MakeSource("Main.dat"));
    const fs::path damaged = dir / "disc" / "Data" / "Main.dat";
    WriteFileBytes(damaged, "not an archive");
    GameApp app;
    ::testing::internal::CaptureStderr();
    EXPECT_NE(app.Init(), kNoError);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(ErrorLine(kStringCannotOpenFiles) + "The archive \"" + damaged.string() + "\" is damaged.\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("archives: " + damaged.string() + ": cannot be opened"), std::string::npos) << err;
    EXPECT_EQ(err.find('\\'), std::string::npos) << err;
    EXPECT_FALSE(app.IsRunning());
}

// The whole start-up on the pack: the control scene, the title scene with the backdrop
// behind it, and the six side names.
TEST_F(GameAppInstallTest, TheWholeStartUpOnThePack)
{
    ASSERT_NO_FATAL_FAILURE(MakeSource(nullptr));
    GameApp app;
    ASSERT_EQ(app.Init(), kNoError);
    EXPECT_TRUE(app.IsRunning());
    EXPECT_EQ(app.FramesPerSecond(), 15.0f);
    ASSERT_NE(app.GetControlScene(), nullptr);
    EXPECT_NE(dynamic_cast<ControlScene*>(app.GetControlScene()), nullptr);
    ASSERT_NE(app.GetCurrentScene(), nullptr);
    EXPECT_NE(dynamic_cast<TitleScene*>(app.GetCurrentScene()), nullptr);
    ASSERT_NE(app.GetStarfield(), nullptr);
    EXPECT_EQ(app.GetStarfield()->SceneId(), kSceneSpaceBackdrop);
    EXPECT_EQ(app.GetLayerRegistry()->Count(), 3);
    for (int32_t font : GameApp::kStartupFonts)
        EXPECT_NE(app.FindFont(font), nullptr) << font;
    for (int32_t slot : {1, 2, 3, 4, 5, 6, 31, 32, 33, 34})
        EXPECT_NE(app.GetDisplay()->GetPaletteTable()->GetPalette(slot), nullptr) << slot;
    for (int side = 0; side < GameApp::kSides; ++side)
        EXPECT_FALSE(app.SideName(side).IsEmpty()) << side;
    EXPECT_NE(app.GetMoviePlayer(), nullptr);
    EXPECT_NE(app.GetVoiceList(), nullptr);
    // The title's stand-in has no back button and no panel.
    auto* control = dynamic_cast<ControlScene*>(app.GetControlScene());
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->IsBackShown());
    EXPECT_FALSE(control->IsPanelShown());
}

// The preferences are kept in the writable data folder beside the players, never in
// the current folder.
TEST_F(GameAppInstallTest, ThePreferencesLiveBesideThePlayers)
{
    ASSERT_NO_FATAL_FAILURE(MakeSource(nullptr));
    {
        GameApp app;
        ASSERT_EQ(app.Init(), kNoError);
    }
    EXPECT_TRUE(fs::exists(dir / "data" / "zelbrin-math" / "Players" / "Options.sdb"));
    EXPECT_TRUE(fs::is_empty(dir / "game")) << "nothing is written into the current folder";
}

// A headless run of the first 100 frames asks the loader for nothing the pack lacks.
TEST_F(GameAppInstallTest, TheFirst100FramesFindEveryResource)
{
    ASSERT_NO_FATAL_FAILURE(MakeSource(nullptr));
    const fs::path missing = dir / "missing.txt";
    SavedEnvironment saved{"ZM_MISSING_RESOURCES"};
    setenv("ZM_MISSING_RESOURCES", missing.c_str(), 1);
    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
    {
        CountingApp app;
        ASSERT_EQ(app.Init(), kNoError);
        for (int i = 0; i < 100; ++i) {
            clock.Advance(1.0 / 15.0);
            app.FrameStep();
        }
        EXPECT_GE(app.frames, 100);
        EXPECT_EQ(app.dialogFrames, 10) << "the new-player dialog came and went";
    }
    std::ifstream in(missing);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "") << "resources the pack lacks";
}

} // namespace
