#pragma once

#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/Surface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// A surface over a buffer of exactly stride x height bytes, so that the sanitizers see
// any access outside it. Rows are padded as the game's surfaces pad them (to 4 bytes)
// unless an exact stride is asked for; bottomUp stores the rows bottom-up (negative
// stride).
class BufferSurface : public Surface {
public:
    BufferSurface(uint16_t width, uint16_t height, uint8_t depth, uint8_t greenBits = 6, bool bottomUp = false,
                  bool padRows = true)
        : Surface(width, height, depth, 1)
    {
        if (depth == 16)
            SetFormat(PixelFormat::For16(greenBits));
        int32_t bytes = depth / 8;
        int32_t stride = padRows ? (bytes * width + 3) & ~3 : bytes * width;
        m_bytes.assign(static_cast<size_t>(stride) * height, 0);
        PixelBlock& block = Block();
        block.width = width;
        block.height = height;
        block.bytesPerPixel = bytes;
        block.stride = bottomUp ? -stride : stride;
        block.pixels = m_bytes.data() + (bottomUp && height ? static_cast<size_t>(stride) * (height - 1) : 0);
    }

    bool Lock(uint8_t*& pixels, int32_t& stride) override
    {
        pixels = GetPixelBlock().pixels;
        stride = GetPixelBlock().stride;
        return true;
    }
    bool Unlock() override { return true; }

    DrawTarget Target()
    {
        DrawTarget target;
        LockTarget(target);
        return target;
    }
    const RawSource* Source() const { return &GetPixelBlock(); }

    uint8_t* PixelAddress(int32_t x, int32_t y) const
    {
        const PixelBlock& b = GetPixelBlock();
        return b.pixels + static_cast<ptrdiff_t>(y) * b.stride + static_cast<ptrdiff_t>(x) * b.bytesPerPixel;
    }
    // The pixel's bytes as a little-endian number (24-bit pixels: blue, green, red).
    uint32_t Get(int32_t x, int32_t y) const
    {
        const uint8_t* p = PixelAddress(x, y);
        uint32_t value = 0;
        for (int32_t i = GetPixelBlock().bytesPerPixel - 1; i >= 0; --i)
            value = (value << 8) | p[i];
        return value;
    }
    void Put(int32_t x, int32_t y, uint32_t value)
    {
        uint8_t* p = PixelAddress(x, y);
        for (int32_t i = 0; i < GetPixelBlock().bytesPerPixel; ++i, value >>= 8)
            p[i] = static_cast<uint8_t>(value);
    }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};
