#include "platform/MoviePlayer.h"

#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "platform/MovieDecoder.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
// How often input is looked at while the player waits.
constexpr double kPollSeconds = 0.01;
// The sound ring and how far ahead of the play cursor it is kept filled.
constexpr double kRingSeconds = 1.0;
constexpr double kSoundLeadSeconds = 0.4;
// After a stop, input is swallowed this long, twice.
constexpr double kSwallowSeconds = 0.01;

int32_t HundredthsDbOfVolume(int volume)
{
    if (volume <= 0)
        return -10000;
    const double gain = std::min(volume, 256) / 256.0;
    return std::max(-10000, static_cast<int32_t>(std::lround(2000.0 * std::log10(gain))));
}

// The movie's sound on a looping buffer of the stage's device, written ahead of its
// play cursor as the decoder gives it, silence after its end.
class SoundRing {
public:
    SoundRing(AudioDevice& device, int volume)
    {
        PcmFormat format{2, device.OutputRate(), 16};
        m_frames = static_cast<uint32_t>(device.OutputRate() * kRingSeconds);
        m_lead = static_cast<uint32_t>(device.OutputRate() * kSoundLeadSeconds);
        m_buffer = device.CreateBuffer(format, m_frames * format.BlockAlign());
        m_buffer->SetVolume(HundredthsDbOfVolume(volume));
    }
    ~SoundRing() { m_buffer->Stop(); }

    void Start() { m_buffer->Play(true); }

    // Moves the count of played frames on by the cursor's travel, then writes what the
    // decoder has (or silence once it has nothing more) up to the lead.
    void Fill(MovieDecoder& decoder, bool soundEnded)
    {
        const uint32_t cursor = m_buffer->GetPosition() / 4;
        m_played += (cursor + m_frames - m_lastCursor) % m_frames;
        m_lastCursor = cursor;
        // Never closer to the cursor than the ring allows; a stalled device stops the
        // writing, not the movie.
        if (m_written < m_played)
            m_written = m_played;
        while (m_written - m_played < m_lead) {
            const uint32_t at = static_cast<uint32_t>(m_written % m_frames);
            const uint32_t room = std::min<uint64_t>(m_lead - (m_written - m_played), m_frames - at);
            auto* out = reinterpret_cast<int16_t*>(m_buffer->Lock(at * 4, room * 4));
            if (!out)
                return;
            size_t got = decoder.TakeSound(out, room);
            if (got < room && soundEnded) {
                std::fill(out + got * 2, out + room * 2, int16_t(0));
                got = room;
            }
            m_buffer->Unlock();
            m_written += got;
            if (got < room)
                return;
        }
    }

private:
    std::shared_ptr<SoundBuffer> m_buffer;
    uint32_t m_frames = 0;
    uint32_t m_lead = 0;
    uint32_t m_lastCursor = 0;
    uint64_t m_played = 0;
    uint64_t m_written = 0;
};

class DecodingMoviePlayer final : public MoviePlayer {
public:
    bool Start() override { return true; }
    int Play(std::string_view pathCp1252, MoviePlacement placement, int volume, MovieStage& stage) override;
};

// Swallows input until the clock has moved that long on.
void SwallowInput(MovieStage& stage, Clock& clock, double seconds)
{
    const double until = clock.Now() + seconds;
    do {
        stage.TakeStopInput();
        clock.SleepUntil(std::min(until, clock.Now() + kPollSeconds / 2));
    } while (clock.Now() < until);
}

int DecodingMoviePlayer::Play(std::string_view pathCp1252, MoviePlacement placement, int volume, MovieStage& stage)
{
    int code = 0;
    auto decoder = MovieDecoder::Open(NativePath(pathCp1252), code);
    if (!decoder)
        return code;
    const PixelRect box = MovieBox(placement, decoder->Info().width, decoder->Info().height);
    decoder->SetPictureSize(box.Width(), box.Height());
    AudioDevice* device = decoder->HasSound() ? stage.Audio() : nullptr;
    if (device)
        decoder->SetSoundRate(device->OutputRate());
    std::unique_ptr<SoundRing> ring;
    if (device)
        ring = std::make_unique<SoundRing>(*device, volume);

    // Preroll: the first picture and the sound's lead are decoded before the start.
    while (decoder->PicturesWaiting() == 0 && decoder->ReadMore()) {
    }
    if (decoder->Failure())
        return decoder->Failure();
    Clock& clock = CurrentClock();
    stage.TakeStopInput();
    if (ring) {
        ring->Fill(*decoder, decoder->AtEnd());
        ring->Start();
    }
    const double start = clock.Now();
    const double frame = decoder->FrameDuration();
    double lastPictureEnd = start;
    // Times are compared on the clock itself, so that a wait until a time ends at it.
    for (;;) {
        if (stage.TakeStopInput())
            break;
        const double now = clock.Now();
        // Read on until the next picture is there and the sound is decoded past the lead.
        while (!decoder->AtEnd() && (decoder->PicturesWaiting() == 0 ||
                                     (device && start + decoder->SoundDecodedUntil() < now + kSoundLeadSeconds))) {
            if (!decoder->ReadMore())
                break;
        }
        if (decoder->Failure())
            return decoder->Failure();
        if (ring)
            ring->Fill(*decoder, decoder->AtEnd());
        if (decoder->PicturesWaiting() > 0) {
            const double due = start + decoder->PictureTime(0);
            const double next = decoder->PicturesWaiting() > 1 ? start + decoder->PictureTime(1) : due + frame;
            if (now >= next && !decoder->AtEnd()) {
                // Behind: this picture's time has passed, the next one is due.
                decoder->DropPicture();
                continue;
            }
            if (now >= due) {
                int32_t stride = 0;
                if (const uint16_t* pixels = decoder->TakePicture(stride))
                    stage.ShowPicture(pixels, stride, box);
                lastPictureEnd = next;
                continue;
            }
            clock.SleepUntil(std::min(due, now + kPollSeconds));
            continue;
        }
        // Everything shown: the movie ends when its last picture's time and its sound
        // are over.
        const double end = std::max(lastPictureEnd, device ? start + decoder->SoundDecodedUntil() : start);
        if (now >= end)
            break;
        clock.SleepUntil(std::min(end, now + kPollSeconds));
    }
    SwallowInput(stage, clock, kSwallowSeconds);
    ring.reset();
    SwallowInput(stage, clock, kSwallowSeconds);
    return 0;
}

} // namespace

PixelRect MovieBox(MoviePlacement placement, int32_t movieWidth, int32_t movieHeight)
{
    if (placement == MoviePlacement::MiddleBox || movieWidth <= 0 || movieHeight <= 0)
        return {160, 120, 480, 360};
    int32_t w = movieWidth, h = movieHeight;
    if (w > kScreenWidth || h > kScreenHeight) {
        const double scale = std::min(static_cast<double>(kScreenWidth) / w, static_cast<double>(kScreenHeight) / h);
        w = std::max(1, static_cast<int32_t>(w * scale));
        h = std::max(1, static_cast<int32_t>(h * scale));
    }
    const int32_t left = (kScreenWidth - w) / 2, top = (kScreenHeight - h) / 2;
    return {left, top, left + w, top + h};
}

std::unique_ptr<MoviePlayer> MakeMoviePlayer()
{
    return std::make_unique<DecodingMoviePlayer>();
}

} // namespace platform
