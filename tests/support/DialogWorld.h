#pragma once

#include "engine/media/graphics/ImageArchiveTest.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/media/graphics/ImageWriter.h"
#include "platform/Clock.h"
#include "shell/app/GameApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A button's four frames of 20 x 20 at (0, 0), every pixel drawn.
inline std::string ButtonAnimation()
{
    std::vector<AnimationFrame> frames;
    for (uint8_t f = 0; f < 4; ++f) {
        AnimationFrame frame;
        frame.picture = IndexedPicture{20, 20, std::vector<uint8_t>(400, static_cast<uint8_t>(10 + f))};
        frame.layout = {2, 1, 0, 0, 20, 20, 0};
        frames.push_back(frame);
    }
    std::vector<uint8_t> bytes = WriteAnimation(frames, 0, 0);
    return std::string(bytes.begin(), bytes.end());
}

// The frame step of the modal loop runs the test's script instead of the real one.
class ScriptedApp : public GameApp {
public:
    void FrameStep() override
    {
        ++steps;
        if (script)
            script(steps);
    }
    std::function<void(int)> script;
    int steps = 0;
};

// Dialogs over an archive of the test's own (the entries of Archive()), with a scripted
// game application that runs, a fake clock and an application event manager of the
// test's.
class DialogWorld : public ImageArchiveTest {
protected:
    virtual std::vector<Entry> Archive() const = 0;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ImageArchiveTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseArchive(Archive()));
        app = std::make_unique<ScriptedApp>();
        app->SetRunning(true);
        GetAppServices().events = &appEvents;
    }
    void TearDown() override
    {
        app.reset();
        GetAppServices().events = nullptr;
        ImageArchiveTest::TearDown();
    }

    // A click through whatever manager is current.
    static void Click(Point p)
    {
        EventManager* current = GetAppEventManager();
        current->MouseDown(p, 1, 0);
        current->MouseUp(p, 1);
    }

    platform::FakeClock clock;
    platform::ScopedClock clockScope{clock};
    EventManager appEvents{0};
    std::unique_ptr<ScriptedApp> app;
};
