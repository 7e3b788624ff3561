/*
 * Checks how grid text becomes a board: the cells and their places on the screen, the links and
 * jump targets between them, the list of paths, and the limits beyond which the text is refused.
 * Most tests load rows through Load and compare the whole result, with Links copying a cell's
 * links into values that can be compared and printed.
 */
#include "HoloGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using holotest::GridText;
using holotest::Load;

struct LinkSeen {
    int32_t neighbour, jumpTarget, direction;
    bool operator==(const LinkSeen&) const = default;
};

// Lets a failed comparison print the links as numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const LinkSeen& l)
{
    return out << "{" << l.neighbour << ", " << l.jumpTarget << ", " << l.direction << "}";
}

// The order of the links is kept, so the expected lists depend on it too.
std::vector<LinkSeen> Links(const HoloBoard& board, int32_t cell)
{
    std::vector<LinkSeen> links;
    const HoloCell& c = board.Cell(cell);
    for (int32_t i = 0; i < c.linkCount; ++i)
        links.push_back({c.links[i].neighbour, c.links[i].jumpTarget, c.links[i].direction});
    return links;
}

TEST(HoloBoardTest, TildeKeepsTheRegionColoursOfLaterCellsAligned)
{
    HoloBoard board;
    holotest::SquaresMap map;
    const std::string text = GridText({"0~1", "~~~", "2"});
    ASSERT_EQ(board.ParseGridText(text.data(), static_cast<uint32_t>(text.size()), false, &map), kNoError);
    ASSERT_EQ(board.CellCount(), 3);
    // Regions 0, 2 and 6: each "~" counts like a cell.
    EXPECT_EQ(board.Cell(0).rect, Rect(100, 50, 109, 59));
    // The rectangles lie 20 apart by region number: region 2 starts at 100 + 2 * 20 = 140, and
    // region 6 at 220. Without counting "~" this cell would get region 1.
    EXPECT_EQ(board.Cell(1).rect, Rect(140, 50, 149, 59));
    EXPECT_EQ(board.Cell(2).rect, Rect(220, 50, 229, 59));
    // The hit area reaches 8 beyond the rectangle on every side; the centre rounds down, (140 +
    // 149) / 2 giving 144.
    EXPECT_EQ(board.Cell(1).HitRect(), Rect(132, 42, 157, 67));
    EXPECT_EQ(board.Cell(1).Centre(), Point(144, 54));
    EXPECT_EQ(board.Cell(0).side, 0);
    EXPECT_EQ(board.Cell(1).side, 1);
    EXPECT_EQ(board.Cell(2).side, 2);
}

TEST(HoloBoardTest, LinkMarks)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool twoPlayers;
        std::vector<std::vector<LinkSeen>> links;  // per cell
    };
    // Directions run from 0, down the grid, through 2, right, and 4, up, to 6, left, with the
    // diagonals between; the way back differs by 4. Two-player boards swap rows and columns, so a
    // link to the right becomes one down. A jump target of -1 means no cell lies straight on.
    const Case cases[] = {
        {"X links both diagonals", {"0 0", " X ", "0 0"}, false,
         {{{3, -1, 1}}, {{2, -1, 7}}, {{1, -1, 3}}, {{0, -1, 5}}}},
        {"/ links only 3 and 7", {"0 0", " / ", "0 0"}, false, {{}, {{2, -1, 7}}, {{1, -1, 3}}, {}}},
        {"\\ links only 1 and 5", {"0 0", " \\ ", "0 0"}, false, {{{3, -1, 1}}, {}, {}, {{0, -1, 5}}}},
        {"a row 1-0 for two players is a column", {"1-0"}, true, {{{1, -1, 0}}, {{0, -1, 4}}}},
        {"a column for two players is a row", {"1", "|", "2"}, true, {{{1, -1, 2}}, {{0, -1, 6}}}},
        {"jump targets only straight on", {"1-2-0", "  |  ", "  0  "}, false,
         {{{1, 2, 2}}, {{3, -1, 0}, {2, -1, 2}, {0, -1, 6}}, {{1, 0, 6}}, {{1, -1, 4}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoloBoard board;
        ASSERT_EQ(Load(board, c.rows, c.twoPlayers), kNoError);
        // The loop below indexes the expected links by cell, so the counts must agree first.
        ASSERT_EQ(board.CellCount(), static_cast<int32_t>(c.links.size()));
        for (int32_t i = 0; i < board.CellCount(); ++i)
            EXPECT_EQ(Links(board, i), c.links[static_cast<size_t>(i)]) << "cell " << i;
    }
}

TEST(HoloBoardTest, FacingsByPlayerMode)
{
    for (bool two : {false, true}) {
        SCOPED_TRACE(two);
        HoloBoard board;
        ASSERT_EQ(Load(board, {"1 2 0"}, two), kNoError);
        // The facings turn with the board: up and down for one player become left and right for
        // two. An empty cell gets 1 in both modes.
        EXPECT_EQ(board.Cell(0).facing, two ? 6 : 4);
        EXPECT_EQ(board.Cell(1).facing, two ? 2 : 0);
        EXPECT_EQ(board.Cell(2).facing, 1);
        EXPECT_EQ(board.PieceCount(1), 1);
        EXPECT_EQ(board.PieceCount(2), 1);
    }
}

TEST(HoloBoardTest, EachPathOnce)
{
    HoloBoard board;
    ASSERT_EQ(Load(board, {"0-0-0", "|X| ", "0-0"}), kNoError);
    // Each link is stored at both of its cells but listed once, from the lower index, in the order
    // of that cell's directions: 0 goes down to 3, diagonally to 4, then right to 1.
    const std::vector<HoloBoard::Path> expected = {{0, 3}, {0, 4}, {0, 1}, {1, 4}, {1, 2}, {1, 3}, {3, 4}};
    EXPECT_EQ(board.Paths(), expected);
}

// A board of rows of cells six wide, every neighbour linked across and down: rows x 5
// links across, 6 x (rows - 1) down.
std::vector<std::string> Lattice(int rows)
{
    std::vector<std::string> grid;
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            grid.push_back("| | | | | |");
        grid.push_back("0-0-0-0-0-0");
    }
    return grid;
}

TEST(HoloBoardTest, DataTheModelCannotHoldIsRefused)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        ErrorCode expected;
        int32_t cells;
    };
    std::vector<std::string> full(11, "00000000000");
    std::vector<std::string> cells75(6, "00000000000");
    cells75.push_back("000000000");
    std::vector<std::string> cells76 = cells75;
    cells76.back() += "0";
    // Six rows give 6 x 5 + 6 x 5 = 60 links, which still fit. One X in place of a blank adds two
    // diagonals and makes 62.
    std::vector<std::string> links60 = Lattice(6);
    std::vector<std::string> links62 = links60;
    links62[1] = "|X| | | | |";
    const Case cases[] = {
        {"121 cells", full, kErrBufferTooSmall, 0},
        {"76 cells", cells76, kErrBufferTooSmall, 0},
        {"75 cells", cells75, kNoError, 75},
        {"60 links", links60, kNoError, 36},
        {"62 links", links62, kErrBufferTooSmall, 0},
        {"a mark at the grid's edge", {"         0-"}, kErrBadFormat, 0},
        {"a mark before a blank", {"0- 0"}, kErrBadFormat, 0},
        {"a mark before a region of no cell", {"0-~"}, kErrBadFormat, 0},
        {"a mark before another mark", {"0", "|", "|"}, kErrBadFormat, 0},
        {"an X with three cells", {"0 0", " X ", "0  "}, kErrBadFormat, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoloBoard board;
        EXPECT_EQ(Load(board, c.rows), c.expected);
        EXPECT_EQ(board.CellCount(), c.cells);
        // A refused text leaves no half-read board: neither cells nor paths remain.
        if (c.expected != kNoError) {
            EXPECT_TRUE(board.Paths().empty());
        }
    }
}

TEST(HoloBoardTest, RowsLongerThanTheGridAreCut)
{
    HoloBoard board;
    ASSERT_EQ(Load(board, {"0-0-0-0-0-0-0-0"}), kNoError);
    // The grid is 11 characters wide, so the cut falls after the sixth cell and drops the mark
    // behind it, which would otherwise have no second cell.
    EXPECT_EQ(board.CellCount(), 6);
    EXPECT_EQ(board.Paths().size(), 5u);
}

} // namespace
