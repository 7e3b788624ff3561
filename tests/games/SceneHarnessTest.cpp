// The scene harness driving a stand-in race: the board and both credit rows from the
// pack, a spin chosen by the test, the reachable squares glowing and a click on one of
// them walking the piece there frame by frame.
#include "engine/core/Scheduler.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/FadingSprites.h"
#include "engine/media/graphics/PaletteTable.h"
#include "games/race/RaceBoard.h"
#include "games/race/RaceCreditLamps.h"
#include "games/widgets/ActivityWidgets.h"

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
        GetAppPaletteTable()->LoadPalette(RaceCreditLamps::kPaletteSlot, "LF_Credits.act");
        GetAppPaletteTable()->LoadPalette(RaceBoard::kGlowSlot, "LF_PathGlows.act");
        board = std::make_unique<RaceBoard>(*this, nullptr, 0);
        boardSprite = GetAnimator()->AddDrawable(board.get(), false, 5);
        lamps[0] = std::make_unique<RaceCreditLamps>(*this, 14, 0);
        lamps[1] = std::make_unique<RaceCreditLamps>(*this, 14, 1);
        board->SetLamps(1, lamps[0].get());
        board->SetLamps(2, lamps[1].get());
        board->SetCharacter(1, 0);
        board->SetCharacter(2, 3);
        board->DealKinds(Level(), false);
        board->PlacePieces();
    }
    ~RaceStandIn() override
    {
        GetAnimator()->RemoveSprite(boardSprite, true);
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
        if (std::find(choices.begin(), choices.end(), square) == choices.end())
            return true;
        RaceWalk walk;
        walk.side = 1;
        walk.spin = spin;
        walk.target = square;
        walk.direction = board->FirstStepDirection(board->SquareOf(1), square, spin);
        board->StartWalk(walk);
        return true;
    }
    bool HandleEvent(const EventMessage& message) override
    {
        if (message.type == RaceBoard::kArrivalMessage) {
            if (board->OnArrival() == RaceTrack::Arrival::kLanded)
                ++landings;
            return true;
        }
        if (message.type == RaceBoard::kBlinkMessage) {
            board->Blink(static_cast<int32_t>(message.param1));
            ++blinks;
            return true;
        }
        return PimScene::HandleEvent(message);
    }
    void Choose(int32_t spinValue)
    {
        spin = spinValue;
        board->StartChoosing(1, spin, choices);
    }

    std::unique_ptr<RaceBoard> board;
    StaticSprite* boardSprite = nullptr;
    std::unique_ptr<RaceCreditLamps> lamps[2];
    std::vector<int32_t> choices;
    int32_t spin = 0;
    int landings = 0;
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
    ASSERT_EQ(race->choices, (std::vector<int32_t>{12, 16}));
    EXPECT_EQ(board.Glow(0)->HideCount(), 0);
    EXPECT_EQ(board.Glow(1)->HideCount(), 0);
    EXPECT_NE(board.Glow(2)->HideCount(), 0);
    race->lamps[0]->Light(kSquareAddition);
    race->lamps[1]->Light(kSquareGeometryTwo);
    Frame(6);
    Screenshot("RaceChoosing");
    // The piece blinks every half second until the walk starts.
    Frame(10);
    EXPECT_GE(race->blinks, 2);

    const Rect& target = board.Square(16).rect;
    Click(Point(static_cast<int16_t>((target.left + target.right) / 2),
                static_cast<int16_t>((target.top + target.bottom) / 2)));
    EXPECT_EQ(board.Walk().target, 16);
    const int blinks = race->blinks;
    ASSERT_TRUE(WaitUntil([&] { return race->landings == 1; }, 120));
    EXPECT_EQ(race->blinks, blinks);
    EXPECT_EQ(board.SquareOf(1), 16);
    FadingAnimSprite* piece = board.Square(16).piece;
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->HideCount(), 0);
    EXPECT_EQ(piece->Position(), board.FootPoint(16));
    for (int32_t i = 0; i < RaceBoard::kGlows; ++i)
        EXPECT_NE(board.Glow(i)->HideCount(), 0) << i;
    Frame(2);
    Screenshot("RaceLanded");
    EXPECT_TRUE(credits.empty());
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(SceneHarnessTest, ScenesAreEnteredInEitherModeAndKeysAndDragsReachThem)
{
    RegisterSceneMaker(kSceneRace, MakeSceneOf<RaceStandIn>);
    ASSERT_NE(Enter(kSceneRace, true), nullptr);
    EXPECT_TRUE(app->IsOnePlayer());
    ASSERT_NE(app->GetPlayerFile(), nullptr);
    // A wait that never comes true ends at its limit.
    EXPECT_FALSE(WaitUntil([] { return false; }, 5));
    Drag(Point(300, 200), Point(320, 210));
    Key(' ');
    EXPECT_EQ(Current()->SceneId(), kSceneRace);
    const int32_t before = app->Credits(0);
    app->AddCredits(0, 5);
    Frame();
    EXPECT_EQ(credits, (std::vector<CreditChange>{{0, before, before + 5}}));
    EXPECT_FALSE(sounds.empty());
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
    race->Choose(2);
    Frame(8);
    // The window then shows the back surface alone, without the cursor drawn over it.
    app->HideCursor();
    Frame();
    const std::filesystem::path back = Screenshot("XvfbRace");
    EXPECT_TRUE(std::filesystem::exists(back.parent_path() / "XvfbRace-window.ppm"));
    EXPECT_EQ(MissingResources(), "");
}

} // namespace
