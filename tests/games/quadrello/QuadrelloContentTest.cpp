/*
 * Loads the game's own boards, pieces and palettes through a started app and checks that they keep
 * to what the game code relies on. Each test starts its own app first, because the loader and
 * everything built on it need one. Boards are constructed from content names, then asked for
 * cells, links, decorations and sprite positions. The remaining checks read piece sequences and
 * palette entries directly, so an edit to the content can fail here without any change to the
 * code.
 */
#include "engine/core/AppServices.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Loader.h"
#include "engine/core/String.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/Image.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "games/quadrello/HoloBoard.h"

#include "support/ContentGameApp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr TypeCode kBoard = MakeTypeCode("BORD");
constexpr TypeCode kPiece = MakeTypeCode("PIEC");

// Probes board00.txt to board49.txt and keeps the names that exist, so gaps in the numbering do no
// harm and the result is in ascending order. It asks the app's loader, so call it only after the
// app has started.
std::vector<std::string> BoardNames()
{
    std::vector<std::string> names;
    for (int n = 0; n < 50; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "board%02d.txt", n);
        if (GetAppLoader()->Exists(kBoard, name))
            names.push_back(name);
    }
    return names;
}

TEST(QuadrelloContentTest, EveryBoardLoadsOverBothRegionMapsInBothModes)
{
    ContentGameApp app;
    ASSERT_TRUE(app.Start());
    const std::vector<std::string> boards = BoardNames();
    ASSERT_GE(boards.size(), 3u);
    EXPECT_EQ(boards[0], "board00.txt");
    for (const char* decorations : {"bigboard.txt", "smallboard.txt"}) {
        for (bool onePlayer : {true, false}) {
            // The mode is set before the board is constructed, so that loading and the placing of
            // the start pieces both run under it.
            app.SetOnePlayer(onePlayer);
            for (const std::string& name : boards) {
                SCOPED_TRACE(testing::Message() << decorations << " " << name << " one player " << onePlayer);
                HoloBoard board(name.c_str(), decorations, nullptr);
                ASSERT_NE(board.RegionMap(), nullptr);
                // A board that could not be loaded shows itself by having no cells. The test has
                // to stop here, or the loops below would pass without checking anything.
                ASSERT_GT(board.CellCount(), 0) << "refused";
                EXPECT_FALSE(board.Paths().empty());
                // Collects the top left corner of each cell. A set drops duplicates, so two cells
                // with the same corner make it smaller than the cell count.
                std::set<std::pair<int, int>> places;
                for (int32_t i = 0; i < board.CellCount(); ++i) {
                    const Rect r = board.Cell(i).rect;
                    EXPECT_LT(r.left, r.right) << "cell " << i;
                    EXPECT_LT(r.top, r.bottom) << "cell " << i;
                    EXPECT_GE(r.left, 0);
                    EXPECT_LE(r.right, 640);
                    EXPECT_LE(r.bottom, 480);
                    places.insert({r.left, r.top});
                }
                EXPECT_EQ(places.size(), static_cast<size_t>(board.CellCount())) << "two cells on one area";
                board.PlaceStartPieces();
                EXPECT_GT(board.PieceCount(1), 0);
                // Whatever the layout, both sides must start with the same number of pieces.
                EXPECT_EQ(board.PieceCount(1), board.PieceCount(2));
            }
        }
    }
    HoloBoard big(boards[0].c_str(), "bigboard.txt", nullptr);
    ASSERT_GT(big.DecorationCount(), 0);
    ASSERT_NE(big.Decoration(0)->GetImage(), nullptr);
    EXPECT_GE(big.Decoration(0)->GetImage()->Width(), 300);
}

// The spots picture is drawn over the links, clipped to the cells: between two linked
// cells it is clear, so the link shows from spot to spot.
TEST(QuadrelloContentTest, TheSpotsLeaveEveryLinkInSight)
{
    ContentGameApp app;
    ASSERT_TRUE(app.Start());
    for (const char* decorations : {"bigboard.txt", "smallboard.txt"}) {
        for (const std::string& name : BoardNames()) {
            SCOPED_TRACE(testing::Message() << decorations << " " << name);
            HoloBoard board(name.c_str(), decorations, nullptr);
            ASSERT_GT(board.DecorationCount(), 0);
            DrawableImage* spots = board.Decoration(0);
            ASSERT_NE(spots->GetImage(), nullptr);
            for (const HoloBoard::Path& path : board.Paths()) {
                const Point a = board.Cell(path.low).Centre(), b = board.Cell(path.high).Centre();
                // The sums are computed as int and halved before they are narrowed, so adding two
                // coordinates cannot overflow int16_t.
                const Point middle(static_cast<int16_t>((a.x + b.x) / 2), static_cast<int16_t>((a.y + b.y) / 2));
                // The hit test stands for visibility: a miss at the midpoint means the picture is
                // clear there, while the hit at the cell's centre below proves that the picture is
                // not simply empty.
                EXPECT_FALSE(spots->HitTest(middle)) << "link " << path.low << "-" << path.high << " is covered";
                EXPECT_TRUE(spots->HitTest(a)) << "cell " << path.low << " has its spot";
            }
        }
    }
}

// Where a piece's animation stands: centred on its cell, its foot on the cell's bottom
// edge, whatever the action, the direction or the cell.
TEST(QuadrelloContentTest, APieceStandsCentredOnItsCellWithItsFootOnTheBottomEdge)
{
    ContentGameApp app;
    ASSERT_TRUE(app.Start());
    HoloBoard board("board00.txt", "bigboard.txt", nullptr);
    ASSERT_EQ(board.LoadPieceSets("ogre.txt", "worm.txt"), kNoError);
    ASSERT_GT(board.CellCount(), 30);
    struct Case {
        int32_t side;
        int action;
        int32_t direction;
        int32_t cell;
    };
    // The cases mix both sides, several actions, directions and cells, since one placement rule
    // must serve them all.
    const Case cases[] = {
        {1, HoloBoard::kStand, 0, 0},   {1, HoloBoard::kStand, 4, 30},  {2, HoloBoard::kSlideAction, 2, 7},
        {2, HoloBoard::kJumpAction, 7, 12},   {1, HoloBoard::kVictory, 5, 35}, {2, HoloBoard::kHit, 3, 21},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "side " << k.side << " action " << k.action << " cell " << k.cell);
        FrameImage* animation = board.PieceSet(k.side)->Animation(k.action, k.direction);
        ASSERT_NE(animation, nullptr);
        const Rect& r = board.Cell(k.cell).rect;
        const int w = animation->GetFullWidth(), h = animation->GetFullHeight();
        ASSERT_GT(w, 0);
        const Point at = board.SpritePosition(animation, k.cell);
        // The two halves are rounded down separately. For cell 0 that is (134 + 185) / 2 = 159,
        // less 56 / 2 = 28, which gives 131; the top is 97 - 56 = 41.
        EXPECT_EQ(at.x, (r.left + r.right) / 2 - w / 2);
        EXPECT_EQ(at.y, r.bottom - h);
    }
    // The first cell of the board: its square from (134, 46) to (185, 97), a 56 x 56 piece.
    FrameImage* stand = board.PieceSet(1)->Animation(HoloBoard::kStand, 0);
    ASSERT_EQ(board.Cell(0).rect, Rect(134, 46, 185, 97));
    ASSERT_EQ(stand->GetFullWidth(), 56);
    EXPECT_EQ(board.SpritePosition(stand, 0), Point(131, 41));
    // A cell number past the end and a null animation both give the default point instead of being
    // looked up.
    EXPECT_EQ(board.SpritePosition(stand, 99), Point()) << "no cell, no place";
    EXPECT_EQ(board.SpritePosition(nullptr, 0), Point());
}

TEST(QuadrelloContentTest, TwoPieceKindsWithEveryActionInEveryDirection)
{
    ContentGameApp app;
    ASSERT_TRUE(app.Start());
    std::unique_ptr<LinkedOrderedList> names = GetAppLoader()->ListNames(kPiece);
    ASSERT_NE(names, nullptr);
    std::vector<std::string> kinds;
    for (Iterator it(*names); it.More(); it.Next())
        kinds.push_back(it.ItemAs<String>()->CStr());
    // The names are indexed below, so the test must stop unless there are exactly two.
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0].substr(0, 4), "ogre");

    HoloBoard board;
    // The kinds are passed in reverse, so side 1 gets the worm and side 2 the ogre. This also
    // shows that a set follows its file and not its side.
    ASSERT_EQ(board.LoadPieceSets(kinds[1].c_str(), kinds[0].c_str()), kNoError);
    const PieceAnimationSet& worm = *board.PieceSet(1);
    const PieceAnimationSet& ogre = *board.PieceSet(2);
    EXPECT_TRUE(ogre.IsOgre());
    EXPECT_FALSE(worm.IsOgre());
    for (const PieceAnimationSet* set : {&worm, &ogre}) {
        ASSERT_EQ(set->ActionCount(), 8);
        for (int a = 0; a < 8; ++a) {
            const PieceAnimationSet::Sequence& s = set->GetSequence(a);
            ASSERT_GT(s.length, 1) << "action " << a;
            // The closing -1 counts towards the length, so a sequence that shows each frame once
            // is one longer than its animation: 30 frames give 31 and 11 give 12.
            EXPECT_EQ(s.frames[static_cast<size_t>(s.length - 1)], -1) << "action " << a;
            for (int d = 0; d < 8; ++d) {
                ASSERT_NE(set->Animation(a, d), nullptr) << a << " " << d;
                // A sequence is looked up by action alone and serves all eight directions, so
                // their animations must agree in frame count or some direction would be asked for
                // frames it lacks.
                EXPECT_EQ(set->Animation(a, d)->GetFrameCount(), set->Animation(a, 0)->GetFrameCount());
            }
        }
    }
    EXPECT_GE(ogre.Animation(6, 0)->GetFrameCount(), 64);
    EXPECT_GE(ogre.GetSequence(6).length, 65);
    EXPECT_EQ(worm.Animation(6, 0)->GetFrameCount(), 30);
    EXPECT_EQ(worm.GetSequence(6).length, 31);
    EXPECT_EQ(worm.Animation(7, 0)->GetFrameCount(), 11);
    EXPECT_EQ(worm.GetSequence(7).length, 12);
}

// Black and white count as grey too, so a palette entry left at zero fails the checks that use
// this.
bool IsGrey(const ColorEntry& e)
{
    return e.red == e.green && e.green == e.blue;
}

TEST(QuadrelloContentTest, ColourTablesHoldTheEntriesTheCodeReads)
{
    ContentGameApp app;
    ASSERT_TRUE(app.Start());
    PaletteTable tables(128);
    PaletteTable* table = &tables;
    ASSERT_TRUE(table->LoadPalette(120, "HO_Colors.act"));
    ASSERT_TRUE(table->LoadPalette(121, "BP_Paint_Colors.act"));
    ASSERT_TRUE(table->LoadPalette(122, "HO_worm.act"));
    ASSERT_TRUE(table->LoadPalette(123, "HO_ogre.act"));
    const ColorEntry* colours = table->GetPalette(120)->Entries();
    EXPECT_FALSE(IsGrey(colours[47]));
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        // With c from 0 to 7 these offsets cover entries 0 to 7, 16 to 23, 48 to 55 and 64 to 71.
        for (int offset : {0, 16, 48, 64})
            EXPECT_FALSE(IsGrey(colours[c + offset])) << offset;
        EXPECT_NE(colours[c], colours[c + 48]) << "Groska's colour beside the player's";
    }
    const ColorEntry* paints = table->GetPalette(121)->Entries();
    std::set<std::vector<int>> distinct;
    // The index is shifted by one, so numbers 2 to 8 read entries 3 to 9. The set then proves that
    // the seven colours all differ.
    for (int c = 2; c <= 8; ++c) {
        EXPECT_FALSE(IsGrey(paints[c + 1])) << c;
        distinct.insert({paints[c + 1].red, paints[c + 1].green, paints[c + 1].blue});
    }
    EXPECT_EQ(distinct.size(), 7u);
    // Both piece palettes need a real colour at the entry used as the reference for recolouring.
    for (int slot : {122, 123})
        EXPECT_FALSE(IsGrey(table->GetPalette(slot)->Entries()[HoloBoard::kRecolourReference])) << slot;
}

} // namespace
