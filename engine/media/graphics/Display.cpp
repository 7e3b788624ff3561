/*
 * Keeps a display's palette entries, gamma and cursor, and brings changed parts of the back
 * surface to the screen. The present calls all end in BlitToScreen, which here answers false. Open
 * installs the palette table for the whole application, and the destructor withdraws it and resets
 * a gamma that was set. UpdateScreen draws the cursor into the back surface, presents the dirty
 * rectangles and then puts back the pixels under the cursor.
 */
#include "engine/media/graphics/Display.h"

#include "engine/core/String.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/MemorySurface.h"
#include "engine/media/graphics/OvkSprite.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "platform/EventPump.h"

#include <algorithm>
#include <new>

Display::Display()
{
    m_entries.fill(ColorEntry{255, 0, 255, 0});
}

Display::~Display()
{
    // Another display may have installed its own table since, and that one has to stay. Clearing
    // ours before m_paletteTable is destroyed keeps the application from holding a dangling
    // pointer.
    if (m_paletteTable && GetAppPaletteTable() == m_paletteTable.get())
        SetAppPaletteTable(nullptr);
    // The palettes' gamma is this display's; it goes with the display.
    if (m_gammaShared)
        SetDisplayGamma(1.0);
}

ErrorCode Display::Open(const DisplayConfig&)
{
    m_paletteTable.reset(new (std::nothrow) PaletteTable());
    if (!m_paletteTable)
        return kErrDisplayNoMemory;
    SetAppPaletteTable(m_paletteTable.get());
    return kNoError;
}

ErrorCode Display::SetMode(const DisplayMode&)
{
    return kErrDisplayUnavailable;
}

bool Display::SetTitle(const String&)
{
    return false;
}

bool Display::SetGamma(double gamma)
{
    m_gamma = gamma;
    m_gammaShared = true;
    // The gamma is set before the rebuild so that the palettes' tables are made with the new
    // value.
    SetDisplayGamma(gamma);
    if (m_paletteTable)
        m_paletteTable->RebuildAll();
    return true;
}

void Display::SetCursorImage(OvkSprite* drawable, bool owned)
{
    // Setting an owned cursor again would otherwise delete the sprite when old goes out of scope,
    // while m_cursor still points to it.
    if (drawable == m_cursor)
        return;
    // The new cursor is stored before the old one goes, in case deleting the old one
    // reaches the display.
    std::unique_ptr<OvkSprite> old = std::move(m_ownedCursor);
    m_cursor = drawable;
    if (owned && drawable)
        m_ownedCursor.reset(drawable);
}

bool Display::SetPalette(int32_t first, int32_t count, const ColorEntry* entries)
{
    // From first -2 with count 10, the first three given entries are passed over and the other
    // seven go to entries 1 to 7.
    if (first <= 0) {
        // Entry 0 is never changed; the given entries start with its colour.
        entries += 1 - first;
        count -= 1 - first;
        first = 1;
    }
    // The last entry is kept as well, so writing stops at kEntryCount - 2. A first beyond that
    // makes count zero or negative, which the next test ends.
    if (first + count > kEntryCount - 1)
        count = kEntryCount - 1 - first;
    if (count <= 0)
        return true;
    std::copy(entries, entries + count, m_entries.begin() + first);
    return true;
}

bool Display::FadeToPalette(int32_t, int32_t, const ColorEntry*, double)
{
    return true;
}

bool Display::FadeToColor(int32_t, int32_t, const ColorEntry&, double)
{
    return true;
}

bool Display::PresentCoordsAt(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y)
{
    return BlitToScreen(left, top, right, bottom, x, y, right + x - left, bottom + y - top);
}

bool Display::PresentRectAt(const Rect& rect, const Point& point)
{
    return PresentCoordsAt(rect.left, rect.top, rect.right, rect.bottom, point.x, point.y);
}

bool Display::PresentCoords(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return BlitToScreen(left, top, right, bottom, left, top, right, bottom);
}

bool Display::PresentRect(const Rect& rect)
{
    return PresentCoords(rect.left, rect.top, rect.right, rect.bottom);
}

bool Display::BlitToScreen(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return false;
}

bool Display::BlitToScreenRects(const Rect& source, const Rect& dest)
{
    return BlitToScreen(source.left, source.top, source.right, source.bottom, dest.left, dest.top, dest.right,
                        dest.bottom);
}

bool Display::PumpMessages(platform::InputSink& fallback)
{
    return platform::PumpEvents(fallback);
}

void Display::SetCursorPosition(const Point& point)
{
    m_cursorPosition = point;
    if (m_cursor)
        m_cursor->MoveToPoint(point);
}

void Display::ShowCursor(bool force)
{
    if (m_cursor)
        m_cursor->Show(force);
    m_cursorOn = true;
}

void Display::HideCursor(bool flag)
{
    if (m_cursor)
        m_cursor->Hide(flag ? 1 : 0);
    m_cursorOn = false;
}

bool Display::IsCursorVisible() const
{
    return m_cursor && m_cursor->HideCount() == 0 && m_cursorOn;
}

bool Display::GetEntries(int32_t first, int32_t count, ColorEntry* buffer) const
{
    if (first < 0 || first >= kEntryCount || count <= 0)
        return true;
    count = std::min(count, kEntryCount - first);
    std::copy(m_entries.begin() + first, m_entries.begin() + first + count, buffer);
    return true;
}

bool Display::DrawCursor(ScreenSurface& back)
{
    Rect r = m_cursor->GetUpdateRect();
    if (r.IsEmpty())
        return false;
    if (m_saveUnder && (m_saveUnder->Width() != r.Width() || m_saveUnder->Height() != r.Height()))
        m_saveUnder.reset();
    if (!m_saveUnder) {
        m_saveUnder.reset(new (std::nothrow) MemorySurface(static_cast<uint16_t>(r.Width()),
                                                          static_cast<uint16_t>(r.Height()), m_mode.depth, 0));
        if (!m_saveUnder || !m_saveUnder->HasPixels()) {
            m_saveUnder.reset();
            return false;
        }
    }
    {
        SurfaceLock save(*m_saveUnder);
        if (!save.IsLocked())
            return false;
        Rect bounds(0, 0, static_cast<int16_t>(r.Width()), static_cast<int16_t>(r.Height()));
        // The offset moves the rectangle's corner to 0, 0: with r.left 200, back column 200 lands
        // in column 0 of the save surface. This has to come before the cursor is drawn, or the
        // saved pixels would contain it.
        back.DrawAt(save.Target(), -r.left, -r.top, &bounds);
    }
    SurfaceLock lock(back);
    if (!lock.IsLocked())
        return false;
    m_cursor->DrawClipped(lock.Target(), nullptr, true);
    return true;
}

void Display::RestoreUnderCursor(ScreenSurface& back)
{
    // Counts on the cursor's rectangle being the same as in DrawCursor; if it moved in between,
    // the pixels would be put back in the wrong place.
    Rect t = m_cursor->GetUpdateRect();
    SurfaceLock lock(back);
    if (!lock.IsLocked())
        return;
    m_saveUnder->DrawAt(lock.Target(), t.left, t.top, &t);
    // UpdateScreen calls this after ResetCurrentDirty, so the mark is not wiped and the area the
    // cursor covered can be presented again.
    back.AddDirtyRect(t, ScreenSurface::kCurrentPage);
}

void Display::UpdateScreen()
{
    ScreenSurface* back = GetBackSurface();
    if (!back)
        return;
    // IsCursorVisible comes first because DrawCursor uses m_cursor unchecked. A false result also
    // skips the restore, which needs a filled m_saveUnder.
    bool cursorDrawn = IsCursorVisible() && DrawCursor(*back);
    LinkedRectList& rects = back->TakeDirtyRects();
    for (LLRectObj* node = rects.Head(); node; node = node->Next())
        PresentRect(node->GetRect());
    back->ResetCurrentDirty();
    if (cursorDrawn)
        RestoreUnderCursor(*back);
}
