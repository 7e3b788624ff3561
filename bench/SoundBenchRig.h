// The sound system as a bench drives it: a scheduler and an event manager as the
// program's services, the refill timer ticked by hand, a manual audio device at
// 22050 Hz and a channel pool of eight channels with the game's buffer size.
#pragma once

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Scheduler.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "platform/AudioDevice.h"

#include <memory>

class SoundBenchRig {
public:
    SoundBenchRig()
    {
        m_scheduler.Resume();
        GetAppServices().scheduler = &m_scheduler;
        GetAppServices().events = &m_events;
        SFxSndChannel::SetManualTimer(true);
        auto device = std::make_unique<platform::ManualAudioDevice>(22050);
        m_device = device.get();
        SFxSndChannel::InstallDevice(std::move(device));
        m_pool = std::make_unique<SoundChannelPool>();
        SoundChannelPoolSetup setup;
        setup.channelCount = 8;
        setup.defaultBufferBytes = 90112;
        m_pool->Init(setup);
    }
    ~SoundBenchRig()
    {
        m_pool.reset();
        SFxSndChannel::ShutDown();
        SFxSndChannel::InstallDevice(nullptr);
        GetAppServices().scheduler = nullptr;
        GetAppServices().events = nullptr;
    }
    SoundBenchRig(const SoundBenchRig&) = delete;
    SoundBenchRig& operator=(const SoundBenchRig&) = delete;

    SoundChannelPool& Pool() { return *m_pool; }

    // That many seconds of sound: the device mixing 661 frames between ticks of the
    // refill timer every 30 ms; then the output is dropped and the scheduler stepped.
    void Play(double seconds)
    {
        for (int tick = 0; tick < seconds / 0.03; ++tick) {
            m_device->AdvanceFrames(661);
            SFxSndChannel::TimerTick();
        }
        m_device->ClearOutput();
        m_scheduler.Step();
    }

private:
    Scheduler m_scheduler{64};
    EventManager m_events{64};
    platform::ManualAudioDevice* m_device = nullptr;
    std::unique_ptr<SoundChannelPool> m_pool;
};
