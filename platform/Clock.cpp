/*
 * Keeps the process-wide clock as one atomic pointer, where null selects the system clock, and
 * implements the real and the fake wait.
 */
#include "platform/Clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace platform {

namespace {

SystemClock g_systemClock;
// Read by the sound timer thread as well as the main thread.
std::atomic<Clock*> g_current{nullptr};

} // namespace

double SystemClock::Now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void SystemClock::SleepUntil(double deadline)
{
    double now = Now();
    // The time left is worked out afresh each round, so a sleep cut short by a signal (EINTR)
    // resumes for just the remainder.
    while (now < deadline) {
        double left = deadline - now;
        timespec ts{};
        ts.tv_sec = static_cast<time_t>(left);
        // With 2.25 s left this gives 2 s and 250,000,000 ns.
        ts.tv_nsec = static_cast<long>((left - static_cast<double>(ts.tv_sec)) * 1e9);
        if (nanosleep(&ts, nullptr) != 0 && errno != EINTR)
            return;
        now = Now();
    }
}

void FakeClock::SleepUntil(double deadline)
{
    if (deadline > m_now)
        m_now = deadline;
}

Clock& CurrentClock()
{
    Clock* clock = g_current.load(std::memory_order_acquire);
    return clock ? *clock : g_systemClock;
}

void SetCurrentClock(Clock* clock)
{
    g_current.store(clock, std::memory_order_release);
}

} // namespace platform
