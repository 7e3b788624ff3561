// The processor time of the refill timer and the mixer while eight channels play
// compressed 22050 Hz sounds with the game's buffer sizes: ten seconds of sound, the
// timer ticked every 30 ms and the device mixing 22050 Hz stereo. The goal is below 1 %
// of one core, that is x_real_time above 100.
#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Scheduler.h"
#include "engine/media/sound/QIRAEncoder.h"
#include "engine/media/sound/QIRASoundFkt.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "platform/AudioDevice.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string WriteSound(int index)
{
    QIRASource source;
    for (int i = 0; i < 22050 * 30; ++i)
        source.samples.push_back(static_cast<int16_t>(6000 * std::sin(2 * M_PI * (200 + 50 * index) * i / 22050.0)));
    std::vector<uint8_t> file = EncodeQIRAFile(source);
    std::string path = "/tmp/zm-mix-bench-" + std::to_string(getpid()) + "-" + std::to_string(index) + ".afc";
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    return path;
}

void BM_EightChannelsRefillAndMix(benchmark::State& state)
{
    static std::vector<std::string> paths;
    if (paths.empty()) {
        for (int i = 0; i < 8; ++i)
            paths.push_back(WriteSound(i));
    }
    Scheduler scheduler(64);
    scheduler.Resume();
    EventManager events(64);
    GetAppServices().scheduler = &scheduler;
    GetAppServices().events = &events;
    SFxSndChannel::SetManualTimer(true);
    auto owned = std::make_unique<platform::ManualAudioDevice>(22050);
    platform::ManualAudioDevice* device = owned.get();
    SFxSndChannel::InstallDevice(std::move(owned));
    {
        SoundChannelPool pool;
        SoundChannelPoolSetup setup;
        setup.channelCount = 8;
        setup.defaultBufferBytes = 90112;
        pool.Init(setup);
        for (int i = 0; i < 8; ++i) {
            auto* sound = new QIRASoundFkt(static_cast<int16_t>(i + 1), 0, "bench.afc", 181248);
            sound->SetFilePath(paths[i].c_str());
            pool.Play(sound, true);
        }
        const double seconds = 10.0;
        for (auto _ : state) {
            for (int16_t id = 1; id <= 8; ++id) {
                pool.Stop(id);
                pool.PlayLoaded(id);
            }
            for (int tick = 0; tick < seconds / 0.03; ++tick) {
                device->AdvanceFrames(661);
                SFxSndChannel::TimerTick();
            }
            device->ClearOutput();
            scheduler.Step();
        }
        // Seconds of sound per second of processor time; 1 % of a core is 100.
        state.counters["x_real_time"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
    }
    SFxSndChannel::ShutDown();
    SFxSndChannel::InstallDevice(nullptr);
    GetAppServices().scheduler = nullptr;
    GetAppServices().events = nullptr;
}
BENCHMARK(BM_EightChannelsRefillAndMix)->Unit(benchmark::kMillisecond);

} // namespace
