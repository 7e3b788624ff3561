#pragma once

#include "platform/Clock.h"
#include "shell/app/GameApp.h"

#include <deque>
#include <functional>

// The game started for real on the content pack. Input is played as a child would give
// it: a queue of steps, each run on a frame step once it is ready, so steps reach the
// modal dialogs that frame steps run inside other steps.
class WalkApp : public GameApp {
public:
    struct Step {
        std::function<bool()> ready;  // null: at once
        std::function<void()> run;
    };

    // With a fake clock each frame step moves it on by a frame.
    explicit WalkApp(platform::FakeClock* clock) : m_clock(clock) {}

    void FrameStep() override
    {
        if (m_clock)
            m_clock->Advance(1.0 / 15.0);
        GameApp::FrameStep();
        ++frames;
        if (!steps.empty() && (!steps.front().ready || steps.front().ready())) {
            Step step = std::move(steps.front());
            steps.pop_front();
            step.run();
        }
    }

    std::deque<Step> steps;
    int frames = 0;

private:
    platform::FakeClock* m_clock;
};
