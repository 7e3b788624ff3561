#include "platform/EventPump.h"

#include "platform/Clock.h"
#include "platform/Video.h"

#include <SDL.h>
#include <atomic>
#include <csignal>

namespace platform {

namespace {

std::atomic<bool> g_quitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets this flag");

void OnQuitSignal(int)
{
    g_quitRequested.store(true, std::memory_order_relaxed);
}

} // namespace

void PostQuit()
{
    g_quitRequested.store(true, std::memory_order_release);
}

void InstallQuitSignals()
{
    struct sigaction sa{};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool PumpEvents(InputSink& sink)
{
    if (IsVideoStarted()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                sink.OnCloseRequest();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                    sink.OnCloseRequest();
                break;
            default:
                break;
            }
        }
    }
    return !g_quitRequested.exchange(false, std::memory_order_acq_rel);
}

void WaitForEvents(double deadline)
{
    Clock& clock = CurrentClock();
    if (!clock.IsReal()) {
        clock.SleepUntil(deadline);
        return;
    }
    double left = deadline - clock.Now();
    if (left <= 0 || g_quitRequested.load(std::memory_order_acquire))
        return;
    if (IsVideoStarted()) {
        // Rounded up so that the wake-up is never just before the deadline.
        int ms = static_cast<int>(left * 1000.0) + 1;
        SDL_WaitEventTimeout(nullptr, ms);
    } else {
        clock.SleepUntil(deadline);
    }
}

} // namespace platform
