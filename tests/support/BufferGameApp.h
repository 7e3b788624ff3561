#pragma once

#include "engine/media/graphics/TestDisplayWindow.h"
#include "shell/app/GameApp.h"

#include <memory>

// The game's application on a buffer-backed display window of 640 x 480 at 16 bits:
// what the frame step presents lands in the window's screen buffer.
class BufferGameApp : public GameApp {
public:
    ErrorCode CreateDisplay(const StartupRequest&) override
    {
        auto display = std::make_unique<TestDisplayWindow>(this);
        display->SetMode(DisplayMode(640, 480, 16, 0));
        testDisplay = display.get();
        SetDisplay(std::move(display));
        return kNoError;
    }
    // The display is made before the blitters: its back surface picks its own once they
    // are there, so that it can be drawn from (as the transition's snapshot is).
    void RegisterBlitters() override
    {
        GameApp::RegisterBlitters();
        testDisplay->GetBackSurface()->SelectBlitter();
    }
    TestDisplayWindow* testDisplay = nullptr;
};
