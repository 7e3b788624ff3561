#pragma once

// The monotonic clock everything in the program reads, and the waits that go with it.
// Tests swap in a FakeClock so that time only moves when they say so.

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed point; never goes backwards.
    virtual double Now() = 0;
    // Blocks until Now() >= deadline. A fake clock jumps to the deadline instead.
    virtual void SleepUntil(double deadline) = 0;
    // False for clocks that only move when told to; waits must not block on those.
    virtual bool IsReal() const { return true; }
};

class SystemClock final : public Clock {
public:
    double Now() override;
    void SleepUntil(double deadline) override;
};

class FakeClock final : public Clock {
public:
    explicit FakeClock(double start = 1000.0) : m_now(start) {}
    double Now() override { return m_now; }
    void SleepUntil(double deadline) override;
    bool IsReal() const override { return false; }
    void Advance(double seconds) { m_now += seconds; }
    void Set(double seconds) { m_now = seconds; }

private:
    double m_now;
};

// The process-wide clock: the system clock unless a test installed another.
Clock& CurrentClock();
// Installs a clock (not owned); nullptr restores the system clock.
void SetCurrentClock(Clock* clock);

// Installs a clock for the lifetime of a scope (tests).
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) { SetCurrentClock(&clock); }
    ~ScopedClock() { SetCurrentClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

} // namespace platform
