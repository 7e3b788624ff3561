#include "registration/modem/Timer.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

IdleCallback g_idleCallback;
void* g_idleWindow = nullptr;
std::function<bool()> g_messagePump;
int g_cancel = 0;
CallPoster g_poster;
std::deque<std::function<void()>> g_posted;

} // namespace

long ClockMs()
{
    return static_cast<long>(std::llround(platform::CurrentClock().Now() * 1000.0));
}

void Timer::Restart()
{
    m_start = platform::CurrentClock().Now();
}

long Timer::ElapsedMs() const
{
    return static_cast<long>(std::llround((platform::CurrentClock().Now() - m_start) * 1000.0));
}

void DelayTenths(long n)
{
    // The windows' messages are pumped through the pause, so that the status dialog's
    // Cancel is heard, and a Cancel ends it at once. The idle callback is left for the
    // waits on the line.
    constexpr double kStep = 0.05;
    platform::Clock& clock = platform::CurrentClock();
    const double end = clock.Now() + static_cast<double>(n) / 10.0;
    while (g_cancel == 0 && clock.Now() < end) {
        if (g_messagePump)
            g_messagePump();
        if (g_cancel == 0)
            clock.SleepUntil(std::min(end, clock.Now() + kStep));
    }
}

void SetIdleCallback(IdleCallback callback, void* window)
{
    g_idleCallback = std::move(callback);
    g_idleWindow = window;
}

void SetMessagePump(std::function<bool()> pump)
{
    g_messagePump = std::move(pump);
}

void SetCancelRequested(bool cancel)
{
    g_cancel = cancel ? 1 : 0;
}

bool CancelRequested()
{
    return g_cancel != 0;
}

int& CancelSwitch()
{
    return g_cancel;
}

bool IdlePump(int* cancelled)
{
    if (g_idleCallback)
        g_idleCallback(g_idleWindow);
    if (g_cancel) {
        if (cancelled)
            *cancelled = 1;
        return true;
    }
    if (g_messagePump)
        g_messagePump();
    RunPostedCalls();
    return false;
}

void SetCallPoster(CallPoster poster)
{
    g_poster = std::move(poster);
}

void PostCall(std::function<void()> call)
{
    if (g_poster)
        g_poster(std::move(call));
    else
        g_posted.push_back(std::move(call));
}

void RunPostedCalls()
{
    // A call may post another: that one waits for the next round.
    for (size_t n = g_posted.size(); n > 0 && !g_posted.empty(); --n) {
        std::function<void()> call = std::move(g_posted.front());
        g_posted.pop_front();
        call();
    }
}
