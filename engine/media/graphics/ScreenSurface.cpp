/*
 * Hands one block of pixels to nested locks and gathers, for each of two pages, the changed
 * rectangles that a present has to copy. A rectangle is clipped on entry and then added to a
 * page's list, area sum and bounding box; when the list is taken, the sum and the box decide
 * whether the list or the box alone is returned. The current page number selects the page, so a
 * flip must come after the page's rectangles are taken and reset.
 */
#include "engine/media/graphics/ScreenSurface.h"

ScreenSurface::ScreenSurface(uint16_t width, uint16_t height, uint8_t depth, uint8_t pageCount, uint8_t greenBits)
    : Surface(width, height, depth, pageCount)
{
    if (depth == 16)
        SetFormat(PixelFormat::For16(greenBits));
    PixelBlock& block = Block();
    block.width = width;
    block.height = height;
    block.bytesPerPixel = depth / 8;
}

bool ScreenSurface::Lock(uint8_t*& pixels, int32_t& stride)
{
    PixelBlock& block = Block();
    // A failed acquisition leaves the count at 0, so no unlock is owed and the next lock tries
    // again.
    if (m_lockCount == 0 && !AcquirePixels(block.pixels, block.stride)) {
        block.pixels = nullptr;
        return false;
    }
    ++m_lockCount;
    pixels = block.pixels;
    stride = block.stride;
    return true;
}

bool ScreenSurface::Unlock()
{
    if (m_lockCount == 0)
        return false;
    if (--m_lockCount > 0)
        return true;
    Block().pixels = nullptr;
    return ReleasePixels();
}

void ScreenSurface::AddToPage(Page& page, const Rect& rect)
{
    page.rects.Add(rect);
    // Pixels shared by two listed rectangles are counted twice in this sum.
    page.area += static_cast<uint32_t>(rect.Width() * rect.Height());
    if (page.box.IsEmpty())
        page.box = rect;
    else
        UnionRects(page.box, rect, page.box);
}

void ScreenSurface::AddDirtyRect(const Rect& rect, int32_t page)
{
    Rect clipped;
    Rect bounds(0, 0, static_cast<int16_t>(Width()), static_cast<int16_t>(Height()));
    if (PageCount() == 0 || !IntersectRects(rect, bounds, clipped))
        return;
    if (page == kEveryPage) {
        for (uint8_t p = 0; p < PageCount() && p < m_pages.size(); ++p)
            AddToPage(m_pages[p], clipped);
    } else if (page == kCurrentPage) {
        AddToPage(m_pages[CurrentPage() & 1], clipped);
    } else if (page >= 0 && static_cast<size_t>(page) < m_pages.size()) {
        AddToPage(m_pages[page], clipped);
    }
}

LinkedRectList& ScreenSurface::TakeDirtyRects()
{
    Page& page = m_pages[CurrentPage() & 1];
    uint32_t boxArea = page.box.IsEmpty() ? 0 : static_cast<uint32_t>(page.box.Width() * page.box.Height());
    // Two 10 x 10 rectangles in opposite corners of a 100 x 100 box sum to 200 against 10000 and
    // stay a list; one 10 x 10 rectangle listed twice sums to 200 against 100 and becomes the box.
    if (page.area < boxArea) {
        bool merged = true;
        // A grown union can reach a rectangle that was passed earlier, so passes repeat until one
        // merges nothing.
        while (merged) {
            merged = false;
            for (LLRectObj* a = page.rects.Head(); a; a = a->Next()) {
                LLRectObj* b = a->Next();
                while (b) {
                    // Fetched before b may be unlinked.
                    LLRectObj* next = b->Next();
                    if (RectsOverlap(a->GetRect(), b->GetRect())) {
                        UnionRects(a->GetRect(), b->GetRect(), a->GetRect());
                        page.rects.Unlink(b);
                        merged = true;
                    }
                    b = next;
                }
            }
        }
    } else {
        // Copied first, because the reset empties page.box.
        Rect box = page.box;
        ResetCurrentDirty();
        if (!box.IsEmpty())
            AddToPage(page, box);
    }
    return page.rects;
}

void ScreenSurface::ResetCurrentDirty()
{
    Page& page = m_pages[CurrentPage() & 1];
    page.rects.Clear();
    page.area = 0;
    page.box = Rect();
}

void ScreenSurface::ClearDirtyRects(int32_t which)
{
    switch (which) {
    case 0:
    case 1:
        m_pages[which].rects.Clear();
        break;
    case kCurrentPage:
        m_pages[CurrentPage() & 1].rects.Clear();
        break;
    case kEveryPage:
        m_pages[0].rects.Clear();
        m_pages[1].rects.Clear();
        break;
    default:
        break;
    }
}

void ScreenSurface::FlipPage()
{
    if (PageCount() > 1)
        SetCurrentPage(static_cast<uint8_t>(CurrentPage() ^ 1));
}

void ScreenSurface::ClearPresentedRects()
{
    for (uint8_t page = 0; page < m_pages.size(); ++page)
        if (page != CurrentPage())
            m_pages[page].rects.Clear();
}
