#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/EventHandler.h"
#include "engine/core/EventMessage.h"
#include "engine/core/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class LineTokenizer;
class SFxSndChannel;
class SoundChannelPool;
class SoundFkt;

// Numbered sounds, each a compressed sound resource known by a 16-bit id, played one at
// a time by id or all in order. Each entry's sound is made when first played; a small
// cache keeps the most recently played ones loaded and unloads the least recently used
// idle one. The list hears its sounds' markers and forwards them to whoever listened
// before. Read from 'SND#' text resources, one sound a line:
//   name, id [, priority [, true|false (unload on stop) [, buffer bytes]]]
// Main thread only.
class SoundPlayList : public EventHandler {
public:
    enum Mode : int32_t { kSoundPlaySingle = 0, kSoundPlayInOrder = 1, kSoundPlayInRandomOrder = 2 };

    SoundPlayList(SoundChannelPool* pool, int32_t cacheSize);
    // Reads the 'SND#' resource: a line naming a missing sound is skipped; a line out
    // of structure or a second use of an id ends the reading with the entries so far.
    SoundPlayList(SoundChannelPool* pool, const char* resourceName, int32_t cacheSize);
    ~SoundPlayList() override;

    ErrorCode AddSound(const char* name, int16_t id, int16_t priority);
    // kErrDuplicateSoundId for an id in the list; kErrSoundNotAdded for an empty name
    // or one with no 'SOUN' resource name + ".afc".
    ErrorCode AddEntry(const char* name, int16_t id, int16_t priority, uint32_t bufferBytes, bool unload);
    virtual ErrorCode Play(int32_t mode);
    virtual ErrorCode PlayByName(const char* name, int16_t id, int16_t priority, int16_t volume, int16_t pan);
    virtual ErrorCode PlayById(int16_t id, int16_t volume, int16_t pan);
    virtual void Stop();
    virtual void StopById(int16_t id);
    // From now on the list plays on that channel, unless it has one already.
    void UseChannel(SFxSndChannel* channel);

    // Types 70 (forwarded; the end of a sound plays the next in order) and 80.
    bool HandleEvent(const EventMessage& message) override;
    // Reads one line; the tokenizer's error or AddEntry's result.
    ErrorCode ParseLine(LineTokenizer& tokenizer);

    void SetEndNotify(bool on) { m_endNotify = on; }
    EventMessage& EndMessage() { return m_endMessage; }
    void SetDefaults(int16_t volume, int16_t pan)
    {
        m_defaultVolume = volume;
        m_defaultPan = pan;
    }
    void SetReservePriority(int16_t priority) { m_reservePriority = priority; }

    int32_t Count() const { return static_cast<int32_t>(m_entries.size()); }
    int32_t GetMode() const { return m_mode; }
    SFxSndChannel* OwnChannel() const { return m_channel; }
    // The entry's sound, null while not loaded.
    SoundFkt* SoundOf(int16_t id) const;
    int16_t PriorityOf(int16_t id) const;
    // The entry's resource name (with ".afc"), null for an id not in the list.
    const String* NameOf(int16_t id) const;
    bool UnloadsOnStop(int16_t id) const;
    uint32_t BufferBytesOf(int16_t id) const;
    const std::vector<int16_t>& Cache() const { return m_cache; }

private:
    struct Entry;
    Entry* Find(int16_t id) const;
    Entry* FindBySound(const SoundFkt* sound) const;
    ErrorCode PlayCurrent(int16_t volume, int16_t pan);
    void TouchCache(int16_t id);
    void Read(const char* resourceName);

    std::vector<std::unique_ptr<Entry>> m_entries;
    int32_t m_current = -1;
    SoundChannelPool* m_pool;
    int16_t m_defaultVolume = -1;
    int16_t m_defaultPan = -1;
    SFxSndChannel* m_channel = nullptr;
    EventMessage m_endMessage{kMsgPlayListSoundEnd};
    int16_t m_reservePriority = 0;
    int32_t m_mode = kSoundPlaySingle;
    bool m_endNotify = false;
    std::vector<int16_t> m_cache;
};
