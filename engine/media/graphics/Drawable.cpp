/*
 * Applies the hide count, the clip and the dirty list around a subclass's Draw. Redraw locks the
 * back surface and goes through DrawClipped, which narrows the bounds to the clip before drawing.
 */
#include "engine/media/graphics/Drawable.h"

#include "engine/media/MediaServices.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/ScreenSurface.h"

void Drawable::DrawClipped(const DrawTarget& target, const Rect* clip, bool addDirty)
{
    // Any count but 0 hides, including the -1 left by an unmatched Show.
    if (m_hideCount != 0)
        return;
    Rect area = GetBounds();
    if (clip && !IntersectRects(area, *clip, area))
        return;
    Draw(target, area);
    // Lists the clipped area, not the full bounds, so only what was drawn is marked.
    if (addDirty && target.surface)
        target.surface->AddDirtyRect(area, ScreenSurface::kCurrentPage);
}

void Drawable::Redraw(bool present, const Rect* clip, bool addDirty)
{
    Display* display = GetAppDisplay();
    ScreenSurface* back = display ? display->GetBackSurface() : nullptr;
    if (!back)
        return;
    {
        SurfaceLock lock(*back);
        if (!lock.IsLocked())
            return;
        DrawClipped(lock.Target(), clip, addDirty);
    }
    // Comes after the inner block so that the surface is unlocked before the screen update uses
    // it.
    if (present)
        display->UpdateScreen();
}

void Drawable::Offset(int16_t dx, int16_t dy)
{
    m_bounds.Offset(dx, dy);
}

void Drawable::MoveTo(int16_t x, int16_t y)
{
    m_bounds.MoveTo(Point(x, y));
}

void Drawable::Hide(uint8_t)
{
    ++m_hideCount;
}

void Drawable::Show(bool force)
{
    if (force)
        m_hideCount = 0;
    else
        --m_hideCount;
}
