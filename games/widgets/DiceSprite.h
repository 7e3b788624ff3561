#pragma once

#include "engine/media/graphics/AnimSprite.h"

#include <cstdint>

// The dice game's animated sprite: frames advance by a speed rather than by ticks. Each
// tick the speed is added to an accumulator; once it exceeds the frame delay it starts
// again at 0 and the frame moves by the play mode (the AnimSprite modes: once, loop,
// ping-pong, random and their backward forms). A once-mode play that reaches its end
// stops and sends the notify message. The motion is the sprite base's.
class DiceSprite : public AnimSprite {
public:
    DiceSprite(FrameImage* image, bool owned, const Point* position, int16_t layer);
    DiceSprite(TypeCode type, const char* name, const Point* position, int16_t layer);

    // Frames first..last (ordered, lowered to the last frame), from last for a backward
    // mode and from first otherwise; the repeat count is not used.
    void Play(int32_t mode, uint32_t first, uint32_t last, int32_t repeatCount, int32_t delay) override;
    bool IsPlaying() const override { return m_mode != kStopped; }
    void Stop() override { m_mode = kStopped; }
    void GetPlay(int32_t* mode, uint32_t* first, uint32_t* last, int32_t* delay) const override;
    void Tick(Animator* animator) override;

    void SetSpeed(int32_t speed) { m_speed = speed; }
    int32_t Speed() const { return m_speed; }
    int32_t Accumulator() const { return m_accumulator; }

private:
    void StepFrame();

    int32_t m_mode = kStopped;
    int32_t m_first = 0;
    int32_t m_last = 0;
    int32_t m_delay = 0;
    int32_t m_speed = 1;
    int32_t m_accumulator = 0;
};
