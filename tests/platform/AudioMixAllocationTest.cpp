#include "platform/AudioDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// Every allocation of the test program is counted while a test asks for it on its
// thread, so a test can see that the audio callback's work allocates nothing.
namespace {
thread_local bool t_counting = false;
thread_local int t_allocations = 0;
} // namespace

void* operator new(std::size_t size)
{
    if (t_counting)
        ++t_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

std::shared_ptr<platform::SoundBuffer> PlayLoopingRamp(platform::ManualAudioDevice& device, int length, int32_t pan)
{
    auto buffer = device.CreateBuffer(platform::PcmFormat{1, device.OutputRate(), 16}, static_cast<uint32_t>(length * 2));
    auto* samples = reinterpret_cast<int16_t*>(buffer->Lock(0, buffer->Size()));
    for (int i = 0; i < length; ++i)
        samples[i] = static_cast<int16_t>(10 * i);
    buffer->Unlock();
    buffer->SetPan(pan);
    buffer->Play(true);
    return buffer;
}

// The mix made a list of the playing buffers on every call of the audio callback.
TEST(AudioMixAllocationTest, MixingAllocatesNothing)
{
    platform::ManualAudioDevice device(22050);
    auto a = PlayLoopingRamp(device, 300, 0);
    auto b = PlayLoopingRamp(device, 500, -2000);
    device.AdvanceFrames(4096);
    device.ClearOutput();
    t_allocations = 0;
    t_counting = true;
    device.AdvanceFrames(4096);
    t_counting = false;
    EXPECT_EQ(t_allocations, 0);
    ASSERT_EQ(device.Output().size(), 2u * 4096);
}

TEST(AudioMixAllocationTest, AMixLongerThanItsPieceRunsOnWhereThePieceEnded)
{
    platform::ManualAudioDevice device(22050);
    auto buffer = PlayLoopingRamp(device, 700, 0);
    device.AdvanceFrames(2500);
    const std::vector<int16_t>& out = device.Output();
    ASSERT_EQ(out.size(), 2u * 2500);
    for (size_t i = 0; i < 2500; ++i) {
        ASSERT_EQ(out[2 * i], static_cast<int16_t>(10 * (i % 700))) << i;
        ASSERT_EQ(out[2 * i + 1], static_cast<int16_t>(10 * (i % 700))) << i;
    }
}

// The gains are worked out when the volume or pan changes, and the next mix uses them.
TEST(AudioMixAllocationTest, VolumeAndPanSetBetweenMixesApplyToTheNext)
{
    platform::ManualAudioDevice device(22050);
    auto buffer = PlayLoopingRamp(device, 700, 0);
    device.AdvanceFrames(1);
    buffer->SetVolume(-600);   // about half
    buffer->SetPan(10000);     // right only
    device.ClearOutput();
    device.AdvanceFrames(2);
    const std::vector<int16_t>& out = device.Output();
    const double half = platform::GainOfHundredthsDb(-600);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 0);
    EXPECT_NEAR(out[1], 10 * half, 1);
    EXPECT_NEAR(out[3], 20 * half, 1);
}

} // namespace
