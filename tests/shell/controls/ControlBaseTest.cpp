#include "support/BufferGameApp.h"

#include "platform/Clock.h"
#include "shell/controls/ControlBase.h"
#include "shell/scenes/LayerView.h"

#include <gtest/gtest.h>

namespace {

// A control that fills its bounds with one colour.
class PaintedControl : public ControlBase {
public:
    PaintedControl(const Rect& bounds, uint16_t color) : ControlBase(bounds, 5, nullptr, 0), color(color) {}
    void Draw(const DrawTarget& target, const Rect& clip) override
    {
        Rect area;
        if (!IntersectRects(clip, GetBounds(), area))
            return;
        for (int32_t y = area.top; y < area.bottom; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(target.pixels + static_cast<ptrdiff_t>(y) * target.stride);
            for (int32_t x = area.left; x < area.right; ++x)
                row[x] = color;
        }
    }
    uint16_t color;
};

// A control in the top layer over a scene's backdrop: what it shows after it redraws at
// once must not be painted over by the layers under it (a typed letter never seen, a
// black hole where a switch was touched).
TEST(ControlBaseTest, AControlRedrawnAtOnceStaysOverTheLayersUnderIt)
{
    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
    BufferGameApp app;
    ASSERT_EQ(app.Startup(StartupRequest()), kNoError);
    LayerView backdrop(0, false, false);
    LayerView top(31000, false, false);
    backdrop.GetAnimator()->AddSprite(new SolidCursor(Rect(0, 0, 640, 480), 0x0101), true);
    PaintedControl control(Rect(100, 100, 140, 120), 0x2222);
    top.GetAnimator()->AddControl(&control, false, 5);
    backdrop.Activate();
    top.Activate();
    auto frame = [&] {
        clock.Advance(app.FrameInterval());
        app.FrameStep();
    };
    frame();
    ASSERT_EQ(app.testDisplay->ScreenPixel(110, 110), 0x2222);

    control.color = 0x3333;
    control.Invalidate(true, nullptr, true);
    EXPECT_EQ(app.testDisplay->ScreenPixel(110, 110), 0x3333) << "shown at once";
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(app.testDisplay->ScreenPixel(110, 110), 0x3333) << "and not painted over by the frames after";
    EXPECT_EQ(app.testDisplay->ScreenPixel(90, 110), 0x0101);
    top.GetAnimator()->RemoveSprite(top.GetAnimator()->Sprites().front(), false);
    backdrop.Deactivate();
    top.Deactivate();
}

} // namespace
