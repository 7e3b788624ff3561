/*
 * Drives an application step by step on a fake clock and checks its frame timing, the setup and
 * teardown of the shared engine services, input routing, suspension and waiting. The frame tests
 * move the clock, call FrameStep and read the counters that FrameApp raises when a frame is built,
 * drawn and presented. Input probes registered with an event manager log what reaches them as
 * strings, so one comparison covers both content and order. Time moves only when a test advances
 * the clock or the application waits, which is why exact times can be expected.
 */
#include "shell/app/Application.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/MemoryPool.h"
#include "engine/core/Scheduler.h"
#include "engine/core/StringList.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Test programs run side by side: no single-instance check of the display.
StartupRequest TestRequest()
{
    StartupRequest request;
    request.instanceMode = 2;
    return request;
}

// An application whose display is simulated: frames are counted, and the flip can be
// held back.
class FrameApp : public Application {
public:
    int built = 0;
    int drawn = 0;
    int presented = 0;
    // While false the flip is refused, so a drawn frame stays pending.
    bool flipReady = true;
    bool hasScreen = true;
    // Frames are counted from 1, so -1 never matches and no quit is posted.
    int quitAfterFrames = -1;

    void FrameTick() override
    {
        ++built;
        // Equality, not "at least": the quit is posted once, although one more frame is built
        // after it.
        if (built == quitAfterFrames)
            platform::PostQuit();
    }
    void DrawFrame() override { ++drawn; }
    bool HandleEvent(const EventMessage& message) override
    {
        messages.push_back(message);
        return true;
    }
    std::vector<EventMessage> messages;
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
        ASSERT_EQ(app.Startup(TestRequest()), kNoError);
        // Taken after Startup; the tests measure frame times from this moment.
        start = clock.Now();
    }

    // The order of these members matters: the application is built after the fake clock is in
    // place and destroyed before the clock is taken away.
    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
    FrameApp app;
    double start = 0;
    // One frame at the default rate of 15 frames per second, which the first test checks.
    const double interval = 1.0 / 15.0;
};

TEST_F(ApplicationTest, IsTheGlobalApplication)
{
    EXPECT_EQ(Application::Get(), &app);
    EXPECT_FLOAT_EQ(app.FramesPerSecond(), 15.0f);
}

TEST_F(ApplicationTest, BuildsOneFramePerInterval)
{
    // No time has passed since Startup, so no frame is due yet.
    app.FrameStep();
    EXPECT_EQ(app.built, 0);
    clock.Advance(interval);
    app.FrameStep();
    EXPECT_EQ(app.built, 1);
    EXPECT_EQ(app.drawn, 1);
    EXPECT_EQ(app.presented, 1);
    EXPECT_FALSE(app.IsFramePending());
    // The clock has not moved since the last frame, so this step builds nothing.
    app.FrameStep();
    EXPECT_EQ(app.built, 1);
    // On time: the frame clock steps by one interval, not to now.
    clock.Advance(interval * 1.5);
    app.FrameStep();
    // The last frame counted as start + 1 interval and the clock now stands at start + 2.5. The
    // frame clock goes to start + 2, which leaves the next frame due half an interval from now and
    // keeps the average rate.
    EXPECT_DOUBLE_EQ(app.LastFrameTime(), start + 2 * interval);
}

TEST_F(ApplicationTest, LateStepResetsFrameClockInsteadOfCatchingUp)
{
    // 0.25 s is 3.75 intervals of 1/15 s, beyond the limit of two, so the frame clock jumps to now
    // and the missed frames are given up.
    clock.Advance(0.25);
    app.FrameStep();
    EXPECT_EQ(app.built, 1);
    EXPECT_DOUBLE_EQ(app.LastFrameTime(), start + 0.25);
    // Had the frame clock moved by only one interval above, this step would already be overdue and
    // would build a second frame.
    clock.Advance(interval * 0.9);
    app.FrameStep();
    EXPECT_EQ(app.built, 1);  // no catch-up frame
}

TEST_F(ApplicationTest, StepExactlyTwoIntervalsLateStillKeepsTheFrameClock)
{
    app.SetFrameRate(8.0f);  // an interval of 0.125 s, exact in a double
    // Exactly 2 * 0.125 s. With the usual 1/15 s, rounding could put the delay on either side of
    // the limit.
    clock.Advance(0.25);
    app.FrameStep();
    EXPECT_EQ(app.built, 1);
    EXPECT_DOUBLE_EQ(app.LastFrameTime(), start + 0.125) << "only a delay of more than two intervals is dropped";
}

TEST_F(ApplicationTest, NoNewFrameBeforeThePendingOneIsPresented)
{
    app.flipReady = false;
    clock.Advance(interval);
    app.FrameStep();
    EXPECT_EQ(app.built, 1);
    EXPECT_EQ(app.drawn, 1);
    // Five more intervals pass while the flip is refused; the pending frame holds back every new
    // one.
    for (int i = 0; i < 5; ++i) {
        clock.Advance(interval);
        app.FrameStep();
    }
    EXPECT_EQ(app.built, 1);
    EXPECT_EQ(app.drawn, 1);  // drawn once, only the flip is retried
    EXPECT_EQ(app.presented, 0);
    app.flipReady = true;
    // The clock is not moved here: presenting the waiting frame does not depend on a new interval.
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
    // With no surface to draw on, the built frame is not kept pending. If it were, it would block
    // the next frame once the screen is back.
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
    // The second that passed while suspended makes a frame due at once, but only one is built for
    // it.
    app.FrameStep();
    EXPECT_EQ(app.built, 1);
}

TEST_F(ApplicationTest, RunWaitsForEachFrameInsteadOfSpinning)
{
    // The 30th frame posts the quit, and the step that sees it builds the 31st.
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

// A handler covering the screen that logs the input it is given.
class InputProbe : public EventHandler {
public:
    InputProbe() : EventHandler(true, true, true, 0, 1) {}
    bool HandleEvent(const EventMessage& m) override
    {
        log.push_back("event " + std::to_string(m.type));
        return true;
    }
    bool KeyDown(int16_t key, uint16_t) override
    {
        log.push_back("key " + std::to_string(key));
        return true;
    }
    bool KeyUp(int16_t key, uint16_t) override
    {
        log.push_back("keyup " + std::to_string(key));
        return true;
    }
    // Every point counts as a hit, so mouse input reaches the probe wherever it happens.
    bool HitTest(Point) override { return true; }
    bool MouseDown(Point, int16_t button, uint16_t, int16_t) override
    {
        log.push_back("down " + std::to_string(button));
        return true;
    }
    void MouseUp(Point) override { log.push_back("up"); }
    void MouseEnter() override { log.push_back("enter"); }
    std::vector<std::string> log;
};

TEST_F(ApplicationTest, StartupMakesTheEngineServicesAndRegistersTheApplicationFirst)
{
    AppServices& services = GetAppServices();
    EXPECT_EQ(services.pool, app.GetMemoryPool());
    EXPECT_EQ(services.scheduler, app.GetScheduler());
    EXPECT_EQ(services.events, app.GetEventManager());
    EXPECT_EQ(services.application, &app);
    ASSERT_NE(app.GetScheduler(), nullptr);
    EXPECT_FALSE(app.GetScheduler()->IsPaused());
    EXPECT_EQ(app.GetScheduler()->Capacity(), 16u);
    EXPECT_EQ(app.GetEventManager()->PostedCapacity(), 64u);
    // The application is the only handler right after Startup, so it stands ahead of those
    // registered later.
    EXPECT_EQ(app.GetEventManager()->Handlers(), (std::vector<EventHandler*>{&app}));
    EXPECT_STREQ(app.ClassPath(), ":Obj::EventHandler:");
    // The scheduler's pending array and the posted array come from the pool.
    EXPECT_GT(app.GetMemoryPool()->InUse(), 0u);
}

TEST(ApplicationLifetimeTest, DestructionClearsTheServices)
{
    platform::FakeClock clock;
    platform::ScopedClock scoped(clock);
    auto app = std::make_unique<FrameApp>();
    ASSERT_EQ(app->Startup(TestRequest()), kNoError);
    InputProbe probe;
    app->GetEventManager()->Register(&probe);
    // Leaves a repeating task with the probe as target, so the application is destroyed with work
    // still scheduled and a foreign handler still registered.
    app->GetScheduler()->AddRepeatingTask(1.0, EventMessage(1), &probe);
    app->SetStringList("Pimsy.str");
    app.reset();
    AppServices& services = GetAppServices();
    EXPECT_EQ(services.strings, nullptr);
    EXPECT_EQ(services.pool, nullptr);
    EXPECT_EQ(services.scheduler, nullptr);
    EXPECT_EQ(services.events, nullptr);
    EXPECT_EQ(services.application, nullptr);
    // The probe outlives the event manager it was registered with, so its pointer back to it must
    // be cleared.
    EXPECT_EQ(probe.Manager(), nullptr);
    EXPECT_EQ(Application::Get(), nullptr);
}

TEST_F(ApplicationTest, StringListIsTheApplicationsUntilReplacedOrDestroyed)
{
    EXPECT_EQ(app.GetStringList(), nullptr);
    EXPECT_EQ(GetAppStringList(), nullptr);
    app.SetStringList("Pimsy.str");
    ASSERT_NE(app.GetStringList(), nullptr);
    EXPECT_EQ(GetAppStringList(), app.GetStringList());
    EXPECT_STREQ(app.GetStringList()->Name().CStr(), "Pimsy.str");
    app.SetStringList("Other.str");
    EXPECT_EQ(GetAppStringList(), app.GetStringList());
    EXPECT_STREQ(GetAppStringList()->Name().CStr(), "Other.str");
    String text;
    // Setting a list succeeds by name alone; the lack of an archive shows only when a text is
    // fetched.
    EXPECT_NE(GetAppStringList()->Get(1, text), kNoError);  // no archive holds it here
}

TEST_F(ApplicationTest, FrameStepStepsTheScheduler)
{
    InputProbe probe;
    app.GetEventManager()->Register(&probe);
    Scheduler* scheduler = app.GetScheduler();
    scheduler->AddTask(0.25, 1, EventMessage(5), &probe);
    scheduler->AddTask(0.25, 1, EventMessage(6));  // no target: the application
    // A posted message is delivered by the next step without any time passing, while the two tasks
    // wait for their 0.25 s.
    app.GetEventManager()->Post(EventMessage(7), &probe);
    app.FrameStep();
    EXPECT_EQ(probe.log, (std::vector<std::string>{"event 7"}));
    clock.Advance(0.25);
    app.FrameStep();
    EXPECT_EQ(probe.log, (std::vector<std::string>{"event 7", "event 5"}));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0].type, 6);
}

TEST_F(ApplicationTest, WindowInputGoesToTheEventManager)
{
    InputProbe probe;
    app.GetEventManager()->Register(&probe);
    // The first move onto the probe is what logs "enter", ahead of the button press.
    app.MouseMove(Point(5, 5));
    app.MouseDown(Point(5, 5), kButtonLeft, 0);
    app.MouseUp(Point(5, 5), kButtonLeft);
    EXPECT_EQ(app.WindowKeyDown('q', 0), kNoError);
    app.WindowKeyUp('q', 0);
    // F12 alone dumps the screen (here there is none: kErrGeneric); with Shift it is an
    // ordinary key.
    EXPECT_EQ(app.WindowKeyDown(kKeyF12, 0), kErrGeneric);
    app.WindowKeyDown(kKeyF12, kModShift);
    // Key codes are logged in decimal: 'q' is 113 and F12 is 26. There is one "key 26" for two
    // presses, because plain F12 is taken by the application and not passed on.
    EXPECT_EQ(probe.log, (std::vector<std::string>{"enter", "down 1", "up", "key 113", "keyup 113", "key 26"}));
}

TEST_F(ApplicationTest, InputGoesToTheCurrentManager)
{
    InputProbe inDialog;
    EventManager dialog(4);
    dialog.Register(&inDialog);
    AppServices& services = GetAppServices();
    EventManager* own = services.events;
    // The application looks up the current manager in the services for each input, so swapping the
    // pointer is enough to send keys to a dialog.
    services.events = &dialog;
    app.WindowKeyDown('a', 0);
    // Put back before the local manager is destroyed, or the services would keep a dangling
    // pointer.
    services.events = own;
    EXPECT_EQ(inDialog.log, (std::vector<std::string>{"key 97"}));
}

TEST_F(ApplicationTest, SuspendStopsMessagesAndTheSchedulerClock)
{
    Scheduler* scheduler = app.GetScheduler();
    double before = scheduler->Now();
    app.Suspend();
    // Send still returns true while suspended, but the message is dropped: the list stays empty
    // and nothing arrives after Resume either.
    EXPECT_TRUE(app.GetEventManager()->Send(EventMessage(1), &app));
    EXPECT_TRUE(app.messages.empty());
    clock.Advance(5.0);
    app.FrameStep();
    EXPECT_DOUBLE_EQ(scheduler->Now(), before);
    // A suspended application still wakes once per interval, counted from now and not from its
    // last frame.
    EXPECT_EQ(app.NextWakeTime(), clock.Now() + interval);
    app.Resume();
    EXPECT_TRUE(app.GetEventManager()->Send(EventMessage(1), &app));
    EXPECT_EQ(app.messages.size(), 1u);
    clock.Advance(0.5);
    // The 5 s spent suspended are left out of scheduler time; only the 0.5 s after Resume count.
    EXPECT_DOUBLE_EQ(scheduler->Now(), before + 0.5);
}

TEST_F(ApplicationTest, WaitEndsForScheduledTasksAndPostedMessages)
{
    EXPECT_DOUBLE_EQ(app.NextWakeTime(), start + interval);
    // Due before the next frame: the wait ends then, on the engine clock.
    app.GetScheduler()->AddTask(0.03125, 1, EventMessage(1));
    // 1/32 s comes before the frame at 1/15 s, about 0.067 s, so the task sets the wake time. The
    // earliest of frame, task and posted message wins.
    EXPECT_DOUBLE_EQ(app.NextWakeTime(), start + 0.03125);
    app.GetEventManager()->Post(EventMessage(2), &app);
    // A waiting posted message means no wait at all, until the step below delivers it.
    EXPECT_DOUBLE_EQ(app.NextWakeTime(), start);
    app.FrameStep();
    EXPECT_DOUBLE_EQ(app.NextWakeTime(), start + 0.03125);
    // Moves the fake clock to the wake time, so the following step finds the task due: one posted
    // and one scheduled message make two.
    app.WaitForNextStep();
    app.FrameStep();
    EXPECT_EQ(app.messages.size(), 2u);
    EXPECT_DOUBLE_EQ(app.NextWakeTime(), start + interval);
}

TEST(ApplicationCloseTest, CloseRequestAsksTheApplication)
{
    // Opens the close request to the test and lets it choose the answer. No Startup is needed for
    // this path.
    struct App : Application {
        bool answer = false;
        bool QueryClose() override { return answer; }
        void Close() { OnCloseRequest(); }
    };
    App app;
    app.SetRunning(true);
    app.Close();
    // The outcome is checked after the messages are pumped, so a quit that was only posted would
    // be noticed in both cases.
    app.PumpMessages();
    EXPECT_TRUE(app.IsRunning());
    app.answer = true;
    app.Close();
    app.PumpMessages();
    EXPECT_FALSE(app.IsRunning());
}

} // namespace
