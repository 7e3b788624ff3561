#pragma once

// The full-screen pictures the drawing benches work on: a 640 x 480 5-6-5 surface in
// memory, the same pixels as an SDL surface, and the bytes a full-screen draw moves.
#include "engine/media/graphics/Surface.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace screenpicture {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;

class PictureSurface : public Surface {
public:
    // Black.
    PictureSurface() : Surface(kWidth, kHeight, 16, 1), m_pixels(static_cast<size_t>(kWidth) * kHeight)
    {
        SetFormat(PixelFormat::For16(6));
        PixelBlock& block = Block();
        block.pixels = reinterpret_cast<uint8_t*>(m_pixels.data());
        block.width = kWidth;
        block.height = kHeight;
        block.bytesPerPixel = 2;
        block.stride = kWidth * 2;
    }
    // Random pixels drawn from the seed.
    explicit PictureSurface(uint32_t seed) : PictureSurface()
    {
        std::mt19937 random(seed);
        for (uint16_t& p : m_pixels)
            p = static_cast<uint16_t>(random());
    }
    bool Lock(uint8_t*& pixels, int32_t& stride) override
    {
        pixels = GetPixelBlock().pixels;
        stride = GetPixelBlock().stride;
        return true;
    }
    bool Unlock() override { return true; }
    std::vector<uint16_t>& Pixels() { return m_pixels; }

private:
    std::vector<uint16_t> m_pixels;
};

// The surface's pixels as an SDL surface, without a copy; the caller frees it.
inline SDL_Surface* Wrap(PictureSurface& surface)
{
    return SDL_CreateRGBSurfaceWithFormatFrom(surface.GetPixelBlock().pixels, kWidth, kHeight, 16, kWidth * 2,
                                              SDL_PIXELFORMAT_RGB565);
}

// A full screen of 16-bit pixels an iteration.
inline void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 2);
}

// Times SDL's blit of the whole source onto the destination, then frees both.
inline void TimeSdlBlits(benchmark::State& state, SDL_Surface* source, SDL_Surface* dest)
{
    for (auto _ : state) {
        SDL_BlitSurface(source, nullptr, dest, nullptr);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(source);
    SDL_FreeSurface(dest);
    SetBytes(state);
}

} // namespace screenpicture
