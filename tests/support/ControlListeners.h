#pragma once

#include "engine/core/EventManager.h"
#include "engine/media/sound/SoundPlayList.h"

#include <functional>
#include <vector>

// Stand-ins that controls under test report to: an owner keeping the ids of the
// commands it hears, and a play list keeping the sound ids it is asked to play.
namespace controltest {

class Owner : public EventHandler {
public:
    Owner() : EventHandler(false, false, false, 0, 0) {}
    bool HandleEvent(const EventMessage& message) override
    {
        if (message.type != kMsgControlCommand)
            return false;
        commands.push_back(static_cast<int32_t>(message.param1));
        return true;
    }
    std::vector<int32_t> commands;
};

class SoundLog : public SoundPlayList {
public:
    SoundLog() : SoundPlayList(nullptr, 0) {}
    ErrorCode PlayById(int16_t id, int16_t, int16_t) override
    {
        played.push_back(id);
        if (onPlay)
            onPlay(id);
        return kNoError;
    }
    std::vector<int16_t> played;
    std::function<void(int16_t)> onPlay; // called as each id is played
};

} // namespace controltest
