#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Obj.h"

#include <cstdint>

struct DrawTarget;

// The base of everything shown on the screen: bounds, a hide count and the colour
// table it is drawn with. Hide and Show nest; a Show without force on a visible
// drawable makes the count -1, so it stays hidden until a Hide or a forced Show.
class Drawable : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::Drawable:";
    const char* ClassPath() const override { return kClassPath; }

    Drawable() = default;
    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;

    // Draws into the target limited to the clip (none: the bounds alone), and with
    // addDirty lists the drawn rectangle on the target surface's current page.
    virtual void DrawClipped(const DrawTarget& target, const Rect* clip, bool addDirty);
    // Draws alone into the display's back surface, locked for the draw; with present
    // the display updates the screen at once. Nothing is drawn when the back surface
    // cannot be locked.
    virtual void Redraw(bool present, const Rect* clip, bool addDirty);
    // Sprites compute their bounds: callers ask each time.
    virtual const Rect& GetBounds() { return m_bounds; }
    virtual void SetBounds(const Rect& bounds) { m_bounds = bounds; }
    virtual void Offset(int16_t dx, int16_t dy);
    virtual void OffsetByPoint(const Point& delta) { Offset(delta.x, delta.y); }
    // The top-left corner to (x, y), the size kept.
    virtual void MoveTo(int16_t x, int16_t y);
    virtual void MoveToPoint(const Point& point) { MoveTo(point.x, point.y); }
    // The flag is passed on by drawables that hide parts of their own.
    virtual void Hide(uint8_t flag);
    virtual void Show(bool force);
    virtual bool HitTest(const Point& point) { return PointInRect(point, GetBounds()); }
    virtual void SetPaletteSlot(int32_t slot) { m_paletteSlot = slot; }
    // Draws into the target, limited to the clip rectangle.
    virtual void Draw(const DrawTarget& target, const Rect& clip) = 0;

    int16_t HideCount() const { return m_hideCount; }
    int32_t PaletteSlot() const { return m_paletteSlot; }

protected:
    Rect m_bounds;
    int16_t m_hideCount = 0;
    int32_t m_paletteSlot = 0;
};
