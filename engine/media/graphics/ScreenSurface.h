#pragma once

#include "engine/core/LinkedRectList.h"
#include "engine/media/graphics/Surface.h"

#include <array>
#include <cstdint>

// The display's back surface. Locks are counted: only the first lock acquires the
// pixels from the backend and only the last unlock releases them. For each of the two
// pages of a flip chain it keeps the rectangles still to be copied to the screen, the
// sum of their areas and their bounding box; rectangles are clipped to the surface
// before they are listed.
class ScreenSurface : public Surface {
public:
    // Page -1 means the current page and -2 every page from 0 to the page count - 1.
    static constexpr int32_t kCurrentPage = -1;
    static constexpr int32_t kEveryPage = -2;

    ScreenSurface(uint16_t width, uint16_t height, uint8_t depth, uint8_t pageCount, uint8_t greenBits);

    bool Lock(uint8_t*& pixels, int32_t& stride) final;
    bool Unlock() final;

    void AddDirtyRect(const Rect& rect, int32_t page) override;
    // The current page's rectangles, ready to present: merged where they overlap when
    // they cover less than their bounding box, else the bounding box alone. The caller
    // presents them and then resets the page.
    LinkedRectList& TakeDirtyRects();
    // Empties the current page's list and zeroes its area and box.
    void ResetCurrentDirty();
    // Empties the list of page 0, 1, the current page (-1) or both (-2); areas and
    // boxes stay. Other values do nothing.
    void ClearDirtyRects(int32_t which);
    // After a page flip: the other page becomes current.
    void FlipPage();
    // After a frame presented without a flip chain: the lists of the pages that are
    // never current are emptied. The current page keeps what was queued since its
    // rectangles were presented (the place a cursor was restored), still to be shown.
    void ClearPresentedRects();

    const LinkedRectList& DirtyRects(uint8_t page) const { return m_pages[page & 1].rects; }
    uint32_t DirtyArea(uint8_t page) const { return m_pages[page & 1].area; }
    const Rect& DirtyBox(uint8_t page) const { return m_pages[page & 1].box; }
    int32_t LockCount() const { return m_lockCount; }

protected:
    // The backend's pixels: called on the first lock and the last unlock.
    virtual bool AcquirePixels(uint8_t*& pixels, int32_t& stride) = 0;
    virtual bool ReleasePixels() = 0;

private:
    struct Page {
        LinkedRectList rects;
        uint32_t area = 0;
        Rect box;
    };

    void AddToPage(Page& page, const Rect& rect);

    int32_t m_lockCount = 0;
    std::array<Page, 2> m_pages;
};
