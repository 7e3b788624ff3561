/*
 * Mixes PCM buffers into 16-bit stereo output. A buffer's owner fills it between Lock and Unlock
 * and starts it with Play; its bytes and play position are guarded by its own mutex, while gains
 * and frequency are atomics. The device holds only weak references to its buffers. Mix, run from
 * SDL's callback or from a manual advance, turns them into strong ones for the length of the mix,
 * has the buffers add themselves to 32-bit sums and clamps the result. It releases m_buffersMutex
 * before it takes a buffer's mutex.
 */
#include "platform/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Gains in 1.15 fixed point, play positions in frames in 32.32.
constexpr int kGainBits = 15;
// Half a unit of the gain's last place, added before the shift so that products round to the
// nearest value.
constexpr int32_t kGainRound = 1 << (kGainBits - 1);
constexpr int kFractionBits = 32;
constexpr uint64_t kOneFrame = uint64_t{1} << kFractionBits;

} // namespace

// Amplitude falls by a factor of ten every 20 dB: -2000 gives 0.1 and -602 about 0.5. Volumes
// above 0 count as 0, so the gain never exceeds 1, and -10000 or less is full silence.
double GainOfHundredthsDb(int32_t hundredthsDb)
{
    if (hundredthsDb <= -10000)
        return 0.0;
    return std::pow(10.0, std::min(hundredthsDb, 0) / 2000.0);
}

// The size is rounded down to whole frames: 10 bytes of 16-bit stereo become 8. The bytes start as
// silence, which is 0x80 for unsigned 8-bit samples and 0 for signed 16-bit ones.
SoundBuffer::SoundBuffer(const PcmFormat& format, uint32_t bytes)
    : m_format(format), m_data(bytes / format.BlockAlign() * format.BlockAlign(), format.bits == 8 ? 0x80 : 0),
      m_frequency(format.rate)
{
    StoreGains();
}

void SoundBuffer::SetVolume(int32_t hundredthsDb)
{
    // m_mutex is not taken here, so a volume change waits neither for a mix nor for a range held
    // by Lock.
    std::lock_guard lock(m_gainMutex);
    m_volume.store(hundredthsDb, std::memory_order_relaxed);
    StoreGains();
}

void SoundBuffer::SetPan(int32_t pan)
{
    std::lock_guard lock(m_gainMutex);
    m_pan.store(pan, std::memory_order_relaxed);
    StoreGains();
}

void SoundBuffer::StoreGains()
{
    // Pan only weakens the opposite side: volume 0 with pan -2000 stores 32768 for the left and
    // 3277, a tenth, for the right.
    const double gain = GainOfHundredthsDb(m_volume.load(std::memory_order_relaxed));
    const int32_t pan = std::clamp(m_pan.load(std::memory_order_relaxed), -10000, 10000);
    const auto left = static_cast<uint32_t>(
        std::lround(gain * (pan > 0 ? GainOfHundredthsDb(-pan) : 1.0) * (1 << kGainBits)));
    const auto right = static_cast<uint32_t>(
        std::lround(gain * (pan < 0 ? GainOfHundredthsDb(pan) : 1.0) * (1 << kGainBits)));
    // Both gains go out in one store, so the mixer cannot pair the left of one setting with the
    // right of another.
    m_gains.store(uint64_t{left} | (uint64_t{right} << 32), std::memory_order_relaxed);
}

uint8_t* SoundBuffer::Lock(uint32_t offset, uint32_t bytes)
{
    // Subtracting instead of adding offset and bytes keeps a huge length from wrapping round and
    // passing the test.
    if (offset > m_data.size() || bytes > m_data.size() - offset)
        return nullptr;
    // The mutex stays held after the return. Unlock is due only after a non-null result and from
    // the same thread, which must not call Play, Stop or the position methods in between, because
    // the mutex is not recursive.
    m_mutex.lock();
    return m_data.data() + offset;
}

void SoundBuffer::Unlock()
{
    m_mutex.unlock();
}

void SoundBuffer::Play(bool looping)
{
    // The position is left alone, so a stopped buffer goes on from where it was.
    std::lock_guard lock(m_mutex);
    m_looping.store(looping, std::memory_order_release);
    m_playing.store(true, std::memory_order_release);
}

void SoundBuffer::Stop()
{
    std::lock_guard lock(m_mutex);
    m_playing.store(false, std::memory_order_release);
}

void SoundBuffer::SetPosition(uint32_t byteOffset)
{
    std::lock_guard lock(m_mutex);
    // An offset inside a frame goes back to the frame's start: byte 10 of 16-bit stereo is frame
    // 2, and GetPosition then returns 8. Widening to 64 bits before the shift keeps the frame
    // number.
    m_position = uint64_t{std::min<uint32_t>(byteOffset, Size()) / m_format.BlockAlign()} << kFractionBits;
}

uint32_t SoundBuffer::GetPosition() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<uint32_t>(m_position >> kFractionBits) * m_format.BlockAlign();
}

void SoundBuffer::Set3DPosition(float x, float y, float z)
{
    std::lock_guard lock(m_mutex);
    m_placement[0] = x;
    m_placement[1] = y;
    m_placement[2] = z;
}

void SoundBuffer::Set3DVelocity(float x, float y, float z)
{
    std::lock_guard lock(m_mutex);
    m_placement[3] = x;
    m_placement[4] = y;
    m_placement[5] = z;
}

void SoundBuffer::Set3DDistances(float minDistance, float maxDistance)
{
    std::lock_guard lock(m_mutex);
    m_placement[6] = minDistance;
    m_placement[7] = maxDistance;
}

namespace {

// One sample of the frame as a 16-bit value.
int32_t SampleAt(const uint8_t* data, uint32_t frame, int channel, const PcmFormat& format)
{
    uint32_t index = frame * format.channels + channel;
    // Centres the unsigned sample on zero and widens it: 128 becomes 0, 255 becomes 32512 and 0
    // becomes -32768.
    if (format.bits == 8)
        return (static_cast<int32_t>(data[index]) - 128) << 8;
    return static_cast<int16_t>(data[2 * index] | (data[2 * index + 1] << 8));
}

// Gains reach at most 32768, so the product with a 16-bit sample fits in 32 bits. Sample 3 at gain
// 16384 is 1.5 and rounds to 2.
int32_t Scaled(int32_t sample, int32_t gain)
{
    return (sample * gain + kGainRound) >> kGainBits;
}

// Frames played at the output rate from a 16-bit run: no interpolation is needed. The
// plain loops let the compiler mix several samples at a time.
void MixRun16(const uint8_t* bytes, uint32_t count, int channels, int32_t left, int32_t right, int32_t* stereo)
{
    // Adds to the sums instead of storing, as other buffers may already be in them; a mono sample
    // goes to both sides.
    const auto* samples = reinterpret_cast<const int16_t*>(bytes);
    if (channels == 2) {
        for (uint32_t i = 0; i < count; ++i) {
            stereo[2 * i] += Scaled(samples[2 * i], left);
            stereo[2 * i + 1] += Scaled(samples[2 * i + 1], right);
        }
    } else {
        for (uint32_t i = 0; i < count; ++i) {
            stereo[2 * i] += Scaled(samples[i], left);
            stereo[2 * i + 1] += Scaled(samples[i], right);
        }
    }
}

} // namespace

void SoundBuffer::MixInto(int32_t* stereo, uint32_t frames, uint32_t outputRate)
{
    std::lock_guard lock(m_mutex);
    if (!m_playing.load(std::memory_order_relaxed) || outputRate == 0)
        return;
    const uint32_t total = Size() / m_format.BlockAlign();
    if (total == 0)
        return;
    // Gains and the position in fixed point: no floating point per sample.
    const uint64_t gains = m_gains.load(std::memory_order_relaxed);
    const auto left = static_cast<int32_t>(gains & 0xFFFFFFFFu);
    const auto right = static_cast<int32_t>(gains >> 32);
    // Source frames per output frame: 11025 Hz into 22050 Hz gives half of kOneFrame. It is read
    // once, so a new frequency takes effect at the next call.
    const uint64_t step = (uint64_t{m_frequency.load(std::memory_order_relaxed)} << kFractionBits) / outputRate;
    const uint64_t end = uint64_t{total} << kFractionBits;
    const bool looping = m_looping.load(std::memory_order_relaxed);
    const uint8_t* data = m_data.data();
    const bool stereoSource = m_format.channels == 2;
    uint32_t i = 0;
    while (i < frames) {
        const auto frame = static_cast<uint32_t>(m_position >> kFractionBits);
        // The quick path needs equal rates and a position exactly on a frame; after a change of
        // frequency a leftover fraction keeps the buffer on the interpolating path.
        if (step == kOneFrame && (m_position & (kOneFrame - 1)) == 0 && m_format.bits == 16) {
            // The run stops at the buffer's end, and a looping buffer goes round the outer loop
            // again for the rest of the output.
            const uint32_t count = std::min(frames - i, total - frame);
            MixRun16(data + size_t{frame} * m_format.BlockAlign(), count, m_format.channels, left, right,
                     stereo + 2 * size_t{i});
            i += count;
            m_position += uint64_t{count} << kFractionBits;
        } else {
            // Linear between this frame and the next, which wraps when looping.
            const auto fraction = static_cast<int32_t>((m_position >> (kFractionBits - kGainBits)) & ((1 << kGainBits) - 1));
            // The last frame of a buffer played once is blended with itself, so nothing past the
            // data is read.
            const uint32_t next = frame + 1 < total ? frame + 1 : (looping ? 0 : frame);
            for (int side = 0; side < 2; ++side) {
                const int channel = stereoSource ? side : 0;
                const int32_t a = SampleAt(data, frame, channel, m_format);
                const int32_t b = SampleAt(data, next, channel, m_format);
                // With a = 100, b = 200 and a fraction of 16384, halfway, the value is 150.
                const int32_t value = a + static_cast<int32_t>((int64_t{b - a} * fraction) >> kGainBits);
                stereo[2 * i + side] += Scaled(value, side == 0 ? left : right);
            }
            ++i;
            m_position += step;
        }
        if (m_position >= end) {
            if (looping) {
                // The remainder is kept rather than reset to 0, so the loop does not drift when a
                // step lands past the end.
                m_position %= end;
            } else {
                // Held at exactly the end, so GetPosition reports the full size once the sound is
                // over.
                m_position = end;
                m_playing.store(false, std::memory_order_release);
                return;
            }
        }
    }
}

AudioDevice::~AudioDevice() = default;

std::shared_ptr<SoundBuffer> AudioDevice::CreateBuffer(const PcmFormat& format, uint32_t bytes)
{
    // Refuses formats that would divide by zero later and sizes too small for one frame.
    if (format.BlockAlign() == 0 || format.rate == 0 || bytes < format.BlockAlign())
        return nullptr;
    auto buffer = std::make_shared<SoundBuffer>(format, bytes);
    std::lock_guard creating(m_creating);
    // The mixer only reads the list, so it is read here without its lock.
    std::vector<std::weak_ptr<SoundBuffer>> list;
    list.reserve(m_buffers.size() + 1);
    for (const std::weak_ptr<SoundBuffer>& b : m_buffers) {
        // Entries of buffers already freed leave the list here, at the next creation.
        if (!b.expired())
            list.push_back(b);
    }
    list.push_back(buffer);
    // Room is made before the new list is swapped in, so Mix never meets more buffers than m_live
    // can hold. m_buffersMutex is not held yet: Mix takes m_mixing first and that one second, and
    // the opposite order could deadlock.
    MakeMixRoom(list.size());
    std::lock_guard lock(m_buffersMutex);
    m_buffers.swap(list);
    return buffer;
}

void AudioDevice::MakeMixRoom(size_t count)
{
    {
        std::lock_guard mixing(m_mixing);
        if (m_live.capacity() >= count)
            return;
    }
    std::vector<std::shared_ptr<SoundBuffer>> room;
    // Twice the need, so that a run of creations does not allocate each time. The vector is
    // declared before the lock below, so the old storage is freed after the lock is released.
    room.reserve(2 * count);
    std::lock_guard mixing(m_mixing);
    // Between mixes the list is empty: the two trade their storage.
    if (m_live.capacity() < count)
        m_live.swap(room);
}

void AudioDevice::Mix(int16_t* stereo, uint32_t frames)
{
    std::lock_guard mixing(m_mixing);
    {
        std::lock_guard lock(m_buffersMutex);
        for (const std::weak_ptr<SoundBuffer>& b : m_buffers) {
            // The strong reference keeps the buffer alive through the mix even if its owner lets
            // go.
            if (auto buffer = b.lock())
                m_live.push_back(std::move(buffer));
        }
    }
    for (uint32_t done = 0; done < frames;) {
        // Longer requests are cut to the accumulator's size: 2500 frames are mixed as 1024, 1024
        // and 452.
        const uint32_t count = std::min(frames - done, kMixFrames);
        std::fill_n(m_accumulator, 2 * size_t{count}, 0);
        for (const auto& buffer : m_live)
            buffer->MixInto(m_accumulator, count, m_outputRate);
        int16_t* out = stereo + 2 * size_t{done};
        // Clamping waits until all buffers are summed, so loud sounds that cancel each other are
        // not cut off first.
        for (size_t i = 0; i < 2 * size_t{count}; ++i)
            out[i] = static_cast<int16_t>(std::clamp(m_accumulator[i], -32768, 32767));
        done += count;
    }
    // A buffer whose owner let go during the mix is freed here, the one time the
    // callback frees memory.
    m_live.clear();
}

void ManualAudioDevice::Advance(double seconds)
{
    // The small addition keeps a product that rounding left just under a whole number from losing
    // a frame.
    AdvanceFrames(static_cast<uint32_t>(seconds * OutputRate() + 1e-9));
}

void ManualAudioDevice::AdvanceFrames(uint32_t frames)
{
    size_t at = m_output.size();
    m_output.resize(at + size_t(frames) * 2);
    Mix(m_output.data() + at, frames);
}

SdlAudioDevice::SdlAudioDevice(uint32_t outputRate) : AudioDevice(outputRate)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_error = SDL_GetError();
        return;
    }
    m_initialized = true;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(outputRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // With no changes allowed, SDL converts to the hardware's format itself and the callback gets
    // the format asked for.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        m_error = SDL_GetError();
        return;
    }
    m_sixteenBitStereo = have.format == AUDIO_S16SYS && have.channels == 2 && have.freq == want.freq;
    // SDL opens devices paused; the callback starts only now, with the members set.
    SDL_PauseAudioDevice(m_device, 0);
}

SdlAudioDevice::~SdlAudioDevice()
{
    // Closing ends the callbacks before the base class's buffers and mutexes go away.
    if (m_device)
        SDL_CloseAudioDevice(m_device);
    if (m_initialized)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* user, uint8_t* stream, int length)
{
    auto* device = static_cast<SdlAudioDevice*>(user);
    // A frame is two 16-bit samples, four bytes: 4096 bytes are 1024 frames.
    device->Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(length) / 4);
}

} // namespace platform
