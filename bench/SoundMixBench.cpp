// The processor time of the refill timer and the mixer while eight channels play
// compressed 22050 Hz sounds with the game's buffer sizes: ten seconds of sound, the
// timer ticked every 30 ms and the device mixing 22050 Hz stereo. The goal is below 1 %
// of one core, that is x_real_time above 100.
//
// Beside it, the mixer alone against its peer in SDL2: eight looping 16-bit stereo
// buffers at half volume mixed into 1024 frames of the output, by the device and by
// SDL_MixAudioFormat. The goal is the device in at most the peer's time.
#include "SoundBenchRig.h"

#include "engine/media/sound/QIRAEncoder.h"
#include "engine/media/sound/QIRASoundFkt.h"
#include "platform/AudioDevice.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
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
    SoundBenchRig rig;
    SoundChannelPool& pool = rig.Pool();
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
        rig.Play(seconds);
    }
    // Seconds of sound per second of processor time; 1 % of a core is 100.
    state.counters["x_real_time"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EightChannelsRefillAndMix)->Unit(benchmark::kMillisecond);

constexpr uint32_t kMixFrames = 1024;
constexpr uint32_t kSourceFrames = 22528;

// Eight different 16-bit stereo waves.
std::vector<std::vector<int16_t>> MixSources()
{
    std::vector<std::vector<int16_t>> sources(8);
    for (int s = 0; s < 8; ++s)
        for (uint32_t i = 0; i < kSourceFrames * 2; ++i)
            sources[s].push_back(static_cast<int16_t>(9000 * std::sin(0.01 * (s + 1) * i)));
    return sources;
}

void BM_MixEightBuffers(benchmark::State& state)
{
    platform::ManualAudioDevice device(22050);
    std::vector<std::shared_ptr<platform::SoundBuffer>> buffers;
    for (const std::vector<int16_t>& source : MixSources()) {
        platform::PcmFormat format{2, 22050, 16};
        auto buffer = device.CreateBuffer(format, kSourceFrames * 4);
        std::memcpy(buffer->Lock(0, kSourceFrames * 4), source.data(), kSourceFrames * 4);
        buffer->Unlock();
        buffer->SetVolume(-602);
        buffer->Play(true);
        buffers.push_back(buffer);
    }
    for (auto _ : state) {
        device.AdvanceFrames(kMixFrames);
        benchmark::DoNotOptimize(device.Output().data());
        device.ClearOutput();
    }
}
BENCHMARK(BM_MixEightBuffers);

void BM_SdlMixAudioFormatEightBuffers(benchmark::State& state)
{
    std::vector<std::vector<int16_t>> sources = MixSources();
    std::vector<int16_t> output(kMixFrames * 2);
    uint32_t at = 0;
    for (auto _ : state) {
        std::fill(output.begin(), output.end(), int16_t{0});
        for (const std::vector<int16_t>& source : sources)
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(output.data()),
                               reinterpret_cast<const Uint8*>(source.data() + 2 * at), AUDIO_S16SYS,
                               kMixFrames * 4, SDL_MIX_MAXVOLUME / 2);
        at = (at + kMixFrames) % (kSourceFrames - kMixFrames);
        benchmark::DoNotOptimize(output.data());
    }
}
BENCHMARK(BM_SdlMixAudioFormatEightBuffers);

} // namespace
