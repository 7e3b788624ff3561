// A full-screen run-length picture with transparent runs drawn by the standard blitter
// into a 640 x 480 5-6-5 target, beside SDL's run-length colour-key blit of the same
// pixels (SDL_SetSurfaceRLE). The picture keeps converted rows as a ResImage does; the
// Unconverted draws look every pixel up in the colour table.
#include "engine/media/graphics/ConvertedRows.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/ImageHeader.h"
#include "engine/media/graphics/ImageWriter.h"
#include "engine/media/graphics/MemorySurface.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/StandardBlitter.h"

#include "ScreenPicture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace screenpicture;
constexpr uint16_t kKey = 0xF81F;

// Sprite-like rows: transparent gaps, solid runs and textured spans in turn, about a
// quarter of the pixels transparent.
IndexedPicture MakePicture()
{
    std::mt19937 random(11);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    IndexedPicture p;
    p.width = kWidth;
    p.height = kHeight;
    while (p.pixels.size() < static_cast<size_t>(kWidth) * kHeight) {
        switch (in(0, 3)) {
        case 0:
            p.pixels.insert(p.pixels.end(), static_cast<size_t>(in(4, 60)), 0);
            break;
        case 1:
            p.pixels.insert(p.pixels.end(), static_cast<size_t>(in(4, 60)), static_cast<uint8_t>(in(1, 255)));
            break;
        default:
            for (int n = in(8, 80); n > 0; --n)
                p.pixels.push_back(static_cast<uint8_t>(in(1, 255)));
        }
    }
    p.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
    return p;
}

struct Scene {
    IndexedPicture picture = MakePicture();
    std::vector<uint8_t> bytes;
    RleSource source;
    ConvertedRows converted;
    std::array<uint16_t, 256> table{};
    MemorySurface dest{kWidth, kHeight, 16, 0};
    DrawTarget target;

    Scene()
    {
        PictureLayout layout;
        layout.drawFlags = 1;
        bytes = WritePicture(picture, layout);
        source.header = bytes.data();
        source.rowTable = bytes.data() + ImageHeader::kSize;
        source.pixelData = source.rowTable + 4 * kHeight;
        source.end = bytes.data() + bytes.size();
        std::mt19937 random(3);
        for (uint16_t& color : table)
            color = static_cast<uint16_t>(random());
        table[0] = kKey;
        for (size_t i = 1; i < table.size(); ++i)
            if (table[i] == kKey)
                table[i] ^= 1;
        CurrentColorTable = table.data();
        dest.LockTarget(target);
    }
    void Draw(uint16_t flags, bool convert)
    {
        source.converted = convert ? &converted : nullptr;
        blitter.DrawAt(&source, flags, target, 0, 0, Rect(0, 0, kWidth, kHeight));
    }

    StandardBlitter blitter;
    ~Scene() { CurrentColorTable = nullptr; }
};

void RunStandard(benchmark::State& state, uint16_t flags, bool convert)
{
    Scene scene;
    for (auto _ : state) {
        scene.Draw(flags, convert);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void BM_RleStandard(benchmark::State& state)
{
    RunStandard(state, kBlitKeyed, true);
}

void BM_RleStandardMirrored(benchmark::State& state)
{
    RunStandard(state, kBlitKeyed | kBlitMirrorX, true);
}

void BM_RleStandardUnconverted(benchmark::State& state)
{
    RunStandard(state, kBlitKeyed, false);
}

void BM_RleStandardUnconvertedMirrored(benchmark::State& state)
{
    RunStandard(state, kBlitKeyed | kBlitMirrorX, false);
}

// One conversion of the rows (what the second draw with new colours costs on top).
void BM_RleConvertRows(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.converted.Clear();
        scene.converted.Prepare(scene.source, scene.table.data(), true);
        scene.converted.Prepare(scene.source, scene.table.data(), true);
        benchmark::ClobberMemory();
    }
}

// The same pixels through the same colours, as a 5-6-5 surface keyed on the colour of
// index 0 and kept run-length encoded by SDL, drawn into the same destination.
void BM_SdlRleColorKey(benchmark::State& state)
{
    Scene scene;
    std::vector<uint16_t> colors(scene.picture.pixels.size());
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = scene.table[scene.picture.pixels[i]];
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(colors.data(), kWidth, kHeight, 16, kWidth * 2, SDL_PIXELFORMAT_RGB565);
    // Into the very pixels the standard blitter draws into, so both write memory of the
    // same alignment.
    SDL_Surface* dest = SDL_CreateRGBSurfaceWithFormatFrom(scene.target.pixels, kWidth, kHeight, 16,
                                                           scene.target.stride, SDL_PIXELFORMAT_RGB565);
    SDL_SetColorKey(source, SDL_TRUE, kKey);
    SDL_SetSurfaceRLE(source, 1);
    SDL_BlitSurface(source, nullptr, dest, nullptr);  // encodes the runs once
    TimeSdlBlits(state, source, dest);
}

} // namespace

BENCHMARK(BM_RleStandard);
BENCHMARK(BM_SdlRleColorKey);
BENCHMARK(BM_RleStandardMirrored);
BENCHMARK(BM_RleStandardUnconverted);
BENCHMARK(BM_RleStandardUnconvertedMirrored);
BENCHMARK(BM_RleConvertRows);
