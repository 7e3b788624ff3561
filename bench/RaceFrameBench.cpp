// One frame of the race board game in play (the goal is under 2 ms): a piece walking
// from square to square with the four path glows pulsing, on the null display (SDL's
// dummy drivers) and the content pack of this build. A frame is the scene's tick, the
// sprites' update and the drawing of what changed into the back surface; presenting
// it to the window is the display's and not counted.
#include "engine/media/graphics/FadingSprites.h"
#include "games/GameScenes.h"
#include "games/race/BoardGameScene.h"
#include "shell/app/GameApp.h"
#include "shell/scenes/SceneMakers.h"

#include "bench/GameBenchEnvironment.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Side 1 walks six squares on from where it stands, the glows pulsing on the squares
// ahead.
void StartWalk(BoardGameScene& race)
{
    race.CloseCard();
    race.Queue().Clear();
    RaceBoard& board = *race.Board();
    const int32_t at = board.SquareOf(1);
    const int32_t from = board.IsRing(at) ? at : board.StartExit(1);
    race.PutPiece(1, from);
    race.SetSpin(6);
    int32_t target = from;
    for (int i = 0; i < 6; ++i)
        target = board.Neighbour(target, +1);
    race.SetState(4);
    race.ChooseSquare(1, target);
    for (int32_t i = 0; i < RaceBoard::kGlows; ++i) {
        FadingAnimSprite* glow = board.Glow(i);
        glow->SetFrame(board.Neighbour(from, +1) + i);
        glow->StartPulse(4);
        glow->Show(true);
    }
}

void BM_RaceFrameWithAWalkingPiece(benchmark::State& state)
{
    std::unique_ptr<GameApp> app = StartBenchGame(state, "zm-race-bench");
    if (!app)
        return;
    RegisterGameScenes();
    app->SetScene(nullptr, nullptr, nullptr);
    app->DeleteStarfield();
    app->SetOnePlayer(false);
    DeferredPtr<PimScene> made = MakeScene(kSceneRace, 0, false, false);
    auto* race = dynamic_cast<BoardGameScene*>(made.get());
    if (!race || !race->Board() || race->Board()->LoadError() != kNoError) {
        state.SkipWithError("the race could not be built");
        return;
    }
    app->SetScene(made.release(), nullptr, nullptr);
    race->PlayChooser(BoardGameScene::kPlayButton);
    StartWalk(*race);
    int64_t walks = 1;
    for (auto _ : state) {
        // A landing (a card keeps state 8) starts the next walk.
        if (race->State() != 8 || race->Card()) {
            state.PauseTiming();
            StartWalk(*race);
            ++walks;
            state.ResumeTiming();
        }
        StepBenchFrame(*app);
    }
    state.counters["walks"] = static_cast<double>(walks);
    app->SetScene(nullptr, nullptr, nullptr);
    app.reset();
}
BENCHMARK(BM_RaceFrameWithAWalkingPiece)->Unit(benchmark::kMillisecond);

} // namespace
