#pragma once

#include "engine/media/sound/SoundPlayList.h"

class SoundPlayer;

// A sound play list whose sounds the game's sound player makes: each play makes a new
// sound, owned by whoever plays it (the list's own channel or the pool).
class GameSoundList : public SoundPlayList {
public:
    GameSoundList(SoundPlayer* player, const char* resourceName, int32_t cacheSize);

    // Volume -1 keeps the sound's volume, otherwise it becomes the base volume and the
    // volume is scaled alike; pan -1 keeps its pan. Answers 0.
    ErrorCode PlayByName(const char* name, int16_t id, int16_t priority, int16_t volume, int16_t pan) override;
    // kErrSoundNotInList for an id the list lacks.
    ErrorCode PlayById(int16_t id, int16_t volume, int16_t pan) override;

    // The volume after the base volume changes from oldBase to newBase.
    static int16_t ScaledVolume(int16_t volume, int16_t oldBase, int16_t newBase);

private:
    SoundPlayer* m_player;
};
