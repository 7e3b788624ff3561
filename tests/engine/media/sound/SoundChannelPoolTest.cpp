#include "engine/media/sound/SoundWorld.h"

#include "engine/media/sound/SoundChannelPool.h"

#include <gtest/gtest.h>

namespace {

class SoundChannelPoolTest : public SoundWorld {
protected:
    void SetUp() override
    {
        SoundChannelPoolSetup setup;
        setup.channelCount = 8;
        setup.defaultBufferBytes = 90112;
        ASSERT_EQ(pool.Init(setup), 0);
        events.Register(&pool);
        GetMediaServices().soundPool = &pool;
    }
    void TearDown() override { events.Unregister(&pool); }

    // A new long sound of the priority, played by the pool and owned by it.
    MemorySound* PlayNew(int16_t id, int16_t priority)
    {
        auto* sound = new MemorySound(id, 22050 * 20, priority);
        EXPECT_TRUE(pool.Play(sound, true));
        return sound;
    }
    int32_t ChannelOfSound(const SoundFkt* sound) const
    {
        for (int32_t i = 0; i < pool.Count(); ++i) {
            if (pool.Channel(i)->Sound() == sound)
                return i;
        }
        return -1;
    }

    SoundChannelPool pool;
};

TEST_F(SoundChannelPoolTest, EightSoundsAt128RefuseANewcomer)
{
    for (int16_t id = 1; id <= 8; ++id)
        PlayNew(id, 128);
    EXPECT_FALSE(pool.Play(new MemorySound(9, 1000, 200), true));
    EXPECT_EQ(pool.FindChannel(9), -1);
}

TEST_F(SoundChannelPoolTest, TheLowestPlayingPriorityBelowTheNewOneGivesWay)
{
    for (int16_t id = 1; id <= 6; ++id)
        PlayNew(id, 128);
    PlayNew(10, 10);
    PlayNew(20, 20);
    int32_t channelOf10 = pool.FindChannel(10);
    MemorySound* fifteen = PlayNew(15, 15);
    EXPECT_EQ(ChannelOfSound(fifteen), channelOf10);
    EXPECT_EQ(pool.FindChannel(10), -1);
    // Now 15 and 20 are the lowest: a newcomer of 10 gets none.
    EXPECT_FALSE(pool.Play(new MemorySound(11, 1000, 10), true));
}

TEST_F(SoundChannelPoolTest, AStoppedSoundIsDisplacedFirst)
{
    for (int16_t id = 1; id <= 7; ++id)
        PlayNew(id, static_cast<int16_t>(id));
    MemorySound* high = PlayNew(8, 200);
    pool.Stop(8);
    MemorySound* newcomer = PlayNew(9, 1);
    EXPECT_EQ(ChannelOfSound(newcomer), 7);
    EXPECT_NE(ChannelOfSound(high), 7);
}

// Among stopped sounds of the same priority the first channel gives way.
TEST_F(SoundChannelPoolTest, StoppedSoundsOfEqualPriorityGiveWayInChannelOrder)
{
    for (int16_t id = 1; id <= 8; ++id)
        PlayNew(id, static_cast<int16_t>(id == 3 || id == 6 ? 4 : 50));
    pool.Stop(6);
    pool.Stop(3);
    MemorySound* first = PlayNew(9, 1);
    EXPECT_EQ(ChannelOfSound(first), 2);
    MemorySound* second = PlayNew(10, 1);
    EXPECT_EQ(ChannelOfSound(second), 5);
}

// A sound that the pool owns, played again, stays the channel's sound: it was once
// released (and so deleted) by its own channel before being attached again.
TEST_F(SoundChannelPoolTest, PlayingTheSameOwnedSoundAgainKeepsIt)
{
    class CountedSound : public MemorySound {
    public:
        CountedSound(int* deleted) : MemorySound(4, 22050 * 5), m_deleted(deleted) {}
        ~CountedSound() override { ++*m_deleted; }

    private:
        int* m_deleted;
    };
    int deleted = 0;
    auto* sound = new CountedSound(&deleted);
    ASSERT_TRUE(pool.Play(sound, true));
    const int32_t channel = ChannelOfSound(sound);
    ASSERT_GE(channel, 0);
    ASSERT_TRUE(pool.Play(sound, true));
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(pool.Channel(channel)->Sound(), sound);
    EXPECT_TRUE(pool.Channel(channel)->IsPlaying());
    pool.StopAll();
    pool.Channel(channel)->Release();
    EXPECT_EQ(deleted, 1);
}

TEST_F(SoundChannelPoolTest, TheSameIdReusesItsChannel)
{
    PlayNew(5, 0);
    pool.Stop(5);
    int32_t before = pool.FindChannel(5);
    MemorySound* again = PlayNew(5, 0);
    EXPECT_EQ(ChannelOfSound(again), before);
    EXPECT_NE(before, 0 + 1);  // the first free channel would have been 1
}

TEST_F(SoundChannelPoolTest, AReservedChannelIsNeverChosenButFoundById)
{
    SFxSndChannel* reserved = nullptr;
    ASSERT_TRUE(pool.ReserveChannel(&reserved, 0));
    EXPECT_EQ(reserved, pool.Channel(0));
    EXPECT_TRUE(pool.IsReserved(0));
    MemorySound voice(77, 22050 * 5, 128);
    reserved->SetSound(&voice, false);
    reserved->PlaySound();
    for (int16_t id = 1; id <= 7; ++id)
        PlayNew(id, 0);
    // Every unreserved channel plays: a newcomer displaces one of them, never the
    // reserved one.
    MemorySound* newcomer = PlayNew(50, 100);
    EXPECT_NE(ChannelOfSound(newcomer), 0);
    EXPECT_EQ(pool.FindChannel(77), 0);
    EXPECT_TRUE(pool.IsPlaying(77));
    pool.Pause(77);
    EXPECT_TRUE(reserved->IsPaused());
    pool.Stop(77);
    EXPECT_FALSE(pool.IsPlaying(77));
    pool.ReleaseById(77);
    EXPECT_EQ(reserved->Sound(), nullptr);
    pool.UnreserveChannel(reserved);
    EXPECT_FALSE(pool.IsReserved(0));
}

TEST_F(SoundChannelPoolTest, PauseAllAndResumeAllBySuspendPriority)
{
    MemorySound* low = PlayNew(1, 0);
    MemorySound* at = PlayNew(2, 128);
    MemorySound* high = PlayNew(3, 200);
    pool.PauseAll(128);
    EXPECT_TRUE(pool.Channel(ChannelOfSound(low))->IsPaused());
    EXPECT_TRUE(pool.Channel(ChannelOfSound(at))->IsPaused());
    EXPECT_FALSE(pool.Channel(ChannelOfSound(high))->IsPaused());
    EXPECT_TRUE(pool.IsPlaying(3));
    pool.ResumeAll(128);
    EXPECT_TRUE(pool.IsPlaying(1));
    EXPECT_TRUE(pool.IsPlaying(2));
}

// Ids are unique only within one play list: releasing by id once released another
// list's sound and left a deleted one attached. Release goes by the object.
TEST_F(SoundChannelPoolTest, ReleaseGoesByTheSoundItself)
{
    // List A plays its sound 1 through the pool; list B then plays its own sound 1 on
    // a channel it reserved, which comes first in the table.
    SFxSndChannel* own = nullptr;
    ASSERT_TRUE(pool.ReserveChannel(&own, 0));
    MemorySound fromListA(1, 22050 * 5);
    ASSERT_TRUE(pool.Play(&fromListA, false));
    MemorySound fromListB(1, 22050 * 5);
    own->SetSound(&fromListB, false);
    own->PlaySound();
    EXPECT_TRUE(pool.HoldsSound(&fromListA));
    EXPECT_TRUE(pool.Release(&fromListA));
    EXPECT_FALSE(pool.HoldsSound(&fromListA));
    EXPECT_EQ(own->Sound(), &fromListB);
    EXPECT_TRUE(own->IsPlaying());
    EXPECT_FALSE(pool.Release(&fromListA));
    pool.ReleaseAll();
}

TEST_F(SoundChannelPoolTest, MarkEventsAreAppliedOrConsumed)
{
    MemorySound* sound = PlayNew(4, 0);
    EventMessage volume(kMsgSoundVolumeMark, 4, 60);
    EXPECT_TRUE(pool.HandleEvent(volume));
    EXPECT_EQ(sound->BaseVolume(), 60);
    EXPECT_TRUE(pool.HandleEvent(EventMessage(kMsgSoundPanMark, 4, -30)));
    EXPECT_EQ(pool.GetPan(4), -30);
    EXPECT_TRUE(pool.HandleEvent(EventMessage(kMsgSoundPanMark, 99, 10)));
    EXPECT_FALSE(pool.HandleEvent(EventMessage(kMsgSoundMarker, 4, 0)));
}

TEST(SoundChannelPoolStartTest, NoSoundSystemMakesNoChannels)
{
    SFxSndChannel::SetManualTimer(true);
    SFxSndChannel::InstallDevice(std::make_unique<platform::ManualAudioDevice>(22050, false));
    SoundChannelPool pool;
    SoundChannelPoolSetup setup;
    setup.channelCount = 8;
    setup.defaultBufferBytes = 90112;
    EXPECT_EQ(pool.Init(setup), kErrSoundSystem);
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_FALSE(pool.IsPlaying(1));
    SFxSndChannel::InstallDevice(nullptr);
    SFxSndChannel::SetManualTimer(false);
}

} // namespace
