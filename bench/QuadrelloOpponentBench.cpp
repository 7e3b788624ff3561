// Groska's search at level 2 on the largest board the model holds: a 6 x 6 lattice of
// linked cells (60 links) with a lone cell in every gap between them (61 cells), two
// rows of his pieces against two of the player's and the lone cells shared out.
#include "games/quadrello/HoloBoardScene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

std::string LargeGrid()
{
    std::string text;
    for (int r = 0; r < HoloBoard::kGridSize; ++r) {
        std::string row;
        for (int c = 0; c < HoloBoard::kGridSize; ++c) {
            if (r % 2 == 0 && c % 2 == 0)
                row += r <= 2 ? '2' : r >= 8 ? '1' : '0';
            else if (r % 2 == 0)
                row += '-';
            else if (c % 2 == 0)
                row += '|';
            else
                row += (r + c) % 4 == 0 ? '1' : '2';
        }
        text += "\"" + row + "\",\n";
    }
    return text;
}

void BM_MoveOpponentLevel2(benchmark::State& state)
{
    HoloBoardScene scene(0, false, false);
    auto board = std::make_unique<HoloBoard>();
    const std::string grid = LargeGrid();
    if (board->ParseGridText(grid.data(), static_cast<uint32_t>(grid.size()), false, nullptr) != kNoError) {
        state.SkipWithError("the board was refused");
        return;
    }
    board->PlaceStartPieces();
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
