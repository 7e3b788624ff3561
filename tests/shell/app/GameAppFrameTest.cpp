#include "support/BufferGameApp.h"

#include "platform/Clock.h"
#include "shell/scenes/LayerRegistry.h"
#include "shell/scenes/LayerView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A sprite of one colour that counts its ticks.
class CountingSprite : public SolidCursor {
public:
    CountingSprite(const Rect& bounds, uint16_t color) : SolidCursor(bounds, color) {}
    void Tick(Animator* animator) override
    {
        ++ticks;
        SolidCursor::Tick(animator);
    }
    int ticks = 0;
};

// Each frame updates the animators of the registered views that run, redraws every
// view's dirty rectangles and presents them on the screen.
TEST(GameAppFrameTest, TheFrameUpdatesRunningAnimatorsAndPresentsTheirRedraw)
{
    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
    BufferGameApp app;
    ASSERT_EQ(app.Startup(StartupRequest()), kNoError);
    LayerView running(100, false, false);
    LayerView stopped(200, false, false);
    auto* moving = new CountingSprite(Rect(10, 10, 20, 20), 0x1234);
    auto* still = new CountingSprite(Rect(40, 10, 50, 20), 0x4321);
    running.GetAnimator()->AddSprite(moving, true);
    stopped.GetAnimator()->AddSprite(still, true);
    // A view's animator runs from the start.
    stopped.GetAnimator()->Stop();
    running.Activate();
    stopped.Activate();
    ASSERT_EQ(app.GetLayerRegistry()->Count(), 2);

    for (int frame = 1; frame <= 3; ++frame) {
        clock.Advance(app.FrameInterval());
        app.FrameStep();
        EXPECT_EQ(moving->ticks, frame);
        EXPECT_EQ(still->ticks, 0);
        moving->Offset(1, 0);
    }
    // Drawn into the back surface and presented, the stopped animator's sprite too.
    EXPECT_EQ(app.testDisplay->ScreenPixel(12, 12), 0x1234);
    EXPECT_EQ(app.testDisplay->ScreenPixel(45, 15), 0x4321);
    EXPECT_FALSE(app.IsFramePending());
    running.Deactivate();
    stopped.Deactivate();
}

} // namespace
