// The scene harness driving a stand-in race: the board and both credit rows from the
// pack, a spin chosen by the test, the reachable squares glowing and a click on one of
// them walking the piece there frame by frame.
#include "engine/core/Scheduler.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/FadingSprites.h"
#include "engine/media/graphics/PaletteTable.h"
#include "games/race/RaceBoard.h"
#include "games/race/RaceCreditLamps.h"
#include "games/widgets/ActivityWidgets.h"
#include "shell/scenes/Puppet.h"

#include "support/SceneHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Just enough of a race: side 1 spins three, chooses a glowing square and walks.
class RaceStandIn : public PimScene {
public:
    RaceStandIn(int32_t layer, bool ownedByLayers, bool spare) : PimScene(kSceneRace, layer, ownedByLayers, spare)
    {
        // Both palettes are loaded before the board and the lamps are built, and the destructor
        // releases them after those are gone.
        GetAppPaletteTable()->LoadPalette(RaceCreditLamps::kPaletteSlot, "LF_Credits.act");
        GetAppPaletteTable()->LoadPalette(RaceBoard::kGlowSlot, "LF_PathGlows.act");
        board = std::make_unique<RaceBoard>(*this, nullptr, 0);
        boardSprite = GetAnimator()->AddDrawable(board.get(), false, 5);
        lamps[0] = std::make_unique<RaceCreditLamps>(*this, 14, 0);
        lamps[1] = std::make_unique<RaceCreditLamps>(*this, 14, 1);
        // The board numbers its sides from 1, with 0 for an empty square, while the lamps are held
        // from index 0.
        board->SetLamps(1, lamps[0].get());
        board->SetLamps(2, lamps[1].get());
        board->SetCharacter(1, 0);
        board->SetCharacter(2, 3);
        // The squares are dealt their kinds before the pieces are placed, because a side's start
        // is found by the kind of its square.
        board->DealKinds(Level(), false);
        board->PlacePieces();
        // Any animation will do for `Flitch` here.
        flitch = new AnimSprite(MakeTypeCode("ANMC"), "LF_Igits_Walk.amc", nullptr, 14);
        // Hidden until the board sends it flying; the tests read its hide count to see that.
        flitch->Hide(1);
        GetAnimator()->AddSprite(flitch, true);
        board->SetFlitch(flitch);
    }
    ~RaceStandIn() override
    {
        // The animator holds a pointer to the board through its sprite, so the sprites are removed
        // before the board is destroyed.
        GetAnimator()->RemoveSprite(boardSprite, true);
        GetAnimator()->RemoveSprite(flitch, true);
        lamps[0].reset();
        lamps[1].reset();
        board.reset();
        GetAppPaletteTable()->ReleasePalette(RaceCreditLamps::kPaletteSlot);
        GetAppPaletteTable()->ReleasePalette(RaceBoard::kGlowSlot);
    }
    bool HitTest(Point point) override { return AcceptEveryPoint(point); }
    bool MouseDown(Point point, int16_t, uint16_t, int16_t) override
    {
        const int32_t square = board->HitSquare(point);
        // A click that is not on one of the offered squares is taken but does nothing, including a
        // click before any choice was offered.
        if (std::find(choices.begin(), choices.end(), square) == choices.end())
            return true;
        RaceWalk walk;
        bool flitchFlies = false;
        // The square the piece leaves, needed both to resolve the walk and as the place Flitch
        // flies to.
        const int32_t from = board->SquareOf(1);
        // Fills in the walk and the Flitch flag from the spin that was stored by Choose; on false
        // no walk starts.
        if (!board->ResolveTarget(1, from, square, spin, walk, flitchFlies))
            return true;
        if (flitchFlies)
            board->FlitchFlyTo(from);
        board->StartWalk(walk);
        return true;
    }
    bool HandleEvent(const EventMessage& message) override
    {
        if (message.type == RaceBoard::kArrivalMessage) {
            // OnArrival moves the walk on and tells what the arrival meant. Landing and reaching
            // home are counted apart; any other answer leaves both counts alone.
            const RaceTrack::Arrival arrival = board->OnArrival();
            landings += arrival == RaceTrack::Arrival::kLanded ? 1 : 0;
            homes += arrival == RaceTrack::Arrival::kHome ? 1 : 0;
            return true;
        }
        if (message.type == RaceBoard::kBlinkMessage) {
            board->Blink(static_cast<int32_t>(message.param1));
            ++blinks;
            return true;
        }
        return PimScene::HandleEvent(message);
    }
    // The side's piece alone on the square, standing.
    void Move(int32_t side, int32_t square)
    {
        board->ClearPieces();
        // The old square is emptied before the new one is filled. In the other order, moving a
        // side to the square it already stands on would wipe it off the board.
        board->Square(board->SquareOf(side)).occupant = 0;
        board->Square(square).occupant = side;
        board->PlacePieces();
    }
    void Choose(int32_t spinValue)
    {
        // Kept for the click that follows, since resolving the target needs the same spin the
        // choices were made with.
        spin = spinValue;
        board->StartChoosing(1, spin, choices);
    }

    std::unique_ptr<RaceBoard> board;
    StaticSprite* boardSprite = nullptr;
    std::unique_ptr<RaceCreditLamps> lamps[2];
    std::vector<int32_t> choices;
    int32_t spin = 0;
    AnimSprite* flitch = nullptr;
    // Raised in HandleEvent and polled by the tests to learn when a walk is over.
    int landings = 0;
    int homes = 0;
    int blinks = 0;
};

class SceneHarnessTest : public SceneHarness {};

TEST_F(SceneHarnessTest, AChosenSquareIsWalkedToAndTheGlowsGo)
{
    RegisterSceneMaker(kSceneRace, MakeSceneOf<RaceStandIn>);
    auto* race = dynamic_cast<RaceStandIn*>(Enter(kSceneRace, false));
    ASSERT_NE(race, nullptr);
    EXPECT_FALSE(app->IsOnePlayer());
    RaceBoard& board = *race->board;
    ASSERT_EQ(board.LoadError(), kNoError);
    Frame();

    race->Choose(3);
    // A spin of three offers two squares, so the first two glows show and the third stays hidden.
    ASSERT_EQ(race->choices, (std::vector<int32_t>{23, 27}));
    EXPECT_EQ(board.Glow(0)->HideCount(), 0);
    EXPECT_EQ(board.Glow(1)->HideCount(), 0);
    EXPECT_NE(board.Glow(2)->HideCount(), 0);
    race->lamps[0]->Light(kSquareAddition);
    race->lamps[1]->Light(kSquareGeometryTwo);
    Frame(6);
    Screenshot("RaceChoosing");
    // The piece blinks every half second until the walk starts.
    Frame(10);
    // Sixteen frames have been asked for since the choice began, time enough for two blinks.
    EXPECT_GE(race->blinks, 2);

    // Aims at the middle of square 27, the second of the two choices.
    const Rect& target = board.Square(27).rect;
    Click(Point(static_cast<int16_t>((target.left + target.right) / 2),
                static_cast<int16_t>((target.top + target.bottom) / 2)));
    EXPECT_EQ(board.Walk().target, 27);
    // Taken after the click: if blinking went on during the walk, the comparison after landing
    // would fail.
    const int blinks = race->blinks;
    ASSERT_TRUE(WaitUntil([&] { return race->landings == 1; }, 120));
    EXPECT_EQ(race->blinks, blinks);
    EXPECT_EQ(board.SquareOf(1), 27);
    FadingAnimSprite* piece = board.Square(27).piece;
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->HideCount(), 0);
    // The piece must stand exactly on the square's foot point, not somewhere along its last step.
    EXPECT_EQ(piece->Position(), board.FootPoint(27));
    for (int32_t i = 0; i < RaceBoard::kGlows; ++i)
        EXPECT_NE(board.Glow(i)->HideCount(), 0) << i;
    Frame(2);
    Screenshot("RaceLanded");
    // Walking and landing alone give no credits and start no voice line, so the harness has
    // recorded neither.
    EXPECT_TRUE(credits.empty());
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(SceneHarnessTest, AnInnerPieceIsPushedBackAndASentHomePieceWalksHomeWithFlitch)
{
    RegisterSceneMaker(kSceneRace, MakeSceneOf<RaceStandIn>);
    auto* race = dynamic_cast<RaceStandIn*>(Enter(kSceneRace, false));
    ASSERT_NE(race, nullptr);
    RaceBoard& board = *race->board;

    // Above the centre the way out is the second neighbour.
    race->Move(1, 44);
    board.PushBack(1);
    EXPECT_EQ(board.Walk().target, 45);
    ASSERT_TRUE(WaitUntil([&] { return race->landings == 1; }, 120));
    EXPECT_EQ(board.SquareOf(1), 45);
    // Back on square 45 the piece is drawn in layer 10.
    EXPECT_EQ(board.Square(45).piece->GetLayer(), 10);

    race->Move(2, 20);
    // Flitch is called to the piece's square before the walk starts, so both set off from the same
    // foot point.
    board.FlitchFlyTo(20);
    EXPECT_EQ(race->flitch->HideCount(), 0);
    EXPECT_EQ(race->flitch->Position(), board.FootPoint(20));
    RaceWalk home;
    home.side = 2;
    home.kind = WalkKind::kSendHome;
    // The walk is filled in by hand. The target has to be set before the direction, which is
    // worked out from it.
    home.target = board.StartExit(2);
    home.direction = board.RingDirection(20, home.target);
    board.StartWalk(home);
    Frame(3);
    // Flitch flies along with the piece.
    Point flitchTarget, pieceTarget;
    // Only the target of the motion is wanted, so the other outputs are passed as null.
    race->flitch->GetMotion(&flitchTarget, nullptr, nullptr, nullptr);
    // The walking piece belongs to the square the walk has reached, so it is looked up through
    // WalkAt each time.
    board.Square(board.WalkAt()).piece->GetMotion(&pieceTarget, nullptr, nullptr, nullptr);
    EXPECT_TRUE(race->flitch->IsMoving());
    EXPECT_EQ(flitchTarget, pieceTarget);
    ASSERT_TRUE(WaitUntil([&] { return race->homes == 1; }, 400));
    // The walk aimed at the start's exit, yet the piece ends on the first start square of side
    // two.
    EXPECT_EQ(board.SquareOf(2), board.FirstOfKind(kSquareStartTwo));
    EXPECT_NE(race->flitch->HideCount(), 0);
    EXPECT_FALSE(board.Square(board.SquareOf(2)).piece->IsPlaying());
    // Still the one landing from the push back: coming home is not counted as a landing.
    EXPECT_EQ(race->landings, 1);
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(SceneHarnessTest, ScenesAreEnteredInEitherModeAndKeysAndDragsReachThem)
{
    RegisterSceneMaker(kSceneRace, MakeSceneOf<RaceStandIn>);
    // One-player mode this time, which brings an open player file with it.
    ASSERT_NE(Enter(kSceneRace, true), nullptr);
    EXPECT_TRUE(app->IsOnePlayer());
    ASSERT_NE(app->GetPlayerFile(), nullptr);
    // A wait that never comes true ends at its limit.
    EXPECT_FALSE(WaitUntil([] { return false; }, 5));
    Drag(Point(300, 200), Point(320, 210));
    Key(' ');
    EXPECT_EQ(Current()->SceneId(), kSceneRace);
    // Read first because the check is on the change, not on a fixed starting amount.
    const int32_t before = app->Credits(0);
    app->AddCredits(0, 5);
    Frame();
    EXPECT_EQ(credits, (std::vector<CreditChange>{{0, before, before + 5}}));
    EXPECT_FALSE(sounds.empty());

    // A character's gesture and line.
    Puppet mebbo(Current(), String("Mebbo.txt"), 120, nullptr, 20);
    mebbo.PlaySequence("Gesture", false, 0);
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.back(), "Gesture");
    // A line may be said without a speaker; it still has to start and be recorded once.
    EXPECT_NE(Current()->SayVoice("MEOP001", nullptr, false, kCaptionDefault), nullptr);
    Frame();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 7), "MEOP001");
    EXPECT_EQ(MissingResources(), "");
}

// Under Xvfb: the stand-in race in the game's real window, its picture kept in the test
// output beside the back surface's.
class XvfbSceneHarnessTest : public SceneHarness {};

TEST_F(XvfbSceneHarnessTest, TheRaceShowsInTheWindow)
{
    if (!UnderXvfb())
        GTEST_SKIP() << "needs Xvfb";
    RegisterSceneMaker(kSceneRace, MakeSceneOf<RaceStandIn>);
    auto* race = dynamic_cast<RaceStandIn*>(Enter(kSceneRace, false));
    ASSERT_NE(race, nullptr);
    // Leaves the choice open, so the picture shows glowing squares with the piece still waiting.
    race->Choose(2);
    Frame(8);
    // The window then shows the back surface alone, without the cursor drawn over it.
    app->HideCursor();
    Frame();
    const std::filesystem::path back = Screenshot("XvfbRace");
    // Under Xvfb the window's picture is written beside the back surface's, with "-window" added
    // to the name.
    EXPECT_TRUE(std::filesystem::exists(back.parent_path() / "XvfbRace-window.ppm"));
    EXPECT_EQ(MissingResources(), "");
}

} // namespace
