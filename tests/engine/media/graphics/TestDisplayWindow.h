/*
 * Lets display code run without a real screen and leaves its results where a test can read them.
 * Drawing goes to the back surface made by SetMode, BlitToScreen carries it on to the screen
 * buffer, and the logs of blits and palette calls tell what was sent and when. SetMode has to
 * succeed before pixels are read, written or blitted, since these steps use the back surface and
 * the stored mode's width. Pixels are handled as 16-bit values throughout, so tests that look at
 * them need a 16-bit mode.
 */
#pragma once

#include "FakeDisplay.h"

#include "engine/media/graphics/DisplayWindow.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/OvkSprite.h"
#include "engine/media/graphics/ScreenSurface.h"

#include <cstdint>
#include <memory>
#include <vector>

// A display window whose screen is a buffer: SetMode makes a buffer back surface,
// BlitToScreen copies the back surface's pixels into the screen buffer and records the
// rectangles, SetPalette records each range it is sent.
class TestDisplayWindow : public DisplayWindow {
public:
    struct PaletteCall {
        int32_t first;
        std::vector<ColorEntry> entries;
        double time;
    };
    struct Blit {
        Rect source;
        Rect dest;
    };

    explicit TestDisplayWindow(WindowInput* input = nullptr) : DisplayWindow(input) {}

    ErrorCode SetMode(const DisplayMode& mode) override
    {
        // A refused mode returns before anything is replaced, so the earlier back surface, screen
        // and mode stay in force.
        if (mode.width == 0 || mode.height == 0 || mode.depth == 0)
            return kErrDisplayBadMode;
        // A page-flipped mode gets two pages, which Flip toggles; other modes draw on a single
        // one.
        m_back = std::make_unique<FakeScreen>(mode.width, mode.height, mode.IsPageFlipped() ? 2 : 1);
        m_back->SelectBlitter();
        screen.assign(static_cast<size_t>(mode.width) * mode.height, 0);
        StoreMode(mode);
        return kNoError;
    }
    bool CanFlip() override { return true; }
    // As the real display's pages go: toggled by a flip chain, else what was presented
    // dropped.
    bool Flip() override
    {
        if (m_back && GetMode().IsPageFlipped())
            m_back->FlipPage();
        else if (m_back)
            m_back->ClearPresentedRects();
        return true;
    }
    void WaitVerticalBlank() override {}
    ScreenSurface* GetBackSurface() override { return m_back.get(); }
    void RealizePalette() override {}
    bool PreparePalette() override { return true; }
    bool SetPalette(int32_t first, int32_t count, const ColorEntry* entries) override;
    // Right and bottom are exclusive. Pixels land in screen at their source coordinates, while the
    // destination is only recorded, so a test checks the placement through blits. The source has
    // to lie inside the mode's area, as the copy does no clipping.
    bool BlitToScreen(int32_t sl, int32_t st, int32_t sr, int32_t sb, int32_t dl, int32_t dt, int32_t dr,
                      int32_t db) override
    {
        blits.push_back({Rect(static_cast<int16_t>(sl), static_cast<int16_t>(st), static_cast<int16_t>(sr),
                              static_cast<int16_t>(sb)),
                         Rect(static_cast<int16_t>(dl), static_cast<int16_t>(dt), static_cast<int16_t>(dr),
                              static_cast<int16_t>(db))});
        for (int32_t y = st; y < sb; ++y)
            for (int32_t x = sl; x < sr; ++x)
                screen[static_cast<size_t>(y) * GetMode().width + x] = BackPixel(x, y);
        return true;
    }
    // Only counts, so a test can tell whether and how often raising the window was asked for.
    void OnRaiseRequest() override { ++raised; }

    using DisplayWindow::OnExpose;
    using DisplayWindow::OnFocusGained;
    using DisplayWindow::OnFocusLost;

    // The lock lasts for this one read. The stride is in bytes, so the row is found before the
    // cast to 16-bit pixels.
    uint16_t BackPixel(int32_t x, int32_t y)
    {
        SurfaceLock lock(*m_back);
        const DrawTarget& t = lock.Target();
        return reinterpret_cast<const uint16_t*>(t.pixels + static_cast<ptrdiff_t>(y) * t.stride)[x];
    }
    void SetBackPixel(int32_t x, int32_t y, uint16_t value)
    {
        SurfaceLock lock(*m_back);
        const DrawTarget& t = lock.Target();
        reinterpret_cast<uint16_t*>(t.pixels + static_cast<ptrdiff_t>(y) * t.stride)[x] = value;
    }
    // Looks at the current page only; in a page-flipped mode the other page may still hold
    // rectangles.
    bool DirtyRectsEmpty() const { return m_back->DirtyRects(m_back->CurrentPage()).Count() == 0; }
    uint16_t ScreenPixel(int32_t x, int32_t y) const { return screen[static_cast<size_t>(y) * GetMode().width + x]; }

    std::vector<PaletteCall> paletteCalls;
    std::vector<Blit> blits;
    std::vector<uint16_t> screen;
    int raised = 0;

private:
    std::unique_ptr<FakeScreen> m_back;
};

// A cursor that fills its bounds with one colour and tells when it is deleted.
class SolidCursor : public OvkSprite {
public:
    // The flag behind deleted must outlive the cursor, since the destructor writes to it; null
    // means nobody wants to know.
    SolidCursor(const Rect& bounds, uint16_t color, bool* deleted = nullptr)
        : OvkSprite(0), m_color(color), m_deleted(deleted)
    {
        SetBounds(bounds);
    }
    ~SolidCursor() override
    {
        if (m_deleted)
            *m_deleted = true;
    }
    // Fills the clip as far as it lies on the surface and does not consult the bounds, so the
    // caller's clip decides the area. On a 640 by 480 surface a clip of (-3, 2, 5, 4) fills
    // columns 0 to 4 of rows 2 and 3.
    void Draw(const DrawTarget& target, const Rect& clip) override
    {
        Rect area;
        Rect surface(0, 0, static_cast<int16_t>(target.surface->Width()),
                     static_cast<int16_t>(target.surface->Height()));
        if (!IntersectRects(clip, surface, area))
            return;
        for (int32_t y = area.top; y < area.bottom; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(target.pixels + static_cast<ptrdiff_t>(y) * target.stride);
            for (int32_t x = area.left; x < area.right; ++x)
                row[x] = m_color;
        }
    }

private:
    uint16_t m_color;
    bool* m_deleted;
};

#include "engine/core/EngineClock.h"

// Defined outside the class, and inline because several test files may include this header. The
// entries are copied into the log, so a later change to the caller's array does not alter it, and
// the base class still gets the call and supplies the result.
inline bool TestDisplayWindow::SetPalette(int32_t first, int32_t count, const ColorEntry* entries)
{
    paletteCalls.push_back({first, std::vector<ColorEntry>(entries, entries + count), GetTimeSeconds()});
    return DisplayWindow::SetPalette(first, count, entries);
}
