/*
 * Plays a sprite's frames at a pace set by speed against delay. Play fixes the frame range and
 * resets the accumulator, Tick fills it, and StepFrame moves one frame by the mode whenever it
 * passes the delay. The once modes end by stopping and sending the notify message.
 */
#include "games/widgets/DiceSprite.h"

#include "engine/core/Random.h"
#include "engine/media/graphics/FrameImage.h"

#include <algorithm>

DiceSprite::DiceSprite(FrameImage* image, bool owned, const Point* position, int16_t layer)
    : AnimSprite(image, owned, position, layer)
{
}

DiceSprite::DiceSprite(TypeCode type, const char* name, const Point* position, int16_t layer)
    : AnimSprite(type, name, position, layer)
{
}

void DiceSprite::Play(int32_t mode, uint32_t first, uint32_t last, int32_t, int32_t delay)
{
    const int32_t count = GetContent() ? GetContent()->GetFrameCount() : 0;
    const int32_t lastFrame = std::max(count - 1, 0);
    // The ends are put in order and then capped: frames 9 to 3 of a 6-frame image become 3 to 5.
    // Without an image both are 0.
    int32_t a = std::min(static_cast<int32_t>(std::min(first, last)), lastFrame);
    int32_t b = std::min(static_cast<int32_t>(std::max(first, last)), lastFrame);
    m_first = a;
    m_last = b;
    m_delay = delay;
    m_mode = mode;
    m_accumulator = 0;
    SetFrame(mode < 0 ? b : a);
}

void DiceSprite::GetPlay(int32_t* mode, uint32_t* first, uint32_t* last, int32_t* delay) const
{
    if (mode)
        *mode = m_mode;
    if (first)
        *first = static_cast<uint32_t>(m_first);
    if (last)
        *last = static_cast<uint32_t>(m_last);
    if (delay)
        *delay = m_delay;
}

void DiceSprite::Tick(Animator* animator)
{
    m_accumulator += m_speed;
    // The test is strict and the surplus is dropped: speed 1 with delay 2 steps on every third
    // tick.
    if (m_mode != kStopped && m_accumulator > m_delay) {
        m_accumulator = 0;
        StepFrame();
    }
    // Calls past AnimSprite, whose own Tick would otherwise have a say in the frames too.
    OvkSprite::Tick(animator);
}

void DiceSprite::StepFrame()
{
    const int32_t f = GetFrame();
    switch (m_mode) {
    case kOnce:
        if (f >= m_last) {
            // Stopped before the notice goes out, so a Play started in answer to it is not undone.
            m_mode = kStopped;
            SendNotify(nullptr);
        } else {
            SetFrame(f + 1);
        }
        break;
    case kLoop:
        SetFrame(f >= m_last ? m_first : f + 1);
        break;
    case kPingPong:
        if (f >= m_last) {
            m_mode = kPingPongBack;
            // Turns without showing the end frame twice; the max holds a one-frame range in place.
            SetFrame(std::max(f - 1, m_first));
        } else {
            SetFrame(f + 1);
        }
        break;
    case kRandom: {
        const int32_t range = m_last - m_first + 1;
        int32_t next = m_first + RandomInRange(0, range);
        // Redrawn just once, so a repeat is rarer but possible: 1 in 36 with six frames.
        if (next == f)
            next = m_first + RandomInRange(0, range);
        SetFrame(next);
        break;
    }
    case kPingPongBack:
        if (f <= m_first) {
            m_mode = kPingPong;
            SetFrame(std::min(f + 1, m_last));
        } else {
            SetFrame(f - 1);
        }
        break;
    case kLoopBackwards:
        SetFrame(f <= m_first ? m_last : f - 1);
        break;
    case kBackwards:
        if (f <= m_first) {
            m_mode = kStopped;
            SendNotify(nullptr);
        } else {
            SetFrame(f - 1);
        }
        break;
    default:
        break;
    }
}
