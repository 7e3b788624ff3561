/*
 * Drives EventManager with probe handlers that write the calls they receive into one shared log,
 * then compares that log with the expected order. The cases cover click offering and capture,
 * click counting against a fake clock, keyboard focus, sent and posted messages, hover, and
 * handlers or managers that disappear in the middle of a delivery. The pressed button and the last
 * pointer position are read through static calls, so they do not belong to one manager. Tests
 * often clear the log after their set-up, so that only the calls under test are compared.
 */
#include "engine/core/AppServices.h"
#include "engine/core/EventHandler.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Scheduler.h"
#include "platform/Clock.h"
#include "support/SavedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A handler over a rectangle that writes every call it gets into a shared log.
class Probe : public EventHandler {
public:
    // The default focusOrder of 0 makes a probe without a focus order, the kind that is offered
    // keys after the focus has had them.
    Probe(Log& log, std::string name, uint32_t priority, Rect area = Rect(), uint16_t focusOrder = 0)
        : EventHandler(true, true, true, focusOrder, priority), m_log(log), m_name(std::move(name)), m_area(area)
    {
    }

    // Logs and stores the message before running the callback, so the record is complete even if
    // the callback deletes the manager. The callback must not delete the probe itself, because
    // handles is read afterwards.
    bool HandleEvent(const EventMessage& m) override
    {
        Write("event " + std::to_string(m.type));
        messages.push_back(m);
        if (onEvent)
            onEvent();
        return handles;
    }
    void GainFocus() override { Write("gain"); }
    void LoseFocus() override { Write("lose"); }
    bool KeyDown(int16_t key, uint16_t) override
    {
        Write("key " + std::to_string(key));
        return consumesKeys;
    }
    bool KeyUp(int16_t key, uint16_t) override
    {
        Write("keyup " + std::to_string(key));
        return consumesKeys;
    }
    bool HitTest(Point p) override { return PointInRect(p, m_area); }
    // The result decides the capture: with captures set to false the manager is left without one
    // after the press. The click count is also kept as a number for the tests that compare it
    // directly.
    bool MouseDown(Point, int16_t button, uint16_t, int16_t clicks) override
    {
        Write("down " + std::to_string(button) + "x" + std::to_string(clicks));
        lastClickCount = clicks;
        return captures;
    }
    void MouseUp(Point) override { Write("up"); }
    void MouseTrack(Point) override { Write("track"); }
    void MouseMovedAnywhere(Point) override
    {
        Write("anywhere");
        if (onMovedAnywhere)
            onMovedAnywhere();
    }
    void MouseEnter() override { Write("enter"); }
    void MouseLeave() override { Write("leave"); }

    bool handles = true;
    // Returned from KeyDown and KeyUp; when true, the manager's own call returns true as well.
    bool consumesKeys = false;
    bool captures = true;
    int16_t lastClickCount = 0;
    // Copies of the delivered messages, so that type and target can still be checked after the
    // delivery.
    std::vector<EventMessage> messages;
    std::function<void()> onMovedAnywhere;
    std::function<void()> onEvent;

private:
    void Write(const std::string& what) { m_log.push_back(m_name + " " + what); }

    // Held by reference, so the log has to outlive the probe. The fixture's log does, since probes
    // are locals of a test body.
    Log& m_log;
    std::string m_name;
    Rect m_area;
};

class EventManagerTest : public ::testing::Test {
protected:
    ~EventManagerTest() override
    {
        // Leaves the program-wide pressed button as it found it.
        manager.ClearHover();
    }

    // The order of these members matters: scoped is built from clock and is destroyed before it,
    // and manager, declared last, goes first of all.
    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
    Log log;
    // The argument limits how many posted messages can wait at once; the test that posts nine
    // relies on the 8.
    EventManager manager{8};
};

TEST_F(EventManagerTest, NewHandlerGoesBeforeItsEqualsAndIsOfferedTheClickFirst)
{
    Probe first(log, "first", 5, Rect(0, 0, 100, 100));
    Probe second(log, "second", 5, Rect(0, 0, 100, 100));
    Probe high(log, "high", 7, Rect(200, 200, 300, 300));
    Probe low(log, "low", 1, Rect(0, 0, 100, 100));
    manager.Register(&first);
    manager.Register(&low);
    manager.Register(&second);
    manager.Register(&high);
    // Higher priority comes first: 7, then the two with 5, then 1. Between the equals the later
    // registration leads, so second stands before first. The press at (10, 10) misses high's
    // rectangle, which makes second the first handler hit.
    EXPECT_EQ(manager.Handlers(), (std::vector<EventHandler*>{&high, &second, &first, &low}));
    manager.MouseDown(Point(10, 10), kButtonLeft, 0);
    EXPECT_EQ(manager.Capture(), &second);
    EXPECT_EQ(log.back(), "second down 1x1");
    manager.MouseUp(Point(10, 10), kButtonLeft);
    EXPECT_EQ(manager.Capture(), nullptr);
}

TEST_F(EventManagerTest, RefusedPressCapturesNothingAndIsOfferedToNoOther)
{
    Probe top(log, "top", 9, Rect(0, 0, 50, 50));
    Probe below(log, "below", 1, Rect(0, 0, 50, 50));
    top.captures = false;
    manager.Register(&top);
    manager.Register(&below);
    log.clear();
    manager.MouseDown(Point(5, 5), kButtonLeft, 0);
    EXPECT_EQ(manager.Capture(), nullptr);
    // Counts one line instead of comparing the whole log, so hover lines written during the same
    // press do not matter.
    EXPECT_EQ(std::count(log.begin(), log.end(), "top down 1x1"), 1);
    for (const std::string& entry : log)
        EXPECT_EQ(entry.find("below down"), std::string::npos) << entry;
    log.clear();
    manager.MouseUp(Point(5, 5), kButtonLeft);
    // Nobody holds the capture, so no handler hears of the release, yet the pressed button still
    // has to return to 0.
    for (const std::string& entry : log)
        EXPECT_EQ(entry.find(" up"), std::string::npos) << entry;
    EXPECT_EQ(EventManager::PressedButton(), 0);
}

TEST_F(EventManagerTest, ClickCountFollowsTimeDistanceAndButton)
{
    // The system's double-click time, read at each press.
    SavedEnvironment savedHint{"SDL_MOUSE_DOUBLE_CLICK_TIME"};
    setenv("SDL_MOUSE_DOUBLE_CLICK_TIME", "400", 1);
    struct Case {
        const char* name;
        double seconds;
        Point second;
        int16_t button;
        int16_t expected;
    };
    // The second press counts as 2 only with the same button, near enough and soon enough. With
    // the time set to 400 ms, 0.375 s is in time and 0.5 s is not. The offsets 3 and 4 give a
    // straight-line distance of exactly 5 pixels, which still counts, while 6 does not.
    const Case cases[] = {
        {"close and quick", 0.2, Point(103, 100), kButtonLeft, 2},
        {"six pixels away", 0.2, Point(106, 100), kButtonLeft, 1},
        {"another button", 0.2, Point(100, 100), kButtonRight, 1},
        {"too slow", 0.5, Point(100, 100), kButtonLeft, 1},
        {"just in time", 0.375, Point(100, 100), kButtonLeft, 2},
        {"exactly five pixels", 0.2, Point(103, 104), kButtonLeft, 2},
    };
    for (const Case& c : cases) {
        // The click history belongs to the manager. The case before the last ends with a left
        // press at (100, 100), and the last one starts with the same press without the clock
        // moving, yet a new manager counts it as 1.
        EventManager fresh(0);
        Probe target(log, "target", 1, Rect(0, 0, 640, 480));
        fresh.Register(&target);
        fresh.MouseDown(Point(100, 100), kButtonLeft, 0);
        EXPECT_EQ(target.lastClickCount, 1);
        fresh.MouseUp(Point(100, 100), kButtonLeft);
        clock.Advance(c.seconds);
        fresh.MouseDown(c.second, c.button, 0);
        EXPECT_EQ(target.lastClickCount, c.expected) << c.name;
        fresh.MouseUp(c.second, c.button);
    }
}

TEST_F(EventManagerTest, ThirdQuickClickCountsThree)
{
    Probe target(log, "target", 1, Rect(0, 0, 640, 480));
    manager.Register(&target);
    // Each press comes 0.125 s after the one before it at the same spot, so the count runs on to 3
    // instead of starting again after a double click.
    for (int16_t expected = 1; expected <= 3; ++expected) {
        manager.MouseDown(Point(10, 10), kButtonLeft, 0);
        EXPECT_EQ(target.lastClickCount, expected);
        manager.MouseUp(Point(10, 10), kButtonLeft);
        clock.Advance(0.125);
    }
}

TEST_F(EventManagerTest, SecondButtonAndKeysAreIgnoredWhileAButtonIsDown)
{
    Probe target(log, "target", 1, Rect(0, 0, 640, 480));
    target.consumesKeys = true;
    manager.Register(&target);
    manager.MouseDown(Point(10, 10), kButtonLeft, 0);
    log.clear();
    // Neither half of the right click may have an effect. If its release were taken for the left
    // one, the capture would end while the left button is still held.
    manager.MouseDown(Point(10, 10), kButtonRight, 0);
    manager.MouseUp(Point(10, 10), kButtonRight);
    EXPECT_FALSE(manager.KeyDown('a', 0));
    EXPECT_FALSE(manager.KeyUp('a', 0));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ(manager.Capture(), &target);
    EXPECT_EQ(EventManager::PressedButton(), kButtonLeft);

    manager.MouseUp(Point(10, 10), kButtonLeft);
    EXPECT_EQ(manager.Capture(), nullptr);
    // The same key now gets through and is consumed, which shows that the false results above came
    // from the held button.
    EXPECT_TRUE(manager.KeyDown('a', 0));
}

TEST_F(EventManagerTest, KeysGoToTheFocusFirstThenToHandlersWithoutFocusOrder)
{
    Probe focused(log, "focused", 1, Rect(), 1);
    Probe plain(log, "plain", 2);
    Probe other(log, "other", 3, Rect(), 2);  // has a focus order but not the focus
    manager.Register(&focused);
    manager.Register(&plain);
    manager.Register(&other);
    manager.SetFocus(&focused);
    log.clear();
    // The focus is asked first although it has the lowest priority. The handler named other has
    // the highest, but gets nothing, because it has a focus order without holding the focus.
    // Nobody consumes the key, hence false; 'x' is 120 in the log.
    EXPECT_FALSE(manager.KeyDown('x', 0));
    EXPECT_EQ(log, (Log{"focused key 120", "plain key 120"}));
    plain.consumesKeys = true;
    log.clear();
    EXPECT_TRUE(manager.KeyUp('x', 0));
    EXPECT_EQ(log, (Log{"focused keyup 120", "plain keyup 120"}));
}

TEST_F(EventManagerTest, FocusWalks)
{
    struct Case {
        const char* name;
        std::vector<bool> canFocus;  // one per handler, in focus order
        int initial;                 // index of the focus, -1 for none
        int16_t key;
        uint16_t modifiers;
        int expected;
    };
    // Without a focus, Tab starts as if the first handler had it, so it lands on index 1, and it
    // does not wrap round to index 0 if the rest refuse. Shift Tab without a focus starts at the
    // tail and can go all the way back to index 0. The modifier values 4 and 8 each count as shift
    // on their own. With a focus, both directions wrap.
    const Case cases[] = {
        {"tab without focus takes the second", {true, true, true}, -1, kKeyTab, 0, 1},
        {"tab moves on", {true, true, true}, 1, kKeyTab, 0, 2},
        {"tab wraps to the first", {true, true, true}, 2, kKeyTab, 0, 0},
        {"shift tab without focus takes the last", {true, true, true}, -1, kKeyTab, kModShift, 2},
        {"either shift bit", {true, true, true}, 1, kKeyTab, 4, 0},
        {"shift tab wraps to the last", {true, true, true}, 0, kKeyTab, 8, 2},
        {"a handler that cannot take it is passed", {true, false, true}, 0, kKeyTab, 0, 2},
        {"without focus the walk does not wrap", {true, false, false}, -1, kKeyTab, 0, -1},
        {"shift tab without focus reaches the head", {true, false, false}, -1, kKeyTab, kModShift, 0},
        {"nobody else can: unchanged", {false, true, false}, 1, kKeyTab, 0, 1},
        {"nobody can: still none", {false, false, false}, -1, kKeyTab, kModShift, -1},
        {"other keys leave it", {true, true, true}, 0, 'a', 0, 0},
    };
    for (const Case& c : cases) {
        EventManager fresh(0);
        // Declared after the manager, so the probes are destroyed while it still exists and they
        // can leave it.
        std::vector<std::unique_ptr<Probe>> probes;
        for (size_t i = 0; i < c.canFocus.size(); ++i) {
            // Orders start at 1, since 0 would mean no focus order. All priorities are equal, so
            // only the focus order can decide the walk.
            probes.push_back(std::make_unique<Probe>(log, "f" + std::to_string(i), 0, Rect(),
                                                     static_cast<uint16_t>(i + 1)));
            fresh.Register(probes.back().get());
        }
        if (c.initial >= 0)
            fresh.SetFocus(probes[static_cast<size_t>(c.initial)].get());
        // DisableClicks is what makes a handler refuse the focus. With {true, false, true} and the
        // focus on 0, Tab passes index 1 and lands on 2.
        for (size_t i = 0; i < c.canFocus.size(); ++i) {
            if (!c.canFocus[i])
                probes[i]->DisableClicks();
        }
        fresh.KeyDown(c.key, c.modifiers);
        EventHandler* expected = c.expected >= 0 ? probes[static_cast<size_t>(c.expected)].get() : nullptr;
        EXPECT_EQ(fresh.Focus(), expected) << c.name;
    }
}

TEST_F(EventManagerTest, FocusListKeepsEqualOrdersInRegistrationOrder)
{
    Probe a(log, "a", 0, Rect(), 2);
    Probe b(log, "b", 0, Rect(), 1);
    Probe c(log, "c", 0, Rect(), 2);
    manager.Register(&a);
    manager.Register(&b);
    manager.Register(&c);
    // Orders 2, 1, 2 give the walk b, a, c. Among equals the earlier registration comes first
    // here, the opposite of the handler list, where the newer one leads.
    manager.FocusFirst();
    EXPECT_EQ(manager.Focus(), &b);
    manager.FocusNext();
    EXPECT_EQ(manager.Focus(), &a);
    manager.FocusNext();
    EXPECT_EQ(manager.Focus(), &c);
}

TEST_F(EventManagerTest, FocusRefusedByADisabledHandlerLeavesNone)
{
    Probe active(log, "active", 0, Rect(), 1);
    Probe unclickable(log, "unclickable", 0, Rect(), 2);
    manager.Register(&active);
    manager.Register(&unclickable);
    manager.SetFocus(&active);
    unclickable.DisableClicks();
    log.clear();
    // The old focus is dropped even though the new handler refuses, and it does not get the focus
    // back. Only the loss is logged, with no gain for either probe.
    manager.SetFocus(&unclickable);
    EXPECT_EQ(manager.Focus(), nullptr);
    EXPECT_EQ(log, (Log{"active lose"}));
}

TEST_F(EventManagerTest, SendChecksRegistrationAndMessagesOff)
{
    Probe registered(log, "registered", 2);
    Probe muted(log, "muted", 3);
    Probe stranger(log, "stranger", 1);
    manager.Register(&registered);
    manager.Register(&muted);
    muted.DisableMessages();

    struct Case {
        const char* name;
        EventHandler* target;
        bool expected;
        const char* delivered;  // the log line expected, or null
    };
    // A muted target still makes Send return true, so the result alone does not prove a delivery.
    // Without a target, muted stands first in the list, 3 before 2, and has to be passed over for
    // registered to get the message.
    const Case cases[] = {
        {"registered", &registered, true, "registered event 5"},
        {"messages off: true, nothing delivered", &muted, true, nullptr},
        {"not registered here", &stranger, false, nullptr},
        {"no target: offered down the list past the muted one", nullptr, true, "registered event 5"},
    };
    for (const Case& c : cases) {
        log.clear();
        EXPECT_EQ(manager.Send(EventMessage(5), c.target), c.expected) << c.name;
        EXPECT_EQ(log, c.delivered ? Log{c.delivered} : Log{}) << c.name;
    }
    // The one handler able to receive now declines, so nobody has handled the message and Send
    // returns false.
    registered.handles = false;
    EXPECT_FALSE(manager.Send(EventMessage(5)));
}

TEST_F(EventManagerTest, PostedMessagesAreDeliveredInOrderAndDroppedWhenFull)
{
    Probe target(log, "target", 1);
    manager.Register(&target);
    for (int i = 0; i < 9; ++i)
        manager.Post(EventMessage(100 + i), &target);
    EXPECT_EQ(manager.PostedCount(), 8u);  // the ninth was dropped
    // Post only queues: no handler is called until DeliverPosted runs. Types 100 to 107 wait here,
    // and 108 is the one that was lost.
    EXPECT_TRUE(target.messages.empty());
    manager.DeliverPosted();
    ASSERT_EQ(target.messages.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(target.messages[static_cast<size_t>(i)].type, 100 + i);
        EXPECT_EQ(target.messages[static_cast<size_t>(i)].target, &target);
    }
    EXPECT_EQ(manager.PostedCount(), 0u);
    // The delivery has freed the queue, so a message posted after it is accepted again.
    manager.Post(EventMessage(1), &target);
    EXPECT_EQ(manager.PostedCount(), 1u);
}

TEST_F(EventManagerTest, PostedMessageForAHandlerThatLeavesIsNeverDelivered)
{
    Probe stays(log, "stays", 1);
    Probe leaves(log, "leaves", 2);
    auto deleted = std::make_unique<Probe>(log, "deleted", 3);
    manager.Register(&stays);
    manager.Register(&leaves);
    manager.Register(deleted.get());
    manager.Post(EventMessage(1), &leaves);
    manager.Post(EventMessage(2), deleted.get());
    manager.Post(EventMessage(3), &stays);
    // There are two ways out, an explicit Unregister and destruction, and both must remove the
    // messages waiting for that handler. Of the three posted, only type 3 still has its target.
    manager.Unregister(&leaves);
    deleted.reset();
    // Re-registered before the pass: the message went with the unregistration.
    manager.Register(&leaves);
    log.clear();
    manager.DeliverPosted();
    EXPECT_EQ(log, (Log{"stays event 3"}));
}

TEST_F(EventManagerTest, HandlerDeletedWhileAnotherManagerHoldsItIsForgotten)
{
    EventManager dialog(4);
    auto probe = std::make_unique<Probe>(log, "probe", 1, Rect(), 1);
    manager.Register(probe.get());
    // Focus and a posted message in a manager the handler is not registered with.
    dialog.SetFocus(probe.get());
    dialog.Post(EventMessage(1), probe.get());
    // The probe is registered with manager, but dialog also points at it through its focus and its
    // queue. Destruction therefore has to clear it from managers it was never registered with, or
    // dialog would keep a dangling pointer.
    probe.reset();
    EXPECT_EQ(dialog.Focus(), nullptr);
    EXPECT_EQ(dialog.PostedCount(), 0u);
    EXPECT_TRUE(manager.Handlers().empty());
    // With the focus cleared the key finds no receiver, and the deleted probe is not called.
    EXPECT_FALSE(dialog.KeyDown('a', 0));
}

TEST_F(EventManagerTest, IdleTaskOfTheSchedulerDeliversPostedMessages)
{
    Scheduler scheduler(4);
    scheduler.Resume();
    Scheduler* saved = GetAppServices().scheduler;
    // The scheduler is swapped into the program-wide services, so a manager created from here on
    // can find it. The inner block destroys that manager while the scheduler is still installed,
    // and its idle task has to be gone afterwards.
    GetAppServices().scheduler = &scheduler;
    {
        EventManager posting(4);
        Probe target(log, "target", 1);
        posting.Register(&target);
        posting.Post(EventMessage(42), &target);
        EXPECT_EQ(scheduler.IdleTaskCount(), 1);
        // DeliverPosted is not called here; one step of the scheduler runs the idle task, which
        // does the delivery.
        scheduler.Step();
        EXPECT_EQ(log, (Log{"target event 42"}));
    }
    EXPECT_EQ(scheduler.IdleTaskCount(), 0);
    // Put back before the local scheduler is destroyed, or the services would point at a dead
    // object.
    GetAppServices().scheduler = saved;
}

// A dialog that closes itself while its manager delivers: the delivery went on in the
// freed manager (a use after free under ASan).
TEST_F(EventManagerTest, ManagerDeletedByAPostedMessageEndsTheDelivery)
{
    Scheduler scheduler(4);
    scheduler.Resume();
    Scheduler* saved = GetAppServices().scheduler;
    GetAppServices().scheduler = &scheduler;
    Probe closes(log, "closes", 2);
    Probe other(log, "other", 1);
    auto dialog = std::make_unique<EventManager>(4);
    dialog->Register(&closes);
    dialog->Register(&other);
    // Destroys the manager from inside its own delivery, while its second message is still queued.
    // That message must reach nobody, which is why the log holds a single line.
    closes.onEvent = [&] { dialog.reset(); };
    dialog->Post(EventMessage(1), &closes);
    dialog->Post(EventMessage(2));  // to every handler
    scheduler.Step();
    EXPECT_EQ(log, (Log{"closes event 1"}));
    EXPECT_EQ(scheduler.IdleTaskCount(), 0);
    // Handlers outlive their manager here, so its destruction has to clear their pointer to it.
    EXPECT_EQ(closes.Manager(), nullptr);

    // The same inside a walk: a message sent to every handler.
    log.clear();
    // By declining, closes would normally let the walk go on to other. The walk must stop instead,
    // because the manager was destroyed during the first call.
    closes.handles = false;
    // Stored in the pointer that onEvent resets, so the callback destroys this manager too.
    dialog = std::make_unique<EventManager>(0);
    dialog->Register(&closes);
    dialog->Register(&other);
    dialog->Send(EventMessage(3));
    EXPECT_EQ(log, (Log{"closes event 3"}));
    GetAppServices().scheduler = saved;
}

TEST_F(EventManagerTest, HoverFollowsThePointer)
{
    Probe left(log, "left", 1, Rect(0, 0, 100, 100));
    Probe right(log, "right", 1, Rect(100, 0, 200, 100));
    manager.Register(&left);
    manager.Register(&right);
    log.clear();
    manager.MouseMoved(Point(10, 10));
    manager.MouseMoved(Point(20, 10));
    manager.MouseMoved(Point(150, 10));
    manager.MouseMoved(Point(300, 300));
    // The second move stays inside left and logs nothing. Going across, left is told to leave
    // before right is entered, and (300, 300) lies over neither, so no hover remains.
    EXPECT_EQ(log, (Log{"left enter", "left leave", "right enter", "right leave"}));
    EXPECT_EQ(manager.Hover(), nullptr);
    EXPECT_EQ(EventManager::LastPointerPosition(), Point(300, 300));
}

TEST_F(EventManagerTest, CaptureKeepsHoverToItselfAndTracks)
{
    Probe button(log, "button", 1, Rect(0, 0, 100, 100));
    Probe neighbour(log, "neighbour", 1, Rect(100, 0, 200, 100));
    button.EnableTracking();
    manager.Register(&button);
    manager.Register(&neighbour);
    manager.MouseDown(Point(10, 10), kButtonLeft, 0);
    log.clear();
    manager.MouseMoved(Point(150, 10));  // off the button, onto the neighbour
    manager.MouseMoved(Point(20, 10));   // back
    // While button holds the capture, the neighbour is not entered even with the pointer over it;
    // button only loses and regains its own hover. The track call comes before the hover change in
    // both moves.
    EXPECT_EQ(log, (Log{"button track", "button leave", "button track", "button enter"}));
    log.clear();
    manager.MouseUp(Point(150, 10), kButtonLeft);
    // The release is off the button. The capture hears of it first, then gets a last track and its
    // leave, and only after that can the neighbour be entered.
    EXPECT_EQ(log, (Log{"button up", "button track", "button leave", "neighbour enter"}));
}

TEST_F(EventManagerTest, UnregisteringTheCaptureReleasesTheButton)
{
    Probe target(log, "target", 1, Rect(0, 0, 100, 100), 1);
    manager.Register(&target);
    manager.SetFocus(&target);
    manager.MouseDown(Point(10, 10), kButtonLeft, 0);
    ASSERT_EQ(manager.Capture(), &target);
    log.clear();
    manager.Unregister(&target);
    // Unregistering gives notice of the lost focus only. Capture and hover are dropped without an
    // up or a leave, so a handler cannot count on those calls to reset its state.
    EXPECT_EQ(log, (Log{"target lose"}));
    EXPECT_EQ(manager.Capture(), nullptr);
    EXPECT_EQ(manager.Hover(), nullptr);
    EXPECT_EQ(manager.Focus(), nullptr);
    EXPECT_EQ(EventManager::PressedButton(), 0);
    EXPECT_EQ(target.Manager(), nullptr);
    EXPECT_FALSE(manager.Send(EventMessage(1), &target));
}

TEST_F(EventManagerTest, HandlerDeletedDuringAWalkIsSkipped)
{
    Probe first(log, "first", 3);
    auto second = std::make_unique<Probe>(log, "second", 2);
    Probe third(log, "third", 1);
    for (Probe* p : {&first, second.get(), &third}) {
        p->EnableMoveAnywhere();
        manager.Register(p);
    }
    // Priorities 3, 2, 1 fix the walk order, so second is deleted just before its turn. The walk
    // must skip it without touching it and still reach third.
    first.onMovedAnywhere = [&] { second.reset(); };
    log.clear();
    manager.MouseMoved(Point(1, 1));
    EXPECT_EQ(log, (Log{"first anywhere", "third anywhere"}));
}

TEST_F(EventManagerTest, CancelMouseEndsTheCaptureAsARelease)
{
    Probe target(log, "target", 1, Rect(0, 0, 100, 100));
    manager.Register(&target);
    manager.MouseDown(Point(10, 10), kButtonLeft, 0);
    log.clear();
    manager.CancelMouse(Point(-1, -1));
    // The point (-1, -1) is outside the target, so the hover ends as well. The leave comes before
    // the up here, the reverse of the order after a plain MouseUp off the button.
    EXPECT_EQ(log, (Log{"target leave", "target up"}));
    EXPECT_EQ(manager.Capture(), nullptr);
    EXPECT_EQ(EventManager::PressedButton(), 0);
}

} // namespace
