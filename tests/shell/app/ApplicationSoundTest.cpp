/*
 * Starts an application with and without sound and checks when a sound pool exists, which error an
 * unsuitable device gives, and that the pool leaves the shared media services together with the
 * application. The tests that ask for sound install a manual audio device before Startup, and the
 * fixture takes it out afterwards.
 */
#include "engine/media/MediaServices.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "shell/app/Application.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

StartupRequest SoundRequest()
{
    StartupRequest request;
    request.instanceMode = 2;
    request.sound = 1;
    return request;
}

class SoundStartupTest : public ::testing::Test {
protected:
    void SetUp() override { SFxSndChannel::SetManualTimer(true); }
    void TearDown() override
    {
        // The device is installed through a static call and not owned by the test, so without this
        // it would stay in place for the next one.
        SFxSndChannel::InstallDevice(nullptr);
        SFxSndChannel::SetManualTimer(false);
    }
    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
};

TEST_F(SoundStartupTest, SoundAskedForMakesThePoolThatHearsMarks)
{
    SFxSndChannel::InstallDevice(std::make_unique<platform::ManualAudioDevice>());
    {
        Application app;
        ASSERT_EQ(app.Startup(SoundRequest()), kNoError);
        ASSERT_NE(app.GetSoundPool(), nullptr);
        EXPECT_EQ(GetMediaServices().soundPool, app.GetSoundPool());
        EXPECT_EQ(app.GetSoundPool()->Count(), 0);
    }
    EXPECT_EQ(GetMediaServices().soundPool, nullptr);
}

TEST_F(SoundStartupTest, WithoutSixteenBitStereoStartupFailsWithTheSoundCode)
{
    // Unlike the default device of the test above, this one is refused: Startup returns the sound
    // error and leaves no pool, instead of going on silently.
    SFxSndChannel::InstallDevice(std::make_unique<platform::ManualAudioDevice>(22050, false));
    Application app;
    EXPECT_EQ(app.Startup(SoundRequest()), kErrSoundSystem);
    EXPECT_EQ(app.GetSoundPool(), nullptr);
}

TEST_F(SoundStartupTest, WithoutSoundAskedForThereIsNoPool)
{
    Application app;
    StartupRequest request = SoundRequest();
    request.sound = 0;
    ASSERT_EQ(app.Startup(request), kNoError);
    EXPECT_EQ(app.GetSoundPool(), nullptr);
}

} // namespace
