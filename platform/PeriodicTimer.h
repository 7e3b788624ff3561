#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform {

// Calls a function about every period on a thread of its own until stopped. Ticks
// that fall behind are not made up.
class PeriodicTimer {
public:
    using Callback = void (*)(void* user);

    PeriodicTimer() = default;
    // Stops the thread.
    ~PeriodicTimer();
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    // Starts the thread; false when one runs already.
    bool Start(uint32_t periodMilliseconds, Callback callback, void* user);
    // Returns once the thread has ended: no call runs after it. Not from the callback.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

private:
    void Run();

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    uint32_t m_period = 0;
    Callback m_callback = nullptr;
    void* m_user = nullptr;
};

} // namespace platform
