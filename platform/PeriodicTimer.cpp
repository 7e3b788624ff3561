/*
 * Calls back from its own thread on a steady-clock schedule; Start fills the fields before making
 * the thread, and Stop sets the flag under the mutex, wakes the wait and joins.
 */
#include "platform/PeriodicTimer.h"

#include <chrono>

namespace platform {

PeriodicTimer::~PeriodicTimer()
{
    Stop();
}

bool PeriodicTimer::Start(uint32_t periodMilliseconds, Callback callback, void* user)
{
    if (m_thread.joinable())
        return false;
    m_stop = false;
    m_period = periodMilliseconds;
    m_callback = callback;
    m_user = user;
    m_thread = std::thread(&PeriodicTimer::Run, this);
    return true;
}

void PeriodicTimer::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void PeriodicTimer::Run()
{
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        next += std::chrono::milliseconds(m_period);
        auto now = Clock::now();
        // Period 10, due at 20 but reached at 35: call at once, then aim for 45.
        if (next < now)
            next = now;
        if (m_wake.wait_until(lock, next, [this] { return m_stop; }))
            break;
        // Unlocked so that Stop can set its flag during a call.
        lock.unlock();
        m_callback(m_user);
        lock.lock();
    }
}

} // namespace platform
