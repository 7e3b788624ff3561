#include "shell/app/Application.h"
#include "shell/app/CursorManager.h"
#include "shell/app/GameApp.h"

#include "engine/media/graphics/TestDisplayWindow.h"
#include "platform/Clock.h"
#include "platform/SystemUi.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// An application whose display is a buffer-backed display window of 640 x 480.
template <class Base>
class CursorApp : public Base {
public:
    ErrorCode CreateDisplay(const StartupRequest&) override
    {
        auto display = std::make_unique<TestDisplayWindow>(this);
        display->SetMode(DisplayMode(640, 480, 16, 0));
        testDisplay = display.get();
        this->SetDisplay(std::move(display));
        return kNoError;
    }
    TestDisplayWindow* testDisplay = nullptr;
};

class ApplicationCursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(app.Startup(StartupRequest()), kNoError);
        systemCount = platform::SystemCursorShowCount();
    }
    // How far the system cursor's show count moved since the start.
    int SystemCursorChange() const { return platform::SystemCursorShowCount() - systemCount; }

    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
    CursorApp<Application> app;
    int systemCount = 0;
};

TEST_F(ApplicationCursorTest, NothingIsShownBeforeACursorImageIsSet)
{
    EXPECT_EQ(app.CursorShowCount(), 16001);
    app.HideEngineCursor();
    EXPECT_EQ(app.CursorShowCount(), 16000);
    EXPECT_EQ(SystemCursorChange(), 1);
    app.ShowEngineCursor();  // no cursor image yet
    EXPECT_EQ(app.CursorShowCount(), 16000);
    EXPECT_EQ(SystemCursorChange(), 1);
}

TEST_F(ApplicationCursorTest, SetCursorShowsItAndPlacesItAtThePointer)
{
    app.MouseMove(Point(20, 30));
    auto* cursor = new SolidCursor(Rect(0, 0, 8, 8), 1);
    app.SetCursor(cursor, true);
    EXPECT_EQ(app.GetCursor(), cursor);
    EXPECT_TRUE(app.IsCursorVisible());
    EXPECT_EQ(cursor->GetBounds(), Rect(20, 30, 28, 38));
    app.SetCursor(cursor, true);  // the same again changes nothing
    EXPECT_EQ(app.GetCursor(), cursor);
}

TEST_F(ApplicationCursorTest, ACursorSetWhileTheEngineCursorIsOffStaysHidden)
{
    app.HideEngineCursor();
    app.SetCursor(new SolidCursor(Rect(0, 0, 8, 8), 1), true);
    EXPECT_FALSE(app.IsCursorVisible());
    app.ShowEngineCursor();
    EXPECT_TRUE(app.IsCursorVisible());
    EXPECT_EQ(app.CursorShowCount(), 16001);
    EXPECT_EQ(SystemCursorChange(), 0);
}

TEST_F(ApplicationCursorTest, PointerMovesCarryTheCursorAndSwapItWithTheSystemsAtTheEdge)
{
    auto* cursor = new SolidCursor(Rect(0, 0, 8, 8), 1);
    app.SetCursor(cursor, true);
    struct Step {
        Point point;
        bool engineCursorVisible;
        int systemCursorChange;
        Rect cursorBounds;
    };
    const Step steps[] = {
        {Point(100, 100), true, 0, Rect(100, 100, 108, 108)},
        {Point(640, 100), false, 1, Rect(100, 100, 108, 108)},  // off the picture
        {Point(639, 479), true, 0, Rect(639, 479, 647, 487)},
        {Point(-1, 5), false, 1, Rect(639, 479, 647, 487)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.point.x) + "," + std::to_string(s.point.y));
        app.MouseMove(s.point);
        EXPECT_EQ(app.IsCursorVisible(), s.engineCursorVisible);
        EXPECT_EQ(SystemCursorChange(), s.systemCursorChange);
        EXPECT_EQ(cursor->GetBounds(), s.cursorBounds);
    }
}

// A cursor picture set while a scene hides the cursor (the default cursor chosen during
// the logo) stays hidden until the scene shows it, and is seen then: its hide count
// never goes below zero, which hid it for good.
TEST_F(ApplicationCursorTest, ACursorSetWhileASceneHidesItIsSeenWhenTheSceneShowsIt)
{
    app.SetCursor(new SolidCursor(Rect(0, 0, 8, 8), 1), true);
    app.MouseMove(Point(20, 30));
    ASSERT_TRUE(app.IsCursorVisible());
    app.HideCursor();
    auto* other = new SolidCursor(Rect(0, 0, 8, 8), 2);
    app.SetCursor(other, true);
    EXPECT_FALSE(app.IsCursorVisible());
    app.MouseMove(Point(-5, 30));
    app.MouseMove(Point(25, 30));
    EXPECT_FALSE(app.IsCursorVisible()) << "still hidden by the scene";
    app.ShowCursor();
    EXPECT_TRUE(app.IsCursorVisible());
    EXPECT_EQ(other->HideCount(), 0);
}

TEST_F(ApplicationCursorTest, AMoveInsideThePictureAsksForAFrame)
{
    app.MouseMove(Point(50, 60));
    EXPECT_TRUE(app.IsFramePending());
    app.FrameStep();  // presents it
    EXPECT_FALSE(app.IsFramePending());
    app.MouseMove(Point(50, 60));  // the same point: nothing
    EXPECT_FALSE(app.IsFramePending());
    app.Suspend();
    app.MouseMove(Point(70, 60));  // not followed while suspended
    EXPECT_FALSE(app.IsFramePending());
    EXPECT_EQ(app.LastPointerPosition(), Point(50, 60));
}

TEST(GameAppCursorTest, SuspendHidesTheEngineCursorAndResumeShowsIt)
{
    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
    CursorApp<GameApp> app;
    ASSERT_EQ(app.Startup(StartupRequest()), kNoError);
    app.SetCursor(new SolidCursor(Rect(0, 0, 8, 8), 1), true);
    int start = platform::SystemCursorShowCount();
    app.Suspend();
    app.Suspend();  // once only
    EXPECT_EQ(app.CursorShowCount(), 16000);
    EXPECT_FALSE(app.IsCursorVisible());
    EXPECT_EQ(platform::SystemCursorShowCount(), start + 1);
    app.Resume();
    app.Resume();
    EXPECT_EQ(app.CursorShowCount(), 16001);
    EXPECT_TRUE(app.IsCursorVisible());
    EXPECT_EQ(platform::SystemCursorShowCount(), start);
}

// The pointer's moves show the cursor where it goes and the picture where it was, even
// when nothing else on the screen changes.
TEST(GameAppCursorTest, TheCursorIsSeenWhereThePointerMoves)
{
    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
    CursorApp<GameApp> app;
    ASSERT_EQ(app.Startup(StartupRequest()), kNoError);
    app.SetCursor(new SolidCursor(Rect(0, 0, 8, 8), 0x7777), true);
    struct Step {
        Point pointer;
        Point seen;
        Point left;  // where it was: the picture again (none the first time)
    };
    const Step steps[] = {
        {Point(50, 60), Point(52, 62), Point(-1, -1)},
        {Point(200, 100), Point(202, 102), Point(52, 62)},
        {Point(204, 100), Point(210, 102), Point(202, 102)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.pointer.x << "," << step.pointer.y);
        app.MouseMove(step.pointer);
        app.FrameStep();
        EXPECT_EQ(app.testDisplay->ScreenPixel(step.seen.x, step.seen.y), 0x7777);
        if (step.left.x >= 0) {
            // The picture there again: what the back surface holds, not the cursor.
            EXPECT_EQ(app.testDisplay->ScreenPixel(step.left.x, step.left.y),
                      app.testDisplay->BackPixel(step.left.x, step.left.y));
            EXPECT_NE(app.testDisplay->ScreenPixel(step.left.x, step.left.y), 0x7777);
        }
        clock.Advance(app.FrameInterval());
        app.FrameStep();
        EXPECT_EQ(app.testDisplay->ScreenPixel(step.seen.x, step.seen.y), 0x7777) << "still there a frame later";
    }
}

// The default cursor changes at once, without a pointer move; an empty slot keeps the
// cursor shown; a pointer move reaches the manager.
TEST(GameAppCursorTest, SetDefaultCursorTakesEffectAtOnce)
{
    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
    CursorApp<GameApp> app;
    ASSERT_EQ(app.Startup(StartupRequest()), kNoError);
    SolidCursor hand(Rect(0, 0, 8, 8), 1);
    SolidCursor grab(Rect(0, 0, 8, 8), 2);
    app.SetCursorManager(std::make_unique<CursorManager>());
    CursorManager* cursors = app.GetCursorManager();
    EXPECT_STREQ(cursors->ClassPath(), ":Obj::CursorManager:");
    EXPECT_EQ(cursors->DefaultId(), 0);
    cursors->SetSlot(CursorManager::kHand, &hand);
    cursors->SetSlot(CursorManager::kGrab, &grab);

    app.SetDefaultCursor(CursorManager::kGrab);
    EXPECT_EQ(app.GetCursor(), &grab);
    app.SetDefaultCursor(200);
    EXPECT_EQ(app.GetCursor(), &grab);
    EXPECT_EQ(cursors->DefaultId(), 200);

    cursors->SetDefaultId(CursorManager::kHand);
    app.MouseMove(Point(30, 40));
    EXPECT_EQ(cursors->Position(), Point(30, 40));
    EXPECT_EQ(app.GetCursor(), &hand);
    EXPECT_EQ(hand.GetBounds().TopLeft(), Point(30, 40));
    app.SetCursor(nullptr, false);
}

// Counts the ticks the frame gives it.
class TickedCursor : public SolidCursor {
public:
    TickedCursor() : SolidCursor(Rect(0, 0, 4, 4), 1) {}
    void Tick(Animator* animator) override
    {
        ++ticks;
        SolidCursor::Tick(animator);
    }
    int ticks = 0;
};

TEST_F(ApplicationCursorTest, EachFrameTicksTheCursorSprite)
{
    auto* cursor = new TickedCursor;
    app.SetCursor(cursor, true);
    app.FrameStep();
    EXPECT_EQ(cursor->ticks, 0);
    for (int frame = 1; frame <= 3; ++frame) {
        clock.Advance(app.FrameInterval());
        app.FrameStep();
        EXPECT_EQ(cursor->ticks, frame);
    }
}

} // namespace
