// A full-screen blend of a 640 x 480 5-6-5 picture into a 640 x 480 5-6-5 target at
// level 16 (half and half), beside SDL's software blitter blending the same pixels with
// an alpha modulation of 128. Also the run-length blend blitter drawing a full-screen
// picture of literal rows at level 16 through the colour tables.
#include "engine/core/ByteOrder.h"
#include "engine/media/graphics/BlendBlitter.h"
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/ImageHeader.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/Surface.h"

#include "ScreenPicture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace screenpicture;

void BM_RawBlend565AtLevel16(benchmark::State& state)
{
    PictureSurface source(7);
    PictureSurface dest(7);
    DrawTarget target;
    dest.LockTarget(target);
    RawBlend565Blitter blitter;
    blitter.SetLevel(16);
    const Rect clip(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        // The target is not restored between passes, so each blend starts from the result of the
        // last.
        blitter.DrawAt(&source.GetPixelBlock(), 0, target, 0, 0, clip);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_RawBlend565AtLevel16);

void BM_SdlAlphaModBlit128(benchmark::State& state)
{
    PictureSurface source(7);
    PictureSurface dest(7);
    SDL_Surface* from = Wrap(source);
    SDL_Surface* to = Wrap(dest);
    // In blend mode the alpha modulation weighs the source against the target; with blending off
    // the source would simply replace the target's pixels.
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(from, 128);
    TimeSdlBlits(state, from, to);
}
BENCHMARK(BM_SdlAlphaModBlit128);

// A picture of 640 x 480 in literal spans of 64 pixels, blended at level 16.
void BM_RunLengthBlendAtLevel16(benchmark::State& state)
{
    constexpr int kSpan = 64;
    std::vector<uint8_t> bytes(ImageHeader::kSize + 4 * kHeight);
    ImageHeader header;
    header.kind = 2;
    header.width = kWidth;
    header.height = kHeight;
    header.bytesPerPixel = 1;
    header.stride = kWidth;
    WriteImageHeader(header, bytes.data());
    std::vector<uint8_t> codes;
    std::mt19937 random(3);
    for (int row = 0; row < kHeight; ++row) {
        // The offset counts from the first code byte, not from the start of the image. A row takes
        // 10 spans of 65 bytes and a closing byte, 651 in all, so row 2 starts at 1302.
        WriteLE32(bytes.data() + ImageHeader::kSize + 4 * row, static_cast<uint32_t>(codes.size()));
        for (int x = 0; x < kWidth; x += kSpan) {
            // The high bit is set and the low bits hold the length less one, so 64 pixels give
            // 0xBF. The width must be a multiple of kSpan, or the last span would run past the
            // row.
            codes.push_back(static_cast<uint8_t>(0x80 | (kSpan - 1)));
            for (int i = 0; i < kSpan; ++i)
                codes.push_back(static_cast<uint8_t>(random()));
        }
        // 255 closes the row; a span of 128 pixels would encode to the same byte, so kSpan must
        // stay below that.
        codes.push_back(255);
    }
    const size_t tableEnd = bytes.size();
    SetImagePixelOffset(bytes.data(), static_cast<uint32_t>(tableEnd));
    bytes.insert(bytes.end(), codes.begin(), codes.end());
    // These pointers are taken after the insert, which may move the vector's storage; bytes must
    // not grow while source is in use.
    RleSource source{bytes.data(), bytes.data() + ImageHeader::kSize, bytes.data() + tableEnd,
                     bytes.data() + bytes.size()};

    std::vector<uint16_t> colors(256);
    std::vector<uint32_t> blends(256);
    for (int i = 0; i < 256; ++i) {
        // Multiplying by 257 repeats the index in both bytes, and 255 * 257 = 65535 still fits 16
        // bits.
        colors[i] = static_cast<uint16_t>(i * 257);
        blends[i] = SpreadColor(colors[i], 6);
    }
    CurrentColorTable = colors.data();
    CurrentBlendTable = blends.data();
    PictureSurface dest(7);
    DrawTarget target;
    dest.LockTarget(target);
    BlendBlitter blitter;
    blitter.SetLevel(16);
    const Rect clip(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        blitter.DrawAt(&source, 0, target, 0, 0, clip);
        benchmark::ClobberMemory();
    }
    // The global table pointers lead into this function's vectors, so they are cleared before
    // those are destroyed.
    CurrentColorTable = nullptr;
    CurrentBlendTable = nullptr;
    SetBytes(state);
}
BENCHMARK(BM_RunLengthBlendAtLevel16);

} // namespace
