#pragma once

#include "engine/core/EventMessage.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Obj.h"

#include <atomic>
#include <cstdint>
#include <vector>

class EventHandler;

// 0 is never a task's id: callers read it as "no task".
using TaskId = uint16_t;

// A timed delivery of a message. Made by the scheduler at a flush and owned by its
// task list.
class SchedulerTask : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::SchedulerTask:";
    const char* ClassPath() const override { return kClassPath; }

    ~SchedulerTask() override;

    TaskId Id() const { return m_id; }
    // 0: forever; 1: this is the last delivery; n: n deliveries left.
    uint16_t RepeatCount() const { return m_repeatCount; }
    // On the scheduler's clock.
    double DueTime() const { return m_dueTime; }
    double Interval() const { return m_interval; }
    const EventMessage& Message() const { return m_message; }

private:
    friend class Scheduler;
    SchedulerTask(TaskId id, uint16_t repeatCount, double dueTime, double interval, const EventMessage& message)
        : m_id(id), m_repeatCount(repeatCount), m_dueTime(dueTime), m_interval(interval), m_message(message)
    {
    }

    TaskId m_id;
    uint16_t m_repeatCount;
    double m_dueTime;
    double m_interval;
    EventMessage m_message;
    // The step that last delivered it: a task is delivered at most once per step.
    uint32_t m_deliveredInStep = 0;
};

using IdleCallback = void (*)(void* user);

// A callback run at every scheduler step.
class SchedulerIdleTask : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::SchedulerIdleTask:";
    const char* ClassPath() const override { return kClassPath; }

    ~SchedulerIdleTask() override;

    TaskId Id() const { return m_id; }
    void* User() const { return m_user; }

private:
    friend class Scheduler;
    SchedulerIdleTask(TaskId id, IdleCallback callback, void* user) : m_id(id), m_user(user), m_callback(callback) {}

    TaskId m_id;
    void* m_user;
    IdleCallback m_callback;
    // Removed while the idle list was being walked; unlinked when the walk is over.
    bool m_removed = false;
};

// Order of the task list: true while the existing task is due no later than the added
// one, so a task goes behind those already due at the same time.
bool CompareTaskDue(Obj* existing, Obj* added);

// The cooperative scheduler: timed tasks that deliver an event message when due, and
// idle tasks run at every step. It keeps its own clock, which stands still while
// paused. Task ids come from one program-wide 16-bit counter; no two live tasks share
// an id.
//
// Threads: AddTask, AddRepeatingTask and Now may be called from any thread while the
// main thread steps; everything else is for the main thread only. New timed tasks wait
// in a fixed array of pending slots until the next Step moves them into the task list,
// so adding never allocates and takes no lock.
class Scheduler {
public:
    // Paused, clock 0, with a pending array of that many slots.
    explicit Scheduler(uint32_t capacity);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // A new pending array; tasks still pending are dropped. Only while no other thread
    // adds tasks.
    void SetCapacity(uint32_t capacity);
    // Once per frame step: takes in the pending tasks, advances the clock, delivers
    // the due messages and runs the idle tasks. A paused scheduler only takes in.
    void Step();

    // The scheduler clock in seconds, counting real time since the last step unless
    // paused.
    double Now() const;
    void Pause();
    // The time spent paused is not counted.
    void Resume();
    bool IsPaused() const { return m_paused.load(std::memory_order_relaxed); }

    // Delivers a copy of the message after the interval (seconds on the scheduler
    // clock), repeatCount times (0: until removed), to the target when given, else to
    // the message's target, else to the application. 0 when no pending slot is free;
    // the message is then never delivered. A repeating task is delivered at most once
    // per step, whatever its interval.
    TaskId AddTask(double interval, uint16_t repeatCount, const EventMessage& message,
                   EventHandler* target = nullptr);
    TaskId AddRepeatingTask(double interval, const EventMessage& message, EventHandler* target = nullptr);
    TaskId AddIdleTask(IdleCallback callback, void* user);

    // The task with this id, timed, idle or pending; true when one was found. An idle
    // task may remove itself or another from its callback.
    bool RemoveTask(TaskId id);
    // Timed and pending tasks whose message goes to the handler.
    void RemoveTasksFor(const EventHandler* handler);
    // Timed and pending tasks whose message has this sender.
    void RemoveTasksFrom(const void* sender);
    // Timed and pending tasks of this message type, and for that target when given.
    void RemoveTasksByType(int32_t type, const EventHandler* handler = nullptr);

    // When the next timed or pending task is due, on the scheduler clock; infinity
    // when there is none.
    double NextDueTime() const;

    uint32_t Capacity() const { return m_capacity; }
    int32_t PendingCount() const { return m_pendingCount.load(std::memory_order_acquire); }
    int16_t TaskCount() const { return m_tasks.Count(); }
    int16_t IdleTaskCount() const;

private:
    struct PendingSlot;

    struct ClockState {
        bool paused;
        double lastRealTime;
        double clock;
    };
    ClockState ReadClock() const;
    void WriteClock(const ClockState& state);

    void MakePendingArray(uint32_t capacity);
    void FreePendingArray();
    PendingSlot* ClaimSlot();
    void FreeSlot(PendingSlot& slot);
    void Flush();
    void AdvanceDueTasks();
    void RunIdleTasks();
    template <class Match>
    void RemoveTimedAndPending(Match match);

    // Written by the main thread only, read by any: a version count, odd while the
    // three values are being changed, lets a reader on another thread take all three
    // from one moment without a lock.
    std::atomic<uint32_t> m_clockVersion{0};
    std::atomic<bool> m_paused{true};
    std::atomic<double> m_lastRealTime{0.0};
    std::atomic<double> m_clock{0.0};

    LinkedOrderedList m_tasks{true, CompareTaskDue};
    LinkedList m_idleTasks{true};
    int m_idleWalkDepth = 0;
    bool m_idleRemovedInWalk = false;
    uint32_t m_stepSerial = 0;

    // A block of the application's memory pool.
    PendingSlot* m_pending = nullptr;
    uint32_t m_capacity = 0;
    std::atomic<int32_t> m_pendingCount{0};
    // Order of filling, so that tasks added between two steps enter the list first in,
    // first out whichever slots they took.
    std::atomic<uint32_t> m_fillSequence{0};
    std::vector<uint32_t> m_flushOrder;
};
