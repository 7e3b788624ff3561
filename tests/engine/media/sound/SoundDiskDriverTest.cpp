// The whole chain on SDL's "disk" audio driver, which writes the mixed output to a
// file: a compressed sound file, its source, the pool, a channel, the refill timer
// thread, the mixer and SDL. The known tone is found in the file at its volume and pan.
#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Scheduler.h"
#include "engine/media/sound/QIRAEncoder.h"
#include "engine/media/sound/QIRASoundFkt.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

class SoundDiskDriverTest : public TempFolderTest {
protected:
    SoundDiskDriverTest() : TempFolderTest("zm-disk-audio-") {}
};

double Rms(const std::vector<int16_t>& stereo, size_t from, size_t frames, int side)
{
    double sum = 0;
    for (size_t i = from; i < from + frames; ++i)
        sum += double(stereo[2 * i + side]) * stereo[2 * i + side];
    return std::sqrt(sum / frames);
}

TEST_F(SoundDiskDriverTest, AKnownToneReachesTheMixedOutputAtItsVolumeAndPan)
{
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    std::string savedDriver = driver ? driver : "";
    std::string output = PathOf("mixed.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);

    // One second of a 441 Hz tone, amplitude 10000, as a compressed sound file.
    QIRASource source;
    for (int i = 0; i < 22050; ++i)
        source.samples.push_back(static_cast<int16_t>(std::lround(10000 * std::sin(2 * M_PI * 441 * i / 22050.0))));
    std::vector<uint8_t> file = EncodeQIRAFile(source);
    WriteBytes("tone.afc", std::string(file.begin(), file.end()));

    Scheduler scheduler(64);
    scheduler.Resume();
    EventManager events(64);
    GetAppServices().scheduler = &scheduler;
    GetAppServices().events = &events;
    {
        SoundChannelPool pool;
        SoundChannelPoolSetup setup;
        setup.channelCount = 2;
        setup.defaultBufferBytes = 90112;
        ASSERT_EQ(pool.Init(setup), 0);
        auto* tone = new QIRASoundFkt(1, 0, "tone.afc", 181248);
        tone->SetFilePath(PathOf("tone.afc").c_str());
        tone->SetVolume(50);
        tone->SetPan(-50);
        ASSERT_TRUE(pool.Play(tone, true));
        for (int i = 0; i < 100 && pool.IsPlaying(1); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            scheduler.Step();
        }
        EXPECT_FALSE(pool.IsPlaying(1));
    }
    SFxSndChannel::ShutDown();
    GetAppServices().scheduler = nullptr;
    GetAppServices().events = nullptr;
    setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
    unsetenv("SDL_DISKAUDIOFILE");

    std::string bytes = ReadBytes("mixed.raw");
    std::vector<int16_t> stereo(bytes.size() / 2);
    for (size_t i = 0; i < stereo.size(); ++i)
        stereo[i] = static_cast<int16_t>(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
    size_t frames = stereo.size() / 2;
    ASSERT_GT(frames, 22050u);
    // Where the tone starts: the first loud frame.
    size_t start = 0;
    while (start < frames && std::abs(stereo[2 * start]) < 500)
        ++start;
    ASSERT_LT(start + 22050, frames + 1);
    // Volume 50 is -6.02 dB on both sides; pan -50 takes another 6.02 dB off the right.
    double left = Rms(stereo, start + 1000, 20000, 0);
    double right = Rms(stereo, start + 1000, 20000, 1);
    double full = 10000 / std::sqrt(2.0);
    EXPECT_NEAR(left / full, 0.5, 0.03);
    EXPECT_NEAR(right / full, 0.25, 0.02);
    // And it stopped after its second.
    EXPECT_LT(Rms(stereo, start + 22100, std::min<size_t>(2000, frames - start - 22100), 0), 50);
}

} // namespace
