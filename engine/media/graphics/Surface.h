#pragma once

#include "engine/media/graphics/Blitter.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/Image.h"

#include <cstdint>

// A surface's pixels: the same five values a raw blitter reads. The address is the top
// row, valid while the surface is locked (screen surfaces) or for its life (memory
// surfaces); the stride is a multiple of 4, negative for bottom-up rows.
using PixelBlock = RawSource;

// An image whose pixels can be written: the target of every draw. Drawn as an image it
// is a raw source whose blitter SelectBlitter picks by depth, format and keyed flag.
// Image flags here: bit 0 keyed (index 0 in 8 bits, 0x8000 in 16 bits transparent),
// bits 1 and 2 mirrored.
class Surface : public Image {
public:
    Surface(uint16_t width, uint16_t height, uint8_t depth, uint8_t pageCount);

    // Lock this surface, draw it as Image does, unlock; false when it cannot be locked.
    bool Draw(const DrawTarget& target, const Rect& dest, const Rect* clip, const Rect* scaleDest,
              const Rect& scaleSource, Point offset) override;
    bool DrawAt(const DrawTarget& target, int32_t x, int32_t y, const Rect* clip) override;
    int32_t GetSourceKind() const override { return Blitter::kKindRaw; }
    // Inside the surface; on a keyed one also not on a transparent pixel (8 and 16 bits
    // only; other depths answer false), the point mapped through the mirror flags.
    bool HitTest(Point point) override;
    // Inclusive bounds of the pixels of a colour index: in 8 bits the index itself, in
    // 16 bits its value in CurrentColorTable; other depths match nothing. Mapped through
    // the mirror flags.
    bool FindColorBounds(uint8_t index, Rect& out) override;

    // Every byte of the pixel rows set to the value's low byte.
    virtual void Clear(uint32_t value);
    // Every 16-bit word of the pixel rows set to the value, 32 bits at a time where the
    // rows are long and aligned enough. Other depths get the same word pattern.
    virtual void FillWords(uint16_t value);
    // Does nothing here; screen surfaces keep dirty lists.
    virtual void AddDirtyRect(const Rect& rect, int32_t page);
    // Fills the pixel address and row stride; false when the pixels cannot be had.
    virtual bool Lock(uint8_t*& pixels, int32_t& stride) = 0;
    virtual bool Unlock() = 0;
    // Locks and fills a DrawTarget for this surface.
    bool LockTarget(DrawTarget& target);

    // Takes the registered blitter for the surface's depth, format and keyed flag;
    // other depths keep theirs.
    void SelectBlitter();

    const PixelBlock& GetPixelBlock() const { return m_block; }
    uint8_t CurrentPage() const { return m_currentPage; }
    uint8_t PageCount() const { return m_pageCount; }

protected:
    PixelBlock& Block() { return m_block; }
    void SetCurrentPage(uint8_t page) { m_currentPage = page; }

private:
    // The pixel area from its lowest address, and its size in bytes; false when locked
    // pixels are not to be had.
    bool LockArea(uint8_t*& start, size_t& size);

    PixelBlock m_block;
    uint8_t m_currentPage = 0;
    uint8_t m_pageCount;
};

// Locks a surface for a scope.
class SurfaceLock {
public:
    explicit SurfaceLock(Surface& surface) : m_surface(surface) { m_locked = surface.LockTarget(m_target); }
    ~SurfaceLock()
    {
        if (m_locked)
            m_surface.Unlock();
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

    bool IsLocked() const { return m_locked; }
    const DrawTarget& Target() const { return m_target; }

private:
    Surface& m_surface;
    DrawTarget m_target;
    bool m_locked;
};
