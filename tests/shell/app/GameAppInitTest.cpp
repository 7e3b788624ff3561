/*
 * Starts a GameApp in a scratch folder and checks what Init leaves behind. The first test walks a
 * table of start-up settings, given by a NoFlip.txt in the working folder and the ZM_WINDOWED
 * variable, and compares the display's mode, window, pages, palette and first pixels with each
 * row. The second holds the display's instance mark first, so Init has to fail without a message.
 * Both settings outlive a single Init, so the fixture and the loop put them into a known state
 * before each start.
 */
#include "shell/app/GameApp.h"

#include "engine/core/Scheduler.h"
#include "engine/core/String.h"
#include "engine/core/StringList.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/DisplayWindow.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "platform/DisplayInstance.h"
#include "platform/Window.h"
#include "shell/controls/ItemCreator.h"

#include "support/RuntimeFolderTest.h"
#include "support/SavedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Each test in a folder of its own, which is also the runtime folder of the display's
// single-instance mark; the environment is restored afterwards.
class GameAppInitTest : public RuntimeFolderTest {
protected:
    GameAppInitTest() : RuntimeFolderTest("zm-gameapp-") {}
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function; the macro makes this
        // one return too, before dir is used.
        ASSERT_NO_FATAL_FAILURE(RuntimeFolderTest::SetUp());
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        // A value inherited from the shell would otherwise reach the cases that expect a full
        // screen.
        unsetenv("ZM_WINDOWED");
    }
    void TearDown() override
    {
        std::filesystem::current_path(oldCwd);
        RuntimeFolderTest::TearDown();
    }

    // Built with the fixture, before SetUp runs, so it sees the variable before it is unset there.
    SavedEnvironment environment{"ZM_WINDOWED"};
    std::filesystem::path oldCwd;
};

TEST_F(GameAppInitTest, SetsUpTheDisplay)
{
    struct Case {
        const char* name;
        bool noFlipFile;
        bool windowed;
        uint8_t flags;
        uint8_t pages;
    };
    const Case cases[] = {
        {"full screen with page flipping", false, false, DisplayMode::kPageFlip, 2},
        {"NoFlip.txt: without page flipping", true, false, 0, 1},
        {"ZM_WINDOWED=1: in a window", true, true, DisplayMode::kWindowed, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the file is made or removed for each rather than left
        // from the case before.
        if (c.noFlipFile)
            std::ofstream("NoFlip.txt") << "";
        else
            std::filesystem::remove("NoFlip.txt");
        if (c.windowed)
            setenv("ZM_WINDOWED", "1", 1);
        // Held by pointer so that the application can be destroyed within the loop, before the
        // check on its item creators and before the next case starts.
        auto app = std::make_unique<GameApp>();
        ASSERT_EQ(app->Init(), kNoError);
        EXPECT_TRUE(app->IsRunning());
        for (const char* name : {"stdbutton", "EditText", "NoisyEditText", "Caption", "SliderHilite", "CheckBox", "Radio"})
            EXPECT_NE(FindItemCreator(name), nullptr) << name;
        EXPECT_EQ(app->GetScheduler()->Capacity(), 64u);
        ASSERT_NE(app->GetStringList(), nullptr);
        EXPECT_STREQ(app->GetStringList()->Name().CStr(), "Pimsy.str");
        Display* display = app->GetDisplay();
        ASSERT_NE(display, nullptr);
        const DisplayMode& mode = display->GetMode();
        EXPECT_EQ(mode.width, 640);
        EXPECT_EQ(mode.height, 480);
        EXPECT_EQ(mode.depth, 16);
        EXPECT_EQ(mode.flags, c.flags);
        ASSERT_NE(display->GetWindow(), nullptr);
        EXPECT_EQ(display->GetWindow()->Title(), "Zelbrin Math");
        EXPECT_EQ(display->GetWindow()->IsFullscreen(), !c.windowed);
        ScreenSurface* back = display->GetBackSurface();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->PageCount(), c.pages);
        EXPECT_EQ(display->GetPaletteTable()->SlotCount(), 350u);
        EXPECT_EQ(display->GetPaletteTable()->CurrentSlot(), 0);
        // The grey ramp, entries 0 and 255 as the palette was prepared: black and white.
        for (int i = 0; i < 256; ++i) {
            auto v = static_cast<uint8_t>(i == 255 ? 255 : i);
            ASSERT_EQ(display->Entries()[i], (ColorEntry{v, v, v, 0})) << i;
        }
        // Cleared to colour 0 and presented; the scenes made afterwards wait for the first
        // frame to be drawn.
        {
            // The inner block releases the lock before the application, which owns the surface, is
            // destroyed.
            SurfaceLock lock(*back);
            const DrawTarget& t = lock.Target();
            // A sample is enough: 69 rows by 128 columns, 8832 pixels.
            for (int y = 0; y < 480; y += 7)
                for (int x = 0; x < 640; x += 5)
                    ASSERT_EQ(reinterpret_cast<const uint16_t*>(t.pixels + y * t.stride)[x], 0);
        }
        app.reset();
        EXPECT_EQ(FindItemCreator("StdButton"), nullptr);
        unsetenv("ZM_WINDOWED");
    }
}

TEST_F(GameAppInitTest, ASecondCopysDisplayEndsStartUpSilently)
{
    platform::DisplayInstance first;
    // Must come before Init, which then finds the name taken.
    ASSERT_TRUE(first.Acquire(DisplayWindow::kInstanceName));
    GameApp app;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app.Init(), kErrDisplayOtherCopy);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(app.IsRunning());
    EXPECT_TRUE(first.TakeRaiseRequest());  // instance mode 0 asks the first copy to come forward
}

} // namespace
