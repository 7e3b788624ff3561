// One frame of the largest board with every move of a side shown: the links under the
// pieces and the board view's glowing paths and highlighted cells, drawn into a
// full-screen picture in memory (no window, no content pack).
#include "engine/media/graphics/DrawTarget.h"
#include "games/quadrello/HoloBoard.h"
#include "games/quadrello/HoloBoardView.h"

#include "QuadrelloBenchBoard.h"
#include "ScreenPicture.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BigBoardFrameWithEveryMove(benchmark::State& state)
{
    HoloBoard board;
    if (!MakeLargeQuadrelloBoard(board, '0')) {
        state.SkipWithError("the board was refused");
        return;
    }
    // The cells on a 36-pixel pitch over the screen, as the big board's region map
    // places them.
    int32_t k = 0;
    for (int r = 0; r < HoloBoard::kGridSize; ++r) {
        for (int c = 0; c < HoloBoard::kGridSize; ++c) {
            if (k < board.CellCount() && (r % 2 == 0 ? c % 2 == 0 : c % 2 == 1)) {
                const int16_t x = static_cast<int16_t>(120 + c * 36), y = static_cast<int16_t>(30 + r * 36);
                board.Cell(k++).rect = Rect(x, y, static_cast<int16_t>(x + 30), static_cast<int16_t>(y + 30));
            }
        }
    }
    HoloBoardView view(&board);
    screenpicture::PictureSurface picture;
    DrawTarget target;
    picture.LockTarget(target);
    const Rect screen(0, 0, screenpicture::kWidth, screenpicture::kHeight);
    for (auto _ : state) {
        board.ShowAllMoves(1);
        board.DrawLinks(target, screen);
        view.Draw(target, screen);
        benchmark::DoNotOptimize(target.pixels[0]);
    }
    state.counters["cells"] = board.CellCount();
    state.counters["paths"] = static_cast<double>(board.ShownPaths().size());
}
BENCHMARK(BM_BigBoardFrameWithEveryMove)->Unit(benchmark::kMillisecond);

} // namespace
