#include "shell/app/Application.h"

#include "platform/Clock.h"
#include "platform/EventPump.h"

#include <gtest/gtest.h>

namespace {

// An application whose display is simulated: frames are counted, and the flip can be
// held back.
class FrameApp : public Application {
public:
    int built = 0;
    int drawn = 0;
    int presented = 0;
    bool flipReady = true;
    bool hasScreen = true;
    int quitAfterFrames = -1;

    void FrameTick() override
    {
        ++built;
        if (built == quitAfterFrames)
            platform::PostQuit();
    }
    void DrawFrame() override { ++drawn; }
    bool CanFlip() override { return flipReady; }
    bool Flip() override
    {
        ++presented;
        return true;
    }

protected:
    bool HasScreenSurface() const override { return hasScreen; }
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(app.Startup(StartupRequest()), kNoError);
        start = clock.Now();
    }

    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
    FrameApp app;
    double start = 0;
    const double interval = 1.0 / 15.0;
};

TEST_F(ApplicationTest, IsTheGlobalApplication)
{
    EXPECT_EQ(Application::Get(), &app);
    EXPECT_FLOAT_EQ(app.FramesPerSecond(), 15.0f);
}

TEST_F(ApplicationTest, BuildsOneFramePerInterval)
{
    app.FrameStep();
    EXPECT_EQ(app.built, 0);
    clock.Advance(interval);
    app.FrameStep();
    EXPECT_EQ(app.built, 1);
    EXPECT_EQ(app.drawn, 1);
    EXPECT_EQ(app.presented, 1);
    EXPECT_FALSE(app.IsFramePending());
    app.FrameStep();
    EXPECT_EQ(app.built, 1);
    // On time: the frame clock steps by one interval, not to now.
    clock.Advance(interval * 1.5);
    app.FrameStep();
    EXPECT_DOUBLE_EQ(app.LastFrameTime(), start + 2 * interval);
}

TEST_F(ApplicationTest, LateStepResetsFrameClockInsteadOfCatchingUp)
{
    clock.Advance(0.25);
    app.FrameStep();
    EXPECT_EQ(app.built, 1);
    EXPECT_DOUBLE_EQ(app.LastFrameTime(), start + 0.25);
    clock.Advance(interval * 0.9);
    app.FrameStep();
    EXPECT_EQ(app.built, 1);  // no catch-up frame
}

TEST_F(ApplicationTest, NoNewFrameBeforeThePendingOneIsPresented)
{
    app.flipReady = false;
    clock.Advance(interval);
    app.FrameStep();
    EXPECT_EQ(app.built, 1);
    EXPECT_EQ(app.drawn, 1);
    for (int i = 0; i < 5; ++i) {
        clock.Advance(interval);
        app.FrameStep();
    }
    EXPECT_EQ(app.built, 1);
    EXPECT_EQ(app.drawn, 1);  // drawn once, only the flip is retried
    EXPECT_EQ(app.presented, 0);
    app.flipReady = true;
    app.FrameStep();
    EXPECT_EQ(app.presented, 1);
    EXPECT_EQ(app.drawn, 1);
    clock.Advance(interval);
    app.FrameStep();
    EXPECT_EQ(app.built, 2);
    EXPECT_EQ(app.drawn, 2);
}

TEST_F(ApplicationTest, FrameWithoutScreenIsDropped)
{
    app.hasScreen = false;
    clock.Advance(interval);
    app.FrameStep();
    EXPECT_EQ(app.built, 1);
    EXPECT_EQ(app.drawn, 0);
    EXPECT_FALSE(app.IsFramePending());
    app.hasScreen = true;
    clock.Advance(interval);
    app.FrameStep();
    EXPECT_EQ(app.built, 2);
    EXPECT_EQ(app.drawn, 1);
}

TEST_F(ApplicationTest, SuspendedBuildsNoFrames)
{
    app.Suspend();
    clock.Advance(1.0);
    app.FrameStep();
    EXPECT_EQ(app.built, 0);
    app.Resume();
    app.FrameStep();
    EXPECT_EQ(app.built, 1);
}

TEST_F(ApplicationTest, RunWaitsForEachFrameInsteadOfSpinning)
{
    app.quitAfterFrames = 30;
    app.SetRunning(true);
    app.Run();
    EXPECT_FALSE(app.IsRunning());
    // The quit is seen by the next step's message pump, which still finishes its step.
    EXPECT_EQ(app.built, 31);
    // The fake clock only moves when the loop waits: one wait per frame, each exactly
    // up to the next frame's time.
    EXPECT_NEAR(clock.Now() - start, 31 * interval, 1e-9);
}

TEST(ApplicationCloseTest, CloseRequestAsksTheApplication)
{
    struct App : Application {
        bool answer = false;
        bool QueryClose() override { return answer; }
        void Close() { OnCloseRequest(); }
    };
    App app;
    app.SetRunning(true);
    app.Close();
    app.PumpMessages();
    EXPECT_TRUE(app.IsRunning());
    app.answer = true;
    app.Close();
    app.PumpMessages();
    EXPECT_FALSE(app.IsRunning());
}

} // namespace
