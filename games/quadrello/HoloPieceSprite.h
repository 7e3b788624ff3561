#pragma once

#include "engine/media/graphics/AnimSprite.h"

#include <cstdint>

class BlendBlitter;

// A holographic piece: an animation of the board's piece set drawn through the board's
// blending blitter at a flickering level (20 to 25, 26 while selected), with a bright
// scan band (level 24) running down over it. A fading piece loses a level a frame and
// sends its message when it is gone.
class HoloPieceSprite : public AnimSprite {
public:
    static constexpr uint8_t kLowLevel = 20;
    static constexpr uint8_t kHighLevel = 25;
    static constexpr uint8_t kSelectedLevel = 26;
    static constexpr uint8_t kBandLevel = 24;

    // The band's rows, relative to the sprite's top.
    struct Band {
        int32_t top = 0;
        int32_t bottom = 0;
    };

    HoloPieceSprite(FrameImage* image, const Point* position, int16_t layer, BlendBlitter* blitter);

    void Tick(Animator* animator) override;
    void Draw(const DrawTarget& target, const Rect& clip) override;

    // Selected: steady at level 26; again: flickering from a random level.
    void ToggleSelected();
    bool IsSelected() const { return m_step == 0; }
    void StartFading() { m_fading = true; }
    bool IsFading() const { return m_fading; }

    uint8_t Level() const { return m_level; }
    int32_t FlickerStep() const { return m_step; }
    const Band& ScanBand() const { return m_band; }

private:
    void StartFlicker();

    BlendBlitter* m_blitter;
    uint8_t m_level = kLowLevel;
    int32_t m_step = 1;
    Band m_band;
    int32_t m_bandStep = 1;
    bool m_fading = false;
    bool m_gone = false;
};
