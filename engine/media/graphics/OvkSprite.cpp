/*
 * Moves a sprite and gathers, as change flags, what a redraw has to take into account. Setters
 * that find their value unchanged return without a flag, while MoveTo, Hide and Show raise theirs
 * regardless. StartMotion records a motion, Tick advances it through MoveTo, and EndMotion places
 * the sprite on the target and notifies. Flags add up until ClearChangeFlags.
 */
#include "engine/media/graphics/OvkSprite.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"

OvkSprite::OvkSprite(int16_t layer) : m_layer(layer), m_notify(kMsgSpriteNotice)
{
    m_notify.sender = this;
    m_notify.param1 = reinterpret_cast<intptr_t>(this);
}

Point OvkSprite::Position()
{
    const Rect& bounds = GetBounds();
    return Point(static_cast<int16_t>(bounds.left - m_positionOffset.x),
                 static_cast<int16_t>(bounds.top - m_positionOffset.y));
}

void OvkSprite::GetMotion(Point* target, uint32_t* steps, uint32_t* delay, uint32_t* step) const
{
    if (target)
        *target = m_target;
    if (steps)
        *steps = m_steps;
    if (delay)
        *delay = m_delay;
    if (step)
        *step = m_step;
}

void OvkSprite::StartMotion(const Point& target, uint32_t steps, uint32_t delay)
{
    // A start in mid-motion takes the present place as the new origin, and both counters begin
    // again.
    m_start = Position();
    m_target = target;
    m_steps = steps;
    m_delay = delay;
    m_step = 0;
    m_ticks = 0;
    m_moving = true;
}

void OvkSprite::Tick(Animator*)
{
    if (!m_moving)
        return;
    // With a delay of 2, calls 1 and 2 return here and call 3 makes a step.
    if (++m_ticks <= m_delay)
        return;
    m_ticks = 0;
    // A motion of 0 steps ends at its first step like one of 1 step, never dividing by 0.
    if (++m_step >= m_steps) {
        EndMotion();
        return;
    }
    // Each place is worked out from the start, so truncation does not add up: 10 to 20 in 4 steps
    // gives 12, 15, 17, then EndMotion sets 20.
    double fraction = static_cast<double>(m_step) / m_steps;
    int32_t dx = static_cast<int32_t>((m_target.x - m_start.x) * fraction);
    int32_t dy = static_cast<int32_t>((m_target.y - m_start.y) * fraction);
    MoveTo(static_cast<int16_t>(m_start.x + dx), static_cast<int16_t>(m_start.y + dy));
}

void OvkSprite::EndMotion()
{
    MoveTo(m_target.x, m_target.y);
    // Cleared before the message goes out, so a handler that starts a new motion does not have it
    // stopped here.
    m_moving = false;
    SendNotify(nullptr);
}

void OvkSprite::SendNotify(EventHandler* target)
{
    EventManager* events = GetAppEventManager();
    if (m_notify.type == 0 || !events)
        return;
    events->Send(m_notify, target);
}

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
    // Read under the old offset, so the position holds and the bounds shift: at position 100, an
    // offset going from 0 to 5 moves the left edge from 100 to 105.
    Point position = Position();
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
