#pragma once

#include "engine/core/Obj.h"

#include <cstdint>

class DiceSprite;

// One point of a side in the dice game: a small robot standing on (or moving along) the
// side's score track. The scene's five token lists own these.
class RobotInfo : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::RobotInfo:";
    const char* ClassPath() const override { return kClassPath; }

    enum State : int32_t {
        kStanding = 1,
        kIdling = 2,
        kEntering = 3,
        kRunningForward = 4,
        kRunningBackward = 5,
        kJumping = 7,
        kJumpingSideways = 8,
        kSliding = 9,
        kGlidingOntoTilt = 10,
        kJumpingIntoLauncher = 11,
        kFalling = 12,
        kSparkle = 13,
        kCelebrating = 14,
    };
    static constexpr int32_t kEnteringPosition = -1;
    static constexpr int32_t kLeftTrack = -2;

    // A target of -1 stands for the position itself.
    RobotInfo(int32_t state, int32_t owner, int32_t position, int32_t target)
        : state(state), owner(owner), position(position), target(target == -1 ? position : target)
    {
    }

    int32_t state;
    int32_t owner;
    int32_t position;
    int32_t target;
    int32_t row = -1;
    // The token's current picture, owned by the scene's animator; null without content.
    DiceSprite* sprite = nullptr;
    // Frames until the current animation or motion ends (the scene counts them down).
    int32_t framesLeft = 0;
};
