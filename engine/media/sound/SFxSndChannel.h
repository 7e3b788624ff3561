#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/EventMessage.h"
#include "engine/media/sound/SoundFkt.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace platform {
class AudioDevice;
class SoundBuffer;
} // namespace platform

// The attenuation of a percentage 0..100 in hundredths of a decibel:
// trunc(2000 x log10(i / 100)), -10000 for 0. Values outside are held to the table.
int16_t SoundVolumeTable(int32_t percent);
// The buffer pan of a pan from -100 (left) to 100 (right).
int32_t SoundPanValue(int32_t pan);

// Where the listener of the 3D channels stands and looks: a vector held but not used,
// the top and front vectors and the position, in the device's axes.
struct SoundListener {
    float held[3] = {1, 0, 0};
    float top[3] = {0, 0, 1};
    float front[3] = {0, 1, 0};
    float position[3] = {0, 0, 0};
};

// Plays one sound through one sound buffer split into two halves. PlaySound fills the
// whole buffer; from then on the sound timer (every 30 ms, on its own thread) refills
// the half the play cursor has just left, decides when the sound has ended, steps fades
// and schedules the sound's markers and marks so that they reach the main thread when
// play reaches them. All channels share one audio device and one timer.
//
// Threads: every operation is the main thread's except Refill and FadeTick, which the
// timer thread calls. A channel's buffer, fill state, sound and fade state are guarded
// by its busy claim, an atomic test-and-set: the timer skips a channel whose claim is
// taken, the main thread waits for it. See README.md.
class SFxSndChannel {
public:
    static constexpr uint32_t kTimerPeriodMs = 30;
    static constexpr int kTimerSlots = 40;

    // Opens the audio device unless it is open (the installed one, else SDL's), checks
    // that it plays 16-bit stereo and resets the listener. 0 or kErrSoundSystem.
    static ErrorCode StartDirectSound();
    // Tests install a deterministic device before the first start; the device goes
    // with the last channel or with ShutDown.
    static void InstallDevice(std::unique_ptr<platform::AudioDevice> device);
    static platform::AudioDevice* Device();
    // Without the timer thread, tests call TimerTick themselves.
    static void SetManualTimer(bool manual);
    // One tick of the timer: refill and fade every registered active channel.
    static void TimerTick();
    static bool IsTimerRunning();
    // The listener for the 3D channels, its top and front vectors normalised; it takes
    // effect with Commit3DSettings.
    static void SetSoundListener(const SoundListener& listener);
    // Makes the listener set last current, and every 3D channel takes its pan and its
    // loudness from where its sound lies from the listener (Place3D).
    static void Commit3DSettings();
    static const SoundListener& CurrentListener();
    // The listener's right: front x top, normalised.
    static void ListenerRight(float right[3]);
    // Stops the timer thread (no tick runs after it returns) and, with no channel
    // left, closes the device.
    static void ShutDown();
    static int32_t ChannelCount();

    SFxSndChannel(uint32_t bufferBytes, bool threeD);
    ~SFxSndChannel();
    SFxSndChannel(const SFxSndChannel&) = delete;
    SFxSndChannel& operator=(const SFxSndChannel&) = delete;

    // Attaches a sound (opening it); a playing sound it replaces reports its end. The
    // channel deletes an owned sound when it lets it go.
    void SetSound(SoundFkt* sound, bool owned);
    // Fills the whole buffer from the sound's position and starts playing.
    bool PlaySound();
    void Pause();
    void Resume();
    // Stops and rewinds to the sound's start marker.
    void Stop();
    // Stops, lets the sound go and drops the buffer.
    void Release();
    bool IsPlaying() const;
    // Relative: the base volume takes the value and the volume keeps its ratio;
    // otherwise the volume is that share of the base volume.
    void SetVolume(int16_t volume, bool relative);
    void SetPan(int16_t pan);
    void SetChannelVolume(int16_t percent);
    void FadeTo(int16_t volume, int16_t pan, double seconds);

    // Timer side.
    void Refill();
    void FadeTick();

    SoundFkt* Sound() const { return m_sound; }
    bool OwnsSound() const { return m_owned; }
    bool IsPaused() const { return m_paused; }
    bool IsFading() const { return m_fading; }
    bool IsActive() const { return m_active.load(std::memory_order_acquire); }
    bool HasBuffer() const { return m_buffer != nullptr; }
    platform::SoundBuffer* Buffer() const { return m_buffer.get(); }
    int16_t ChannelVolume() const { return m_channelVolume; }
    uint32_t BufferBytes() const { return m_bufferBytes; }
    // The release message's target, and whether it is sent.
    void SetReleaseTarget(EventHandler* target);

private:
    // Waits for the claim (the main thread), or takes it when free (the timer).
    void Claim();
    bool TryClaim();
    void Unclaim();
    void CreateBuffer();
    void DropBuffer();
    void ApplyVolume(int16_t volume, bool relative);
    void ApplyPan(int16_t pan);
    void ApplyBufferVolume();
    void FadeStep();
    // Fills from the sound, padding with silence, and keeps the markers it reported.
    uint32_t FillFromSound(uint8_t* destination, uint32_t bytes, bool* met);
    // The last fill's marks and markers, due baseFrames after now plus their own
    // frames: marks due within 0.1 s are applied at once (to the buffer too when
    // asked), the rest scheduled to the sound pool; markers go to the notify target.
    void ScheduleMarks(double baseFrames, bool applyToBuffer);
    void ScheduleMarkers(double baseFrames);
    void SendReleaseMessage(SoundFkt* sound);
    // A 3D channel's pan and loudness from its sound's placement (x, y, z), at
    // (x, -z, y) in the device's axes: the pan is the share of the way to the sound
    // that lies along the listener's right; the loudness falls as minimum distance /
    // distance beyond the minimum distance, and is none beyond the maximum.
    void Place3D();
    // The pan the buffer takes: the 3D pan on a 3D channel, else the sound's.
    int32_t BufferPan() const;
    void RegisterWithTimer();
    void UnregisterFromTimer();

    SoundFkt* m_sound = nullptr;
    uint32_t m_playRate = 22050;
    bool m_owned = false;
    EventMessage m_releaseMessage{kMsgSoundHandedBack};
    bool m_releaseNotify = false;
    int16_t m_channelVolume = 100;
    bool m_paused = false;
    bool m_fading = false;
    int16_t m_fadeTargetVolume = 0;
    int16_t m_fadeTargetPan = 0;
    int16_t m_fadeStartVolume = 0;
    int16_t m_fadeStartPan = 0;
    int32_t m_fadeStep = 0;
    int32_t m_fadeSteps = 0;
    MarkerHit m_hits[kMaxMarkerHits];
    int32_t m_hitCount = 0;
    uint32_t m_bufferBytes;
    bool m_3d;
    // Percent of the loudness, and pan, from the placement (3D channels).
    int32_t m_3dGain = 100;
    int32_t m_3dPan = 0;
    std::shared_ptr<platform::SoundBuffer> m_buffer;
    // Read by IsPlaying without the claim.
    std::atomic<bool> m_halfValid[2] = {false, false};
    std::atomic<uint32_t> m_halfBytes[2] = {0, 0};
    double m_lastFadeTick = 0.0;
    int m_nextHalf = 0;
    std::atomic<bool> m_active{false};
    std::atomic_flag m_busy = ATOMIC_FLAG_INIT;
};
