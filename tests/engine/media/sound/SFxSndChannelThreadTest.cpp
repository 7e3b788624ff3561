// The channels with the real sound timer thread and SDL's audio thread (the dummy
// driver), hammered from the main thread: ThreadSanitizer watches the claim, the timer
// table and the scheduler's pending slots.
#include "engine/media/sound/SoundWorld.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Scheduler.h"
#include "engine/media/sound/SFxSndChannel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

class SFxSndChannelThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scheduler.Resume();
        GetAppServices().scheduler = &scheduler;
        GetAppServices().events = &events;
        events.Register(&recorder);
        ASSERT_EQ(SFxSndChannel::StartDirectSound(), 0);
    }
    void TearDown() override
    {
        events.Unregister(&recorder);
        GetAppServices().scheduler = nullptr;
        GetAppServices().events = nullptr;
        SFxSndChannel::ShutDown();
    }

    // A sound of short halves, with markers and marks, so that the timer refills and
    // schedules often.
    static MemorySound* NewSound(int16_t id, EventHandler* target)
    {
        auto* sound = new MemorySound(id, 22050 * 30);
        for (uint32_t frame = 1000; frame < 22050 * 30; frame += 3000)
            sound->AddMarker(static_cast<int16_t>(frame / 3000 + 1), frame, "Tick");
        sound->AddMarker(-100, 50000, "VOL:60");
        sound->AddMarker(-101, 70000, "PAN:-20|20");
        sound->SetNotifyTarget(target);
        return sound;
    }

    Scheduler scheduler{64};
    EventManager events{64};
    Recorder recorder;
};

TEST_F(SFxSndChannelThreadTest, MainThreadOperationsRaceTheRefillTimer)
{
    std::vector<std::unique_ptr<SFxSndChannel>> channels;
    for (int i = 0; i < 4; ++i) {
        // Two of them in 3D, placed anew by every listener commit.
        channels.push_back(std::make_unique<SFxSndChannel>(4096, i % 2 == 1));
        channels.back()->SetSound(NewSound(static_cast<int16_t>(i + 1), &recorder), true);
        ASSERT_TRUE(channels.back()->PlaySound());
    }
    EXPECT_TRUE(SFxSndChannel::IsTimerRunning());
    for (int round = 0; round < 400; ++round) {
        SFxSndChannel& c = *channels[round % channels.size()];
        switch (round % 8) {
        case 0: c.FadeTo(static_cast<int16_t>(round % 100), static_cast<int16_t>(round % 50 - 25), 0.3); break;
        case 1: c.SetVolume(static_cast<int16_t>(round % 100), round % 3 == 0); break;
        case 2: c.SetPan(static_cast<int16_t>(round % 200 - 100)); break;
        case 3: c.Pause(); c.Resume(); break;
        case 4: c.Stop(); c.PlaySound(); break;
        case 5: {
            c.SetChannelVolume(static_cast<int16_t>(50 + round % 50));
            SoundListener listener;
            listener.position[0] = static_cast<float>(round % 7);
            SFxSndChannel::SetSoundListener(listener);
            SFxSndChannel::Commit3DSettings();
            break;
        }
        case 6: {
            // Channels come and go while the timer walks its table.
            auto extra = std::make_unique<SFxSndChannel>(4096, false);
            extra->SetSound(NewSound(90, &recorder), true);
            extra->PlaySound();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            break;
        }
        case 7: c.SetSound(NewSound(static_cast<int16_t>(round % 4 + 1), &recorder), true); c.PlaySound(); break;
        }
        scheduler.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    channels.clear();
    EXPECT_FALSE(SFxSndChannel::IsTimerRunning());
    scheduler.Step();
    EXPECT_FALSE(recorder.heard.empty());
}

} // namespace
