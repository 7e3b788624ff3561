/*
 * Plays sounds from a test archive through a SoundPlayer and reads the results back from the
 * channel pool as test time advances. The fixture builds the archive, lets the player set up the
 * pool, then registers the pool for events. A test starts a sound by name under an id, moves time
 * on with Run and looks the id up again in the pool. The music test takes three pieces through
 * successive fades, and the list test reaches the same player through a text list of names and
 * ids.
 */
#include "engine/media/sound/SoundWorld.h"

#include "support/SoundArchive.h"

#include "engine/media/sound/SoundChannelPool.h"
#include "shell/sound/GameSoundList.h"
#include "shell/sound/SoundPlayer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr TypeCode kSoun = SoundArchive::kSoundType;

// The player's eight channels and an archive of sounds behind the loader.
class SoundPlayerTest : public SoundWorld {
protected:
    void SetUp() override
    {
        // Sounds.txt pairs a name with its id, so One is 3 and Long is 4. The list test relies on
        // the second pair.
        ASSERT_NO_FATAL_FAILURE(archive.Make({{"One", 0.2},
                                              {"Two", 0.3},
                                              {"Long", 20},
                                              {"Other", 20},
                                              {"Music1", 20},
                                              {"Music2", 20},
                                              {"Music3", 20}},
                                             {{"Sounds.txt", "One, 3\r\nLong, 4\r\n"}}));
        ASSERT_EQ(player->Init(&pool, 1), 0);
        events.Register(&pool);
        GetMediaServices().soundPool = &pool;
    }
    void TearDown() override
    {
        // The player goes first, while the pool it was given is still registered.
        player.reset();
        events.Unregister(&pool);
    }

    SoundFkt* SoundOf(int16_t id) const
    {
        // A negative index means that no channel holds the id, which callers see as null.
        int32_t index = pool.FindChannel(id);
        return index >= 0 ? pool.Channel(index)->Sound() : nullptr;
    }
    int ChannelsWith(int16_t id) const
    {
        int n = 0;
        // Looks at the whole pool because FindChannel gives a single index and could not reveal a
        // second channel with the same id. Each match adds 1.
        for (int32_t i = 0; i < pool.Count(); ++i)
            n += pool.Channel(i)->Sound() && pool.Channel(i)->Sound()->Id() == id;
        return n;
    }

    SoundChannelPool pool;
    SoundArchive archive{"zm-player-"};
    std::unique_ptr<SoundPlayer> player = std::make_unique<SoundPlayer>();
};

TEST_F(SoundPlayerTest, InitMakesEightChannelsOfTheirSize)
{
    ASSERT_EQ(pool.Count(), 8);
    for (int32_t i = 0; i < pool.Count(); ++i)
        EXPECT_EQ(pool.Channel(i)->BufferBytes(), 90112u);
}

TEST_F(SoundPlayerTest, PlayingTheSameSoundAgainRestartsIt)
{
    ASSERT_TRUE(player->Play(kSoun, "Long", 20000, 0));
    SoundFkt* first = SoundOf(20000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetBufferBytes() > 0, true);
    Run(1.0);
    ASSERT_TRUE(pool.IsPlaying(20000));
    // The name differs only in case, so it must count as the sound already held under 20000. The
    // same object is started again and no second channel is taken.
    ASSERT_TRUE(player->Play(kSoun, "long", 20000, 0));
    EXPECT_EQ(SoundOf(20000), first);
    EXPECT_EQ(ChannelsWith(20000), 1);
    EXPECT_TRUE(pool.IsPlaying(20000));
}

TEST_F(SoundPlayerTest, APlayByAnotherNameUnderTheSameIdLoadsThatSound)
{
    ASSERT_TRUE(player->Play(kSoun, "Long", 20000, 0));
    Run(0.3);
    // The id is in use, but the name is another one, so a matching id alone must not restart the
    // old sound. Long gives way to Other and the id still has one channel.
    ASSERT_TRUE(player->Play(kSoun, "Other", 20000, 0));
    ASSERT_NE(SoundOf(20000), nullptr);
    EXPECT_STREQ(SoundOf(20000)->GetName(), "Other.afc");
    EXPECT_EQ(ChannelsWith(20000), 1);
}

TEST_F(SoundPlayerTest, AMissingSoundPlaysNothing)
{
    EXPECT_EQ(player->MakeSound(kSoun, "Nothing", 5, 0, 44100), nullptr);
    EXPECT_FALSE(player->Play(kSoun, "Nothing", 5, 0));
    EXPECT_EQ(ChannelsWith(5), 0);
}

TEST_F(SoundPlayerTest, KillStopsAndReleases)
{
    ASSERT_TRUE(player->Play(kSoun, "Long", 7, 0));
    EXPECT_TRUE(player->SetVolume(7, 40, false));
    EXPECT_EQ(player->GetVolume(7), 40);
    EXPECT_TRUE(player->KillSound(7));
    EXPECT_FALSE(pool.IsPlaying(7));
    // Killing does more than silence the sound: no channel holds one with this id afterwards.
    EXPECT_EQ(ChannelsWith(7), 0);
}

TEST_F(SoundPlayerTest, MusicCrossFadesOverTwoSceneChanges)
{
    // Set before the first StartMusic, so that the end of the very first fade is also heard and
    // counted below.
    player->SetMusicTarget(&recorder);
    ASSERT_NE(player->LoadMusic(10, kSoun, "Music1.afc", nullptr), nullptr);
    EXPECT_TRUE(SoundOf(10)->LoopFlag());
    EXPECT_EQ(SoundOf(10)->LoopCount(), -1);
    // Loading only prepares the looping music. It stays silent until StartMusic.
    EXPECT_FALSE(pool.IsPlaying(10));
    player->StartMusic();
    // At 0.5 the fade must be under way, strictly between 0 and 100, and at 0.5 + 0.7 = 1.2 it
    // must be complete. The later steps use the same two times, so a fade longer than 1.2 breaks
    // them.
    Run(0.5);
    EXPECT_GT(pool.GetVolume(10), 0);
    EXPECT_LT(pool.GetVolume(10), 100);
    Run(0.7);
    EXPECT_EQ(pool.GetVolume(10), 100);

    // The first change: 10 fades out while 20 fades in.
    ASSERT_NE(player->LoadMusic(20, kSoun, "Music2.afc", nullptr), nullptr);
    // The load itself already turns 10 into the previous music, before StartMusic begins the
    // cross-fade.
    EXPECT_EQ(player->PreviousMusicId(), 10);
    player->StartMusic();
    Run(0.5);
    EXPECT_TRUE(pool.IsPlaying(10));
    EXPECT_GT(pool.GetVolume(10), 0);
    EXPECT_LT(pool.GetVolume(10), 100);
    EXPECT_GT(pool.GetVolume(20), 0);
    EXPECT_LT(pool.GetVolume(20), 100);
    Run(0.7);
    EXPECT_EQ(pool.GetVolume(10), 0);
    EXPECT_EQ(pool.GetVolume(20), 100);

    // Loading the music that plays changes nothing, and starting it does nothing.
    SoundFkt* running = SoundOf(20);
    EXPECT_EQ(player->LoadMusic(20, kSoun, "Music2.afc", nullptr), running);
    // Had the repeated load counted as a change, the previous id would now be 20.
    EXPECT_EQ(player->PreviousMusicId(), 10);
    player->StartMusic();
    EXPECT_EQ(pool.GetVolume(20), 100);

    // The second change: 20 fades out while 30 fades in.
    ASSERT_NE(player->LoadMusic(30, kSoun, "Music3.afc", nullptr), nullptr);
    player->StartMusic();
    Run(0.5);
    EXPECT_GT(pool.GetVolume(20), 0);
    EXPECT_LT(pool.GetVolume(20), 100);
    EXPECT_GT(pool.GetVolume(30), 0);
    Run(0.7);
    EXPECT_EQ(pool.GetVolume(20), 0);
    EXPECT_EQ(pool.GetVolume(30), 100);

    // Every fade's end reaches the music's target.
    int fadeEnds = 0;
    for (const Recorder::Heard& h : Heard(kMsgSoundMarker))
        fadeEnds += h.message.param1 == kFadeDoneMarker;
    // One fade brought 10 in, and two changes each had a fade out and a fade in: 1 + 2 + 2 = 5.
    // The fade out of StopMusic comes later and is not among them.
    EXPECT_GE(fadeEnds, 5);

    player->StopMusic();
    // Stopping clears the current music at once, though 30 is still fading and reaches 0 only
    // during the next Run. The previous id stays 20.
    EXPECT_EQ(player->MusicId(), 0);
    EXPECT_EQ(player->Music(), nullptr);
    EXPECT_EQ(player->PreviousMusicId(), 20);
    Run(1.2);
    EXPECT_EQ(pool.GetVolume(30), 0);
}

TEST(GameSoundListScaling, VolumeScalesWithTheBaseVolume)
{
    struct Case {
        int16_t volume, oldBase, newBase, expected;
    };
    // The volume keeps its ratio to the base: 80 under a base of 100 becomes 80 * 50 / 100 = 40
    // under 50. An old base of 0 has no ratio and must give 0.
    const Case cases[] = {{100, 100, 50, 50}, {80, 100, 50, 40}, {60, 120, 60, 30}, {50, 0, 70, 0}, {100, 100, 100, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(GameSoundList::ScaledVolume(c.volume, c.oldBase, c.newBase), c.expected)
            << c.volume << " " << c.oldBase << " " << c.newBase;
}

TEST_F(SoundPlayerTest, GameSoundListPlaysNewSoundsThroughThePlayer)
{
    GameSoundList list(player.get(), "Sounds.txt", 4);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.PlayById(9, -1, -1), kErrSoundNotInList);

    // With -1 for both volume and pan the sound plays at volume 100 and pan 0.
    ASSERT_EQ(list.PlayById(4, -1, -1), 0);
    SoundFkt* kept = SoundOf(4);
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept->GetName(), "Long.afc");
    EXPECT_EQ(kept->Volume(), 100);
    EXPECT_EQ(kept->Pan(), 0);
    EXPECT_TRUE(pool.Channel(pool.FindChannel(4))->OwnsSound());

    ASSERT_EQ(list.PlayById(4, 50, -30), 0);
    // Looked up afresh, since the second play need not keep the object that the first one made.
    SoundFkt* scaled = SoundOf(4);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->BaseVolume(), 50);
    EXPECT_EQ(scaled->Volume(), 50);
    EXPECT_EQ(scaled->Pan(), -30);
}

} // namespace
