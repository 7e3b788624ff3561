// The processor time of the place-value game's music: the pack's drum loop and four
// instrument layers looping with the layers' buffers of 153,600 bytes, and one of
// Yemmo's lines over them, decoded by the refill timer every 30 ms and mixed by the
// device at 22050 Hz, for a minute of sound. The goal is below 2 % of one core, that
// is x_real_time above 50.
#include "SoundBenchRig.h"

#include "engine/media/sound/QIRASoundFkt.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

std::string Staged(const char* step, const char* archive, const char* type, const char* name)
{
    return (std::filesystem::path(ZM_BUILD_DIR) / "content-stage" / step / archive / type / name).string();
}

void BM_DigitsMusicMinute(benchmark::State& state)
{
    const std::string files[6] = {
        Staged("sounds-music-digits-drums", "MainCD", "SOUN", "rumbello_drums_02.afc"),
        Staged("sounds-music-digits-1", "MainCD", "SOUN", "rumbello_flute_A.afc"),
        Staged("sounds-music-digits-2", "MainCD", "SOUN", "rumbello_vibes_B.afc"),
        Staged("sounds-music-digits-2", "MainCD", "SOUN", "rumbello_pno_C.afc"),
        Staged("sounds-music-digits-3", "MainCD", "SOUN", "rumbello_bass_A.afc"),
        Staged("voices", "LangCD", "VOIC", "YEDI002.afc"),
    };
    for (const std::string& file : files) {
        if (!std::filesystem::exists(file)) {
            state.SkipWithError(("the content pack lacks " + file).c_str());
            return;
        }
    }
    SoundBenchRig rig;
    SoundChannelPool& pool = rig.Pool();
    for (int i = 0; i < 6; ++i) {
        const bool voice = i == 5;
        auto* sound = new QIRASoundFkt(static_cast<int16_t>(7503 + i), 0, "bench.afc", voice ? 181248 : 153600);
        sound->SetFilePath(files[i].c_str());
        sound->SetPriority(voice ? 64 : 128);
        if (!voice) {
            sound->SetLoopFlag(true);
            sound->SetLoopCount(-1);
        }
        pool.Play(sound, true);
        pool.SetVolume(static_cast<int16_t>(7503 + i), 80, false);
    }
    const double seconds = 60.0;
    for (auto _ : state) {
        pool.Stop(7508);
        pool.PlayLoaded(7508);
        rig.Play(seconds);
    }
    // Seconds of sound per second of processor time; 2 % of a core is 50.
    state.counters["x_real_time"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DigitsMusicMinute)->Unit(benchmark::kMillisecond);

} // namespace
