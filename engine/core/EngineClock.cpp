#include "engine/core/EngineClock.h"

#include "platform/Clock.h"

#include <atomic>

namespace {
// Written by the sound timer thread too.
std::atomic<double> g_lastClockValue{0.0};
} // namespace

double GetTimeSeconds()
{
    double now = platform::CurrentClock().Now();
    g_lastClockValue.store(now, std::memory_order_relaxed);
    return now;
}

double GetLastClockValue()
{
    return g_lastClockValue.load(std::memory_order_relaxed);
}
