#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/EventHandler.h"

#include <cstdint>
#include <memory>
#include <vector>

class SFxSndChannel;
class SoundFkt;

// What Init makes: channels of buffer bytes each (or per channel from the array).
struct SoundChannelPoolSetup {
    int32_t threeD = 0;
    int32_t channelCount = 0;
    uint32_t defaultBufferBytes = 0;
    const uint32_t* bufferBytes = nullptr;
};

// Owns the program's channels and hands them to sounds by priority. A playing sound of
// priority 128 or more is never displaced; reserved channels belong to whoever
// reserved them. The operations taking a sound id act on the first channel, in table
// order, whose sound has that id; Release and HoldsSound go by the sound object itself,
// since ids are unique only within one play list. It also applies the volume and pan
// marks that channels schedule (events 71 and 72). Main thread only.
class SoundChannelPool : public EventHandler {
public:
    static constexpr int16_t kNeverDisplaced = 128;

    SoundChannelPool();
    // Stops every channel and the sound timer, then deletes the unreserved channels and
    // the reserved ones from the last to the first.
    ~SoundChannelPool() override;

    // Starts the sound system (its error is returned as is, and no channel is made),
    // then makes the channels.
    ErrorCode Init(const SoundChannelPoolSetup& setup);

    bool Play(SoundFkt* sound, bool owned);
    bool Assign(SoundFkt* sound, bool owned);
    bool PlayLoaded(int16_t id);
    void Pause(int16_t id);
    void PauseAll(int16_t priority);
    void ResumeAll(int16_t priority);
    void Stop(int16_t id);
    void StopAll();
    // Releases the channel that holds this very sound; false when none does.
    bool Release(SoundFkt* sound);
    void ReleaseById(int16_t id);
    void ReleaseAll();
    bool IsPlaying(int16_t id) const;
    void SetLooping(int16_t id, bool loop);
    int16_t GetVolume(int16_t id) const;
    void SetVolume(int16_t id, int16_t volume, bool relative);
    int16_t GetPan(int16_t id) const;
    void FadeSound(int16_t id, int16_t volume, int16_t pan, double seconds);
    void SetNotifyTarget(EventHandler* handler);
    bool ReserveChannel(SFxSndChannel** channel, int16_t priority);
    void UnreserveChannel(SFxSndChannel* channel);
    bool HoldsSound(const SoundFkt* sound) const;
    void SetAllChannelVolumes(int16_t percent, bool skipReserved);

    // Type 71: the volume mark param2 (relative) on the channel of sound id param1;
    // type 72: the pan. True for both, also when no channel holds the id.
    bool HandleEvent(const EventMessage& message) override;

    // The channel index for the sound, after releasing that channel and attaching the
    // sound; -1 (and an owned sound deleted) when none can be had. pick -1 chooses.
    int32_t AllocateChannel(SoundFkt* sound, int32_t channel, bool owned);
    // The channel a sound of that priority may take, or -1.
    int32_t ChooseChannel(int16_t priority) const;
    int32_t FindChannel(int16_t id) const;

    int32_t Count() const { return static_cast<int32_t>(m_entries.size()); }
    SFxSndChannel* Channel(int32_t index) const { return m_entries[index].channel.get(); }
    bool IsReserved(int32_t index) const { return m_entries[index].reserved; }

private:
    struct Entry {
        std::unique_ptr<SFxSndChannel> channel;
        bool reserved = false;
    };
    SFxSndChannel* ChannelOf(int16_t id) const;

    std::vector<Entry> m_entries;
    bool m_3d = false;
};
