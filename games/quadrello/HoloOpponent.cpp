/*
 * Chooses a slide by trying each legal source and target pair and scoring the jumper counts that
 * TrialMove reports for it. The penalty factor is worked out once, from the piece ratio before the
 * search, so it is the same for every pair compared.
 */
#include "games/quadrello/HoloOpponent.h"

#include "games/quadrello/HoloBoard.h"

#include <limits>

namespace {

constexpr int32_t kNoScore = -99999;
constexpr int32_t kLinkWeight = 10;

} // namespace

int32_t OpponentPenaltyFactor(int32_t level, double ratio)
{
    const bool two = level == 2;
    if (ratio > 2.0)
        return two ? 1 : 2;
    if (ratio > 1.25)
        return 1;
    if (ratio >= 0.8)
        return two ? 2 : 1;
    if (ratio >= 0.5)
        return two ? 3 : 2;
    return two ? 4 : 3;
}

HoloChoice ChooseOpponentSlide(HoloBoard& board, int32_t side, int32_t level, const std::vector<int32_t>& sources,
                               const std::vector<int32_t>& targets)
{
    const int32_t others = board.PieceCount(OtherSide(side));
    // With no opposing pieces the ratio becomes infinity, which avoids a division by zero and
    // takes the factor's first branch.
    const double ratio = others == 0 ? std::numeric_limits<double>::infinity()
                                     : static_cast<double>(board.PieceCount(side)) / others;
    const int32_t k = OpponentPenaltyFactor(level, ratio);
    const int32_t weight = level == 2 ? 200 : 100;
    HoloChoice best;
    best.score = kNoScore;
    for (int32_t s : sources) {
        if (board.Cell(s).side != side || !board.CanSlide(s))
            continue;
        for (int32_t t : targets) {
            if (!board.IsLegalSlide(s, t))
                continue;
            int32_t own = 0, other = 0;
            board.TrialMove(s, t, own, other);
            const HoloCell& cell = board.Cell(s);
            // At level 1 with age 5, own 3, other 1, k 1 and 8 links this is 5 + 100 x 2 - 80 =
            // 125.
            const int32_t score = cell.age + weight * (own - k * other) - kLinkWeight * cell.linkCount;
            if (score > best.score) {
                best.from = s;
                best.to = t;
                best.score = score;
            }
        }
    }
    return best;
}
