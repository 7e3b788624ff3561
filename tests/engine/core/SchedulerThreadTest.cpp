#include "engine/core/EventHandler.h"
#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kProducedType = 7;
constexpr int32_t kMainType = 8;
constexpr intptr_t kMessages = 20000;

intptr_t Check(intptr_t value)
{
    return value * 7919 + 13;
}

// Counts each produced message it receives, and every field that arrives damaged.
class Counter : public EventHandler {
public:
    explicit Counter(const void* sender)
        : EventHandler(false, false, false, 0, 0), seen(kMessages, 0), m_sender(sender)
    {
    }

    bool HandleEvent(const EventMessage& m) override
    {
        if (m.type == kMainType) {
            ++mainDelivered;
            return true;
        }
        bool intact = m.type == kProducedType && m.target == this && m.sender == m_sender && m.param1 >= 0 &&
                      m.param1 < kMessages && m.param2 == Check(m.param1);
        if (!intact) {
            ++damaged;
            return true;
        }
        ++seen[static_cast<size_t>(m.param1)];
        ++received;
        return true;
    }

    std::vector<int> seen;
    intptr_t received = 0;
    int damaged = 0;
    int mainDelivered = 0;

private:
    const void* m_sender;
};

// The sound timer thread adds tasks through the pending slots while the main thread
// steps, adds and removes its own. Runs on the system clock: the producer reads it
// too. Built on its own under ThreadSanitizer.
TEST(SchedulerThreadTest, TasksAddedFromAnotherThreadArriveExactlyOnceAndIntact)
{
    int senderTag = 0;
    Counter counter(&senderTag);
    Scheduler scheduler(64);
    scheduler.Resume();
    std::atomic<bool> producerDone{false};

    std::thread producer([&] {
        for (intptr_t i = 0; i < kMessages; ++i) {
            EventMessage m(kProducedType, i, Check(i));
            m.sender = &senderTag;
            while (scheduler.AddTask(0.0, 1, m, &counter) == 0)
                std::this_thread::yield();
        }
        producerDone.store(true, std::memory_order_release);
    });

    int mainAdded = 0;
    for (int step = 0; counter.received + counter.damaged < kMessages; ++step) {
        scheduler.Step();
        // Main-thread traffic on the same slots: a task kept, one removed while pending.
        if (step % 8 == 0) {
            if (scheduler.AddTask(0.0, 1, EventMessage(kMainType), &counter) != 0)
                ++mainAdded;
            TaskId doomed = scheduler.AddTask(0.0, 1, EventMessage(kMainType + 1), &counter);
            if (doomed != 0) {
                EXPECT_TRUE(scheduler.RemoveTask(doomed));
            }
            scheduler.RemoveTasksByType(kMainType + 2);
        }
        if (producerDone.load(std::memory_order_acquire) && scheduler.PendingCount() == 0 &&
            scheduler.TaskCount() == 0 && counter.received + counter.damaged < kMessages)
            break;  // everything flushed and delivered, yet messages are missing
        std::this_thread::yield();
    }
    producer.join();
    while (scheduler.PendingCount() > 0 || scheduler.TaskCount() > 0)
        scheduler.Step();

    EXPECT_EQ(counter.damaged, 0);
    EXPECT_EQ(counter.received, kMessages);
    int wrongCounts = 0;
    for (int n : counter.seen)
        wrongCounts += n != 1;
    EXPECT_EQ(wrongCounts, 0);
    EXPECT_EQ(counter.mainDelivered, mainAdded);
}

} // namespace
