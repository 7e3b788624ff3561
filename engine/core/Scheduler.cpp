/*
 * Delivers timed messages and runs idle callbacks from repeated calls of Step. A timed task is
 * first written into a pending slot, by any thread; a later Step moves it into a list ordered by
 * due time, advances the clock and delivers from the head while the head is due. A slot goes from
 * free to claimed to filled and back to free, and that atomic state decides who may touch its
 * fields. The clock is three values under a version count, so other threads can work out due times
 * meanwhile.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/AppServices.h"
#include "engine/core/DeferredDelete.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EventHandler.h"
#include "engine/core/MemoryPool.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

// Task ids, program-wide and taken from any thread: a 16-bit counter, and one bit per
// id that is set while a task holds it, so that after the counter wraps an id still
// in use is skipped.
std::atomic<uint16_t> g_lastTaskId{0};
std::atomic<uint64_t> g_taskIdsInUse[65536 / 64];

// Goes on from the last id tried, so a released id is not handed out again until the counter comes
// round. Gives 0 when 65536 tries find none free.
TaskId AcquireTaskId()
{
    for (int attempt = 0; attempt < 65536; ++attempt) {
        auto id = static_cast<TaskId>(g_lastTaskId.fetch_add(1, std::memory_order_relaxed) + 1);
        if (id == 0)
            continue;
        // Id 130 is bit 2 of word 2. fetch_or returns the word as it was: if the bit was already
        // set, another task holds the id and nothing has changed.
        uint64_t bit = uint64_t{1} << (id % 64);
        if (!(g_taskIdsInUse[id / 64].fetch_or(bit, std::memory_order_acq_rel) & bit))
            return id;
    }
    return 0;
}

void ReleaseTaskId(TaskId id)
{
    g_taskIdsInUse[id / 64].fetch_and(~(uint64_t{1} << (id % 64)), std::memory_order_acq_rel);
}

static_assert(std::atomic<double>::is_always_lock_free && std::atomic<uint16_t>::is_always_lock_free,
              "the sound timer thread must never wait on the main thread");

// States of a pending slot. A slot is read only once it is filled: the thread that
// claimed it publishes its fields with the release store of kSlotFilled.
constexpr uint16_t kSlotFree = 0;
constexpr uint16_t kSlotClaimed = 1;
constexpr uint16_t kSlotFilled = 2;

} // namespace

struct Scheduler::PendingSlot {
    std::atomic<uint16_t> state{kSlotFree};
    TaskId id = 0;
    uint16_t repeatCount = 0;
    uint32_t sequence = 0;
    double dueTime = 0;
    double interval = 0;
    EventMessage message;
};

SchedulerTask::~SchedulerTask()
{
    ReleaseTaskId(m_id);
}

SchedulerIdleTask::~SchedulerIdleTask()
{
    ReleaseTaskId(m_id);
}

bool CompareTaskDue(Obj* existing, Obj* added)
{
    return static_cast<SchedulerTask*>(existing)->DueTime() <= static_cast<SchedulerTask*>(added)->DueTime();
}

Scheduler::Scheduler(uint32_t capacity)
{
    WriteClock({true, GetTimeSeconds(), 0.0});
    MakePendingArray(capacity);
}

Scheduler::~Scheduler()
{
    FreePendingArray();
}

Scheduler::ClockState Scheduler::ReadClock() const
{
    // An odd count means a write is under way, and a changed one that a write came in between; in
    // both cases the three values may not belong together. The acquire loads keep the second read
    // of the count from moving ahead of them.
    for (;;) {
        uint32_t before = m_clockVersion.load(std::memory_order_acquire);
        ClockState state{m_paused.load(std::memory_order_acquire), m_lastRealTime.load(std::memory_order_acquire),
                         m_clock.load(std::memory_order_acquire)};
        uint32_t after = m_clockVersion.load(std::memory_order_relaxed);
        if (before == after && (before & 1) == 0)
            return state;
    }
}

void Scheduler::WriteClock(const ClockState& state)
{
    // A count of 4 becomes 5 during the change and 6 after it. This holds for a single writer
    // only: two overlapping writes could show an even count halfway through.
    uint32_t version = m_clockVersion.load(std::memory_order_relaxed);
    m_clockVersion.store(version + 1, std::memory_order_relaxed);
    // Release stores: a reader that sees any of the new values also sees the odd
    // version and tries again.
    m_paused.store(state.paused, std::memory_order_release);
    m_lastRealTime.store(state.lastRealTime, std::memory_order_release);
    m_clock.store(state.clock, std::memory_order_release);
    m_clockVersion.store(version + 2, std::memory_order_release);
}

double Scheduler::Now() const
{
    ClockState state = ReadClock();
    if (state.paused)
        return state.clock;
    // If the real time reads earlier than that of the last step, the stepped clock is returned
    // unchanged.
    double sinceStep = GetTimeSeconds() - state.lastRealTime;
    return sinceStep > 0 ? state.clock + sinceStep : state.clock;
}

void Scheduler::Pause()
{
    ClockState state = ReadClock();
    if (state.paused)
        return;
    // Now() keeps the time since the last step. With clock 10 at real time 100, a pause at 100.25
    // stores 10.25; a resume at 160 stores 160 as the real time, and at 160.5 the clock reads
    // 10.75.
    WriteClock({true, state.lastRealTime, Now()});
}

void Scheduler::Resume()
{
    ClockState state = ReadClock();
    if (!state.paused)
        return;
    WriteClock({false, GetTimeSeconds(), state.clock});
}

void Scheduler::MakePendingArray(uint32_t capacity)
{
    void* block = nullptr;
    // With capacity 0 or no memory the array stays null and m_capacity 0, so ClaimSlot finds
    // nothing and AddTask returns 0.
    if (capacity == 0 || PoolAllocate(nullptr, size_t{capacity} * sizeof(PendingSlot), &block) != kNoError)
        return;
    m_pending = static_cast<PendingSlot*>(block);
    // Pool memory is raw: the slots are constructed in place here and destroyed by hand in
    // FreePendingArray.
    for (uint32_t i = 0; i < capacity; ++i)
        new (&m_pending[i]) PendingSlot;
    m_capacity = capacity;
    m_flushOrder.reserve(capacity);
}

void Scheduler::FreePendingArray()
{
    for (uint32_t i = 0; i < m_capacity; ++i) {
        // A filled slot still holds an id, and no SchedulerTask exists yet whose destructor would
        // give it back.
        if (m_pending[i].state.load(std::memory_order_acquire) == kSlotFilled)
            ReleaseTaskId(m_pending[i].id);
        m_pending[i].~PendingSlot();
    }
    PoolFree(m_pending);
    m_pending = nullptr;
    m_capacity = 0;
    m_pendingCount.store(0, std::memory_order_release);
}

void Scheduler::SetCapacity(uint32_t capacity)
{
    FreePendingArray();
    MakePendingArray(capacity);
}

Scheduler::PendingSlot* Scheduler::ClaimSlot()
{
    for (uint32_t i = 0; i < m_capacity; ++i) {
        uint16_t expected = kSlotFree;
        // Several threads may try the same slot, and only one exchange from free succeeds. The
        // acquire pairs with the release in FreeSlot, so the old fields are no longer being read
        // when the new owner writes them.
        if (m_pending[i].state.compare_exchange_strong(expected, kSlotClaimed, std::memory_order_acquire,
                                                       std::memory_order_relaxed))
            return &m_pending[i];
    }
    return nullptr;
}

void Scheduler::FreeSlot(PendingSlot& slot)
{
    slot.state.store(kSlotFree, std::memory_order_release);
    m_pendingCount.fetch_sub(1, std::memory_order_acq_rel);
}

TaskId Scheduler::AddTask(double interval, uint16_t repeatCount, const EventMessage& message, EventHandler* target)
{
    PendingSlot* slot = ClaimSlot();
    if (!slot)
        return 0;
    TaskId id = AcquireTaskId();
    if (id == 0) {
        // The slot was never counted as pending, so FreeSlot, which also lowers the count, must
        // not be used here.
        slot->state.store(kSlotFree, std::memory_order_release);
        return 0;
    }
    slot->id = id;
    slot->repeatCount = repeatCount;
    slot->dueTime = Now() + interval;
    slot->interval = interval;
    slot->message = message;
    if (target)
        slot->message.target = target;
    slot->sequence = m_fillSequence.fetch_add(1, std::memory_order_relaxed);
    // From this store on the main thread may read, move or free the slot, so its fields must be
    // complete before it and left alone after it; the id is returned from the local variable.
    slot->state.store(kSlotFilled, std::memory_order_release);
    // A step that runs between the store above and this count may miss the task; a later one takes
    // it in.
    m_pendingCount.fetch_add(1, std::memory_order_acq_rel);
    return id;
}

TaskId Scheduler::AddRepeatingTask(double interval, const EventMessage& message, EventHandler* target)
{
    return AddTask(interval, 0, message, target);
}

TaskId Scheduler::AddIdleTask(IdleCallback callback, void* user)
{
    TaskId id = AcquireTaskId();
    if (id != 0)
        m_idleTasks.Append(new SchedulerIdleTask(id, callback, user));
    return id;
}

void Scheduler::Flush()
{
    if (m_pendingCount.load(std::memory_order_acquire) == 0)
        return;
    m_flushOrder.clear();
    for (uint32_t i = 0; i < m_capacity; ++i) {
        if (m_pending[i].state.load(std::memory_order_acquire) == kSlotFilled)
            m_flushOrder.push_back(i);
    }
    // Sequence numbers wrap; their difference orders them.
    std::sort(m_flushOrder.begin(), m_flushOrder.end(), [this](uint32_t a, uint32_t b) {
        // With a = 4294967295 and b = 0 the difference is -1 as a signed number, so a still comes
        // first. The order matters for equal due times, where the list puts a later insertion
        // behind.
        return static_cast<int32_t>(m_pending[a].sequence - m_pending[b].sequence) < 0;
    });
    for (uint32_t index : m_flushOrder) {
        PendingSlot& slot = m_pending[index];
        // The id passes to the new task, whose destructor releases it, so it is not released here.
        // The slot is freed only after its fields have been copied, since another thread may then
        // overwrite them.
        m_tasks.Insert(new SchedulerTask(slot.id, slot.repeatCount, slot.dueTime, slot.interval, slot.message));
        FreeSlot(slot);
    }
}

void Scheduler::Step()
{
    DispatchScope dispatch;
    Flush();
    ClockState state = ReadClock();
    if (state.paused)
        return;
    double now = GetTimeSeconds();
    double elapsed = now - state.lastRealTime;
    // When no real time has passed, the clock stays and nothing is delivered, but the idle tasks
    // still run.
    if (elapsed > 0) {
        WriteClock({false, now, state.clock + elapsed});
        AdvanceDueTasks();
    }
    RunIdleTasks();
}

void Scheduler::AdvanceDueTasks()
{
    // The first serial is 1 while a new task carries 0, so a fresh task does not look already
    // delivered.
    uint32_t step = ++m_stepSerial;
    // Nothing is held across a delivery: the handler may add and remove tasks, or run
    // a nested step, so each turn starts again from the head.
    for (;;) {
        LLObj* head = m_tasks.Head();
        if (!head)
            return;
        auto* task = static_cast<SchedulerTask*>(head->Item());
        double clock = m_clock.load(std::memory_order_relaxed);
        // The list is ordered, so a head that is not due means nothing behind it is. A task with
        // interval 0 stays due at the current clock; without the serial this loop would deliver it
        // again and again.
        if (task->m_dueTime > clock || task->m_deliveredInStep == step)
            return;

        // The unlink below destroys the task, and the handler may remove it too, so the message is
        // copied and every change to the task is made before the handler runs.
        EventMessage message = task->m_message;
        EventHandler* receiver = message.target ? message.target : GetAppServices().application;
        // A count of 3 is delivered at 3, 2 and 1; a count of 0 never changes. At the last
        // delivery the task has already left the list, so its handler can no longer find it by id.
        if (task->m_repeatCount == 1) {
            m_tasks.Unlink(head);
        } else {
            if (task->m_repeatCount > 1)
                --task->m_repeatCount;
            double next = task->m_dueTime + task->m_interval;
            // Turns missed by a late step are dropped, not made up. With due time 5 and interval
            // 1, a clock of 5.2 gives 6, but a clock of 8.5 gives 9.5.
            task->m_dueTime = next > clock ? next : clock + task->m_interval;
            task->m_deliveredInStep = step;
            Iterator at(m_tasks);
            at.SetCurrent(head);
            // The due time was changed in place, so the node must move to keep the list in the
            // order that the head check relies on.
            m_tasks.Reposition(at);
        }
        if (receiver)
            receiver->HandleEvent(message);
    }
}

void Scheduler::RunIdleTasks()
{
    // A callback may remove idle tasks, also from a nested step; those are only
    // marked while any walk is under way, so the next node is never freed under us.
    ++m_idleWalkDepth;
    for (LLObj* node = m_idleTasks.Head(); node;) {
        auto* task = static_cast<SchedulerIdleTask*>(node->Item());
        if (!task)
            break;
        // Taken before the callback runs, so a task appended by the last callback is not reached
        // in this walk.
        LLObj* next = node->Next();
        if (!task->m_removed)
            task->m_callback(task->m_user);
        node = next;
    }
    // Only the outermost walk unlinks, because when a nested one ends, the walks around it still
    // hold nodes of the list.
    if (--m_idleWalkDepth > 0 || !m_idleRemovedInWalk)
        return;
    m_idleRemovedInWalk = false;
    for (LLObj* node = m_idleTasks.Head(); node;) {
        LLObj* next = node->Next();
        if (static_cast<SchedulerIdleTask*>(node->Item())->m_removed)
            m_idleTasks.Unlink(node);
        node = next;
    }
}

bool Scheduler::RemoveTask(TaskId id)
{
    if (id == 0)
        return false;
    for (LLObj* node = m_tasks.Head(); node; node = node->Next()) {
        if (static_cast<SchedulerTask*>(node->Item())->m_id == id) {
            m_tasks.Unlink(node);
            return true;
        }
    }
    for (LLObj* node = m_idleTasks.Head(); node; node = node->Next()) {
        auto* task = static_cast<SchedulerIdleTask*>(node->Item());
        // A task already marked counts as gone, so removing the same id a second time answers
        // false.
        if (task->m_id == id && !task->m_removed) {
            if (m_idleWalkDepth > 0) {
                task->m_removed = true;
                m_idleRemovedInWalk = true;
            } else {
                m_idleTasks.Unlink(node);
            }
            return true;
        }
    }
    for (uint32_t i = 0; i < m_capacity; ++i) {
        PendingSlot& slot = m_pending[i];
        if (slot.state.load(std::memory_order_acquire) == kSlotFilled && slot.id == id) {
            // The id must be released first: once the slot is free, another thread may claim it
            // and write its own id there.
            ReleaseTaskId(slot.id);
            FreeSlot(slot);
            return true;
        }
    }
    return false;
}

// Idle tasks carry no message and are not visited. In the list the next node is read before the
// unlink, which ends the current one.
template <class Match>
void Scheduler::RemoveTimedAndPending(Match match)
{
    for (LLObj* node = m_tasks.Head(); node;) {
        LLObj* next = node->Next();
        if (match(static_cast<SchedulerTask*>(node->Item())->m_message))
            m_tasks.Unlink(node);
        node = next;
    }
    for (uint32_t i = 0; i < m_capacity; ++i) {
        PendingSlot& slot = m_pending[i];
        if (slot.state.load(std::memory_order_acquire) == kSlotFilled && match(slot.message)) {
            ReleaseTaskId(slot.id);
            FreeSlot(slot);
        }
    }
}

// Compares the target stored in the message. A task left without one, to be delivered to the
// application, has a null target and does not match the application's handler.
void Scheduler::RemoveTasksFor(const EventHandler* handler)
{
    RemoveTimedAndPending([handler](const EventMessage& m) { return m.target == handler; });
}

void Scheduler::RemoveTasksFrom(const void* sender)
{
    RemoveTimedAndPending([sender](const EventMessage& m) { return m.sender == sender; });
}

void Scheduler::RemoveTasksByType(int32_t type, const EventHandler* handler)
{
    RemoveTimedAndPending(
        [type, handler](const EventMessage& m) { return m.type == type && (!handler || m.target == handler); });
}

double Scheduler::NextDueTime() const
{
    double next = std::numeric_limits<double>::infinity();
    // The head is the earliest in the ordered list, while the pending slots have no order and must
    // all be looked at.
    if (LLObj* head = m_tasks.Head())
        next = static_cast<SchedulerTask*>(head->Item())->m_dueTime;
    for (uint32_t i = 0; i < m_capacity; ++i) {
        if (m_pending[i].state.load(std::memory_order_acquire) == kSlotFilled)
            next = std::min(next, m_pending[i].dueTime);
    }
    return next;
}

int16_t Scheduler::IdleTaskCount() const
{
    int16_t count = 0;
    for (LLObj* node = m_idleTasks.Head(); node; node = node->Next())
        count += static_cast<SchedulerIdleTask*>(node->Item())->m_removed ? 0 : 1;
    return count;
}
