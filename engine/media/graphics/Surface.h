#pragma once

#include "engine/media/graphics/Blitter.h"
#include "engine/media/graphics/Image.h"

#include <cstdint>

struct DrawTarget;

// A surface's pixels: the same five values a raw blitter reads.
using PixelBlock = RawSource;

// An image whose pixels can be written: the target of every draw.
class Surface : public Image {
public:
    Surface(uint16_t width, uint16_t height, uint8_t depth, uint8_t pageCount);

    int32_t GetSourceKind() const override { return Blitter::kKindRaw; }

    // Fills `out` with the pixel address and row stride; false when the pixels cannot
    // be had.
    virtual bool Lock(uint8_t*& pixels, int32_t& stride) = 0;
    virtual bool Unlock() = 0;
    // Locks and fills a DrawTarget for this surface.
    bool LockTarget(DrawTarget& target);

    // Takes the registered blitter for the surface's depth, format and keyed flag.
    void SelectBlitter();

    const PixelBlock& GetPixelBlock() const { return m_block; }
    uint8_t CurrentPage() const { return m_currentPage; }
    uint8_t PageCount() const { return m_pageCount; }

protected:
    PixelBlock& Block() { return m_block; }
    void SetCurrentPage(uint8_t page) { m_currentPage = page; }

private:
    PixelBlock m_block;
    uint8_t m_currentPage = 0;
    uint8_t m_pageCount;
};
