/*
 * Checks the move rules of a board on small grids written as text, where a digit gives the side on
 * a cell, 0 for none, and a mark links its neighbours. Each test loads its own board, then asks
 * what is legal, tries a move, or makes moves and reads the state they leave. Cells are numbered
 * row by row, so the expected indices follow from the text.
 */
#include "HoloGrid.h"

#include <gtest/gtest.h>

namespace {

using holotest::Load;

// Side 1's piece on cell 0 can jump side 2's on cell 1 to cell 2; side 1's piece on
// cell 4 could slide to 5 or 3.
//   cells: 0 (0,0) 1, 1 (2,0) 2, 2 (4,0) 0, 3 (0,2) 0, 4 (2,2) 1, 5 (4,2) 0
const std::vector<std::string> kJumpBoard = {"1-2-0", "|", "0-1-0"};

TEST(HoloBoardRulesTest, AJumpAnywhereForbidsEverySlide)
{
    HoloBoard board;
    ASSERT_EQ(Load(board, kJumpBoard), kNoError);
    EXPECT_TRUE(board.HasJump(1));
    EXPECT_TRUE(board.CanJump(0));
    EXPECT_FALSE(board.CanJump(4));
    // CanSlide looks at the piece and its free neighbours only, so it stays true while the jump
    // from 0 makes IsLegalSlide refuse the same piece.
    EXPECT_TRUE(board.CanSlide(4));
    EXPECT_FALSE(board.IsLegalSlide(4, 5)) << "a piece that cannot jump itself";
    EXPECT_FALSE(board.IsLegalSlide(0, 3));
    EXPECT_TRUE(board.IsLegalJump(0, 2));
    EXPECT_EQ(board.CountJumpers(1), 1);
    // Pieces are counted, not moves: cell 0 could slide to 3 and cell 4 to 3 or 5.
    EXPECT_EQ(board.CountSliders(1), 2);
    EXPECT_EQ(board.CountJumpers(2), 0);
    // Side 2 has no jump: its slides stay legal.
    EXPECT_TRUE(board.IsLegalSlide(1, 2));
    EXPECT_FALSE(board.IsLegalSlide(1, 1));
    EXPECT_FALSE(board.IsLegalSlide(1, 0)) << "an occupied cell";

    board.Cell(1).side = 0;
    EXPECT_FALSE(board.HasJump(1));
    EXPECT_TRUE(board.IsLegalSlide(4, 5));
    EXPECT_FALSE(board.IsLegalSlide(4, 2)) << "not linked";
}

TEST(HoloBoardRulesTest, JumpNeedsAnOpponentBetweenAndAnEmptyCellBeyond)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool legal;
        // JumpedCell goes by the links, not the pieces: it is 1 even where the jump is refused,
        // and -1 where the path turns a corner.
        int32_t jumped;
    };
    const Case cases[] = {
        {"over an opponent", {"1-2-0"}, true, 1},
        {"an own piece blocks", {"1-1-0"}, false, 1},
        {"an empty cell between", {"1-0-0"}, false, 1},
        {"the cell beyond is taken", {"1-2-2"}, false, 1},
        {"no cell straight on", {"1-2", "  |", "  0"}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoloBoard board;
        ASSERT_EQ(Load(board, c.rows), kNoError);
        EXPECT_EQ(board.IsLegalJump(0, 2), c.legal);
        EXPECT_EQ(board.CanJump(0), c.legal);
        EXPECT_EQ(board.JumpedCell(0, 2), c.jumped);
    }
}

TEST(HoloBoardRulesTest, TrialMoveCountsJumpersAndPutsTheBoardBack)
{
    // Side 2 slides from 0 to 1 next to side 1's piece on 2, which could then jump it
    // to 0.
    HoloBoard board;
    ASSERT_EQ(Load(board, {"2-0-1"}), kNoError);
    // Starting at -1 makes the 0 expected in own prove that TrialMove wrote it.
    int32_t own = -1, other = -1;
    board.TrialMove(0, 1, own, other);
    EXPECT_EQ(own, 0);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(board.Cell(0).side, 2);
    EXPECT_EQ(board.Cell(1).side, 0);
    EXPECT_EQ(board.PieceCount(2), 1);
}

TEST(HoloBoardRulesTest, SlideAndJump)
{
    HoloBoard board;
    ASSERT_EQ(Load(board, kJumpBoard), kNoError);
    // Gives Jump a count to clear.
    board.CountWrongClick();
    board.Jump(0, 2);
    EXPECT_EQ(board.WrongClicks(), 0);
    EXPECT_EQ(board.Cell(0).side, 0);
    EXPECT_EQ(board.Cell(1).side, 0);
    EXPECT_EQ(board.Cell(2).side, 1);
    EXPECT_EQ(board.Cell(2).facing, 2);
    EXPECT_EQ(board.LastDirection(), 2);
    EXPECT_EQ(board.CapturedCell(), 1);
    EXPECT_EQ(board.CapturedSide(), 2);
    EXPECT_EQ(board.HitCountdown(), 6);
    EXPECT_EQ(board.PieceCount(2), 0);
    EXPECT_EQ(board.CapturedCount(2), 1);
    EXPECT_EQ(board.TurnCounters().lastDestination[1], 2);

    // The same piece back and forth: the repeat counter counts moves of one piece.
    board.Slide(4, 5);
    EXPECT_EQ(board.Cell(5).facing, 2);
    // The jump ended on 2 and this slide began on 4, so another piece moved and the count is 0.
    // The next two slides begin where the last one ended, giving 1 and 2; the slide from 2 does
    // not.
    EXPECT_EQ(board.TurnCounters().repeat[1], 0);
    board.Slide(5, 4);
    EXPECT_EQ(board.Cell(4).facing, 6);
    EXPECT_EQ(board.TurnCounters().repeat[1], 1);
    board.Slide(4, 5);
    EXPECT_EQ(board.TurnCounters().repeat[1], 2);
    board.Slide(2, 1);
    EXPECT_EQ(board.TurnCounters().repeat[1], 0);
    EXPECT_EQ(board.TurnCounters().lastDestination[1], 1);
}

TEST(HoloBoardRulesTest, MovePathsAndMarks)
{
    HoloBoard board;
    ASSERT_EQ(Load(board, kJumpBoard), kNoError);
    board.ShowMovePath(0, 2);
    // Both paths start at the jumper's cell, one to the jumped cell and one to the landing cell,
    // although 0 and 2 share no link.
    EXPECT_EQ(board.ShownPaths(), (std::vector<HoloBoard::Path>{{0, 1}, {0, 2}}));
    for (int32_t cell : {0, 1, 2})
        EXPECT_TRUE(board.Cell(cell).highlight) << cell;
    board.MarkCell(4, true);
    EXPECT_TRUE(board.ShownPaths().empty());
    EXPECT_FALSE(board.Cell(0).highlight);
    EXPECT_TRUE(board.Cell(4).highlight);
    board.MarkCell(0, false);
    EXPECT_TRUE(board.Cell(0).highlight) << "cell 0 is marked like any other";
    // The board has cells 0 to 5; these calls only have to return without touching anything
    // outside them.
    board.MarkCell(-1, false);
    board.MarkCell(99, false);
}

} // namespace
