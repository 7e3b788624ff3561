// Full-screen raw draws of a 640 x 480 5-6-5 picture into a 640 x 480 5-6-5 target,
// unscaled and scaled (the whole picture, or its top-left half or two thirds, onto the
// whole target), beside SDL's own software blitter doing the same work on the same
// pixels.
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/Raw16Blitter.h"
#include "ScreenPicture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace screenpicture;

constexpr uint16_t kKey = 0x8000;

// A picture with a quarter of its pixels transparent in runs, as sprites have them.
struct Scene {
    PictureSurface source;
    PictureSurface dest;
    DrawTarget target;
    Rect clip{0, 0, kWidth, kHeight};

    Scene()
    {
        std::mt19937 random(7);
        auto& pixels = source.Pixels();
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint16_t>(random()) & 0x7FFF;
        for (size_t i = 0; i < pixels.size(); i += 64)
            for (size_t j = i; j < i + 16; ++j)
                pixels[j] = kKey;
        dest.LockTarget(target);
    }
};

// The whole picture drawn with the blitter and the flags.
template <class RawKind>
void DrawWhole(benchmark::State& state, uint16_t flags)
{
    Scene scene;
    RawKind blitter;
    for (auto _ : state) {
        blitter.DrawAt(&scene.source.GetPixelBlock(), flags, scene.target, 0, 0, scene.clip);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void BM_RawOpaque(benchmark::State& state)
{
    DrawWhole<Raw565Blitter>(state, 0);
}

void BM_RawKeyed(benchmark::State& state)
{
    DrawWhole<Raw16KeyedBlitter>(state, 0);
}

void BM_RawMirrored(benchmark::State& state)
{
    DrawWhole<Raw565Blitter>(state, kBlitMirrorX);
}

// Scaled draws of the picture's top-left `source` rectangle onto the whole target
// (`keyed`: through the colour-keyed blitter), beside SDL_BlitScaled of the same pixels.
void RawScaled(benchmark::State& state, const Rect& source, bool keyed)
{
    Scene scene;
    Raw565Blitter plain;
    Raw16KeyedBlitter colourKeyed;
    RawBlitter& blitter = keyed ? static_cast<RawBlitter&>(colourKeyed) : plain;
    Rect full(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        blitter.DrawScaled(&scene.source.GetPixelBlock(), 0, scene.target, full, full, full, source, Point());
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void SdlScaled(benchmark::State& state, const Rect& source, bool keyed)
{
    Scene scene;
    SDL_Surface* from = Wrap(scene.source);
    SDL_Surface* to = Wrap(scene.dest);
    if (keyed)
        SDL_SetColorKey(from, SDL_TRUE, kKey);
    SDL_Rect area{source.left, source.top, source.Width(), source.Height()};
    SDL_Rect whole{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        SDL_BlitScaled(from, &area, to, &whole);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    SetBytes(state);
}

const Rect kWhole(0, 0, kWidth, kHeight);
const Rect kHalf(0, 0, kWidth / 2, kHeight / 2);
const Rect kTwoThirds(0, 0, kWidth * 2 / 3, kHeight * 2 / 3);

void BM_RawScaledOneToOne(benchmark::State& state) { RawScaled(state, kWhole, false); }
void BM_SdlScaledOneToOne(benchmark::State& state) { SdlScaled(state, kWhole, false); }
void BM_RawScaledHalfToFull(benchmark::State& state) { RawScaled(state, kHalf, false); }
void BM_SdlScaledHalfToFull(benchmark::State& state) { SdlScaled(state, kHalf, false); }
void BM_RawScaledTwoThirdsToFull(benchmark::State& state) { RawScaled(state, kTwoThirds, false); }
void BM_SdlScaledTwoThirdsToFull(benchmark::State& state) { SdlScaled(state, kTwoThirds, false); }
void BM_RawScaledKeyedHalfToFull(benchmark::State& state) { RawScaled(state, kHalf, true); }
void BM_SdlScaledKeyedHalfToFull(benchmark::State& state) { SdlScaled(state, kHalf, true); }

// The same draw by SDL's blitter, with the colour key or without.
void SdlWhole(benchmark::State& state, bool keyed)
{
    Scene scene;
    SDL_Surface* source = Wrap(scene.source);
    SDL_Surface* dest = Wrap(scene.dest);
    if (keyed)
        SDL_SetColorKey(source, SDL_TRUE, kKey);
    TimeSdlBlits(state, source, dest);
}

void BM_SdlOpaque(benchmark::State& state)
{
    SdlWhole(state, false);
}

void BM_SdlKeyed(benchmark::State& state)
{
    SdlWhole(state, true);
}

} // namespace

BENCHMARK(BM_RawOpaque);
BENCHMARK(BM_SdlOpaque);
BENCHMARK(BM_RawKeyed);
BENCHMARK(BM_SdlKeyed);
BENCHMARK(BM_RawMirrored);
BENCHMARK(BM_RawScaledOneToOne);
BENCHMARK(BM_SdlScaledOneToOne);
BENCHMARK(BM_RawScaledHalfToFull);
BENCHMARK(BM_SdlScaledHalfToFull);
BENCHMARK(BM_RawScaledTwoThirdsToFull);
BENCHMARK(BM_SdlScaledTwoThirdsToFull);
BENCHMARK(BM_RawScaledKeyedHalfToFull);
BENCHMARK(BM_SdlScaledKeyedHalfToFull);
