#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/TypeCode.h"

#include <cstdint>

class EventHandler;
class SoundChannelPool;
class SoundFkt;

// The game's entry to the sound system: it sets up the application's channel pool,
// plays, stops and releases named sound effects by sound id and runs the scene music,
// each new piece fading in while the previous one fades out. Sounds are the compressed
// 'SOUN' resources named by the caller's name followed by ".afc". Main thread only.
class SoundPlayer {
public:
    static constexpr int32_t kChannelCount = 8;
    static constexpr uint32_t kChannelBytes = 90112;
    static constexpr uint32_t kSoundBufferBytes = 181248;
    static constexpr double kMusicFadeSeconds = 1.0;

    SoundPlayer();
    // Releases the sound of every channel.
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Keeps the pool and makes its eight channels; 3D sound only for request 2. The
    // pool's error (the sound system's) is answered as is.
    ErrorCode Init(SoundChannelPool* pool, int32_t soundRequest);

    // The sound of that name, or null (traced) when the archives lack it. The type and
    // rate are not used.
    SoundFkt* MakeSound(TypeCode type, const char* name, int16_t id, int16_t priority, int32_t rate);
    // Restarts the sound playing under that id when it is this very name; otherwise
    // makes the named sound and plays it, owned by the pool. False when nothing plays.
    bool Play(TypeCode type, const char* name, int16_t id, int16_t priority);
    bool PlaySound(SoundFkt* sound, bool owned);
    bool StopSound(int16_t id);
    bool ReleaseSound(int16_t id);
    bool KillSound(int16_t id);
    int16_t GetVolume(int16_t id) const;
    bool SetVolume(int16_t id, int16_t volume, bool relative);

    // Attaches looping music to a channel without playing it (from the start marker
    // when named); the id already playing keeps its music and changes nothing.
    SoundFkt* LoadMusic(int16_t id, TypeCode type, const char* name, const char* startMarker);
    // Fades the loaded music in and the previous music out, each over a second.
    void StartMusic();
    // Fades the current music out and forgets it.
    void StopMusic();

    // Where the music's fade-end markers go (the application, which releases a channel
    // faded to silence).
    void SetMusicTarget(EventHandler* target) { m_musicTarget = target; }
    SoundChannelPool* Pool() const { return m_pool; }
    int16_t MusicId() const { return m_musicId; }
    int16_t PreviousMusicId() const { return m_previousMusicId; }
    SoundFkt* Music() const { return m_music; }

private:
    SoundChannelPool* m_pool = nullptr;
    uint32_t m_soundBufferBytes = kSoundBufferBytes;
    int16_t m_musicId = 0;
    SoundFkt* m_music = nullptr;  // owned by its channel
    int16_t m_previousMusicId = 0;
    EventHandler* m_musicTarget = nullptr;
};
