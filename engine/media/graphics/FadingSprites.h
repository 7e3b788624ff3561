#pragma once

#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/StaticSprite.h"

#include <cstdint>
#include <memory>

class Blitter;
class BlendBlitter;
class BlendLevel;

// The level walk of a fading sprite, ticked while the sprite is visible: a pulse goes
// up and down between the limits for ever; a fade in rises to the maximum and ends; a
// fade out falls by its step while the level is above the step, and ends there.
class FadeControl {
public:
    enum class Result { kNone, kChanged, kFadeInEnded, kFadeOutEnded };

    void StartPulse(uint32_t step, uint8_t& level);
    void StopPulse() { m_pulsing = false; }
    void FadeIn(uint32_t step, uint8_t from, uint8_t& level);
    void FadeOut(uint32_t step, uint8_t& level);
    // One tick's change of the level.
    Result Step(uint8_t& level);

    bool IsPulsing() const { return m_pulsing; }
    bool IsFading() const { return m_fading; }
    uint8_t Minimum() const { return m_minimum; }
    uint8_t Maximum() const { return m_maximum; }
    void SetLimits(uint8_t minimum, uint8_t maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }

private:
    bool m_pulsing = false;
    bool m_fading = false;
    bool m_goingDown = false;
    uint32_t m_step = 0;
    uint8_t m_minimum = 0;
    uint8_t m_maximum = 32;
};

// A picture ('BMPC' or 'BMPX') faded in and out against what lies beneath, or pulsing,
// through a blend blitter of its own whose level is the sprite's level (0 invisible to
// 32 opaque): a raw blend blitter of the screen's 16-bit format for raw pictures, else a
// BlendBlitter. Created hidden at level 32. The end of a fade sends the notify message.
class FadingStaticSprite : public StaticSprite {
public:
    FadingStaticSprite(TypeCode type, const char* name, const Point* position, int16_t layer, bool noSync);
    ~FadingStaticSprite() override;

    void Draw(const DrawTarget& target, const Rect& clip) override;
    void Tick(Animator* animator) override;

    // Shown at the minimum level, rising.
    void StartPulse(uint32_t step);
    // Hidden.
    void StopPulse();
    // Shown from level 0 up.
    void FadeIn(uint32_t step);
    // Shown from the maximum down, hidden at the end.
    void FadeOut(uint32_t step);
    void SetLevel(uint8_t level);
    uint8_t GetLevel() const;

    // 5 or 6 for a raw 16-bit picture (the screen's green bits), 0 for run-length rows.
    uint8_t FormatCode() const { return m_formatCode; }
    Blitter* GetBlendBlitter() const { return m_blitter.get(); }
    FadeControl& Fade() { return m_fade; }

private:
    uint8_t m_formatCode = 0;
    std::unique_ptr<Blitter> m_blitter;
    BlendLevel* m_level = nullptr;  // the blitter's
    FadeControl m_fade;
};

// An animation faded or pulsing like FadingStaticSprite, its run-length frames drawn
// through a BlendBlitter of its own. The end of a fade sends no message.
class FadingAnimSprite : public AnimSprite {
public:
    FadingAnimSprite(FrameImage* image, bool owned, const Point* position, int16_t layer);
    FadingAnimSprite(TypeCode type, const char* name, const Point* position, int16_t layer);
    ~FadingAnimSprite() override;

    void Draw(const DrawTarget& target, const Rect& clip) override;
    void Tick(Animator* animator) override;

    void StartPulse(uint32_t step);
    void StopPulse();
    // Shown from the minimum level up.
    void FadeIn(uint32_t step);
    void FadeOut(uint32_t step);
    void SetLevel(uint8_t level);
    uint8_t GetLevel() const;

    BlendBlitter* GetBlendBlitter() const { return m_blitter.get(); }
    FadeControl& Fade() { return m_fade; }

private:
    std::unique_ptr<BlendBlitter> m_blitter;
    FadeControl m_fade;
};
