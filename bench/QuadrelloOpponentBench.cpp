// Groska's search at level 2 on the largest board the model holds: a 6 x 6 lattice of
// linked cells (60 links) with a lone cell in every gap between them (61 cells), two
// rows of his pieces against two of the player's and the lone cells shared out.
#include "games/quadrello/HoloBoardScene.h"

#include "QuadrelloBenchBoard.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_MoveOpponentLevel2(benchmark::State& state)
{
    HoloBoardScene scene(0, false, false);
    auto board = std::make_unique<HoloBoard>();
    if (!MakeLargeQuadrelloBoard(*board, '2')) {
        state.SkipWithError("the board was refused");
        return;
    }
    scene.SetBoard(std::move(board));
    scene.SetLevel(2);
    scene.SetCurrentSide(2);
    for (auto _ : state) {
        scene.SetState(HoloBoardScene::kAwaitSelection);
        scene.MoveOpponent();
        benchmark::DoNotOptimize(scene.PendingFrom());
    }
    state.counters["cells"] = scene.Board()->CellCount();
    state.counters["links"] = static_cast<double>(scene.Board()->Paths().size());
}
BENCHMARK(BM_MoveOpponentLevel2)->Unit(benchmark::kMillisecond);

} // namespace
