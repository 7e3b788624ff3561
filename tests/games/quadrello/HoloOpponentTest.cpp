/*
 * Checks how side 2 picks its moves, first through the penalty and scoring functions alone and
 * then through a whole scene. The scoring tests load boards written as text and compare exact
 * numbers. The scene tests begin with Start, which puts a fresh scene at side 2's turn with a
 * scripted random source, so the order in which cells are tried is known and a tie has one right
 * answer. They then call a move method directly and read the pending cells, the state and the
 * board.
 */
#include "HoloGrid.h"

#include "games/quadrello/HoloBoardScene.h"
#include "games/quadrello/HoloOpponent.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using holotest::Load;

// The ratio is cut at 2, 1.25, 0.8 and 0.5. A value exactly on 2 or 1.25 falls in the band below
// it, one exactly on 0.8 or 0.5 in the band above it.
TEST(HoloOpponentTest, PenaltyFactorAtEachBoundary)
{
    struct Case {
        double ratio;
        int32_t level1, level2;
    };
    const Case cases[] = {
        {9.0, 2, 1},  {2.0001, 2, 1}, {2.0, 1, 1}, {1.2501, 1, 1}, {1.25, 1, 2}, {1.0, 1, 2},
        {0.8, 1, 2},  {0.7999, 2, 3}, {0.5, 2, 3}, {0.4999, 3, 4},  {0.0, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(OpponentPenaltyFactor(1, c.ratio), c.level1);
        EXPECT_EQ(OpponentPenaltyFactor(2, c.ratio), c.level2);
    }
}

// Side 2's piece on cell 0 can only slide to 1, where side 1's piece on 2 could jump
// it; the counts of both sides are set by pieces standing alone below.
std::vector<std::string> RiskyBoard(int32_t groska, int32_t player)
{
    std::vector<std::string> rows = {"2-0-1", "", "", "", "", "", "", "", "", "", ""};
    // Spaces instead of dashes leave these pieces unlinked. Six go in a row, so a count of nine
    // puts six extras in row 2 and two in row 4.
    for (int32_t i = 0; i < groska - 1; ++i)
        rows[static_cast<size_t>(2 + 2 * (i / 6))] += "2 ";
    for (int32_t i = 0; i < player - 1; ++i)
        rows[static_cast<size_t>(6 + 2 * (i / 6))] += "1 ";
    return rows;
}

TEST(HoloOpponentTest, ScoresAtEachBoundaryOfTheTable)
{
    struct Case {
        int32_t groska, player;
        int32_t k1, k2;
    };
    // As groska / player the pairs give 2.25, 2, 1.33, 1.25, 1, 0.8, 0.75, 0.5 and 0.4, so real
    // piece counts meet the same cuts.
    const Case cases[] = {
        {9, 4, 2, 1}, {4, 2, 1, 1}, {4, 3, 1, 1}, {5, 4, 1, 2}, {4, 4, 1, 2},
        {4, 5, 1, 2}, {3, 4, 2, 3}, {2, 4, 2, 3}, {2, 5, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.groska << " : " << c.player);
        HoloBoard board;
        ASSERT_EQ(Load(board, RiskyBoard(c.groska, c.player)), kNoError);
        ASSERT_EQ(board.PieceCount(2), c.groska);
        ASSERT_EQ(board.PieceCount(1), c.player);
        board.Cell(0).age = 7;
        std::vector<int32_t> order;
        for (int32_t i = 0; i < board.CellCount(); ++i)
            order.push_back(i);
        // The lone pieces cannot move: the one slide is the risky one, with one link.
        const HoloChoice level1 = ChooseOpponentSlide(board, 2, 1, order, order);
        EXPECT_EQ(level1.from, 0);
        EXPECT_EQ(level1.to, 1);
        // The source's age, less the weighted risk, less 10 for the link: 9 : 4 gives 7 - 200 - 10
        // = -203 and 2 : 5 gives -303. Level 2 weighs the risk with 200, so 2 : 5 scores -803
        // there.
        EXPECT_EQ(level1.score, 7 - 100 * c.k1 - 10);
        const HoloChoice level2 = ChooseOpponentSlide(board, 2, 2, order, order);
        EXPECT_EQ(level2.score, 7 - 200 * c.k2 - 10);
    }
}

// Hands out scripted values by call number and otherwise the identity swap of each
// position (both orders stay in order); the delay draw answers 0.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::map<int, int32_t> values = {}) : m_values(std::move(values)) {}
    int32_t operator()(int32_t, int32_t)
    {
        const int call = m_calls++;
        auto it = m_values.find(call);
        if (it != m_values.end())
            return it->second;
        return call / 2;
    }

private:
    std::map<int, int32_t> m_values;
    int m_calls = 0;
};

class HoloSceneTest : public ::testing::Test {
protected:
    // A failed ASSERT returns from Start alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop too.
    void Start(const std::vector<std::string>& rows, int32_t level, ScriptedRandom random)
    {
        scene = std::make_unique<HoloBoardScene>(0, false, false);
        auto board = std::make_unique<HoloBoard>();
        ASSERT_EQ(Load(*board, rows), kNoError);
        scene->SetBoard(std::move(board));
        scene->SetLevel(level);
        scene->SetCurrentSide(2);
        scene->SetState(HoloBoardScene::kAwaitSelection);
        scene->SetRandomSource(random);
    }
    HoloBoard& Board() { return *scene->Board(); }

    std::unique_ptr<HoloBoardScene> scene;
};

// Two equal slides: cells 0 -> 1 and 3 -> 4 (one link each, no risk).
const std::vector<std::string> kTwoSlides = {"2-0", "", "2-0"};

TEST_F(HoloSceneTest, TheFirstStrictMaximumWinsAndAgesFollowHisMove)
{
    for (int32_t level : {1, 2}) {
        SCOPED_TRACE(level);
        ASSERT_NO_FATAL_FAILURE(Start(kTwoSlides, level, ScriptedRandom()));
        scene->MoveOpponent();
        EXPECT_EQ(scene->PendingFrom(), 0);
        EXPECT_EQ(scene->PendingTo(), 1);
        EXPECT_EQ(scene->State(), HoloBoardScene::kSliding);
        EXPECT_EQ(HoloBoardScene::OpponentCountdown(), 20);
        EXPECT_TRUE(Board().Cell(0).highlight);
        // The cell just left gets a negative age, which counts against moving from it again, far
        // more strongly at level 2.
        EXPECT_EQ(Board().Cell(0).age, level == 1 ? -1 : -100);
        EXPECT_EQ(Board().Cell(1).age, 1) << "a cell without his piece ages";
        EXPECT_EQ(Board().Cell(2).age, 0) << "his other piece's cell does not";
        EXPECT_EQ(Board().Cell(3).age, 1);

        // The source order swapped at its first position: cell 2 first, so its equal
        // slide wins.
        ASSERT_NO_FATAL_FAILURE(Start(kTwoSlides, level, ScriptedRandom(std::map<int, int32_t>{{0, 2}})));
        scene->MoveOpponent();
        EXPECT_EQ(scene->PendingFrom(), 2);
        EXPECT_EQ(scene->PendingTo(), 3);
    }
}

TEST_F(HoloSceneTest, AnOlderSourceOutscoresAYoungerOne)
{
    ASSERT_NO_FATAL_FAILURE(Start(kTwoSlides, 2, ScriptedRandom()));
    // With no risk and one link each, the scores are 0 - 10 = -10 for cell 0 and 5 - 10 = -5 for
    // cell 2, so age beats being tried first.
    Board().Cell(2).age = 5;
    scene->MoveOpponent();
    EXPECT_EQ(scene->PendingFrom(), 2);
}

TEST_F(HoloSceneTest, AJumpGoesBeforeAnySlide)
{
    for (int32_t level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        ASSERT_NO_FATAL_FAILURE(Start({"2-1-0", "", "2-0"}, level, ScriptedRandom()));
        scene->MoveOpponent();
        EXPECT_EQ(scene->PendingFrom(), 0);
        EXPECT_EQ(scene->PendingTo(), 2);
        EXPECT_EQ(scene->State(), HoloBoardScene::kJumping);
    }
}

TEST_F(HoloSceneTest, WithoutAMoveNothingIsScheduled)
{
    // Cell 0 can neither slide to 1 nor jump it, because the landing cell 2 is taken as well.
    ASSERT_NO_FATAL_FAILURE(Start({"2-1-1"}, 2, ScriptedRandom()));
    scene->MoveOpponent();
    EXPECT_EQ(scene->PendingFrom(), -1);
    EXPECT_EQ(scene->State(), HoloBoardScene::kAwaitSelection);
}

TEST_F(HoloSceneTest, AJumpingPieceJumpsOnAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start({"2-1-0-1-0"}, 2, ScriptedRandom()));
    scene->SetSelectedCell(0);
    scene->SetState(HoloBoardScene::kJumpSelected);
    // One call makes one capture: the piece lands on cell 2 while the piece on 3 is left for a
    // later jump.
    scene->MoveOpponentJump();
    EXPECT_EQ(HoloBoardScene::OpponentCountdown(), 5);
    EXPECT_EQ(Board().Cell(2).side, 2);
    EXPECT_EQ(Board().Cell(1).side, 0);
    EXPECT_EQ(Board().CapturedCount(1), 1);
    EXPECT_EQ(scene->State(), HoloBoardScene::kJumping);
    EXPECT_EQ(Board().ShownPaths(), (std::vector<HoloBoard::Path>{{0, 1}, {0, 2}}));
}

} // namespace
