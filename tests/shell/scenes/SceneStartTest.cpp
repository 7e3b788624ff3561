#include "support/BufferGameApp.h"

#include "platform/Clock.h"
#include "shell/scenes/LayerView.h"
#include "shell/scenes/PimScene.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kBackdrop = 0x0101;
constexpr uint16_t kButton = 0x5555;

// A scene that starts draws the whole screen: the buttons of the scene before it (gone
// with its animator, which marked nothing) are not left over the backdrop.
TEST(SceneStartTest, ANewSceneLeavesNothingOfTheOneBefore)
{
    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
    BufferGameApp app;
    ASSERT_EQ(app.Startup(StartupRequest()), kNoError);
    auto frame = [&] {
        clock.Advance(app.FrameInterval());
        app.FrameStep();
    };
    LayerView backdrop(0, false, false);
    backdrop.GetAnimator()->AddSprite(new SolidCursor(Rect(0, 0, 640, 480), kBackdrop), true);
    backdrop.Activate();
    auto* title = new PimScene(kSceneTitle, 1, false, false);
    title->GetAnimator()->AddSprite(new SolidCursor(Rect(600, 100, 640, 140), kButton), true);
    app.SetScene(title, nullptr, nullptr);
    frame();
    ASSERT_EQ(app.testDisplay->ScreenPixel(620, 120), kButton);

    app.SetScene(nullptr, nullptr, nullptr);
    app.SetScene(new PimScene(kSceneCredits, 1, false, false), nullptr, nullptr);
    frame();
    EXPECT_EQ(app.testDisplay->ScreenPixel(620, 120), kBackdrop);
    app.SetScene(nullptr, nullptr, nullptr);
    backdrop.Deactivate();
}

} // namespace
