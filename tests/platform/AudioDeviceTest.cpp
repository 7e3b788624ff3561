/*
 * Steps a manual device by hand and compares the frames it mixes with worked-out values, so no
 * real sound or timing is involved. PlayMono creates a buffer, fills it under a lock and starts
 * it; AdvanceFrames then mixes the asked number of frames, and Output holds them as interleaved
 * left and right samples. The tests build their own devices, so positions and output start from
 * nothing.
 */
#include "platform/AudioDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A mono 16-bit buffer of the samples at the rate, playing in a 22050 Hz device.
std::shared_ptr<platform::SoundBuffer> PlayMono(platform::ManualAudioDevice& device, uint32_t rate,
                                                const std::vector<int16_t>& samples, bool looping)
{
    auto buffer = device.CreateBuffer(platform::PcmFormat{1, rate, 16}, static_cast<uint32_t>(samples.size() * 2));
    std::memcpy(buffer->Lock(0, buffer->Size()), samples.data(), buffer->Size());
    buffer->Unlock();
    buffer->Play(looping);
    return buffer;
}

TEST(AudioDeviceTest, SameRateFramesAreCopiedAndOthersInterpolated)
{
    std::vector<int16_t> ramp;
    for (int i = 0; i < 8; ++i)
        ramp.push_back(static_cast<int16_t>(1000 * i));
    // The source step is the buffer's rate over 22050. At 11025 it is a half, so 500 falls midway
    // between 0 and 1000; at 44100 it is two, so the eight samples last only four frames.
    struct Case {
        uint32_t rate;
        std::vector<int16_t> left;  // the first output frames' left samples
    } const cases[] = {
        {22050, {0, 1000, 2000, 3000, 4000}},
        {11025, {0, 500, 1000, 1500, 2000}},
        {44100, {0, 2000, 4000, 6000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        platform::ManualAudioDevice device(22050);
        auto buffer = PlayMono(device, c.rate, ramp, false);
        device.AdvanceFrames(static_cast<uint32_t>(c.left.size()));
        for (size_t i = 0; i < c.left.size(); ++i) {
            EXPECT_EQ(device.Output()[2 * i], c.left[i]) << i;
            EXPECT_EQ(device.Output()[2 * i + 1], c.left[i]) << i;
        }
    }
}

TEST(AudioDeviceTest, VolumePanAndTheEndOfABufferPlayedOnce)
{
    platform::ManualAudioDevice device(22050);
    auto buffer = PlayMono(device, 22050, std::vector<int16_t>(100, 20000), false);
    // Volume is in hundredths of a decibel: 10^(-6.02/20) is about 0.5, so 20000 becomes about
    // 10000.
    buffer->SetVolume(-602);  // half
    buffer->SetPan(-10000);   // left only
    device.AdvanceFrames(120);
    EXPECT_NEAR(device.Output()[0], 10000, 3);
    EXPECT_EQ(device.Output()[1], 0);
    EXPECT_NEAR(device.Output()[2 * 99], 10000, 3);
    EXPECT_EQ(device.Output()[2 * 100], 0) << "silence after the end";
    EXPECT_FALSE(buffer->IsPlaying());
    // The position counts bytes: 100 samples of two bytes, and it stays at the end.
    EXPECT_EQ(buffer->GetPosition(), 200u);
}

TEST(AudioDeviceTest, ALoopingBufferWrapsAndSumsAreHeldToSixteenBits)
{
    platform::ManualAudioDevice device(22050);
    auto a = PlayMono(device, 22050, {30000, -30000, 100}, true);
    auto b = PlayMono(device, 22050, {30000, -30000, 100}, true);
    device.AdvanceFrames(4);
    // 60000 is held to 32767 and -60000 to -32768, 100 + 100 gives 200, and the fourth frame is
    // the first sample again.
    const std::vector<int16_t> expected = {32767, 32767, -32768, -32768, 200, 200, 32767, 32767};
    EXPECT_EQ(device.Output(), expected);
    EXPECT_EQ(a->GetPosition(), 2u);
}

} // namespace
