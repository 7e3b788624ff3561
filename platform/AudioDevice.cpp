#include "platform/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

double GainOfHundredthsDb(int32_t hundredthsDb)
{
    if (hundredthsDb <= -10000)
        return 0.0;
    return std::pow(10.0, std::min(hundredthsDb, 0) / 2000.0);
}

SoundBuffer::SoundBuffer(const PcmFormat& format, uint32_t bytes)
    : m_format(format), m_data(bytes / format.BlockAlign() * format.BlockAlign(), format.bits == 8 ? 0x80 : 0),
      m_frequency(format.rate)
{
}

uint8_t* SoundBuffer::Lock(uint32_t offset, uint32_t bytes)
{
    if (offset > m_data.size() || bytes > m_data.size() - offset)
        return nullptr;
    m_mutex.lock();
    return m_data.data() + offset;
}

void SoundBuffer::Unlock()
{
    m_mutex.unlock();
}

void SoundBuffer::Play(bool looping)
{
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
    m_position = std::min<uint32_t>(byteOffset, Size()) / m_format.BlockAlign();
}

uint32_t SoundBuffer::GetPosition() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<uint32_t>(m_position) * m_format.BlockAlign();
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
    if (format.bits == 8)
        return (static_cast<int32_t>(data[index]) - 128) << 8;
    return static_cast<int16_t>(data[2 * index] | (data[2 * index + 1] << 8));
}

} // namespace

void SoundBuffer::MixInto(int32_t* stereo, uint32_t frames, uint32_t outputRate)
{
    std::lock_guard lock(m_mutex);
    if (!m_playing.load(std::memory_order_relaxed))
        return;
    const uint32_t total = Size() / m_format.BlockAlign();
    if (total == 0)
        return;
    double gain = GainOfHundredthsDb(m_volume.load(std::memory_order_relaxed));
    int32_t pan = std::clamp(m_pan.load(std::memory_order_relaxed), -10000, 10000);
    double left = gain * (pan > 0 ? GainOfHundredthsDb(-pan) : 1.0);
    double right = gain * (pan < 0 ? GainOfHundredthsDb(pan) : 1.0);
    double step = static_cast<double>(m_frequency.load(std::memory_order_relaxed)) / outputRate;
    bool looping = m_looping.load(std::memory_order_relaxed);
    const uint8_t* data = m_data.data();
    for (uint32_t i = 0; i < frames; ++i) {
        uint32_t frame = static_cast<uint32_t>(m_position);
        double fraction = m_position - frame;
        // Linear between this frame and the next, which wraps when looping.
        uint32_t next = frame + 1 < total ? frame + 1 : (looping ? 0 : frame);
        for (int side = 0; side < 2; ++side) {
            int channel = m_format.channels == 2 ? side : 0;
            double a = SampleAt(data, frame, channel, m_format);
            double b = SampleAt(data, next, channel, m_format);
            double value = (a + (b - a) * fraction) * (side == 0 ? left : right);
            stereo[2 * i + side] += static_cast<int32_t>(std::lround(value));
        }
        m_position += step;
        if (m_position >= total) {
            if (looping) {
                m_position = std::fmod(m_position, total);
            } else {
                m_position = total;
                m_playing.store(false, std::memory_order_release);
                return;
            }
        }
    }
}

AudioDevice::~AudioDevice() = default;

std::shared_ptr<SoundBuffer> AudioDevice::CreateBuffer(const PcmFormat& format, uint32_t bytes)
{
    if (format.BlockAlign() == 0 || format.rate == 0 || bytes < format.BlockAlign())
        return nullptr;
    auto buffer = std::make_shared<SoundBuffer>(format, bytes);
    std::lock_guard lock(m_buffersMutex);
    std::erase_if(m_buffers, [](const std::weak_ptr<SoundBuffer>& b) { return b.expired(); });
    m_buffers.push_back(buffer);
    return buffer;
}

void AudioDevice::Mix(int16_t* stereo, uint32_t frames)
{
    std::vector<std::shared_ptr<SoundBuffer>> live;
    {
        std::lock_guard lock(m_buffersMutex);
        for (const std::weak_ptr<SoundBuffer>& b : m_buffers) {
            if (auto buffer = b.lock())
                live.push_back(std::move(buffer));
        }
    }
    m_accumulator.assign(size_t(frames) * 2, 0);
    for (const auto& buffer : live)
        buffer->MixInto(m_accumulator.data(), frames, m_outputRate);
    for (size_t i = 0; i < m_accumulator.size(); ++i)
        stereo[i] = static_cast<int16_t>(std::clamp(m_accumulator[i], -32768, 32767));
}

void ManualAudioDevice::Advance(double seconds)
{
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
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        m_error = SDL_GetError();
        return;
    }
    m_sixteenBitStereo = have.format == AUDIO_S16SYS && have.channels == 2 && have.freq == want.freq;
    SDL_PauseAudioDevice(m_device, 0);
}

SdlAudioDevice::~SdlAudioDevice()
{
    if (m_device)
        SDL_CloseAudioDevice(m_device);
    if (m_initialized)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* user, uint8_t* stream, int length)
{
    auto* device = static_cast<SdlAudioDevice*>(user);
    device->Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(length) / 4);
}

} // namespace platform
