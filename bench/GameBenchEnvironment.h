// The settings, data and runtime folders of a bench that starts the game: temporary
// ones of its own under <temp>/<folder>, SDL's dummy drivers unless the environment
// names others, and this build folder as the installation source, so the game finds
// this build's content pack.
#pragma once

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Scheduler.h"
#include "platform/Settings.h"
#include "shell/app/ArchiveSet.h"
#include "shell/app/GameApp.h"
#include "shell/scenes/LayerRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

inline bool PrepareGameBenchEnvironment(benchmark::State& state, const char* folder)
{
    namespace fs = std::filesystem;
    const fs::path home = fs::temp_directory_path() / folder;
    fs::create_directories(home / "etc");
    fs::create_directories(home / "run");
    fs::create_directories(home / "data");
    setenv("ZM_SYSTEM_SETTINGS_DIR", (home / "etc").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (platform::WriteSettingString(platform::SettingsRoot::Machine, ArchiveSet::kSettingsKey,
                                     ArchiveSet::kSourcePathValue, std::string(ZM_BUILD_DIR) + "/") !=
        platform::SettingsResult::Ok) {
        state.SkipWithError("the bench's settings cannot be written");
        return false;
    }
    return true;
}

// The game started in those folders, or null with the bench skipped.
inline std::unique_ptr<GameApp> StartBenchGame(benchmark::State& state, const char* folder)
{
    if (!PrepareGameBenchEnvironment(state, folder))
        return nullptr;
    auto app = std::make_unique<GameApp>();
    if (app->Init() != kNoError) {
        state.SkipWithError("the start-up failed");
        return nullptr;
    }
    return app;
}

// One frame of a scene in play: the messages of the last frame first, then the scene's
// tick, the sprites' update and what changed drawn into the back surface (presenting
// it is the display's and not counted).
inline void StepBenchFrame(GameApp& app)
{
    GetAppScheduler()->Step();
    GetAppEventManager()->DeliverPosted();
    app.FrameTick();
    app.UpdateSprites();
    app.GetLayerRegistry()->RedrawAll(false);
}
