// One frame of the dice game at level 2 with 50 robot tokens a side on their tracks, every
// one of them playing an idle animation: the scene's tick, the sprites' update and the
// whole screen drawn on the null display (the goal is under 2 ms). The game starts on
// the content pack of this build, headless, with settings and data folders of its own.
#include "games/GameScenes.h"
#include "games/dice/DiceScene.h"
#include "shell/app/GameApp.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/SceneMakers.h"

#include "bench/GameBenchEnvironment.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The frame's tick, sprite update, redraw and screen update, without the wait for the
// vertical blank that DrawFrameNow adds.
void DrawOneFrame(GameApp& app)
{
    app.FrameTick();
    app.UpdateSprites();
    app.DrawFrame();
}

void BM_DiceFrameWithIdlingTokens(benchmark::State& state)
{
    std::unique_ptr<GameApp> app = StartBenchGame(state, "zm-dice-bench");
    if (!app)
        return;
    if (!app->GetControlScene()) {
        auto control = MakeDeferred<ControlScene>(ControlScene::kLayer, false, false);
        app->SetControlScene(DeferredPtr<PimScene>(control.release()));
        app->GetControlScene()->Activate();
    }
    RegisterGameScenes();
    app->SetOnePlayer(false);
    DeferredPtr<PimScene> made = MakeScene(kSceneDice, 0, false, false);
    auto* scene = dynamic_cast<DiceScene*>(made.get());
    if (!scene) {
        state.SkipWithError("no dice scene");
        return;
    }
    app->SetScene(made.release(), nullptr, nullptr);
    scene->SetLevel(2);
    for (int i = 0; i < 20; ++i)
        DrawOneFrame(*app);
    for (int side = 0; side < 2; ++side)
        for (int place = 0; place < 50; ++place)
            scene->PlaceToken(side, place);
    // Every standing token starts its idle at once, and again when it ends.
    scene->SetRandomSource([](int32_t lo, int32_t) { return lo; });
    DrawOneFrame(*app);
    int idling = 0;
    for (const auto& token : scene->TrackTokens())
        idling += token->state == RobotInfo::kIdling ? 1 : 0;
    for (auto _ : state)
        DrawOneFrame(*app);
    state.counters["tokens"] = static_cast<double>(scene->TrackTokens().size());
    state.counters["idling"] = idling;
    app->SetScene(nullptr, nullptr, nullptr);
}
BENCHMARK(BM_DiceFrameWithIdlingTokens)->Unit(benchmark::kMillisecond);

} // namespace
