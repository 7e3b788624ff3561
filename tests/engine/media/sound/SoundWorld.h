#pragma once

#include "engine/core/AppServices.h"
#include "engine/core/EventHandler.h"
#include "engine/core/EventManager.h"
#include "engine/core/Scheduler.h"
#include "engine/media/MediaServices.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundFkt.h"
#include "platform/AudioDevice.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// A sound in memory: 16-bit mono frames of one value each, with markers by frame.
class MemorySound : public SoundFkt {
public:
    MemorySound(int16_t id, uint32_t frames, int16_t priority = 0, uint32_t rate = 22050, int16_t value = 1000)
        : SoundFkt(id), m_value(value)
    {
        SoundFormat& f = MutableFormat();
        f.frames = frames;
        f.dataBytes = frames * 2;
        f.rate = rate;
        SetPriority(priority);
    }
    void AddMarker(int16_t id, uint32_t frame, const char* name)
    {
        Markers().Records().push_back({id, frame, name});
    }
    // The markers as a file stores them (marks with positive ids), taken as the
    // compressed reader takes them at load.
    void LoadMarkers(const std::vector<SoundMarkerTable::Record>& records)
    {
        Markers().Records() = records;
        ApplyLoadMarks(true);
    }
    const std::vector<SoundMarkerTable::Record>& MarkerRecords() { return Markers().Records(); }
    bool FillBuffer(uint8_t* destination, uint32_t* bytes, int32_t* count, MarkerHit* hits) override
    {
        uint32_t wanted = *bytes / 2;
        uint32_t n = IsAtEnd() ? 0 : std::min(wanted, Frames() - m_position);
        for (uint32_t i = 0; i < n; ++i) {
            destination[2 * i] = static_cast<uint8_t>(m_value);
            destination[2 * i + 1] = static_cast<uint8_t>(m_value >> 8);
        }
        if (count) {
            if (n > 0 || (!IsAtEnd() && m_position == Frames()))
                CollectMarkers(m_position, m_position + n == Frames() ? Frames() : m_position + n - 1, count, hits);
            else
                *count = 0;
        }
        m_position += n;
        *bytes = n * 2;
        if (m_position == Frames())
            SetAtEnd(true);
        return n == wanted;
    }
    void RefillSpentBuffers() override {}
    bool SeekToFrame(uint32_t frame) override
    {
        m_position = std::min(frame, Frames());
        SetAtEnd(false);
        return true;
    }
    uint32_t Position() const { return m_position; }

private:
    int16_t m_value;
    uint32_t m_position = 0;
};

// Keeps every message it hears, with the clock time of its arrival.
class Recorder : public EventHandler {
public:
    Recorder() : EventHandler(false, false, false, 0, 0) {}
    struct Heard {
        EventMessage message;
        double time;
    };
    bool HandleEvent(const EventMessage& message) override
    {
        heard.push_back({message, platform::CurrentClock().Now()});
        return true;
    }
    std::vector<Heard> heard;
};

// A fake clock, a scheduler and an event manager as the application would have them,
// the deterministic audio device and the sound timer ticked by hand.
class SoundWorld : public ::testing::Test {
protected:
    static constexpr double kStart = 1000.0;

    SoundWorld() : clockScope(clock)
    {
        scheduler.Resume();
        AppServices& services = GetAppServices();
        services.scheduler = &scheduler;
        services.events = &events;
        events.Register(&recorder);
        SFxSndChannel::SetManualTimer(true);
        auto manual = std::make_unique<platform::ManualAudioDevice>(22050);
        device = manual.get();
        SFxSndChannel::InstallDevice(std::move(manual));
    }
    ~SoundWorld() override
    {
        events.Unregister(&recorder);
        AppServices& services = GetAppServices();
        services.scheduler = nullptr;
        services.events = nullptr;
        GetMediaServices().soundPool = nullptr;
        SFxSndChannel::ShutDown();
        SFxSndChannel::InstallDevice(nullptr);
        SFxSndChannel::SetManualTimer(false);
    }

    // Time passes in steps of the timer's period: the device plays, the timer ticks and
    // the scheduler delivers what is due.
    void Run(double seconds)
    {
        double end = m_elapsed + seconds;
        while (m_elapsed < end - 1e-9) {
            double step = std::min(0.03, end - m_elapsed);
            m_elapsed += step;
            clock.Set(kStart + m_elapsed);
            uint64_t frames = static_cast<uint64_t>(std::llround(m_elapsed * device->OutputRate()));
            device->AdvanceFrames(static_cast<uint32_t>(frames - m_framesPlayed));
            m_framesPlayed = frames;
            SFxSndChannel::TimerTick();
            scheduler.Step();
        }
    }
    double Elapsed() const { return m_elapsed; }

    // The messages heard of a type, and the arrival times relative to the start.
    std::vector<Recorder::Heard> Heard(int32_t type) const
    {
        std::vector<Recorder::Heard> out;
        for (const Recorder::Heard& h : recorder.heard) {
            if (h.message.type == type)
                out.push_back({h.message, h.time - kStart});
        }
        return out;
    }

    platform::FakeClock clock{kStart};
    platform::ScopedClock clockScope;
    Scheduler scheduler{64};
    EventManager events{64};
    Recorder recorder;
    platform::ManualAudioDevice* device = nullptr;

private:
    double m_elapsed = 0.0;
    uint64_t m_framesPlayed = 0;
};
