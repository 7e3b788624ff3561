/*
 * Checks how play lists are read from archive text and how their sounds are played, cached and
 * ended on a channel pool. A test first fills the archive, then builds a list by name or adds
 * sounds by hand, and plays entries by id. Time is simulated: a sound advances or ends only while
 * Run moves the clock, the audio device, the sound timer and the scheduler together. End messages
 * travel through the event manager to the recorder, which stamps their arrival. Each list is a
 * local of its test, so it is gone before the fixture's pool.
 */
#include "engine/media/sound/SoundWorld.h"

#include "support/SavedEnvironment.h"
#include "support/SoundArchive.h"

#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundPlayList.h"
#include "engine/core/MissingResourceLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The pool and an archive of sounds and play lists behind the loader.
class SoundPlayListTest : public SoundWorld {
protected:
    void SetUp() override
    {
        SoundChannelPoolSetup setup;
        setup.channelCount = 4;
        setup.defaultBufferBytes = 90112;
        ASSERT_EQ(pool.Init(setup), 0);
        events.Register(&pool);
        GetMediaServices().soundPool = &pool;
    }
    // The pool is a member of this class and the event manager one of the base, so the pool is
    // destroyed first. Unregistering it here keeps the manager from holding a dangling handler.
    void TearDown() override { events.Unregister(&pool); }

    // The archive: sounds "One" (0.2 s), "Two" (0.3 s), "Three" (0.4 s), "Long" (20 s)
    // and the play lists given.
    void MakeArchive(const std::vector<std::pair<std::string, std::string>>& lists)
    {
        // The timing checks rest on these lengths. "Long" outlasts every Run in the tests, so it
        // is still playing whenever a test needs a busy sound.
        archive.Make({{"One", 0.2}, {"Two", 0.3}, {"Three", 0.4}, {"Long", 20}}, lists);
    }

    SoundChannelPool pool;
    SoundArchive archive{"zm-playlist-"};
};

TEST_F(SoundPlayListTest, LineGrammar)
{
    // Fields are separated by commas: name, id, priority, unload on stop, buffer bytes. Only the
    // first two are required.
    MakeArchive({{"Lists.txt", "One, 3\r\n"
                               "Long, 10, 128, false, 181248\r\n"
                               "Two, 4, 5\r\n"
                               "Three, 5, 6, TRUE\r\n"
                               "Missing, 6\r\n"
                               "One, 7\r\n"}});
    SoundPlayList list(&pool, "Lists.txt", 2);
    // Six lines give five entries: id 6 names a sound the archive lacks, and playing it fails
    // below.
    ASSERT_EQ(list.Count(), 5);
    // "One, 3" shows what omitted fields become: priority 0, unload on stop, buffer size 0.
    EXPECT_EQ(list.PriorityOf(3), 0);
    EXPECT_TRUE(list.UnloadsOnStop(3));
    EXPECT_EQ(list.BufferBytesOf(3), 0u);
    EXPECT_EQ(list.PriorityOf(10), 128);
    EXPECT_FALSE(list.UnloadsOnStop(10));
    EXPECT_EQ(list.BufferBytesOf(10), 181248u);
    EXPECT_EQ(list.PriorityOf(4), 5);
    EXPECT_TRUE(list.UnloadsOnStop(5));
    // Reading the list creates no sound object; nothing has been played yet.
    EXPECT_EQ(list.SoundOf(3), nullptr);
    EXPECT_EQ(list.PlayById(6, -1, -1), kErrGeneric);
}

TEST_F(SoundPlayListTest, ADuplicateIdOrABadLineStopsTheReading)
{
    // "Long, 9" follows each faulty line to tell stopping from skipping: were the fault merely
    // skipped, the counts would be 3 and 2 instead of 2 and 1.
    MakeArchive({{"Dup", "One, 3\r\nTwo, 4\r\nThree, 3\r\nLong, 9\r\n"}, {"Bad", "One, 3\r\nTwo, x\r\nLong, 9\r\n"}});
    SoundPlayList dup(&pool, "Dup", 2);
    EXPECT_EQ(dup.Count(), 2);
    SoundPlayList bad(&pool, "Bad", 2);
    EXPECT_EQ(bad.Count(), 1);
    SoundPlayList none(&pool, "Nothing", 2);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.Play(SoundPlayList::kSoundPlayInOrder), kErrPlayListEmpty);
}

// A list that stops reading early is a fault of the pack: the missing-resource log names
// it with the line it stopped at, as it names a list or a sound that is not there.
TEST_F(SoundPlayListTest, AListThatStopsEarlyOrAMissingSoundIsRecorded)
{
    SavedEnvironment saved{"ZM_MISSING_RESOURCES"};
    // The process id keeps test processes running at once from sharing a record.
    const std::filesystem::path record =
        std::filesystem::temp_directory_path() / ("zm-playlist-record-" + std::to_string(getpid()) + ".txt");
    std::filesystem::remove(record);
    setenv("ZM_MISSING_RESOURCES", record.c_str(), 1);
    // Blanks do not separate the fields: the first line is out of structure.
    MakeArchive({{"Blanks.txt", "One 3\r\nTwo 4\r\n"},
                 {"Late.txt", "One, 3\r\n// the next line has no id\r\nTwo\r\nLong, 9\r\n"},
                 {"Twice.txt", "One, 3\r\nTwo, 3\r\n"},
                 {"Absent.txt", "Nowhere, 3\r\n"},
                 {"Fine.txt", "One, 3\r\nTwo, 4\r\n// the end\r\n"},
                 {"Cut.txt", "One, 3\r\nTwo 4\r\n"}});
    SetMissingResourceScene("scene 2000");
    // Construction alone produces the records, so the order of these names is the order of the
    // expected lines.
    for (const char* name : {"Blanks.txt", "Late.txt", "Twice.txt", "Absent.txt", "Fine.txt", "Cut.txt", "Gone.txt"})
        SoundPlayList list(&pool, name, 2);
    SetMissingResourceScene(nullptr);
    std::ifstream in(record);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(record);
    EXPECT_EQ(text, "SND#\tBlanks.txt\tscene 2000\tdoes not parse at line 1\n"
                    "SND#\tLate.txt\tscene 2000\tdoes not parse at line 3\n"
                    "SND#\tTwice.txt\tscene 2000\tdoes not parse at line 2\n"
                    "SOUN\tNowhere.afc\tscene 2000\tmissing\n"
                    "SND#\tCut.txt\tscene 2000\tdoes not parse at line 2\n"
                    "SND#\tGone.txt\tscene 2000\tmissing\n");
}

TEST_F(SoundPlayListTest, TheCacheUnloadsTheLeastRecentIdleSound)
{
    MakeArchive({});
    SoundPlayList list(&pool, 2);
    ASSERT_EQ(list.AddSound("Long", 1, 0), 0);
    ASSERT_EQ(list.AddSound("One", 2, 0), 0);
    ASSERT_EQ(list.AddSound("Two", 3, 0), 0);
    ASSERT_EQ(list.PlayById(1, -1, -1), 0);
    Run(0.1);
    ASSERT_EQ(list.PlayById(2, -1, -1), 0);
    Run(0.5);
    EXPECT_TRUE(pool.IsPlaying(1));
    // At 0.6 s the cache of two is full. Sound 1 is the older but still plays; sound 2 ended near
    // 0.3 s, so it makes room.
    ASSERT_EQ(list.PlayById(3, -1, -1), 0);
    EXPECT_NE(list.SoundOf(1), nullptr);
    EXPECT_EQ(list.SoundOf(2), nullptr);
    EXPECT_NE(list.SoundOf(3), nullptr);
    // The most recently played id comes first.
    EXPECT_EQ(list.Cache(), (std::vector<int16_t>{3, 1}));
    EXPECT_TRUE(pool.IsPlaying(1));
    EXPECT_TRUE(pool.IsPlaying(3));
}

TEST_F(SoundPlayListTest, InOrderPlayEndsEachSoundAndGivesTheChannelBack)
{
    MakeArchive({{"Three", "One, 1\r\nTwo, 2\r\nThree, 3\r\n"}});
    SoundPlayList list(&pool, "Three", 3);
    ASSERT_EQ(list.Count(), 3);
    list.SetEndNotify(true);
    list.EndMessage().target = &recorder;
    ASSERT_EQ(list.Play(SoundPlayList::kSoundPlayInOrder), 0);
    ASSERT_NE(list.OwnChannel(), nullptr);
    // Playing in order holds a channel for the list between sounds, here the pool's first.
    EXPECT_TRUE(pool.IsReserved(0));
    Run(1.5);
    auto ends = Heard(kMsgPlayListSoundEnd);
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_EQ(ends[0].message.param1, 1);
    EXPECT_EQ(ends[1].message.param1, 2);
    EXPECT_EQ(ends[2].message.param1, 3);
    EXPECT_NEAR(ends[0].time, 0.2, 0.07);
    // The sounds end at about 0.2, 0.5 and 0.9 s. Run moves in steps of up to 0.03 s and each
    // handover can add delay, so the last end gets the wider tolerance.
    EXPECT_NEAR(ends[2].time, 0.9, 0.2);
    // After the last sound the list leaves in-order mode by itself and gives up its channel.
    EXPECT_EQ(list.GetMode(), SoundPlayList::kSoundPlaySingle);
    EXPECT_EQ(list.OwnChannel(), nullptr);
    for (int32_t i = 0; i < pool.Count(); ++i)
        EXPECT_FALSE(pool.IsReserved(i));
}

TEST_F(SoundPlayListTest, PlayingAgainRestartsAndMarkersAreForwarded)
{
    MakeArchive({});
    SoundPlayList list(&pool, 2);
    ASSERT_EQ(list.AddSound("Long", 5, 0), 0);
    ASSERT_EQ(list.PlayById(5, -1, -1), 0);
    SoundFkt* sound = list.SoundOf(5);
    ASSERT_NE(sound, nullptr);
    Run(1.0);
    // One second into twenty, the sound is still busy. The replay must reuse the same object,
    // since the pointer taken earlier is read for the new volume and pan.
    ASSERT_EQ(list.PlayById(5, 50, 20), 0);
    EXPECT_TRUE(pool.IsPlaying(5));
    EXPECT_EQ(sound->Volume(), 50);
    EXPECT_EQ(sound->Pan(), 20);
    list.StopById(5);
    // No Run comes between, so the stop has to take effect at once.
    EXPECT_FALSE(pool.IsPlaying(5));
}

} // namespace
