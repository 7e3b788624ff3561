/*
 * Keeps a piece's flicker level and scan band moving in Tick and shows both in Draw through a
 * blitter that it does not own. The step doubles as the selection state: 0 means selected, so
 * flickering always needs a step of 1 or -1.
 */
#include "games/quadrello/HoloPieceSprite.h"

#include "engine/core/Random.h"
#include "engine/media/graphics/BlendBlitter.h"

#include <algorithm>

HoloPieceSprite::HoloPieceSprite(FrameImage* image, const Point* position, int16_t layer, BlendBlitter* blitter)
    : AnimSprite(image, false, position, layer), m_blitter(blitter)
{
    StartFlicker();
    const int32_t height = GetBounds().Height();
    m_band.top = RandomInRange(0, std::max(1, height - 9));
    m_band.bottom = m_band.top + 2 + RandomInRange(0, 9);
}

void HoloPieceSprite::StartFlicker()
{
    m_level = static_cast<uint8_t>(kLowLevel + RandomInRange(0, 6));
    m_step = RandomInRange(0, 2) == 0 ? 1 : -1;
}

void HoloPieceSprite::ToggleSelected()
{
    if (IsSelected()) {
        StartFlicker();
    } else {
        m_step = 0;
        m_level = kSelectedLevel;
    }
    AddChangeFlags(kChangedLook);
}

void HoloPieceSprite::Tick(Animator* animator)
{
    const int32_t height = GetBounds().Height();
    m_band.top += m_bandStep;
    m_band.bottom += m_bandStep;
    if (m_band.top > height) {
        const int32_t bandHeight = 2 + RandomInRange(0, 9);
        // The band re-enters from above with a new height. With a sprite 60 high, a top of 61 and
        // a new height of 5, the band runs from -4 to 1.
        m_band.top -= bandHeight + height;
        m_band.bottom = m_band.top + bandHeight;
    }
    AddChangeFlags(kChangedLook);
    if (m_fading) {
        if (m_level > 0)
            --m_level;
        if (m_level == 0) {
            // The message goes once; the scene removes the sprite.
            if (!m_gone) {
                m_gone = true;
                SendNotify(nullptr);
            }
            // Returning here skips the base Tick, so the animation stands still once the level is
            // 0.
            return;
        }
    } else if (m_step != 0 && RandomInRange(0, 2) == 0) {
        int32_t level = m_level + m_step;
        // At level 25 with step 1 the sum 26 is out of range, so the step turns to -1 and the
        // level stays 25 for this tick.
        if (level < kLowLevel || level > kHighLevel) {
            m_step = -m_step;
            level += m_step;
        }
        m_level = static_cast<uint8_t>(level);
    }
    AnimSprite::Tick(animator);
}

void HoloPieceSprite::Draw(const DrawTarget& target, const Rect& clip)
{
    if (m_blitter)
        m_blitter->SetLevel(m_level);
    AnimSprite::Draw(target, clip);
    if (m_fading || !m_blitter)
        return;
    const Rect& bounds = GetBounds();
    const Rect band(bounds.left, static_cast<int16_t>(bounds.top + m_band.top), bounds.right,
                    static_cast<int16_t>(bounds.top + m_band.bottom));
    Rect bandClip;
    if (!IntersectRects(band, clip, bandClip))
        return;
    // The band is a second pass of the same frame, clipped to the band's rows, so it has to follow
    // the full draw.
    m_blitter->SetLevel(kBandLevel);
    AnimSprite::Draw(target, bandClip);
}
