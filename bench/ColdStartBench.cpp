// The game's cold start: the application made, its whole start-up run on the content
// pack of this build and its first frame drawn and presented, as when the program
// starts (the goal is under 300 ms). Each iteration starts from nothing but the
// process: the engine, the archives, the colour tables, fonts, scenes and cursors are
// made again. Run headless (SDL's dummy drivers unless the environment names others);
// the settings, data and runtime folders are temporary ones of the bench's own.
#include "platform/Settings.h"
#include "shell/app/ArchiveSet.h"
#include "shell/app/GameApp.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// The bench's own settings, naming this build folder as the installation source.
bool PrepareEnvironment(benchmark::State& state)
{
    static const fs::path home = fs::temp_directory_path() / "zm-coldstart-bench";
    fs::create_directories(home / "etc");
    fs::create_directories(home / "run");
    fs::create_directories(home / "data");
    setenv("ZM_SYSTEM_SETTINGS_DIR", (home / "etc").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ZM_WINDOWED", "1", 1);
    if (platform::WriteSettingString(platform::SettingsRoot::Machine, ArchiveSet::kSettingsKey,
                                     ArchiveSet::kSourcePathValue, std::string(ZM_BUILD_DIR) + "/") !=
        platform::SettingsResult::Ok) {
        state.SkipWithError("the bench's settings cannot be written");
        return false;
    }
    return true;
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
