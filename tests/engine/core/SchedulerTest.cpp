/*
 * Drives the scheduler with a fake clock and checks which messages arrive, in what order and how
 * often. A new timed task first waits in a pending array of fixed capacity; the next step moves it
 * to the scheduled list, from which it is delivered once due. Idle tasks have no due time and run
 * in every step unless the scheduler is paused. Recorder stands in for the receiver and keeps what
 * it is handed. Several tests add or remove tasks from inside a callback, because a step must
 * survive changes to the lists it is walking.
 */
#include "engine/core/AppServices.h"
#include "engine/core/EventHandler.h"
#include "engine/core/Scheduler.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

// Records what it receives, with the scheduler clock at delivery.
class Recorder : public EventHandler {
public:
    explicit Recorder(Scheduler* clockOf = nullptr) : EventHandler(true, true, true, 0, 0), m_clockOf(clockOf) {}

    bool HandleEvent(const EventMessage& message) override
    {
        // Recorded before onEvent runs, so a callback already finds the message in the list.
        received.push_back(message);
        times.push_back(m_clockOf ? m_clockOf->Now() : 0.0);
        if (onEvent)
            onEvent(message);
        return true;
    }

    std::vector<int32_t> Types() const
    {
        std::vector<int32_t> types;
        for (const EventMessage& m : received)
            types.push_back(m.type);
        return types;
    }

    std::vector<EventMessage> received;
    std::vector<double> times;
    // Optional; when left empty the recorder just records.
    std::function<void(const EventMessage&)> onEvent;

private:
    // Null for recorders whose test doesn't look at times; they note 0.0 instead.
    Scheduler* m_clockOf;
};

// Times in these tests are sums of powers of two, exact in a double.
class SchedulerTest : public ::testing::Test {
protected:
    // A paused scheduler delivers nothing, so it is set running before the test body starts.
    SchedulerTest() { scheduler.Resume(); }

    // Moves the fake clock on and steps, as a frame step would.
    void StepAfter(double seconds)
    {
        // The clock moves first, so the step sees the new time and delivers what became due in
        // between.
        clock.Advance(seconds);
        scheduler.Step();
    }

    platform::FakeClock clock;
    // Declared between the clock and the scheduler, so the fake clock is in place for the whole
    // life of the scheduler.
    platform::ScopedClock scoped{clock};
    // Just the address is taken here, since the scheduler is constructed afterwards. Being
    // declared last, the scheduler is also destroyed first, while the handler its tasks point to
    // still exists.
    Recorder recorder{&scheduler};
    Scheduler scheduler{16};
};

// A repeat count of 1 or 3 ends after that many deliveries, while 0 means without end: ten steps
// of half a second bring ten messages.
TEST_F(SchedulerTest, RepeatCountDecidesHowOftenATaskComes)
{
    struct Case {
        uint16_t repeatCount;
        int expectedDeliveries;
        bool stillScheduled;
    };
    const Case cases[] = {{1, 1, false}, {3, 3, false}, {0, 10, true}};
    for (const Case& c : cases) {
        recorder.received.clear();
        TaskId id = scheduler.AddTask(0.5, c.repeatCount, EventMessage(1), &recorder);
        // An id of 0 means that the task was not accepted.
        ASSERT_NE(id, 0);
        for (int i = 0; i < 10; ++i)
            StepAfter(0.5);
        EXPECT_EQ(static_cast<int>(recorder.received.size()), c.expectedDeliveries) << c.repeatCount;
        // A task that has used up its count has already left the list, so removing it answers
        // false. The endless one is still there and answers true.
        EXPECT_EQ(scheduler.RemoveTask(id), c.stillScheduled);
        // One more step shows that the finished or removed task stays silent.
        StepAfter(0.5);
        EXPECT_EQ(static_cast<int>(recorder.received.size()), c.expectedDeliveries);
        EXPECT_EQ(scheduler.TaskCount(), 0);
    }
}

TEST_F(SchedulerTest, LateStepDeliversOnceAndContinuesFromNow)
{
    scheduler.AddRepeatingTask(0.5, EventMessage(1), &recorder);
    // No time passes in this step; it just moves the task from the pending array to the list,
    // still due at 0.5.
    StepAfter(0.0);
    // The due times 0.5, 1.0, 1.5 and 2.0 have all been reached, yet one message comes. The next
    // is due at 2.5, not at once to catch up.
    StepAfter(2.0);
    EXPECT_EQ(recorder.received.size(), 1u);
    EXPECT_DOUBLE_EQ(scheduler.NextDueTime(), scheduler.Now() + 0.5);
    // Now at 2.375, just short of 2.5; the step after it lands exactly on 2.5, and a task due at
    // the present moment is delivered.
    StepAfter(0.375);
    EXPECT_EQ(recorder.received.size(), 1u);
    StepAfter(0.125);
    EXPECT_EQ(recorder.received.size(), 2u);
}

TEST_F(SchedulerTest, StepExactlyOneIntervalLateContinuesFromNow)
{
    // Due at 0.5; at 1.0 the next due time would be the clock itself, which is not
    // later than it, so the task goes on from now.
    scheduler.AddRepeatingTask(0.5, EventMessage(1), &recorder);
    StepAfter(0.0);
    StepAfter(1.0);
    EXPECT_EQ(recorder.received.size(), 1u);
    EXPECT_DOUBLE_EQ(scheduler.NextDueTime(), scheduler.Now() + 0.5);
    // At 1.25 the task isn't due, since it went on from 1.0 to 1.5.
    StepAfter(0.25);
    EXPECT_EQ(recorder.received.size(), 1u);
}

TEST_F(SchedulerTest, EqualDueTimesAreDeliveredFirstInFirstOut)
{
    // Same frame: all three are due at the same time.
    scheduler.AddTask(0.5, 1, EventMessage(1), &recorder);
    TaskId second = scheduler.AddTask(0.5, 1, EventMessage(2), &recorder);
    scheduler.AddTask(0.5, 1, EventMessage(3), &recorder);
    // Regression: the freed slot came before the others, so a later task went first.
    ASSERT_TRUE(scheduler.RemoveTask(second));
    scheduler.AddTask(0.5, 1, EventMessage(4), &recorder);
    StepAfter(0.25);
    // Reaches the list a step later, due at the same time as the others.
    scheduler.AddTask(0.25, 1, EventMessage(5), &recorder);
    // Message 5 was added at 0.25 with a delay of 0.25, so it shares the due time 0.5 with the
    // others and comes last, because it was added last.
    StepAfter(0.25);
    EXPECT_EQ(recorder.Types(), (std::vector<int32_t>{1, 3, 4, 5}));
}

TEST_F(SchedulerTest, FullPendingArrayAnswersZeroUntilTheNextStep)
{
    // A set drops duplicates, so a size of 16 proves that the ids differ.
    std::set<TaskId> ids;
    for (int i = 0; i < 16; ++i)
        ids.insert(scheduler.AddTask(1.0, 1, EventMessage(i), &recorder));
    EXPECT_EQ(ids.size(), 16u);
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_EQ(scheduler.AddTask(1.0, 1, EventMessage(99), &recorder), 0);
    // The clock hasn't moved, so nothing is delivered; the step empties the pending array into the
    // list and makes room again.
    scheduler.Step();
    EXPECT_EQ(scheduler.PendingCount(), 0);
    EXPECT_EQ(scheduler.TaskCount(), 16);
    // This task is still pending when the capacity changes, so it is the one that gets dropped.
    EXPECT_NE(scheduler.AddTask(1.0, 1, EventMessage(17), &recorder), 0);

    // The game enlarges the array; what was pending is dropped with the old one.
    scheduler.SetCapacity(64);
    EXPECT_EQ(scheduler.PendingCount(), 0);
    for (int i = 0; i < 64; ++i)
        ASSERT_NE(scheduler.AddTask(1.0, 1, EventMessage(i), &recorder), 0);
    EXPECT_EQ(scheduler.AddTask(1.0, 1, EventMessage(99), &recorder), 0);
    StepAfter(1.0);
    // The 16 tasks already in the list survived the change of capacity, and 64 more were added
    // after it. Message 17 is missing from the sum.
    EXPECT_EQ(recorder.received.size(), 80u);
}

// A task can be in the pending array or in the scheduled list, and a removal has to search both,
// so the cases run once before and once after a flush.
TEST_F(SchedulerTest, RemovalsReachPendingAndScheduledTasks)
{
    Recorder other;
    // The senders are just addresses to tell apart; their values are never read.
    int senderA = 0;
    int senderB = 0;
    auto message = [](int32_t type, const void* sender) {
        EventMessage m(type);
        m.sender = sender;
        return m;
    };
    struct Case {
        const char* name;
        std::function<void()> remove;
        std::vector<int32_t> left;  // types still delivered to either recorder
    };
    // Messages 1 and 3 come from senderA and message 2 from senderB; 1 and 2 go to recorder and 3
    // to other. Removing what senderA sent therefore leaves 2. The last case matches nothing, as
    // type 2 goes to recorder and not to other, so all three stay.
    const Case cases[] = {
        {"for", [&] { scheduler.RemoveTasksFor(&other); }, {1, 2}},
        {"from", [&] { scheduler.RemoveTasksFrom(&senderA); }, {2}},
        {"by type", [&] { scheduler.RemoveTasksByType(3); }, {1, 2}},
        {"by type and target", [&] { scheduler.RemoveTasksByType(2, &other); }, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        for (bool flushed : {false, true}) {
            recorder.received.clear();
            other.received.clear();
            scheduler.AddTask(1.0, 1, message(1, &senderA), &recorder);
            scheduler.AddTask(1.0, 1, message(2, &senderB), &recorder);
            scheduler.AddTask(1.0, 1, message(3, &senderA), &other);
            // A step without moving the clock puts the tasks in the list and delivers none of
            // them.
            if (flushed)
                scheduler.Step();
            c.remove();
            StepAfter(1.0);
            // What recorder got is listed before what other got, so the comparison says nothing
            // about the order between the two.
            std::vector<int32_t> got = recorder.Types();
            for (int32_t type : other.Types())
                got.push_back(type);
            EXPECT_EQ(got, c.left) << c.name << (flushed ? " after a flush" : " while pending");
        }
    }
}

TEST_F(SchedulerTest, TaskRemovedBeforeItsFlushIsNeverDelivered)
{
    // With a delay of 0 the task would be due in the very next step, so its silence afterwards
    // comes from the removal.
    TaskId id = scheduler.AddTask(0.0, 1, EventMessage(1), &recorder);
    EXPECT_EQ(scheduler.PendingCount(), 1);
    EXPECT_TRUE(scheduler.RemoveTask(id));
    EXPECT_EQ(scheduler.PendingCount(), 0);
    // The id is unknown once its task is gone, so a second removal answers false.
    EXPECT_FALSE(scheduler.RemoveTask(id));
    StepAfter(1.0);
    EXPECT_TRUE(recorder.received.empty());
}

TEST_F(SchedulerTest, TimeSpentPausedIsNotCounted)
{
    int idleRuns = 0;
    // The user pointer carries the counter, since the callback is a plain function without
    // captures.
    scheduler.AddIdleTask([](void* user) { ++*static_cast<int*>(user); }, &idleRuns);
    StepAfter(1.0);
    double before = scheduler.Now();
    scheduler.Pause();
    scheduler.AddTask(0.5, 1, EventMessage(1), &recorder);  // due on the frozen clock
    // Ten real seconds pass, but the scheduler clock stands still and the idle task doesn't run
    // either.
    StepAfter(10.0);
    EXPECT_DOUBLE_EQ(scheduler.Now(), before);
    EXPECT_TRUE(recorder.received.empty());
    EXPECT_EQ(idleRuns, 1);
    scheduler.Resume();
    // Counting goes on from the frozen time: 0.375 is short of the delay of 0.5, and the next
    // 0.125 completes it.
    StepAfter(0.375);
    EXPECT_TRUE(recorder.received.empty());
    EXPECT_DOUBLE_EQ(scheduler.Now(), before + 0.375);
    StepAfter(0.125);
    EXPECT_EQ(recorder.received.size(), 1u);
    // One run before the pause and two after it.
    EXPECT_EQ(idleRuns, 3);
}

TEST_F(SchedulerTest, NowCountsRealTimeSinceTheLastStep)
{
    StepAfter(1.0);
    double stepped = scheduler.Now();
    clock.Advance(0.25);
    EXPECT_DOUBLE_EQ(scheduler.Now(), stepped + 0.25);
    TaskId id = scheduler.AddTask(0.25, 1, EventMessage(1), &recorder);
    EXPECT_NE(id, 0);
    // No step has run since the task was added, so this answer takes pending tasks into account.
    EXPECT_DOUBLE_EQ(scheduler.NextDueTime(), stepped + 0.5);
}

TEST_F(SchedulerTest, HandlerMayAddAndRemoveTasksDuringAStep)
{
    TaskId doomed = 0;
    TaskId self = 0;
    // Captures by reference, because both ids are filled in further down, before the first step
    // runs.
    recorder.onEvent = [&](const EventMessage& m) {
        if (m.type == 1) {
            // Message 2 comes after message 1 at the same due time, so it is removed while the
            // step still has it ahead.
            EXPECT_TRUE(scheduler.RemoveTask(doomed));  // due in this same step
            // A task added during a step waits for the next one even with a delay of 0. This keeps
            // a handler that adds such tasks from prolonging its own step for ever.
            scheduler.AddTask(0.0, 1, EventMessage(3), &recorder);
            EXPECT_TRUE(scheduler.RemoveTask(self));     // a repeating task removing itself
        }
    };
    self = scheduler.AddRepeatingTask(0.5, EventMessage(1), &recorder);
    doomed = scheduler.AddTask(0.5, 1, EventMessage(2), &recorder);
    StepAfter(0.5);
    EXPECT_EQ(recorder.Types(), (std::vector<int32_t>{1}));
    StepAfter(0.5);
    // The repeating task doesn't return, which shows that removing itself from its own handler
    // held.
    EXPECT_EQ(recorder.Types(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(scheduler.TaskCount(), 0);
}

TEST_F(SchedulerTest, MessageWithoutTargetGoesToTheApplication)
{
    Recorder application;
    EventHandler* saved = GetAppServices().application;
    GetAppServices().application = &application;
    scheduler.AddTask(0.125, 1, EventMessage(7));
    StepAfter(0.125);
    GetAppServices().application = saved;
    ASSERT_EQ(application.received.size(), 1u);
    EXPECT_EQ(application.received[0].type, 7);
}

TEST_F(SchedulerTest, TargetGivenReplacesTheMessageTarget)
{
    Recorder other;
    EventMessage message(5, 11, 22);
    // Set to the wrong receiver on purpose: the handler passed to AddTask must win, while the two
    // parameters go through unchanged.
    message.target = &other;
    scheduler.AddTask(0.125, 1, message, &recorder);
    StepAfter(0.125);
    ASSERT_EQ(recorder.received.size(), 1u);
    EXPECT_EQ(recorder.received[0].target, &recorder);
    EXPECT_EQ(recorder.received[0].param1, 11);
    EXPECT_EQ(recorder.received[0].param2, 22);
    EXPECT_TRUE(other.received.empty());
}

// Regression: a repeating task with interval 0 was due again at once and the step
// never ended.
TEST_F(SchedulerTest, ZeroIntervalRepeatingTaskComesOncePerStep)
{
    scheduler.AddRepeatingTask(0.0, EventMessage(1), &recorder);
    scheduler.AddRepeatingTask(0.0, EventMessage(2), &recorder);
    StepAfter(0.125);
    StepAfter(0.125);
    // One round per step, in the order in which the tasks were added.
    EXPECT_EQ(recorder.Types(), (std::vector<int32_t>{1, 2, 1, 2}));
}

// Shared by the idle tasks of one test: it lists the indexes in the order they ran and keeps the
// ids, so that one task can remove another by its index.
struct IdleLog {
    Scheduler* scheduler = nullptr;
    std::vector<int> ran;
    std::vector<TaskId> ids;
    // What the task of each index does when it runs.
    std::function<void(int)> action;
};

// The user data of one idle task. The scheduler is handed its address, so the tests keep the
// entries in an array that doesn't move.
struct IdleEntry {
    IdleLog* log;
    int index;
};

void RunIdleEntry(void* user)
{
    auto* entry = static_cast<IdleEntry*>(user);
    // Noted before the action runs, so a nested step's entries follow the entry of the task that
    // started it.
    entry->log->ran.push_back(entry->index);
    if (entry->log->action)
        entry->log->action(entry->index);
}

TEST_F(SchedulerTest, IdleTasksRunInOrderAndMayRemoveEachOther)
{
    IdleLog log;
    IdleEntry entries[4] = {{&log, 0}, {&log, 1}, {&log, 2}, {&log, 3}};
    for (IdleEntry& e : entries)
        log.ids.push_back(scheduler.AddIdleTask(RunIdleEntry, &e));
    StepAfter(0.125);
    EXPECT_EQ(log.ran, (std::vector<int>{0, 1, 2, 3}));

    // The first removes the next one and itself.
    log.ran.clear();
    log.action = [&](int index) {
        if (index == 0) {
            // Task 1 is the next in line, so the walk has to go on to task 2 instead. Then task 0
            // goes too, while its own function is still running.
            EXPECT_TRUE(scheduler.RemoveTask(log.ids[1]));
            EXPECT_TRUE(scheduler.RemoveTask(log.ids[0]));
            // Already removed a moment ago, so its id must no longer be found.
            EXPECT_FALSE(scheduler.RemoveTask(log.ids[1]));
        }
    };
    StepAfter(0.125);
    EXPECT_EQ(log.ran, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(scheduler.IdleTaskCount(), 2);
    log.ran.clear();
    // The action is still set but acts on index 0 alone, which no longer runs.
    StepAfter(0.125);
    EXPECT_EQ(log.ran, (std::vector<int>{2, 3}));
}

// Regression: a modal dialog's frame step inside an idle task removed the outer walk's
// next node, and the outer walk went on through freed memory.
TEST_F(SchedulerTest, NestedStepInsideAnIdleTaskMayRemoveIdleTasks)
{
    IdleLog log;
    IdleEntry entries[3] = {{&log, 0}, {&log, 1}, {&log, 2}};
    for (IdleEntry& e : entries)
        log.ids.push_back(scheduler.AddIdleTask(RunIdleEntry, &e));
    bool nested = false;
    log.action = [&](int index) {
        if (index == 0 && !nested) {
            // Set before the inner step, which runs task 0 again; without it that run would start
            // another step, and so on without end.
            nested = true;
            scheduler.Step();
            // The inner step is over by now, but the outer one is still at task 0 with both of
            // these ahead of it.
            EXPECT_TRUE(scheduler.RemoveTask(log.ids[1]));
            EXPECT_TRUE(scheduler.RemoveTask(log.ids[2]));
        }
    };
    StepAfter(0.125);
    // The first 0 is the outer step, and 0, 1, 2 are the inner one. The outer step then finds
    // nothing left to run.
    EXPECT_EQ(log.ran, (std::vector<int>{0, 0, 1, 2}));
    EXPECT_EQ(scheduler.IdleTaskCount(), 1);
    log.ran.clear();
    StepAfter(0.125);
    EXPECT_EQ(log.ran, (std::vector<int>{0}));
}

// Regression: ids wrapped round to 0 (read as failure), and after a wrap a task could
// get the id of an older one still scheduled, which RemoveTask then removed instead.
TEST_F(SchedulerTest, TaskIdsSkipZeroAndIdsStillInUse)
{
    TaskId held = scheduler.AddTask(100.0, 1, EventMessage(1), &recorder);
    // Moves the held task to the list, so ids are checked against a scheduled task as well as an
    // idle one.
    scheduler.Step();
    TaskId heldIdle = scheduler.AddIdleTask([](void*) {}, nullptr);
    bool wrapped = false;
    TaskId previous = heldIdle;
    // More rounds than the 65536 values of a 16-bit number, enough to take such an id once round
    // and past the two held ones.
    for (int i = 0; i < 70000; ++i) {
        TaskId id = scheduler.AddIdleTask([](void*) {}, nullptr);
        ASSERT_NE(id, 0);
        ASSERT_NE(id, held);
        ASSERT_NE(id, heldIdle);
        // Ids count upward, so one lower than its predecessor shows that the wrap has happened.
        wrapped = wrapped || id < previous;
        previous = id;
        // Removed at once, so the two held ids are the ones that must be skipped.
        ASSERT_TRUE(scheduler.RemoveTask(id));
    }
    EXPECT_TRUE(wrapped);
    // The held ids still find their own tasks after the wrap: the first removal empties the timed
    // list and the second finds the idle task.
    EXPECT_TRUE(scheduler.RemoveTask(held));
    EXPECT_EQ(scheduler.TaskCount(), 0);
    EXPECT_TRUE(scheduler.RemoveTask(heldIdle));
}

// The leak checker of the sanitizer build sees any task left behind.
TEST(SchedulerLifetimeTest, DestroyingTheSchedulerDeletesEveryTask)
{
    platform::FakeClock clock;
    platform::ScopedClock scoped(clock);
    Recorder recorder;
    auto scheduler = std::make_unique<Scheduler>(4);
    scheduler->Resume();
    scheduler->AddTask(1.0, 0, EventMessage(1), &recorder);
    // Puts the first task in the list. The second, added after this, stays pending, so the
    // destructor meets a scheduled, a pending and an idle task.
    scheduler->Step();
    scheduler->AddTask(1.0, 0, EventMessage(2), &recorder);
    scheduler->AddIdleTask([](void*) {}, nullptr);
    scheduler.reset();
    // Destruction drops the tasks without delivering their messages.
    EXPECT_TRUE(recorder.received.empty());
}

} // namespace
