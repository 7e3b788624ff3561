#pragma once

#include <cstdint>

// The animation steps of one hub icon: closed (0), opening (1, frames 0 to 5), open
// (2, frames 6 to 12, repeated while it stays open) and closing (3, frames 13 to 19).
// The hub asks it what to do when the pointer enters or leaves the icon and when the
// icon's step is due (its animation ended, or the hub posted the step message); it
// answers with what the icon sprite must do.
class HubIconSteps {
public:
    enum Step : int32_t { kClosed = 0, kOpening = 1, kOpen = 2, kClosing = 3 };
    static constexpr int32_t kLastFrame = 19;
    static constexpr int32_t kOpeningLast = 5;
    static constexpr int32_t kOpenFirst = 6;
    static constexpr int32_t kOpenLast = 12;
    static constexpr int32_t kClosingFirst = 13;

    struct Action {
        enum Kind : int32_t {
            kNothing,
            kPostStep,   // post the step message; the opening or closing starts from it
            kPlay,       // play frames first to last once, at once
            kStopAtRest  // stop and show frame 0
        };
        Kind kind = kNothing;
        int32_t first = 0;
        int32_t last = 0;
        bool operator==(const Action&) const = default;
    };

    // The pointer is over the icon, which shows frame f.
    Action PointerOver(int32_t frame);
    // The pointer is elsewhere.
    Action PointerAway(int32_t frame);
    // The step message arrived: the queued step becomes the current one.
    Action StepDue();

    Step Current() const { return m_current; }
    Step Queued() const { return m_queued; }

private:
    Step m_current = kClosed;
    Step m_queued = kClosed;
};
