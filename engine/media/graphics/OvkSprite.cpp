#include "engine/media/graphics/OvkSprite.h"

OvkSprite::OvkSprite(int16_t layer) : m_layer(layer) {}

void OvkSprite::SetBounds(const Rect& bounds)
{
    if (bounds == m_bounds)
        return;
    m_changeFlags |= kChangedBounds;
    m_bounds = bounds;
}

void OvkSprite::Offset(int16_t dx, int16_t dy)
{
    if (dx == 0 && dy == 0)
        return;
    m_bounds.Offset(dx, dy);
    m_changeFlags |= kChangedAllPages | kChangedBounds;
}

void OvkSprite::MoveTo(int16_t x, int16_t y)
{
    m_bounds.MoveTo(Point(static_cast<int16_t>(x + m_positionOffset.x), static_cast<int16_t>(y + m_positionOffset.y)));
    m_changeFlags |= kChangedAllPages | kChangedBounds;
}

void OvkSprite::Hide(uint8_t flag)
{
    m_changeFlags |= kChangedAllPages | kChangedLook;
    Drawable::Hide(flag);
}

void OvkSprite::Show(bool force)
{
    Drawable::Show(force);
    m_changeFlags |= kChangedAllPages | kChangedLook;
}

void OvkSprite::SetPaletteSlot(int32_t slot)
{
    if (slot == m_paletteSlot)
        return;
    m_paletteSlot = slot;
    m_changeFlags |= kChangedLook;
}

void OvkSprite::SetPosition(const Point& offset)
{
    if (offset == m_positionOffset)
        return;
    const Rect& bounds = GetBounds();
    Point position(static_cast<int16_t>(bounds.left - m_positionOffset.x),
                   static_cast<int16_t>(bounds.top - m_positionOffset.y));
    m_positionOffset = offset;
    MoveTo(position.x, position.y);
}

void OvkSprite::SetLayer(int16_t layer)
{
    if (layer == m_layer)
        return;
    m_layer = layer;
    m_changeFlags |= kChangedLayer;
}

const Rect& OvkSprite::GetUpdateRect()
{
    m_updateRect = m_hideCount != 0 ? Rect() : GetBounds();
    return m_updateRect;
}
