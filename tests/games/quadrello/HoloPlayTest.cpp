/*
 * Plays a one-player game through the scene's own entry points and checks the rules, the spoken
 * lines, the credits and the drawing requests. A move takes two clicks, one on a piece and one on
 * its target; the board changes at once, and the turn goes on only when Arrive reports the end of
 * the glide. Side 2 moves from FrameTick once its countdown has run out. That countdown belongs to
 * the class, not to a scene, so tests that need an immediate move set it to 0 themselves. The last
 * tests drive the board's frame sequences and the piece sprite without a scene.
 */
#include "HoloGrid.h"

#include "engine/core/Random.h"
#include "games/quadrello/HoloBoardScene.h"
#include "games/quadrello/HoloBoardView.h"
#include "games/quadrello/HoloPieceSprite.h"
#include "shell/app/GameApp.h"
#include "shell/scenes/Puppet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using holotest::GridText;
using holotest::SquaresMap;

// The click point of cell k's square when no "~" comes before it.
Point At(int32_t k)
{
    // The map sits at (100, 50), so the point is 4 pixels inside the square both ways: cell 3 is
    // clicked at (164, 54).
    return Point(static_cast<int16_t>(100 + 20 * k + 4), 54);
}

// A one-player game on a board with the squares' region map, side 1 (the child) to move.
class HoloPlayTest : public ::testing::Test {
protected:
    // Makes a new scene on each call, so a test can start over within a loop. The app and the map
    // stay the same, which means credits carry over unless the test resets them.
    void Start(const std::vector<std::string>& rows, int32_t side = 1, int32_t level = 1)
    {
        app.SetOnePlayer(true);
        scene = std::make_unique<HoloBoardScene>(0, false, false);
        auto board = std::make_unique<HoloBoard>();
        const std::string text = GridText(rows);
        ASSERT_EQ(board->ParseGridText(text.data(), static_cast<uint32_t>(text.size()), false, &map), kNoError);
        board->PlaceStartPieces();
        scene->SetBoard(std::move(board));
        scene->SetLevel(level);
        scene->SetCurrentSide(side);
        scene->SetState(HoloBoardScene::kAwaitSelection);
    }
    HoloBoard& Board() { return *scene->Board(); }
    // The end of the moving piece's glide onto the cell.
    void Arrive(int32_t cell) { scene->HandleEvent(EventMessage(HoloBoard::kMsgGlideEnd, 0, cell)); }
    // Looks for the exact name anywhere in the list, so neither the order of the lines nor their
    // number is checked.
    bool Said(const std::string& what) const
    {
        const auto& said = scene->Said();
        return std::find(said.begin(), said.end(), what) != said.end();
    }

    // Members are destroyed in reverse order, so the scene goes before the app and the map it was
    // set up with.
    GameApp app;
    SquaresMap map;
    std::unique_ptr<HoloBoardScene> scene;
};

TEST_F(HoloPlayTest, SelectingMovingAndIllegalClicks)
{
    // 0(1)-1(0)-2(1) over 3(0)-4(2): cells 0 and 2 of the child can slide.
    ASSERT_NO_FATAL_FAILURE(Start({"1-0-1", "", "0-0-2"}));
    scene->Click(At(4));
    EXPECT_EQ(scene->State(), HoloBoardScene::kAwaitSelection) << "the other side's piece is not taken";
    scene->Click(At(0));
    EXPECT_EQ(scene->State(), HoloBoardScene::kSlideSelected);
    EXPECT_EQ(scene->SelectedCell(), 0);
    EXPECT_TRUE(Board().Cell(0).highlight);

    scene->Click(At(2));
    EXPECT_EQ(scene->State(), HoloBoardScene::kSlideSelected) << "an illegal click on another own piece selects it";
    EXPECT_EQ(scene->SelectedCell(), 2);
    EXPECT_EQ(Board().WrongClicks(), 1);

    // Cell 3 is empty, so unlike the click on cell 2 there is no own piece to take over the
    // selection, and it is dropped. The click still counts as wrong.
    scene->Click(At(3));
    EXPECT_EQ(scene->State(), HoloBoardScene::kAwaitSelection) << "no link to cell 3";
    EXPECT_EQ(scene->SelectedCell(), -1);
    EXPECT_EQ(Board().WrongClicks(), 2);

    scene->Click(At(2));
    scene->Click(At(1));
    EXPECT_EQ(scene->State(), HoloBoardScene::kSliding);
    // The piece is already on its new cell in the board while the sprite is still gliding; the
    // state, not the board, tells that the move is unfinished.
    EXPECT_EQ(Board().Cell(1).side, 1);
    EXPECT_EQ(Board().WrongClicks(), 0);
    scene->Click(At(0));
    EXPECT_EQ(scene->State(), HoloBoardScene::kSliding) << "clicks while a piece glides change nothing";
    EXPECT_EQ(scene->SelectedCell(), 2);

    // The end of the glide passes the turn to side 2.
    Arrive(1);
    EXPECT_EQ(scene->State(), HoloBoardScene::kAwaitSelection);
    EXPECT_EQ(scene->CurrentSide(), 2);
    scene->Click(At(4));
    EXPECT_EQ(scene->State(), HoloBoardScene::kAwaitSelection) << "Groska's turn takes no clicks";
}

TEST_F(HoloPlayTest, ASlideWhileAnotherPieceCanJumpIsRefused)
{
    // Cell 0 can jump 1; cell 3 could only slide to 4.
    ASSERT_NO_FATAL_FAILURE(Start({"1-2-0", "", "1-0-2"}));
    scene->Click(At(3));
    EXPECT_EQ(scene->State(), HoloBoardScene::kSlideSelected);
    // Choosing the slider is allowed; the duty to jump is enforced at the target click, which
    // drops the selection, leaves the piece on cell 3 and says why.
    scene->Click(At(4));
    EXPECT_EQ(scene->State(), HoloBoardScene::kAwaitSelection);
    EXPECT_EQ(Board().Cell(3).side, 1);
    EXPECT_TRUE(Said("HO_SP_IG_MustJumpPrep.str"));
}

TEST_F(HoloPlayTest, AJumperGoesOnJumpingAndTheLastCaptureEndsTheGame)
{
    struct Case {
        int32_t level;
        int32_t credits;
    };
    // Each capture pays 1 credit and the win pays 50, 100 or 200 by level, so level 1 gives 2 +
    // 100 = 102.
    for (const Case& k : {Case{0, 52}, Case{1, 102}, Case{2, 202}}) {
        SCOPED_TRACE(k.level);
        // The app outlives the scene made in each round, so without this the second case would
        // start from the first one's 52.
        app.SetCredits(0, 0);
        ASSERT_NO_FATAL_FAILURE(Start({"1-2-0-2-0"}, 1, k.level));
        scene->Click(At(0));
        EXPECT_EQ(scene->State(), HoloBoardScene::kJumpSelected);
        scene->Click(At(2));
        EXPECT_EQ(scene->State(), HoloBoardScene::kJumping);
        EXPECT_EQ(scene->CapturesThisTurn(), 1);
        Arrive(2);
        EXPECT_EQ(scene->State(), HoloBoardScene::kJumpSelected) << "the same piece must jump on";
        EXPECT_EQ(scene->CurrentSide(), 1);
        EXPECT_EQ(scene->SelectedCell(), 2);

        // Two wrong clicks are needed, because the test expects two different reminders to have
        // been said.
        scene->Click(At(1));
        scene->Click(At(1));
        EXPECT_EQ(scene->State(), HoloBoardScene::kJumpSelected) << "wrong clicks keep the selection";
        EXPECT_TRUE(Said("HO_SP_IG_MustJumpPrep.str"));
        EXPECT_TRUE(Said("HO_SP_IG_MustJumpOne.str"));

        scene->Click(At(4));
        EXPECT_EQ(scene->CapturesThisTurn(), 2);
        // The second capture takes side 2's last piece, yet the game is declared over only when
        // the glide ends.
        Arrive(4);
        EXPECT_EQ(scene->State(), HoloBoardScene::kGameOver);
        EXPECT_EQ(app.Credits(0), k.credits) << "two captures and the level's bonus";
        EXPECT_EQ(HoloBoardScene::OpponentCountdown(), 40);
    }
}

// A board of 36 cells: the child's piece stands on cell 30.
TEST_F(HoloPlayTest, APieceOnCellThirtyMoves)
{
    // The odd rows are empty, so there are no links between the lines of six. Cell 30 is the first
    // of the sixth line (5 * 6) and can slide only to 31.
    ASSERT_NO_FATAL_FAILURE(Start({"2-0-0-0-0-0", "", "0-0-0-0-0-0", "", "0-0-0-0-0-0", "", "0-0-0-0-0-0", "",
                                   "0-0-0-0-0-0", "", "1-0-0-0-0-0"}));
    ASSERT_EQ(Board().CellCount(), 36);
    // Checks the click mapping first, so that a failure further down points at the move rules
    // rather than at the region map.
    ASSERT_EQ(scene->CellAt(At(30)), 30);
    scene->Click(At(30));
    EXPECT_EQ(scene->State(), HoloBoardScene::kSlideSelected);
    scene->Click(At(31));
    EXPECT_EQ(scene->State(), HoloBoardScene::kSliding);
    EXPECT_EQ(Board().Cell(31).side, 1);
}

// After the child's move Groska's only piece is walled in: he loses, and the child is
// paid as for a win.
TEST_F(HoloPlayTest, ASideWithoutALegalMoveLoses)
{
    // 0(2)-1(1)-2(1); 3(1)-4(0).
    ASSERT_NO_FATAL_FAILURE(Start({"2-1-1", "", "1-0"}, 1, 2));
    app.SetCredits(0, 0);
    // Nothing is captured by this slide, so the 200 credits checked at the end are the level 2
    // bonus alone.
    scene->Click(At(3));
    scene->Click(At(4));
    ASSERT_EQ(scene->State(), HoloBoardScene::kSliding);
    Arrive(4);
    EXPECT_EQ(scene->State(), HoloBoardScene::kGameOver);
    EXPECT_EQ(app.Credits(0), 200);
}

// Groska moving one piece back and forth: once a repeat counter passes 9 he offers a
// draw and both counters start again.
TEST_F(HoloPlayTest, RepeatedMovesBringTheDrawOffer)
{
    ASSERT_NO_FATAL_FAILURE(Start({"2-0", "", "1-0"}, 2, 0));
    int moves = 0;
    // The limit of 30 ends the loop if the offer never comes. A round in which FrameTick brings
    // the offer leaves by the break and is not counted in moves.
    for (; moves < 30 && !Said("HO_TimeForADraw.txt"); ++moves) {
        // The turn is handed straight back to side 2, so the child never moves and the same piece
        // goes to and fro between cells 0 and 1.
        scene->SetCurrentSide(2);
        scene->SetState(HoloBoardScene::kAwaitSelection);
        HoloBoardScene::SetOpponentCountdown(0);
        scene->FrameTick();
        if (Said("HO_TimeForADraw.txt"))
            break;
        ASSERT_EQ(scene->State(), HoloBoardScene::kSliding);
        // FrameTick only leaves the choice in the pending cells. The test delivers the slide
        // message with them by hand, then the end of the glide, to complete the move.
        scene->HandleEvent(EventMessage(HoloBoardScene::kMsgOpponentSlide, scene->PendingFrom(), scene->PendingTo()));
        Arrive(scene->PendingTo());
    }
    EXPECT_TRUE(Said("HO_TimeForADraw.txt"));
    EXPECT_EQ(moves, 10) << "the counter passes 9 after ten moves of the same piece";
    // The counters are indexed by side, so entry 2 is Groska's.
    EXPECT_EQ(scene->TurnCounters().repeat[2], 0);
}

// The child moving one piece back and forth brings the offer too: Groska makes it after
// his move once her repeat counter has passed 9.
TEST_F(HoloPlayTest, TheChildsRepeatedMovesBringTheDrawOffer)
{
    struct Case {
        int childMoves;  // her first move starts the count at 0
        bool offered;
    };
    for (const Case& c : {Case{10, false}, Case{11, true}}) {
        ASSERT_NO_FATAL_FAILURE(Start({"2-0", "", "1-0"}, 1, 0));
        for (int move = 0; move < c.childMoves; ++move) {
            // Cells 2 and 3 add up to 5, so 5 - from is always the other one: 2 to 3, then 3 to 2.
            const int32_t from = move % 2 == 0 ? 2 : 3;
            scene->SetCurrentSide(1);
            scene->SetState(HoloBoardScene::kAwaitSelection);
            scene->Click(At(from));
            scene->Click(At(5 - from));
            Arrive(5 - from);
        }
        // Ten moves bring the count to 9, which has not passed the limit; the eleventh brings it
        // to 10, and the offer is due.
        ASSERT_EQ(scene->TurnCounters().repeat[1], c.childMoves - 1);
        scene->SetCurrentSide(2);
        scene->SetState(HoloBoardScene::kAwaitSelection);
        HoloBoardScene::SetOpponentCountdown(0);
        // The offer is looked for after this single tick, which gives Groska his move with no
        // delay left.
        scene->FrameTick();
        EXPECT_EQ(Said("HO_TimeForADraw.txt"), c.offered) << c.childMoves << " moves";
    }
}

std::vector<std::string> g_actions;

// Groska's eyes turn evil while the child has more pieces and neutral while he has
// more; equal counts leave them as they are.
TEST_F(HoloPlayTest, GroskasEyesFollowThePieceCounts)
{
    // The observer gathers action names in a global because the lambda captures nothing.
    Puppet::SetActionObserver([](const Puppet&, const char* action) { g_actions.emplace_back(action); });
    struct Case {
        std::vector<std::string> rows;
        bool evilBefore;
        bool evilAfter;
        const char* action;
    };
    const std::vector<Case> cases = {
        {{"1-0-1", "", "2-0-0"}, false, true, "MakeEyesEvil"},
        {{"1-0-2", "", "2-0-0"}, true, false, "MakeEyesNeutral"},
        {{"1-0-2"}, true, true, nullptr},
        {{"1-0-2"}, false, false, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rows[0] + (k.evilBefore ? " evil" : " neutral"));
        ASSERT_NO_FATAL_FAILURE(Start(k.rows, 1));
        // The evil eyes have to be earned: a board with two pieces against one is ticked once,
        // then the case's own board is put into the same scene. Calling Start again instead would
        // make a new scene and lose the state of the eyes.
        if (k.evilBefore) {
            // Two of the child's pieces against one first.
            ASSERT_NO_FATAL_FAILURE(Start({"1-0-1", "", "2-0-0"}, 1));
            scene->FrameTick();
            auto board = std::make_unique<HoloBoard>();
            const std::string text = GridText(k.rows);
            ASSERT_EQ(board->ParseGridText(text.data(), static_cast<uint32_t>(text.size()), false, &map), kNoError);
            board->PlaceStartPieces();
            scene->SetBoard(std::move(board));
        }
        ASSERT_EQ(scene->EyesEvil(), k.evilBefore);
        // Drops the actions recorded during setup, so just those of the next two ticks are
        // counted.
        g_actions.clear();
        scene->FrameTick();
        // The second tick sees the same counts and must not repeat the action; the total below has
        // to stay at one.
        scene->FrameTick();
        EXPECT_EQ(scene->EyesEvil(), k.evilAfter);
        const int changes = static_cast<int>(std::count(g_actions.begin(), g_actions.end(), "MakeEyesEvil") +
                                             std::count(g_actions.begin(), g_actions.end(), "MakeEyesNeutral"));
        EXPECT_EQ(changes, k.action ? 1 : 0);
        if (k.action)
            EXPECT_NE(std::find(g_actions.begin(), g_actions.end(), k.action), g_actions.end());
    }
    // The observer is set for the class, not for one puppet, so it would otherwise go on recording
    // after this test.
    Puppet::SetActionObserver(nullptr);
}

TEST_F(HoloPlayTest, ALevelChangeStopsTheGame)
{
    ASSERT_NO_FATAL_FAILURE(Start({"1-0-2"}, 1, 1));
    // The argument is compared with the scene's present level. With both at 1 the game goes on;
    // once the level is 2, the same call returns to setup and clears the side.
    scene->AfterOptions(1);
    EXPECT_EQ(scene->State(), HoloBoardScene::kAwaitSelection) << "the same level plays on";
    scene->SetLevel(2);
    scene->AfterOptions(1);
    EXPECT_EQ(scene->State(), HoloBoardScene::kSetup);
    EXPECT_EQ(scene->CurrentSide(), 0);
}

// The tutorial's cues are the lines' names, their first seven characters in any case.
TEST_F(HoloPlayTest, TutorialCuesInMixedCase)
{
    ASSERT_NO_FATAL_FAILURE(Start({"1-2-0", "", "2-0-0"}, 2, 1));
    scene->TutorialCue("grht024.afc", false);
    EXPECT_EQ(scene->CurrentSide(), 2);
    // The letter after the seventh character is ignored, so this cue and the next one share a name
    // and differ by the flag: with true the jump is shown, with false it is carried out.
    scene->TutorialCue("GrHt037b.afc", true);
    EXPECT_EQ(scene->CurrentSide(), 1) << "the demonstration's side";
    EXPECT_EQ(Board().ShownPaths(), (std::vector<HoloBoard::Path>{{0, 1}, {0, 2}})) << "its first jump shown";
    scene->TutorialCue("gRhT037.afc", false);
    EXPECT_EQ(Board().Cell(2).side, 1) << "the demonstration jump is made";
    EXPECT_EQ(Board().Cell(1).side, 0);
    // This cue is one character short of the seven that are compared. The script must still react
    // to the closing cue after it.
    scene->TutorialCue("GRHT03", false);
    scene->TutorialCue("grhc006.AFC", false);
    EXPECT_EQ(scene->State(), HoloBoardScene::kSetup) << "the script's end stops the game";
}

TEST_F(HoloPlayTest, PathPairsLowerIndexFirstAndAtMostAHundred)
{
    ASSERT_NO_FATAL_FAILURE(Start({"0-2-1", "", "1"}));
    // Side 1 has one jump, from 2 over 1 to 0. It gives the pairs 2-1 and 2-0, stored as {1, 2}
    // and {0, 2}. The piece on 3 has no links and stays unmarked.
    Board().ShowAllMoves(1);
    EXPECT_EQ(Board().ShownPaths(), (std::vector<HoloBoard::Path>{{1, 2}, {0, 2}}));
    EXPECT_TRUE(Board().Cell(0).highlight && Board().Cell(1).highlight && Board().Cell(2).highlight);
    EXPECT_FALSE(Board().Cell(3).highlight);
    // Equal pairs are not merged, or the list would stop at three entries. It fills up to the
    // limit, and further pairs are dropped without an error.
    for (int i = 0; i < 150; ++i)
        Board().AddShownPath(5, 3);
    EXPECT_EQ(static_cast<int>(Board().ShownPaths().size()), HoloBoard::kMaxShownPaths);
    EXPECT_EQ(Board().ShownPaths().back(), (HoloBoard::Path{3, 5}));
}

// A highlight or path taken away is drawn over: the view asks to be drawn again whole
// after every change of them, and not while they stay.
TEST_F(HoloPlayTest, TheViewRedrawsWhatAChangeOfThePathsTookAway)
{
    ASSERT_NO_FATAL_FAILURE(Start({"1-0-2"}));
    HoloBoardView view(&Board());
    const uint32_t whole = OvkSprite::kChangedLook | OvkSprite::kChangedAllPages;
    // The first tick takes in the board as it stands; after clearing the flags, the next one shows
    // what an unchanged board asks for.
    view.Tick(nullptr);
    view.ClearChangeFlags();
    view.Tick(nullptr);
    EXPECT_EQ(view.GetChangeFlags() & whole, 0u) << "nothing changed";
    for (const auto& change : std::vector<std::function<void()>>{
             [&] { Board().ShowMovePath(0, 1); }, [&] { Board().ClearPaths(); }, [&] { Board().MarkCell(2, false); },
             [&] { Board().AddShownPath(1, 2); }}) {
        change();
        // Clears what the previous round left, so that the flags checked below can come only from
        // the tick that notices this change.
        view.ClearChangeFlags();
        view.Tick(nullptr);
        EXPECT_EQ(view.GetChangeFlags() & whole, whole);
    }
}

std::deque<int32_t> g_script;
// Hands out the scripted values whatever range is asked for. Once the script is used up, the lower
// bound is returned.
int32_t Scripted(int32_t lo, int32_t)
{
    if (g_script.empty())
        return lo;
    const int32_t v = g_script.front();
    g_script.pop_front();
    return v;
}

// Both ends of a run are included, so {5, 5} is one frame. A run with a > b adds nothing, which is
// why frames going backwards are written as single runs: {3, 3}, {2, 2}, {1, 1}.
std::vector<uint16_t> Frames(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<uint16_t> list;
    for (auto [a, b] : runs)
        for (int f = a; f <= b; ++f)
            list.push_back(static_cast<uint16_t>(f));
    return list;
}

TEST(HoloSpecialTest, SequencesPerType)
{
    struct Case {
        int32_t type;
        std::vector<int32_t> script;
        std::vector<uint16_t> frames;
    };
    // For type 0 the draw picks one of four sequences. For type 1 it adds passes over 43 to 59: a
    // draw of 2 gives three. For type 2 the first draw picks the route and the later ones say how
    // long a frame is held, so {3, 1, 1} holds 19 and 24 once more each. For type 3 the run 4 to
    // 10 is played twice, plus the draw.
    const std::vector<Case> cases = {
        {0, {0}, Frames({{0, 16}})},
        {0, {1}, Frames({{16, 32}})},
        {0, {2}, Frames({{0, 32}})},
        {0, {3}, Frames({{16, 32}, {0, 16}})},
        {1, {0}, Frames({{32, 43}, {43, 43}, {43, 59}, {59, 63}, {0, 0}})},
        {1, {2}, Frames({{32, 43}, {43, 43}, {43, 59}, {43, 59}, {43, 59}, {59, 63}, {0, 0}})},
        {2, {0, 2}, Frames({{0, 4}, {5, 5}, {5, 5}, {25, 29}})},
        {2, {1, 1, 0}, Frames({{0, 4}, {4, 4}, {5, 9}, {10, 14}})},
        {2, {2, 0}, Frames({{15, 19}, {10, 14}})},
        {2, {3, 1, 1}, Frames({{15, 19}, {19, 19}, {20, 24}, {24, 24}, {25, 29}})},
        {3, {0}, Frames({{0, 3}, {4, 10}, {4, 10}, {3, 3}, {2, 2}, {1, 1}, {0, 0}})},
        {3, {1}, Frames({{0, 3}, {4, 10}, {4, 10}, {4, 10}, {3, 3}, {2, 2}, {1, 1}, {0, 0}})},
    };
    HoloBoard board;
    board.SetRandom(Scripted);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        // Assigning replaces values a previous case may have left unused, so cases cannot shift
        // each other's draws.
        g_script.assign(k.script.begin(), k.script.end());
        EXPECT_EQ(board.SpecialSequence(k.type), k.frames);
    }
}

TEST(HoloPieceSpriteTest, FlickerStaysInItsBoundsAndSelectionHoldsIt)
{
    // A fixed seed makes the 500 flicker steps the same on each run.
    RandomSeed(99);
    HoloPieceSprite sprite(nullptr, nullptr, 2000, nullptr);
    for (int i = 0; i < 500; ++i) {
        sprite.Tick(nullptr);
        ASSERT_GE(sprite.Level(), HoloPieceSprite::kLowLevel);
        ASSERT_LE(sprite.Level(), HoloPieceSprite::kHighLevel);
    }
    sprite.ToggleSelected();
    for (int i = 0; i < 50; ++i) {
        sprite.Tick(nullptr);
        ASSERT_EQ(sprite.Level(), HoloPieceSprite::kSelectedLevel);
    }
    // The level must be back inside the flicker range as soon as the selection ends, before
    // another tick.
    sprite.ToggleSelected();
    EXPECT_FALSE(sprite.IsSelected());
    EXPECT_GE(sprite.Level(), HoloPieceSprite::kLowLevel);
    EXPECT_LE(sprite.Level(), HoloPieceSprite::kHighLevel);

    sprite.StartFading();
    // The level falls during the loop, so its starting value is kept as the number of ticks. After
    // that many it must be exactly 0.
    const int start = sprite.Level();
    for (int i = 0; i < start; ++i)
        sprite.Tick(nullptr);
    EXPECT_EQ(sprite.Level(), 0);
}

} // namespace
