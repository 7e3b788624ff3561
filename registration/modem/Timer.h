#pragma once

#include <functional>

// Time and waiting for the modem road. Every wait reads the process clock of
// platform/Clock.h, so tests run the waits on a fake clock.

// The clock (milliseconds) at its start; a new timer has started.
class Timer {
public:
    Timer() { Restart(); }
    virtual ~Timer() = default;
    virtual long Seconds() const { return ElapsedMs() / 1000; }
    virtual long Minutes() const { return ElapsedMs() / 60000; }
    virtual long Hundredths() const { return ElapsedMs() * 100 / 1000; }
    virtual void Restart();
    long ElapsedMs() const;

private:
    double m_start = 0;
};

// The process clock in milliseconds.
long ClockMs();

// Waits until the clock has moved on n tenths of a second, pumping the window messages;
// a Cancel ends the wait early.
void DelayTenths(long n);

// The idle pump of the waits. The callback (with its window) runs first; the status
// dialog steps its animation there, and tests step their fake peer there. The message
// pump is the toolkit's (the backend sets it); it answers false once the program should
// quit, which stops the pumping.
using IdleCallback = std::function<void(void* window)>;
void SetIdleCallback(IdleCallback callback, void* window);
void SetMessagePump(std::function<bool()> pump);
// The process-wide cancel flag that the status dialog's Cancel sets.
void SetCancelRequested(bool cancel);
bool CancelRequested();
// The same flag as the integer the status dialog's Cancel sets to 1.
int& CancelSwitch();

// Calls the idle callback; when Cancel was asked for, stores 1 in cancelled (when given)
// and answers true; otherwise pumps the window messages, runs the posted calls and
// answers false.
bool IdlePump(int* cancelled = nullptr);

// Posted window messages: a call that runs later on the program's thread, when messages
// are pumped. The toolkit's backend sets the poster (its queued calls); without one the
// calls wait in a queue of their own that RunPostedCalls (and so IdlePump) empties.
using CallPoster = std::function<void(std::function<void()>)>;
void SetCallPoster(CallPoster poster);
void PostCall(std::function<void()> call);
void RunPostedCalls();
