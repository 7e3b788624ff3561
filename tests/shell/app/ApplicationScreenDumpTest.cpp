/*
 * Presses F12 with different modifiers on a started application and looks at the numbered bitmap
 * files this leaves behind. The fixture points the writable data folder at a temporary folder
 * before Startup, and the display is a window kept in a buffer.
 */
#include "shell/app/Application.h"

#include "engine/core/KeyCodes.h"
#include "engine/media/graphics/TestDisplayWindow.h"
#include "platform/UserFolders.h"
#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// An application whose display is a buffer-backed window of 640 x 480 at 16 bits.
class DumpApp : public Application {
public:
    ErrorCode CreateDisplay(const StartupRequest&) override
    {
        auto display = std::make_unique<TestDisplayWindow>(this);
        display->SetMode(DisplayMode(640, 480, 16, 0));
        SetDisplay(std::move(display));
        return kNoError;
    }
};

// The writable data folder is the test's own.
class ApplicationScreenDumpTest : public TempFolderTest {
protected:
    ApplicationScreenDumpTest() : TempFolderTest("zm-f12-") {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
        ASSERT_EQ(app.Startup(StartupRequest()), kNoError);
    }
    std::filesystem::path Dump(int n) const
    {
        return std::filesystem::path(platform::WritableDataFolder()) / ("ScreenDump" + std::to_string(n) + ".bmp");
    }

    SavedEnvironment m_environment{"XDG_DATA_HOME"};
    // Declared after the saved environment, so the application is destroyed first, while
    // XDG_DATA_HOME still names the test's folder.
    DumpApp app;
};

TEST_F(ApplicationScreenDumpTest, F12AloneOrWithCapsLockWritesTheNextDump)
{
    EXPECT_EQ(app.WindowKeyDown(kKeyF12, 0), kNoError);
    EXPECT_EQ(app.WindowKeyDown(kKeyF12, kModCapsLock), kNoError);
    app.WindowKeyDown(kKeyF12, kModShift);
    app.WindowKeyDown(kKeyF12, kModControl | kModCapsLock);
    // 54 bytes of headers, then 480 rows of 640 * 3 = 1920 bytes: 921654 in all. The dump has
    // three bytes a pixel although the display has 16 bits, and 1920 divides by 4, so the rows
    // need no padding.
    EXPECT_EQ(std::filesystem::file_size(Dump(1)), 54u + 640u * 3u * 480u);
    EXPECT_TRUE(std::filesystem::exists(Dump(2)));
    EXPECT_FALSE(std::filesystem::exists(Dump(3))) << "F12 with another modifier is an ordinary key";
}

} // namespace
