#include "shell/sound/GameSoundList.h"

#include "engine/core/String.h"
#include "engine/core/TypeCode.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundFkt.h"
#include "shell/sound/SoundPlayer.h"

#include <cstring>

GameSoundList::GameSoundList(SoundPlayer* player, const char* resourceName, int32_t cacheSize)
    : SoundPlayList(player ? player->Pool() : nullptr, resourceName, cacheSize), m_player(player)
{
}

int16_t GameSoundList::ScaledVolume(int16_t volume, int16_t oldBase, int16_t newBase)
{
    if (oldBase < 1)
        return 0;
    return static_cast<int16_t>(static_cast<int32_t>(volume) * newBase / oldBase);
}

ErrorCode GameSoundList::PlayByName(const char* name, int16_t id, int16_t priority, int16_t volume, int16_t pan)
{
    if (!m_player)
        return kNoError;
    SoundFkt* sound = m_player->MakeSound(MakeTypeCode("SOUN"), name, id, priority, 0);
    if (!sound)
        return kNoError;
    if (volume != -1) {
        sound->SetVolume(ScaledVolume(sound->Volume(), sound->BaseVolume(), volume));
        sound->SetBaseVolume(volume);
    }
    if (pan != -1)
        sound->SetPan(pan);
    if (SFxSndChannel* channel = OwnChannel()) {
        channel->SetSound(sound, true);
        channel->PlaySound();
    } else {
        m_player->PlaySound(sound, true);
    }
    return kNoError;
}

ErrorCode GameSoundList::PlayById(int16_t id, int16_t volume, int16_t pan)
{
    const String* full = NameOf(id);
    if (!full)
        return kErrSoundNotInList;
    // The list keeps names with ".afc"; the player adds it again.
    String name(*full);
    if (name.Length() >= 4 && std::strcmp(name.CStr() + name.Length() - 4, ".afc") == 0)
        name.SetLength(name.Length() - 4);
    // The entry's priority: the interface's sounds are listed at 128, so that a scene
    // suspended by the dialog or the help mode their button opened lets them sound on.
    return PlayByName(name.CStr(), id, PriorityOf(id), volume, pan);
}
