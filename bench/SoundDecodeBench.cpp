// Decoding a minute of compressed 22050 Hz mono sound, as the refill timer asks for
// it: halves of a game channel buffer (45,056 bytes) at a time. The goal is at least
// 500 times faster than real time on one core.
#include "engine/media/sound/QIRAEncoder.h"
#include "engine/media/sound/QIRASoundFkt.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t kRate = 22050;
constexpr uint32_t kFrames = 60 * kRate;

std::string WriteMinute()
{
    QIRASource source;
    source.samples.resize(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i) {
        double t = double(i) / kRate;
        source.samples[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 330 * t) +
                                                 3000 * std::sin(2 * M_PI * (200 + 40 * t) * t));
    }
    std::vector<uint8_t> file = EncodeQIRAFile(source);
    std::string path = "/tmp/zm-sound-bench-" + std::to_string(getpid()) + ".afc";
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    return path;
}

void BM_DecodeMinuteOfCompressedSound(benchmark::State& state)
{
    static const std::string path = WriteMinute();
    QIRASoundFkt sound(1, 0, "minute.afc", 181248);
    sound.SetFilePath(path.c_str());
    sound.Open();
    std::vector<uint8_t> half(45056);
    for (auto _ : state) {
        sound.SeekToFrame(0);
        uint64_t frames = 0;
        while (!sound.IsAtEnd()) {
            uint32_t bytes = static_cast<uint32_t>(half.size());
            sound.FillBuffer(half.data(), &bytes, nullptr, nullptr);
            sound.RefillSpentBuffers();
            frames += bytes / 2;
        }
        benchmark::DoNotOptimize(half.data());
        if (frames != kFrames)
            state.SkipWithError("the sound was not decoded whole");
    }
    // Seconds of sound per second of processor time: the times real time.
    state.counters["x_real_time"] =
        benchmark::Counter(60.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeMinuteOfCompressedSound)->Unit(benchmark::kMillisecond);

} // namespace
