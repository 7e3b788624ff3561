#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/Random.h"
#include "engine/media/sound/SoundMarks.h"

#include <atomic>
#include <cstdint>

class EventHandler;

// Sound failures.
inline constexpr ErrorCode kErrSoundNotAdded = -10100;
inline constexpr ErrorCode kErrNoSoundChannel = -10105;
inline constexpr ErrorCode kErrPlayListEmpty = -10110;
inline constexpr ErrorCode kErrDuplicateSoundId = -10111;
inline constexpr ErrorCode kErrSoundNotInList = -10112;
inline constexpr ErrorCode kErrNoCurrentSound = -10113;
inline constexpr ErrorCode kErrSoundSystem = -10114;

// Marker ids every sound answers. Ordinary markers of a sound file are positive;
// volume and pan marks are negated at load, so every mark is 0 or less.
inline constexpr int16_t kStartMarker = -1;
inline constexpr int16_t kEndMarker = -2;
// Only in the event that reports a finished fade.
inline constexpr int16_t kFadeDoneMarker = -3;

// Placement for 3D channels: held with the sound, passed to the device only by a 3D
// channel.
struct SoundPlacement {
    float orientation[9] = {1, 0, 0, 0, 0, 1, 0, 1, 0};
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float minDistance = 1.0f;
    float maxDistance = 100.0f;
};

// The format of a sound's PCM.
struct SoundFormat {
    uint32_t dataBytes = 0;
    uint32_t frames = 0;
    uint8_t bits = 16;
    uint8_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bytesPerFrame = 2;
};

// The source of one sound: its PCM format, the PCM on demand, the markers inside each
// piece handed out, the volume and pan marks written into the file as marker names,
// lip-sync values for the play time, and the handler that hears its markers and end.
//
// Threads: a channel calls FillBuffer, RefillSpentBuffers and the marker and mark
// queries on the sound timer thread while it holds its claim on the channel; every
// other operation runs on the main thread. The source itself takes no lock.
class SoundFkt {
public:
    explicit SoundFkt(int16_t id);
    // Removes the scheduler's tasks sent by this sound, so no marker event of a deleted
    // sound is delivered.
    virtual ~SoundFkt();
    SoundFkt(const SoundFkt&) = delete;
    SoundFkt& operator=(const SoundFkt&) = delete;

    // The resource name; null for the base.
    virtual const char* GetName() const { return nullptr; }
    // The marker queries answer from the sound's marker table, which only the AIFF and
    // compressed readers fill.
    int16_t GetMarkerCount() const { return m_markers.Count(); }
    // The frame of the first marker of that name, case ignored.
    bool FindMarker(const char* name, uint32_t* frame) const;
    // Start and end are known to every sound, other ids by the table; an unknown id
    // gives 0 and false.
    bool GetMarkerPosition(int16_t id, uint32_t* frame) const;
    // The value of the mark with that id (0 or less); the out value (may be null) is
    // 100 or 0 when there is none.
    bool GetVolumeMark(int16_t id, int16_t* volume);
    bool GetPanMark(int16_t id, int16_t* pan);
    // Two 4-bit mouth values for the play time on the engine clock.
    bool GetLipSync(uint8_t* first, uint8_t* second) const;
    virtual bool GetLipSyncAt(double now, uint8_t* first, uint8_t* second) const;
    void Pause();
    void Resume();
    void PauseAt(double now) { m_pauseTime = now; }
    // The paused span does not count as play time.
    void ResumeAt(double now) { m_startTime += now - m_pauseTime; }
    bool IsAtEnd() const { return m_atEnd.load(std::memory_order_acquire); }
    virtual void SetNotifyTarget(EventHandler* handler);
    virtual uint32_t GetBufferBytes() const { return 0; }

    // Copies whole frames from the current position into the destination, at most
    // *bytes of them, advancing, honouring the sustain loop and the end. *bytes comes
    // back as the bytes delivered. With a count, it comes in as the capacity of hits
    // and goes out as the markers reported, each inside the delivered span with its
    // frame counted from the span's start. True when the request was met in full.
    virtual bool FillBuffer(uint8_t* destination, uint32_t* bytes, int32_t* count, MarkerHit* hits) = 0;
    // Reads again the read-ahead used up by the last fill.
    virtual void RefillSpentBuffers() = 0;
    virtual bool SeekToFrame(uint32_t frame) = 0;
    // Makes the source ready to play; a failure leaves it delivering nothing.
    virtual void Open() {}
    // What the last Open met: 0, or the error that left the source empty.
    virtual ErrorCode OpenResult() const { return kNoError; }
    // The source was found damaged (cut short, or with data it cannot decode): it
    // delivers what came before the damage and then ends.
    bool IsDamaged() const { return m_damaged.load(std::memory_order_acquire); }
    // The markers whose frames lie in [from, to]: the start marker when it lies at or
    // after from, the end marker, then the table's markers.
    void CollectMarkers(uint32_t from, uint32_t to, int32_t* count, MarkerHit* hits) const;

    // A volume or pan mark: no marker event is sent for it.
    bool IsControlMark(int16_t id);
    // Base volume takes the new value and the volume keeps its ratio to it.
    void ChangeVolumeRelative(int16_t value);

    int16_t Id() const { return m_id; }
    const SoundFormat& Format() const { return m_format; }
    uint32_t DataBytes() const { return m_format.dataBytes; }
    uint32_t Frames() const { return m_format.frames; }
    uint8_t Bits() const { return m_format.bits; }
    uint8_t Channels() const { return m_format.channels; }
    uint32_t Rate() const { return m_format.rate; }
    uint16_t BytesPerFrame() const { return m_format.bytesPerFrame; }

    double StartTime() const { return m_startTime; }
    void SetStartTime(double time) { m_startTime = time; }
    int16_t Priority() const { return m_priority; }
    void SetPriority(int16_t priority) { m_priority = priority; }
    int16_t BaseVolume() const { return m_baseVolume; }
    void SetBaseVolume(int16_t volume) { m_baseVolume = volume; }
    int16_t Volume() const { return m_volume; }
    void SetVolume(int16_t volume) { m_volume = volume; }
    int16_t Pan() const { return m_pan; }
    void SetPan(int16_t pan) { m_pan = pan; }
    SoundPlacement& Placement() { return m_placement; }

    int16_t StartMarker() const { return m_startMarker; }
    int16_t EndMarker() const { return m_endMarker; }
    int16_t LoopStartMarker() const { return m_loopStartMarker; }
    int16_t LoopEndMarker() const { return m_loopEndMarker; }
    int32_t LoopCount() const { return m_loopCount; }
    void SetLoopCount(int32_t count) { m_loopCount = count; }
    bool LoopFlag() const { return m_loopFlag.load(std::memory_order_relaxed); }
    void SetLoopFlag(bool on) { m_loopFlag.store(on, std::memory_order_relaxed); }
    bool UnloadOnStop() const { return m_unloadOnStop; }
    void SetUnloadOnStop(bool on) { m_unloadOnStop = on; }
    EventHandler* NotifyTarget() const { return m_notifyTarget; }
    bool HasNotifyTarget() const { return m_notify; }
    int32_t EventType() const { return m_eventType; }
    // The message type of the sound's markers and its end (70 unless changed).
    void SetEventType(int32_t type) { m_eventType = type; }

protected:
    void SetFormat(const SoundFormat& format) { m_format = format; }
    SoundFormat& MutableFormat() { return m_format; }
    void SetAtEnd(bool atEnd) { m_atEnd.store(atEnd, std::memory_order_release); }
    void MarkDamaged() { m_damaged.store(true, std::memory_order_release); }
    void SetLoopMarkers(int16_t start, int16_t end)
    {
        m_loopStartMarker = start;
        m_loopEndMarker = end;
    }
    SoundMarkerTable& Markers() { return m_markers; }
    // The first volume and the first pan mark among the positive ids are applied when
    // they lie within the first tenth of a second: the volume as a relative change, or
    // as a share of the base volume; then every mark's id is negated (MarkIdFor).
    void ApplyLoadMarks(bool relativeVolume);
    // The id of 0 or less that a mark stored with this positive id takes: its negation,
    // unless that is the start's or the end's (a mark stored as 1 or 2) or another
    // record's; then one below every id in use.
    int16_t MarkIdFor(int16_t id) const;
    // Loop markers that the sound does not know become the start and end markers.
    void CheckLoopMarkers();
    // The 18 bytes of an AIFF COMM chunk that give the format: big-endian channels,
    // frames, bits and the 80-bit rate. kErrBadFormat for a format no channel plays.
    ErrorCode ReadCommChunk(const uint8_t* chunk);
    // The 20 bytes of an INST chunk: the sustain loop's markers, looping for ever when
    // its play mode is 1.
    void ReadInstChunk(const uint8_t* chunk);

private:
    int16_t m_id;
    SoundFormat m_format;
    double m_startTime = 0.0;
    double m_pauseTime = 0.0;
    int16_t m_priority = 0;
    int16_t m_baseVolume = kMaxVolume;
    int16_t m_volume = kMaxVolume;
    int16_t m_pan = 0;
    SoundPlacement m_placement;
    int16_t m_startMarker = kStartMarker;
    int16_t m_endMarker = kEndMarker;
    int16_t m_loopStartMarker = kStartMarker;
    int16_t m_loopEndMarker = kEndMarker;
    int32_t m_loopCount = 0;
    // Cleared by the main thread while the timer thread fills.
    std::atomic<bool> m_loopFlag{false};
    // Read without the channel's claim by IsPlaying.
    std::atomic<bool> m_atEnd{false};
    // Set on the timer thread when a read fails, read on the main thread.
    std::atomic<bool> m_damaged{false};
    bool m_unloadOnStop = true;
    EventHandler* m_notifyTarget = nullptr;
    int32_t m_eventType = 70;
    bool m_notify = false;
    SoundMarkerTable m_markers;
    // Its own generator for ranged pan marks: marks are parsed on the sound timer
    // thread, and the game's generator belongs to the main thread.
    MersenneTwister m_markRandom;
};

// Channels, bits and rate that a channel plays: 1 or 2 channels of 8 or 16 bits.
bool IsPlayableFormat(uint32_t channels, uint32_t bits, uint32_t rate);
