/*
 * Plays in-memory sounds through sound channels and checks what reaches the buffer, the output and
 * the listeners for events. A test gives a channel a sound with SetSound, starts it with PlaySound
 * or FadeTo, then moves time on with Run, which lets refills, fade steps and queued markers
 * happen. Results are read from the channel's buffer, from device->Output(), whose samples are
 * interleaved left and right, and from the messages that recorders collected. The 3D listener is
 * static and shared between channels, so tests that move it put the default back and commit it
 * before they end.
 */
#include "engine/media/sound/SoundWorld.h"

#include "engine/media/sound/SFxSndChannel.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// At 22050 frames a second this is about two seconds of 16-bit mono (45056 frames). The
// half-second sounds below fit whole, while those of four seconds and more have to be refilled as
// they play.
constexpr uint32_t kGameChannelBytes = 90112;

class SFxSndChannelTest : public SoundWorld {};

TEST(SoundTablesTest, VolumeAndPanValues)
{
    // Hundredths of a decibel follow 2000 x log10(percent / 100): 50 gives -602 and 1 gives -4000.
    // Zero has no logarithm and takes the floor of -10000, and percentages outside 0 to 100 are
    // held to the nearer end.
    const struct {
        int32_t percent;
        int16_t hundredthsDb;
    } volumes[] = {{0, -10000}, {1, -4000}, {50, -602}, {100, 0}, {150, 0}, {-5, -10000}};
    for (auto v : volumes)
        EXPECT_EQ(SoundVolumeTable(v.percent), v.hundredthsDb) << v.percent;
    // The size is the attenuation of the side turned away from, that of 100 - |pan| percent: pan
    // 50 leaves it 50 percent, hence 602, and pan 100 leaves it nothing, hence 10000. The sign
    // gives the side, positive for the right.
    const struct {
        int32_t pan;
        int32_t value;
    } pans[] = {{-100, -10000}, {0, 0}, {50, 602}, {-50, -602}, {100, 10000}};
    for (auto p : pans)
        EXPECT_EQ(SoundPanValue(p.pan), p.value) << p.pan;
}

TEST_F(SFxSndChannelTest, ShortSoundPlaysOnceAndReportsItsEndAtItsLength)
{
    SFxSndChannel channel(kGameChannelBytes, false);
    auto* sound = new MemorySound(7, 11025);  // half a second
    sound->SetNotifyTarget(&recorder);
    // Passing true makes the channel the owner of the sound, so the test does not delete it.
    channel.SetSound(sound, true);
    ASSERT_TRUE(channel.PlaySound());
    // The whole sound fits in the buffer, so it is played once through without looping.
    EXPECT_FALSE(channel.Buffer()->IsLooping());
    EXPECT_TRUE(channel.IsPlaying());
    Run(0.3);
    EXPECT_TRUE(channel.IsPlaying());
    Run(0.3);
    EXPECT_FALSE(channel.IsPlaying());
    auto markers = Heard(kMsgSoundMarker);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].message.param1, kStartMarker);
    EXPECT_EQ(markers[1].message.param1, kEndMarker);
    EXPECT_NEAR(markers[1].time, 0.5, 0.031);
    EXPECT_EQ(markers[1].message.param2, reinterpret_cast<intptr_t>(sound));
    // The rest of the buffer was silence.
    const std::vector<int16_t>& out = device->Output();
    EXPECT_EQ(out[2 * 100], 1000);
    // Frame 11100 lies 75 frames past the sound's last one, inside the same buffer.
    EXPECT_EQ(out[2 * 11100], 0);
}

TEST_F(SFxSndChannelTest, LongSoundIsRefilledByHalvesUntilItsEnd)
{
    SFxSndChannel channel(kGameChannelBytes, false);
    auto* sound = new MemorySound(7, 22050 * 5);
    sound->SetNotifyTarget(&recorder);
    channel.SetSound(sound, true);
    ASSERT_TRUE(channel.PlaySound());
    EXPECT_TRUE(channel.Buffer()->IsLooping());
    // Stops a tenth of a second short of the five-second end; the next run goes 0.2 s beyond it,
    // which leaves room for a late refill.
    Run(4.9);
    EXPECT_TRUE(channel.IsPlaying());
    Run(0.3);
    EXPECT_FALSE(channel.IsPlaying());
    auto markers = Heard(kMsgSoundMarker);
    ASSERT_EQ(markers.size(), 2u);
    // A refill sees the cursor's change of half up to a tick late, and the scheduler
    // delivers at its next step.
    EXPECT_NEAR(markers[1].time, 5.0, 0.065);
    // Every frame of the sound was heard, then silence.
    const std::vector<int16_t>& out = device->Output();
    EXPECT_EQ(out[2 * (22050 * 5 - 10)], 1000);
    EXPECT_EQ(out[2 * (22050 * 5 + 10)], 0);
}

TEST_F(SFxSndChannelTest, FadeStepsDownThenReportsItsEnd)
{
    SFxSndChannel channel(kGameChannelBytes, false);
    auto* sound = new MemorySound(7, 22050 * 10);
    sound->SetNotifyTarget(&recorder);
    channel.SetSound(sound, true);
    ASSERT_TRUE(channel.PlaySound());
    std::vector<int16_t> volumes;
    // The arguments are the target volume, the target pan and the seconds. One second makes ten
    // steps of 0.1 s, so going from 100 to 0 takes 10 off at a step.
    channel.FadeTo(0, 0, 1.0);
    // The first step is taken inside FadeTo, before time moves, so the list begins at 90 and not
    // at 100.
    volumes.push_back(sound->Volume());
    for (int i = 0; i < 60; ++i) {
        Run(0.03);
        if (volumes.back() != sound->Volume())
            volumes.push_back(sound->Volume());
    }
    EXPECT_EQ(volumes, (std::vector<int16_t>{90, 80, 70, 60, 50, 40, 30, 20, 10, 0}));
    EXPECT_EQ(sound->Volume(), 0);
    EXPECT_EQ(channel.Buffer()->Volume(), -10000);
    auto markers = Heard(kMsgSoundMarker);
    ASSERT_EQ(markers.back().message.param1, kFadeDoneMarker);
    // Nine more steps, each at the first tick 0.1 s after the last.
    EXPECT_GE(markers.back().time, 0.9);
    EXPECT_LE(markers.back().time, 1.2);

    // A fade of 0.05 s is one step, taken at once.
    channel.SetVolume(100, false);
    channel.FadeTo(40, 0, 0.05);
    EXPECT_EQ(sound->Volume(), 40);
    // The fade is already over here, but its marker is queued as an event and needs the short run
    // below to arrive.
    EXPECT_FALSE(channel.IsFading());
    Run(0.03);
    EXPECT_EQ(Heard(kMsgSoundMarker).back().message.param1, kFadeDoneMarker);
    EXPECT_EQ(Heard(kMsgSoundMarker).size(), markers.size() + 1);
}

TEST_F(SFxSndChannelTest, FadeOnAStoppedChannelStartsSilentAndFadesIn)
{
    SFxSndChannel channel(kGameChannelBytes, false);
    auto* sound = new MemorySound(7, 22050 * 10);
    channel.SetSound(sound, true);
    // A stopped channel begins at volume 0. Half a second makes five steps of 20 and the first is
    // taken at once, so the volume reads 20 straight after the call. The pan of 20 is the second
    // argument, not a volume.
    channel.FadeTo(100, 20, 0.5);
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_EQ(sound->Volume(), 20);
    EXPECT_EQ(sound->Pan(), 20);
    // The four steps left need at least 0.4 s, and a little more because each waits for a tick.
    Run(0.6);
    EXPECT_EQ(sound->Volume(), 100);
}

TEST_F(SFxSndChannelTest, EarlyMarkAppliesAtOnceAndLaterOneArrivesAsEvent)
{
    Recorder pool;
    events.Register(&pool);
    GetMediaServices().soundPool = &pool;
    SFxSndChannel channel(kGameChannelBytes, false);
    auto* sound = new MemorySound(7, 22050 * 4);
    sound->AddMarker(-5, 1102, "VOL:50");   // 0.05 s
    sound->AddMarker(-6, 44100, "VOL:30");  // 2 s
    sound->AddMarker(-8, 1200, "PAN:-40");
    channel.SetSound(sound, true);
    ASSERT_TRUE(channel.PlaySound());
    // The mark near the start has set the volume before PlaySound returns, so the sound does not
    // begin at the wrong loudness. The pan mark at frame 1200, about 0.054 s, is treated the same
    // way.
    EXPECT_EQ(sound->BaseVolume(), 50);
    EXPECT_EQ(channel.Buffer()->Volume(), SoundVolumeTable(50));
    EXPECT_EQ(sound->Pan(), -40);
    EXPECT_EQ(channel.Buffer()->Pan(), SoundPanValue(-40));
    Run(2.5);
    // Just the mark at two seconds came as an event; the two applied at the start were not sent
    // again.
    ASSERT_EQ(pool.heard.size(), 1u);
    const EventMessage& m = pool.heard[0].message;
    EXPECT_EQ(m.type, kMsgSoundVolumeMark);
    // The message names the sound by its id, 7, and carries the new value in param2.
    EXPECT_EQ(m.param1, 7);
    EXPECT_EQ(m.param2, 30);
    // The recorder's own list holds clock times, so the start time is taken off before comparing.
    EXPECT_NEAR(pool.heard[0].time - kStart, 2.0, 0.031);
    events.Unregister(&pool);
}

// Marks stored with ids 1 and 2 once took the ids of the start and the end, and the
// channel sent no event for them: a play list stalled.
TEST_F(SFxSndChannelTest, MarksStoredWithTheIdsOfStartAndEndLeaveTheirEventsAlone)
{
    Recorder pool;
    events.Register(&pool);
    GetMediaServices().soundPool = &pool;
    SFxSndChannel channel(kGameChannelBytes, false);
    auto* sound = new MemorySound(7, 11025);
    // Start, end and the three records fill the five places for one fill's markers.
    sound->LoadMarkers({{2, 0, "VOL:80"}, {1, 4000, "PAN:20"}, {4, 5000, "Cue"}});
    sound->SetNotifyTarget(&recorder);
    std::vector<int16_t> ids;
    for (const SoundMarkerTable::Record& r : sound->MarkerRecords())
        ids.push_back(r.id);
    // Records whose text is a command get negative ids, counted down from -3 in stored order
    // whatever id they had: 2 becomes -3 and 1 becomes -4. The plain cue keeps its 4.
    EXPECT_EQ(ids, (std::vector<int16_t>{-3, -4, 4}));
    channel.SetSound(sound, true);
    ASSERT_TRUE(channel.PlaySound());
    EXPECT_EQ(sound->BaseVolume(), 80);
    Run(0.6);
    EXPECT_FALSE(channel.IsPlaying());
    auto markers = Heard(kMsgSoundMarker);
    // The notify target hears the start, the cue and the end; the volume and pan marks are not
    // sent to it.
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[0].message.param1, kStartMarker);
    EXPECT_EQ(markers[1].message.param1, 4);
    EXPECT_EQ(markers[2].message.param1, kEndMarker);
    EXPECT_NEAR(markers[2].time, 0.5, 0.031);
    // The pan mark still reaches the pool as a mark.
    ASSERT_EQ(pool.heard.size(), 1u);
    EXPECT_EQ(pool.heard[0].message.type, kMsgSoundPanMark);
    EXPECT_EQ(pool.heard[0].message.param2, 20);
    events.Unregister(&pool);
}

// A 3D channel takes its pan and loudness from where its sound lies from the listener:
// the sound's (x, y, z) is (x, -z, y) in the device's axes, whose listener looks along
// its front with its right at front x top.
TEST_F(SFxSndChannelTest, ThreeDChannelsPanAndFadeWithThePlacement)
{
    // Pan is the share of the offset that points to the listener's right, and loudness is 100 over
    // the distance. For (3, 0, -3) the device offset is (3, 3, 0) at distance 4.24, giving pan 3 /
    // 4.24 = 71 and 100 / 4.24 = 24 percent. The front of length 3 shows that only its direction
    // counts.
    struct Case {
        const char* what;
        std::array<float, 3> position;  // the sound's
        std::array<float, 3> listenerAt;
        std::array<float, 3> front;
        int32_t pan;
        int32_t percent;
    } const cases[] = {
        {"at the listener", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, 0, 100},
        {"10 to the right", {10, 0, 0}, {0, 0, 0}, {0, 1, 0}, 100, 10},
        {"4 to the left", {-4, 0, 0}, {0, 0, 0}, {0, 1, 0}, -100, 25},
        {"2 ahead (the sound's z)", {0, 0, -2}, {0, 0, 0}, {0, 1, 0}, 0, 50},
        {"ahead and right", {3, 0, -3}, {0, 0, 0}, {0, 1, 0}, 71, 24},
        {"within the minimum distance", {0.5f, 0, 0}, {0, 0, 0}, {0, 1, 0}, 100, 100},
        {"beyond the maximum distance", {150, 0, 0}, {0, 0, 0}, {0, 1, 0}, 100, 0},
        {"the listener moved past it", {10, 0, 0}, {20, 0, 0}, {0, 1, 0}, -100, 10},
        {"the listener turned round", {10, 0, 0}, {0, 0, 0}, {0, -3, 0}, -100, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SFxSndChannel channel(kGameChannelBytes, true);
        auto* sound = new MemorySound(7, 22050);
        for (int i = 0; i < 3; ++i)
            sound->Placement().position[i] = c.position[i];
        SoundListener listener;
        for (int i = 0; i < 3; ++i) {
            // The listener is given in the device's axes already, so its y is ahead, unlike the
            // sound's.
            listener.position[i] = c.listenerAt[i];
            listener.front[i] = c.front[i];
        }
        SFxSndChannel::SetSoundListener(listener);
        channel.SetSound(sound, true);
        // No commit is made before this, so a sound that starts must take up the current listener
        // by itself.
        ASSERT_TRUE(channel.PlaySound());
        EXPECT_EQ(channel.Buffer()->Pan(), SoundPanValue(c.pan));
        EXPECT_EQ(channel.Buffer()->Volume(), SoundVolumeTable(c.percent));
        SFxSndChannel::SetSoundListener(SoundListener());
        SFxSndChannel::Commit3DSettings();
    }
}

TEST_F(SFxSndChannelTest, ListenerChangesReachThreeDChannelsAtTheCommitOnly)
{
    SFxSndChannel flat(kGameChannelBytes, false);
    SFxSndChannel placed(kGameChannelBytes, true);
    for (SFxSndChannel* channel : {&flat, &placed}) {
        auto* sound = new MemorySound(7, 22050 * 3);
        sound->Placement().position[0] = 5;
        // Gives both channels a pan and a placement, to show which of the two each kind of channel
        // follows.
        sound->SetPan(-30);
        channel->SetSound(sound, true);
        ASSERT_TRUE(channel->PlaySound());
    }
    EXPECT_EQ(flat.Buffer()->Pan(), SoundPanValue(-30));
    EXPECT_EQ(flat.Buffer()->Volume(), SoundVolumeTable(100));
    EXPECT_EQ(placed.Buffer()->Pan(), SoundPanValue(100));
    // Five units away gives 100 / 5 = 20 percent.
    EXPECT_EQ(placed.Buffer()->Volume(), SoundVolumeTable(20));
    SoundListener listener;
    // The listener passes the sound: 5 - 10 puts it five units to the left, so the pan flips while
    // the loudness stays at 20 percent.
    listener.position[0] = 10;
    SFxSndChannel::SetSoundListener(listener);
    EXPECT_EQ(placed.Buffer()->Pan(), SoundPanValue(100)) << "deferred until the commit";
    SFxSndChannel::Commit3DSettings();
    EXPECT_EQ(placed.Buffer()->Pan(), SoundPanValue(-100));
    EXPECT_EQ(placed.Buffer()->Volume(), SoundVolumeTable(20));
    EXPECT_EQ(flat.Buffer()->Pan(), SoundPanValue(-30));
    SFxSndChannel::SetSoundListener(SoundListener());
    SFxSndChannel::Commit3DSettings();
}

TEST_F(SFxSndChannelTest, ReplacingAPlayingSoundSendsItsEnd)
{
    SFxSndChannel channel(kGameChannelBytes, false);
    auto* first = new MemorySound(7, 22050 * 4);
    first->SetNotifyTarget(&recorder);
    channel.SetSound(first, true);
    ASSERT_TRUE(channel.PlaySound());
    // Drops the start marker, so that what is counted next comes from the replacement.
    recorder.heard.clear();
    channel.SetSound(new MemorySound(8, 100), true);
    // There is no Run in between: the end is delivered within SetSound itself.
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(recorder.heard[0].message.param1, kEndMarker);
    // The old sound is deleted by now, so its address may be compared but not followed.
    EXPECT_EQ(recorder.heard[0].message.sender, first);
    // The replaced sound was the channel's and is gone: none of its events remain.
    Run(0.5);
    EXPECT_EQ(recorder.heard.size(), 1u);
}

TEST_F(SFxSndChannelTest, StopOnAPausedChannelRewindsIt)
{
    SFxSndChannel channel(kGameChannelBytes, false);
    auto* sound = new MemorySound(7, 22050 * 4);
    channel.SetSound(sound, true);
    ASSERT_TRUE(channel.PlaySound());
    Run(1.5);
    channel.Pause();
    EXPECT_TRUE(channel.IsPaused());
    EXPECT_FALSE(channel.IsPlaying());
    channel.Stop();
    EXPECT_FALSE(channel.IsPaused());
    EXPECT_FALSE(channel.IsPlaying());
    // Both places have to go back: where the sound is read from and where the buffer plays.
    // Otherwise the next PlaySound would start in the middle.
    EXPECT_EQ(sound->Position(), 0u);
    EXPECT_EQ(channel.Buffer()->GetPosition(), 0u);
    // Paused and resumed, a sound goes on where it was.
    ASSERT_TRUE(channel.PlaySound());
    Run(0.5);
    channel.Pause();
    uint32_t cursor = channel.Buffer()->GetPosition();
    Run(1.0);
    // A second of clock time passed without moving the play cursor.
    EXPECT_EQ(channel.Buffer()->GetPosition(), cursor);
    channel.Resume();
    EXPECT_TRUE(channel.IsPlaying());
}

TEST_F(SFxSndChannelTest, VolumeAndPanReachTheBuffer)
{
    SFxSndChannel channel(kGameChannelBytes, false);
    // The last argument is the sample level, 16000 in place of the 1000 that the other tests read
    // back.
    auto* sound = new MemorySound(7, 22050 * 4, 0, 22050, 16000);
    channel.SetSound(sound, true);
    channel.SetChannelVolume(50);
    channel.SetPan(100);
    ASSERT_TRUE(channel.PlaySound());
    EXPECT_EQ(channel.Buffer()->Volume(), -602);
    EXPECT_EQ(channel.Buffer()->Pan(), 10000);
    Run(0.3);
    const std::vector<int16_t>& out = device->Output();
    EXPECT_EQ(out[2 * 1000], 0);  // left
    // Half volume is -602 hundredths of a decibel, which takes 16000 down to about 8000. Full
    // right pan leaves this side untouched and silences the left.
    EXPECT_NEAR(out[2 * 1000 + 1], 8000, 20);
    channel.SetVolume(50, false);
    // The sound's and the channel's volumes multiply as percentages: 50 percent of 50 percent is
    // 25.
    EXPECT_EQ(channel.Buffer()->Volume(), SoundVolumeTable(25));
}

TEST_F(SFxSndChannelTest, ReleaseLetsTheSoundGoAndTellsItsOwner)
{
    SFxSndChannel channel(kGameChannelBytes, false);
    Recorder owner;
    events.Register(&owner);
    channel.SetReleaseTarget(&owner);
    MemorySound sound(7, 22050);
    sound.SetNotifyTarget(&recorder);
    // With false the test keeps ownership. The sound is declared after the channel and so is
    // destroyed first, which makes it necessary that the channel has let go of it by then.
    channel.SetSound(&sound, false);
    ASSERT_TRUE(channel.PlaySound());
    channel.Release();
    EXPECT_EQ(channel.Sound(), nullptr);
    EXPECT_FALSE(channel.HasBuffer());
    // The owner is told during Release, without a Run, and param2 points to the sound it gets
    // back.
    ASSERT_EQ(owner.heard.size(), 1u);
    EXPECT_EQ(owner.heard[0].message.type, kMsgSoundHandedBack);
    EXPECT_EQ(owner.heard[0].message.param2, reinterpret_cast<intptr_t>(&sound));
    events.Unregister(&owner);
}

} // namespace
