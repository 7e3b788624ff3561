/*
 * Builds a small resource archive for every test and checks what is made from it: piece
 * animations, boards loaded into a scene, and the sides' colour tables. The helpers turn frames
 * and colours into file contents, SetUp puts them in the archive under the names the loaders ask
 * for, and only then do the tests create sets, scenes or boards. Two of the three piece actions
 * are defective on purpose, so a load that reports an error must still leave the good one usable.
 */
#include "engine/media/graphics/ImageArchiveTest.h"

#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "shell/app/GameApp.h"
#include "engine/media/graphics/ImageWriter.h"
#include "games/quadrello/HoloBoardScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An animation of `count` frames of 2 x 2.
std::string Animation(int count)
{
    std::vector<AnimationFrame> frames;
    for (int f = 0; f < count; ++f) {
        AnimationFrame frame;
        frame.picture = IndexedPicture{2, 2, std::vector<uint8_t>(4, static_cast<uint8_t>(1 + f))};
        frame.layout = {2, 1, 0, 0, 2, 2, 0};
        frames.push_back(frame);
    }
    std::vector<uint8_t> bytes = WriteAnimation(frames, 0, 0);
    return std::string(bytes.begin(), bytes.end());
}

// A colour table of reddish shades with the given colour at entry 128.
std::string Table(ColorEntry reference)
{
    std::vector<ColorEntry> entries(256);
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = ColorEntry{static_cast<uint8_t>(i), static_cast<uint8_t>(i / 2), 40, 0};
    // Entry i is {i, i / 2, 40}, so 128 would be {128, 64, 40}. The reference is written after the
    // loop to replace that shade, and the colour test looks for it to tell a loaded table from a
    // recoloured one.
    entries[128] = reference;
    std::vector<uint8_t> bytes = WritePaletteAct(entries.data(), entries.size());
    return std::string(bytes.begin(), bytes.end());
}

// Boards 0 and 1, the sides' colour tables, the small decoration list without pictures, and the piece kind
// "ogreish" whose stand action has 4 frames in every direction, whose slide action
// names its frames with a pattern the formatter refuses and whose jump action asks for
// more frames than a sequence holds.
class HoloBoardSceneTest : public ImageArchiveTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function; the macro makes this
        // one stop as well.
        ASSERT_NO_FATAL_FAILURE(ImageArchiveTest::SetUp());
        std::vector<Entry> entries = {
            {"BORD", "board00.txt", "\"2-0\", \"\", \"0-1\","},
            {"BORD", "board01.txt", "\"2-0-0-1\","},
            {"BORD", "smallboard.txt", "\"\", \"\","},
            {"BORD", "bigboard.txt", "\"\", \"\","},
            {"PIEC", "ogreish", "\"preview.amc\", \"\", \"stand\", \"slide\", \"jump\", \"\", \"never\","},
            {"ANMd", "stand", "\"stand_%d.amc\", \"cue\", 0>9, 2, -1"},
            {"ANMd", "slide", "\"slide_%s.amc\", \"\", 0, -1"},
            {"ANMd", "jump", "\"stand_%d.amc\", \"\", 0>3, 3>0, 0>3, 3>0, 0>3, 3>0, 0>3, 3>0, 0>3, 3>0, "
                             "0>3, 3>0, 0>3, 3>0, 0>3, 3>0, 0>3, 3>0, 0>3, 3>0, 0>3, 3>0, 0>3, 3>0, "
                             "0>3, 3>0, 0>3, 3>0, 0>3, 3>0, 0>3, 3>0, 0, -1"},
        };
        entries.push_back({"PALX", "HO_worm.act", Table({90, 150, 60, 0})});
        entries.push_back({"PALX", "HO_ogre.act", Table({180, 60, 40, 0})});
        // The files are numbered 1 to 8 while the set's directions run from 0 to 7.
        for (int j = 1; j <= 8; ++j)
            entries.push_back({"ANMC", "stand_" + std::to_string(j) + ".amc", Animation(4)});
        ASSERT_NO_FATAL_FAILURE(UseArchive(entries));
    }
};

TEST_F(HoloBoardSceneTest, PieceSetsThroughTheLoader)
{
    PieceAnimationSet set;
    EXPECT_NE(set.Load("ogreish", nullptr), kNoError) << "the refused actions are answered";
    EXPECT_TRUE(set.IsOgre());
    EXPECT_STREQ(set.PreviewName(), "preview.amc");
    // The two refused actions keep their places, so jump is still action 2; "never" is not
    // counted.
    EXPECT_EQ(set.ActionCount(), 3);
    for (int d = 0; d < 8; ++d) {
        ASSERT_NE(set.Animation(0, d), nullptr) << d;
        EXPECT_EQ(set.Animation(0, d)->GetFrameCount(), 4);
    }
    // "0>9" asks for more frames than the 4 each animation has, so the range stops at 3. The 2
    // follows, and the closing -1 is part of the length, which is 6.
    const PieceAnimationSet::Sequence& stand = set.GetSequence(0);
    EXPECT_EQ(std::vector<int16_t>(stand.frames.begin(), stand.frames.begin() + stand.length),
              (std::vector<int16_t>{0, 1, 2, 3, 2, -1}));
    for (int action : {1, 2}) {
        SCOPED_TRACE(action);
        EXPECT_EQ(set.GetSequence(action).length, 0);
        EXPECT_EQ(set.Animation(action, 0), nullptr);
    }
}

TEST_F(HoloBoardSceneTest, LoadBoard)
{
    HoloBoardScene scene(0, false, false);
    scene.SetSideKinds("ogreish", "ogreish");
    scene.LoadBoard(0, false);
    HoloBoard* board = scene.Board();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(scene.LoadedBoard(), 0);
    EXPECT_EQ(board->CellCount(), 4);
    EXPECT_EQ(board->PieceCount(1), 0) << "the small board stands no pieces";

    // Cell 3 holds side 1 and is linked to 2. The move leaves two traces for the reload to clear
    // or keep: a turn counter and the side on cell 2.
    board->Slide(3, 2);
    EXPECT_EQ(scene.TurnCounters().lastDestination[1], 2);
    scene.LoadBoard(0, false);
    EXPECT_EQ(scene.Board(), board);
    EXPECT_EQ(scene.TurnCounters().lastDestination[1], 0) << "every load resets the counters";
    EXPECT_EQ(board->Cell(2).side, 1) << "the same board is not parsed again";

    scene.LoadBoard(1, false);
    EXPECT_EQ(scene.Board(), board) << "another grid goes into the same model";
    // Both grids have 4 cells, so the count alone cannot show that the new one was read. Cell 3
    // can: the slide had emptied it, and it holds side 1 again.
    EXPECT_EQ(board->CellCount(), 4);
    EXPECT_EQ(board->Cell(3).side, 1);

    scene.DeleteBoard();
    scene.LoadBoard(1, true);
    // The scene is asked for its board again, as the pointer held in board is no longer valid
    // after DeleteBoard.
    ASSERT_NE(scene.Board(), nullptr);
    EXPECT_EQ(scene.Board()->PieceCount(1), 1);
    EXPECT_EQ(scene.Board()->PieceCount(2), 1);
    ASSERT_NE(scene.Board()->PieceSet(1), nullptr);
    EXPECT_EQ(scene.Board()->PieceSet(2)->ActionCount(), 3);
}

// Side 1 takes player colour c, side 2 (Groska) c + 48 of the player colours; a colour
// byte whose entry lies past the table leaves that side's colours as loaded.
TEST_F(HoloBoardSceneTest, SideColoursFollowThePlayersColour)
{
    GameApp app;
    PaletteTable tables(200);
    SetAppPaletteTable(&tables);
    std::vector<ColorEntry> colours(256, ColorEntry{10, 10, 10, 0});
    colours[3] = ColorEntry{40, 80, 220, 0};
    colours[51] = ColorEntry{230, 200, 40, 0};
    ASSERT_TRUE(tables.SetPalette(HoloBoard::kSideColoursSlot, 0, 256, colours.data()));
    struct Case {
        uint8_t c;
        bool sideOne, sideTwo;
    };
    // With 3, side 2 takes entry 3 + 48 = 51. With 230 the sum is 278, past the last entry 255,
    // and side 2 keeps its loaded colours; wrapped to a byte it would be 22, a valid entry.
    for (const Case& k : {Case{3, true, true}, Case{230, true, false}}) {
        SCOPED_TRACE(int(k.c));
        app.SetOnePlayer(true);
        app.SetColourChoice(0, k.c);
        colours[k.c] = ColorEntry{40, 80, 220, 0};
        ASSERT_TRUE(tables.SetPalette(HoloBoard::kSideColoursSlot, 0, 256, colours.data()));
        {
            // The inner scope ends the board's life before the slots are checked for release. The
            // two colours are copied out, since the tables go with the board.
            HoloBoard board("board00.txt", "smallboard.txt", nullptr);
            const ColorEntry one = tables.GetPalette(HoloBoard::kSideOnePieceSlot)->Entries()[128];
            const ColorEntry two = tables.GetPalette(HoloBoard::kSideTwoPieceSlot)->Entries()[128];
            EXPECT_EQ(one == (ColorEntry{90, 150, 60, 0}), !k.sideOne);
            EXPECT_EQ(two == (ColorEntry{180, 60, 40, 0}), !k.sideTwo);
            if (k.sideOne) {
                // The loaded reference has more red than blue, so this shows the player's blue
                // came through. For side 2 both the reference and entry 51 are redder than blue;
                // there the comparison with the reference shows the change.
                EXPECT_GT(one.blue, one.red);
            }
            if (k.sideTwo) {
                EXPECT_GT(two.red, two.blue);
            }
        }
        EXPECT_EQ(tables.GetPalette(HoloBoard::kSideOnePieceSlot), nullptr) << "released with the model";
        EXPECT_EQ(tables.GetPalette(HoloBoard::kSideTwoPieceSlot), nullptr);
    }
    // The table is a local, so the application must not keep pointing to it.
    SetAppPaletteTable(nullptr);
}

} // namespace
