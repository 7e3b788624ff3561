#include "platform/Clock.h"
#include "registration/modem/Timer.h"

#include <gtest/gtest.h>

namespace {

// The pauses of a send slept through the owner's Cancel: a failed call took its 3.5 s
// after the click, with the window's messages unanswered.
TEST(DelayTenthsTest, PumpsTheMessagesAndEndsAtOnceOnCancel)
{
    platform::FakeClock clock(100.0);
    platform::ScopedClock scoped(clock);
    int pumped = 0;
    SetMessagePump([&pumped] {
        if (++pumped == 3)
            SetCancelRequested(true);
        return true;
    });
    DelayTenths(35);
    EXPECT_EQ(pumped, 3);
    EXPECT_LT(clock.Now(), 100.5) << "the pause went on after the Cancel";

    // Cancelled already: no pause at all.
    const double before = clock.Now();
    DelayTenths(35);
    EXPECT_EQ(clock.Now(), before);

    SetCancelRequested(false);
    SetMessagePump(nullptr);
    DelayTenths(5);
    EXPECT_GE(clock.Now(), before + 0.5) << "without a Cancel the whole pause";
}

} // namespace
