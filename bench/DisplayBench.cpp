// The SDL display's screen updates: one full-screen present, and a typical frame's few
// dirty rectangles. The video driver is whatever SDL finds (its dummy driver with its
// software renderer when no display is reachable; run under Xvfb or a desktop for a
// real one).
#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/SdlDisplay.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<SdlDisplay> OpenDisplay(benchmark::State& state)
{
    RegisterStandardBlitters();
    auto display = std::make_unique<SdlDisplay>(nullptr);
    DisplayConfig config;
    config.instanceMode = 2;
    if (display->Open(config) != kNoError ||
        display->SetMode(DisplayMode(640, 480, 16, DisplayMode::kWindowed)) != kNoError) {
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
    return display;
}

void BM_FullScreenPresent(benchmark::State& state)
{
    auto display = OpenDisplay(state);
    if (!display)
        return;
    ScreenSurface& back = *display->GetBackSurface();
    for (auto _ : state) {
        back.AddDirtyRect(Rect(0, 0, 640, 480), ScreenSurface::kCurrentPage);
        display->UpdateScreen();
        display->Flip();
    }
    ReleaseBlitters();
}
BENCHMARK(BM_FullScreenPresent)->Unit(benchmark::kMicrosecond);

// A button's highlight, a moving sprite's old and new places, a caption and a counter.
void BM_FewDirtyRectsPresent(benchmark::State& state)
{
    auto display = OpenDisplay(state);
    if (!display)
        return;
    ScreenSurface& back = *display->GetBackSurface();
    const Rect rects[] = {Rect(20, 400, 140, 450), Rect(300, 200, 364, 264), Rect(310, 206, 374, 270),
                          Rect(160, 20, 480, 60), Rect(560, 10, 630, 30)};
    for (auto _ : state) {
        for (const Rect& r : rects)
            back.AddDirtyRect(r, ScreenSurface::kCurrentPage);
        display->UpdateScreen();
        display->Flip();
    }
    ReleaseBlitters();
}
BENCHMARK(BM_FewDirtyRectsPresent)->Unit(benchmark::kMicrosecond);

} // namespace
