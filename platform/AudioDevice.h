#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// PCM as a sound buffer holds it: 8-bit unsigned or 16-bit signed little-endian
// samples, interleaved when stereo.
struct PcmFormat {
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;

    uint32_t BlockAlign() const { return static_cast<uint32_t>(channels) * bits / 8; }
};

// A sound buffer of N bytes in one PCM format, as the engine's channels use it: locked
// by range and written, played once or looping, stopped, positioned, asked for its
// play cursor, with a volume in hundredths of a decibel (0 to -10000), a pan from
// -10000 (left only) to 10000 (right only) and a playing frequency. The 3D values are
// kept and have no effect.
//
// Threads: any operation may come from any thread; the device's mixer reads the
// buffer while it plays. A lock is held from Lock to Unlock, so keep it short.
class SoundBuffer {
public:
    SoundBuffer(const PcmFormat& format, uint32_t bytes);
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // The range's bytes to write, or null when it does not lie inside the buffer.
    uint8_t* Lock(uint32_t offset, uint32_t bytes);
    void Unlock();

    void Play(bool looping);
    void Stop();
    void SetPosition(uint32_t byteOffset);
    // The byte offset of the frame now playing.
    uint32_t GetPosition() const;
    bool IsPlaying() const { return m_playing.load(std::memory_order_acquire); }
    bool IsLooping() const { return m_looping.load(std::memory_order_acquire); }
    void SetVolume(int32_t hundredthsDb);
    int32_t Volume() const { return m_volume.load(std::memory_order_relaxed); }
    void SetPan(int32_t pan);
    int32_t Pan() const { return m_pan.load(std::memory_order_relaxed); }
    void SetFrequency(uint32_t hz) { m_frequency.store(hz, std::memory_order_relaxed); }
    uint32_t Frequency() const { return m_frequency.load(std::memory_order_relaxed); }
    void Set3DPosition(float x, float y, float z);
    void Set3DVelocity(float x, float y, float z);
    void Set3DDistances(float minDistance, float maxDistance);

    const PcmFormat& Format() const { return m_format; }
    uint32_t Size() const { return static_cast<uint32_t>(m_data.size()); }

    // The mixer's part: adds this buffer's sound, resampled to the output rate, to
    // frames of interleaved stereo output and moves the play position on; a buffer
    // played once stops at its end.
    void MixInto(int32_t* stereo, uint32_t frames, uint32_t outputRate);

private:
    // The left and right gains of the volume and pan, worked out when either changes.
    void StoreGains();

    PcmFormat m_format;
    std::vector<uint8_t> m_data;
    mutable std::mutex m_mutex;
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_looping{false};
    // Volume and pan change under their own lock, so that the gains stored last are
    // those of the values stored last; the mixer only loads the gains.
    std::mutex m_gainMutex;
    std::atomic<int32_t> m_volume{0};
    std::atomic<int32_t> m_pan{0};
    // Left gain in the low 32 bits, right in the high, each in 1.15 fixed point.
    std::atomic<uint64_t> m_gains;
    std::atomic<uint32_t> m_frequency;
    // Frames from the buffer's start in 32.32 fixed point, guarded by the mutex.
    uint64_t m_position = 0;
    float m_placement[8] = {0, 0, 0, 0, 0, 0, 1, 100};
};

// The gain of a volume in hundredths of a decibel, and the left and right gains of a
// pan as attenuation of the other side.
double GainOfHundredthsDb(int32_t hundredthsDb);

// The output: a device that mixes every playing buffer it made.
class AudioDevice {
public:
    virtual ~AudioDevice();

    // Whether the device plays 16-bit stereo, which the engine needs.
    virtual bool Offers16BitStereo() const = 0;
    // A new buffer the device mixes while it lives.
    std::shared_ptr<SoundBuffer> CreateBuffer(const PcmFormat& format, uint32_t bytes);
    uint32_t OutputRate() const { return m_outputRate; }

protected:
    explicit AudioDevice(uint32_t outputRate) : m_outputRate(outputRate) {}
    // Mixes every live buffer into frames of interleaved 16-bit stereo. It runs on the
    // audio callback's thread: it allocates nothing, and the lock it shares with
    // CreateBuffer is held, on either side, no longer than a copy of the buffer list.
    void Mix(int16_t* stereo, uint32_t frames);

private:
    static constexpr uint32_t kMixFrames = 1024;

    // Makes sure a mix has room for `count` buffers without allocating.
    void MakeMixRoom(size_t count);

    uint32_t m_outputRate;
    // One creation at a time: only creation changes the list, which it rebuilds aside
    // and swaps in under m_buffersMutex.
    std::mutex m_creating;
    std::mutex m_buffersMutex;
    std::vector<std::weak_ptr<SoundBuffer>> m_buffers;
    // The mixer's own, held through a mix: the buffers it mixes (their room made by
    // CreateBuffer) and the sums of a piece of up to kMixFrames frames.
    std::mutex m_mixing;
    std::vector<std::shared_ptr<SoundBuffer>> m_live;
    int32_t m_accumulator[2 * kMixFrames] = {};
};

// The deterministic device for tests: nothing plays until the test advances time, and
// the mixed output is kept for inspection.
class ManualAudioDevice : public AudioDevice {
public:
    explicit ManualAudioDevice(uint32_t outputRate = 22050, bool offers16BitStereo = true)
        : AudioDevice(outputRate), m_offers(offers16BitStereo)
    {
    }
    bool Offers16BitStereo() const override { return m_offers; }
    // Mixes the frames of output that much time takes (rounded down), moving every
    // playing buffer's cursor on.
    void Advance(double seconds);
    void AdvanceFrames(uint32_t frames);
    const std::vector<int16_t>& Output() const { return m_output; }
    void ClearOutput() { m_output.clear(); }

private:
    bool m_offers;
    std::vector<int16_t> m_output;
};

// The system's audio through SDL: opened once, 16-bit stereo, mixed in SDL's callback.
class SdlAudioDevice : public AudioDevice {
public:
    // Opens the default device; IsOpen tells whether that worked.
    explicit SdlAudioDevice(uint32_t outputRate = 22050);
    ~SdlAudioDevice() override;
    bool IsOpen() const { return m_device != 0; }
    bool Offers16BitStereo() const override { return m_sixteenBitStereo; }
    const std::string& Error() const { return m_error; }

private:
    static void Callback(void* user, uint8_t* stream, int length);

    uint32_t m_device = 0;
    bool m_sixteenBitStereo = false;
    bool m_initialized = false;
    std::string m_error;
};

} // namespace platform
