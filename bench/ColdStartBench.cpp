// The game's cold start: the application made, its whole start-up run on the content
// pack of this build and its first frame drawn and presented, as when the program
// starts (the goal is under 300 ms). Each iteration starts from nothing but the
// process: the engine, the archives, the colour tables, fonts, scenes and cursors are
// made again. Run headless (SDL's dummy drivers unless the environment names others);
// the settings, data and runtime folders are temporary ones of the bench's own.
#include "platform/Settings.h"
#include "shell/app/ArchiveSet.h"
#include "shell/app/GameApp.h"

#include "bench/GameBenchEnvironment.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

bool PrepareEnvironment(benchmark::State& state)
{
    setenv("ZM_WINDOWED", "1", 1);
    return PrepareGameBenchEnvironment(state, "zm-coldstart-bench");
}

void BM_ColdStartToFirstFrame(benchmark::State& state)
{
    if (!PrepareEnvironment(state))
        return;
    for (auto _ : state) {
        auto app = std::make_unique<GameApp>();
        if (app->Init() != kNoError) {
            state.SkipWithError("the start-up failed");
            break;
        }
        // The first frame's work, without waiting for its due time.
        app->FrameTick();
        app->UpdateSprites();
        app->DrawFrameNow();
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
