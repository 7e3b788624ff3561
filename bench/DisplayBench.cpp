// The SDL display's screen updates: one full-screen present, five small rectangles and
// a typical frame's few dirty rectangles, without page flipping and with it. The video
// driver is whatever SDL finds on the display named in the environment (run under Xvfb
// or a desktop; SDL_VIDEODRIVER=dummy for SDL's software renderer without one), the
// renderer the display's own choice.
#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/SdlDisplay.h"
#include "platform/DisplayDevice.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Argument 0: without page flipping; 1: with it.
std::unique_ptr<SdlDisplay> OpenDisplay(benchmark::State& state)
{
    RegisterStandardBlitters();
    auto display = std::make_unique<SdlDisplay>(nullptr);
    DisplayConfig config;
    config.instanceMode = 2;
    uint8_t flags = DisplayMode::kWindowed | (state.range(0) ? DisplayMode::kPageFlip : 0);
    if (display->Open(config) != kNoError || display->SetMode(DisplayMode(640, 480, 16, flags)) != kNoError) {
        state.SkipWithError("the display cannot be opened");
        return nullptr;
    }
    ScreenSurface& back = *display->GetBackSurface();
    SurfaceLock lock(back);
    const DrawTarget& t = lock.Target();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            reinterpret_cast<uint16_t*>(t.pixels + static_cast<ptrdiff_t>(y) * t.stride)[x] =
                static_cast<uint16_t>(x * 7 + y * 131);
    state.SetLabel(display->Device()->IsSoftware() ? "software renderer" : "accelerated renderer");
    return display;
}

// Frames of the given dirty rectangles, each added to every page as a moving sprite's are.
void PresentFrames(benchmark::State& state, const std::vector<Rect>& rects)
{
    auto display = OpenDisplay(state);
    if (!display)
        return;
    ScreenSurface& back = *display->GetBackSurface();
    for (auto _ : state) {
        for (const Rect& r : rects)
            back.AddDirtyRect(r, ScreenSurface::kEveryPage);
        display->UpdateScreen();
        display->Flip();
    }
    ReleaseBlitters();
}

void BM_FullScreenPresent(benchmark::State& state)
{
    PresentFrames(state, {Rect(0, 0, 640, 480)});
}
BENCHMARK(BM_FullScreenPresent)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Five 32 x 32 rectangles apart from one another: the goal is a quarter of a
// full-screen present's time at most.
void BM_FiveSmallRectsPresent(benchmark::State& state)
{
    PresentFrames(state, {Rect(20, 20, 52, 52), Rect(300, 40, 332, 72), Rect(600, 100, 632, 132),
                          Rect(100, 400, 132, 432), Rect(400, 300, 432, 332)});
}
BENCHMARK(BM_FiveSmallRectsPresent)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A button's highlight, a moving sprite's old and new places, a caption and a counter.
void BM_FewDirtyRectsPresent(benchmark::State& state)
{
    PresentFrames(state, {Rect(20, 400, 140, 450), Rect(300, 200, 364, 264), Rect(310, 206, 374, 270),
                          Rect(160, 20, 480, 60), Rect(560, 10, 630, 30)});
}
BENCHMARK(BM_FewDirtyRectsPresent)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
