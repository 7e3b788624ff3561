// The race scene in the harness: the chooser, the spins and their start fudge, landings
// by kind, the refusal lines, the prize and the credits, `Skeev`'s queue, gestures,
// targets and cards, and whole races played to the centre.
#include "games/race/BoardGameScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Random.h"
#include "engine/media/graphics/FadingSprites.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFkt.h"
#include "games/GameScenes.h"
#include "games/race/cards/GeometryCompareCardScene.h"
#include "games/race/cards/RaceCards.h"
#include "shell/controls/StdButton.h"
#include "engine/core/EventManager.h"
#include "engine/media/graphics/LipSyncSprite.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/Puppet.h"
#include "shell/scenes/UserRecord.h"

#include "cards/CardFixture.h"

#include "support/AnsweredOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Shared ground for the race tests. Start hands a test a fresh race past the chooser, and
// SolveCard stands for a child who answers an open card correctly. Tests then reach into the scene
// to place pieces, force a state or a spin, and read the event queue back as voice and pose names.
class BoardGameSceneTest : public CardFixture {
protected:
    // The level defaults to 1. A test that calls this in a loop gets another race each time and
    // must work with the pointer it returns, not with one from an earlier round.
    BoardGameScene* Start(bool onePlayer, int32_t level = 1)
    {
        // Cleared first, so the fixture does not go on pointing at the race of an earlier call
        // while the new one is being set up.
        race = nullptr;
        return StartRace(onePlayer, level);
    }
    // The child puts the right answer in place and presses Enter.
    static void SolveCard(CardScene& card)
    {
        // The answer has to be in place before the Enter message goes out, because that message is
        // what has the card judged. It is sent to this one card as its handler, so neither mouse
        // position nor key handling plays a part.
        card.ShowAnswer();
        GetAppEventManager()->Send(EventMessage(kMsgControlCommand, CardScene::kEnterButton), card.AsHandler());
    }
};

// Follows the scene from entry to the first turn. It opens in state 1 with the chooser up, a
// runner is picked, and Play closes the chooser and moves the race to state 2, where side 1 may
// spin.
TEST_F(BoardGameSceneTest, TheSceneOpensItsChooserAndPlayStartsARaceWithNothingMissing)
{
    auto* race = EnterAgain(true);
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->State(), 1);
    EXPECT_TRUE(race->ChooserOpen());
    EXPECT_EQ(race->ExitDestination(), kSceneHub);
    EXPECT_EQ(race->PanelStyle(), 2);
    ASSERT_NE(race->Board(), nullptr);
    EXPECT_EQ(race->Board()->LoadError(), kNoError);
    Frame(3);
    Screenshot("RaceChooser");
    race->PlayChooser(3);
    // Chooser codes run one above the character numbers, so code 3 picks character 2.
    EXPECT_EQ(race->Character(1), 2);
    race->PlayChooser(BoardGameScene::kPlayButton);
    EXPECT_FALSE(race->ChooserOpen());
    EXPECT_EQ(race->State(), 2);
    // The test picks nothing for side 2, so Play itself must have filled it in: a real character,
    // hence not negative, and not the one side 1 took.
    EXPECT_NE(race->Character(2), race->Character(1));
    EXPECT_GE(race->Character(2), 0);
    EXPECT_EQ(race->FudgeReference(), 1);
    Frame(10);
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(BoardGameSceneTest, TheChosenRunnerShowsWholeAsChosen)
{
    auto* race = EnterAgain(true);
    ASSERT_NE(race, nullptr);
    Frame(3);
    StdButton* yarpo = race->CharacterButton(0, 2);
    ASSERT_NE(yarpo, nullptr);
    // A real click at the button's middle, unlike the direct PlayChooser calls elsewhere, so the
    // button's own repainting is exercised too. The choice then switches the button off, and the
    // screen must hold no leftover of its old look.
    Click(Middle(yarpo->GetBounds()));
    Frame(2);
    EXPECT_EQ(race->Character(1), 2);
    EXPECT_FALSE(yarpo->IsActive());
    EXPECT_EQ(StalePixels(), 0) << "the chosen runner's button was left half repainted";
    Screenshot("RaceChosenRunner");
}

TEST_F(BoardGameSceneTest, TheSpinButtonLooksDisabledWhileTheChildPicksASquare)
{
    BoardGameScene* race = Start(true);
    ASSERT_NE(race, nullptr);
    // The child spins whenever it may, until a spin has it pick a square.
    ASSERT_TRUE(Until([&] {
        // State 2 alone is not enough: the queue must have run dry as well, or the press would
        // come while lines and moves are still pending. Several turns may pass before state 4,
        // since an even spin on the start square only hands the turn on.
        if (race->State() == 2 && race->Queue().IsEmpty())
            race->PressSpinner();
        return race->State() == 4;
    }, 4000));
    Frame(2);
    EXPECT_FALSE(race->SpinnerButton()->IsActive());
    EXPECT_EQ(StalePixels(), 0) << "the Spin button still looked pressable";
}

TEST_F(BoardGameSceneTest, TheChooserNeverGivesBothSidesOneCharacter)
{
    // Even rounds are one-player and odd rounds two-player. The code picked walks 1, 2, 3, 4 and
    // starts over, so twenty rounds use each of the four codes five times.
    for (int round = 0; round < 20; ++round) {
        auto* race = EnterAgain(round % 2 == 0);
        ASSERT_NE(race, nullptr);
        if (round == 1)
            Screenshot("RaceChooserTwoPlayers");
        race->PlayChooser(1 + round % 4);
        race->PlayChooser(BoardGameScene::kPlayButton);
        EXPECT_NE(race->Character(1), race->Character(2)) << round;
    }
}

TEST_F(BoardGameSceneTest, TheStartFudgeLowersSideTwosEvenSpinsAndSideOnesHalfTheTimeWhileBothAreHome)
{
    BoardGameScene* race = Start(true);
    ASSERT_NE(race, nullptr);
    // Counts how often side 1's 4 comes back as 3. With an even chance, 400 trials give about 200
    // with a standard deviation of 10, so the bounds of 160 and 240 lie four deviations out and a
    // chance failure is very rare.
    int lowered = 0;
    const int trials = 400;
    for (int i = 0; i < trials; ++i) {
        // For side 2 the rule has no luck in it while both pieces are home: 2, 4 and 6 become 1, 3
        // and 5 in each trial. Odd spins stay as they are for either side.
        for (int32_t spin : {2, 4, 6})
            EXPECT_EQ(race->FudgeSpin(spin, 2), spin - 1);
        for (int32_t spin : {1, 3, 5}) {
            EXPECT_EQ(race->FudgeSpin(spin, 1), spin);
            EXPECT_EQ(race->FudgeSpin(spin, 2), spin);
        }
        lowered += race->FudgeSpin(4, 1) == 3 ? 1 : 0;
    }
    EXPECT_GT(lowered, trials * 4 / 10);
    EXPECT_LT(lowered, trials * 6 / 10);
    // Once either piece has left, no spin is lowered.
    race->PutPiece(1, 20);
    // Only piece 1 was moved, yet both movers are tried. Side 2 is still on its start square and
    // keeps its even spins too, so the fudge needs both pieces home and not just the mover's.
    for (int32_t mover : {1, 2})
        for (int32_t spin : {2, 4, 6})
            EXPECT_EQ(race->FudgeSpin(spin, mover), spin);
}

TEST_F(BoardGameSceneTest, AnEvenSpinOnAStartSquarePassesTheTurnThroughStateZeroInOnePlayerMode)
{
    BoardGameScene* race = Start(true);
    ASSERT_NE(race, nullptr);
    // Side 2 away from home, so nothing is fudged.
    race->PutPiece(2, 25);
    // State 6 is set by hand and RunSpin gets a fixed number, so the outcome does not hang on a
    // random spin. The later spin tests use the same pair of calls in the same order.
    race->SetState(6);
    race->RunSpin(4);
    EXPECT_EQ(race->Spin(), 4);
    // A 4 does not let the piece leave its start square. In one-player mode the turn is not handed
    // over at once: the race rests in state 0 with the piece unmoved and a single line queued.
    EXPECT_EQ(race->State(), 0);
    EXPECT_EQ(race->Board()->SquareOf(1), race->Board()->FirstOfKind(kSquareStartOne));
    EXPECT_EQ(QueuedVoices(*race), (std::vector<std::string>{"SKSR020A"}));
    // 2.0 s later it is Skeev's turn.
    EXPECT_TRUE(Until([&] { return race->State() != 0; }, 40));
    EXPECT_GE(race->State(), 3);
}

TEST_F(BoardGameSceneTest, AnEvenSpinPassesTheTurnAtOnceInTwoPlayerMode)
{
    BoardGameScene* race = Start(false);
    ASSERT_NE(race, nullptr);
    race->PutPiece(2, 25);
    race->SetState(6);
    race->RunSpin(2);
    ASSERT_TRUE(Settle(*race));
    // State 3 is side 2's turn to spin. With a second child at the screen the spin button must be
    // there for that turn, hence the hide count of 0.
    EXPECT_EQ(race->State(), 3);
    EXPECT_EQ(race->SpinnerButton()->HideCount(), 0);
}

TEST_F(BoardGameSceneTest, SpinOneIsBlockedByTheOtherPieceOnTheStartExit)
{
    BoardGameScene* race = Start(false);
    ASSERT_NE(race, nullptr);
    // Side 2 is put on the very square that side 1 would enter with a 1. The spin is then worth
    // nothing: the refusal line comes first in the queue, the turn goes to side 2 and piece 1
    // stays on its start square.
    race->PutPiece(2, race->Board()->StartExit(1));
    race->SetState(6);
    race->RunSpin(1);
    const std::vector<std::string> voices = QueuedVoices(*race);
    ASSERT_FALSE(voices.empty());
    EXPECT_EQ(voices[0], "SKSR266");
    ASSERT_TRUE(Settle(*race));
    EXPECT_EQ(race->State(), 3);
    EXPECT_EQ(race->Board()->SquareOf(1), race->Board()->FirstOfKind(kSquareStartOne));
}

// One table covers what a landing does: whether a card opens, which state follows and which lines
// may be spoken first. Where several lines are listed the scene may pick among them, so the test
// asks only that the first queued voice is in the set.
TEST_F(BoardGameSceneTest, LandingActsBySquareKind)
{
    struct Case {
        int32_t kind;
        bool twoPlayer;
        bool cardOpens;
        int32_t stateAfter;  // -1: not checked
        std::set<std::string> lines;
    };
    const Case cases[] = {
        {kSquareAddition, false, true, 8, {"SKSR180", "SKSR182"}},
        {kSquareSubtraction, false, true, 8, {"SKSR192", "SKSR194"}},
        {kSquareMultiplication, false, true, 8, {"SKSR198", "SKSR200"}},
        {kSquareEquivalency, false, true, 8, {"SKSR208"}},
        {kSquareGeometryOne, false, true, 8, {"SKSR216A"}},
        {kSquareGeometryTwo, false, true, 8, {"SKSR226"}},
        {kSquareChance, false, false, 4, {"SKSR034", "SKSR036", "SKSR038", "SKSR040"}},
        {kSquareChance, true, false, 4, {"SKRP002", "SKRP004", "SKRP006"}},
        // The other piece at home: nothing moves, the turn passes.
        {kSquareGoHome, false, false, -1, {"SKSR254", "SKSR256", "SKSR258"}},
        {kSquareGoHome, true, false, 3, {"SKRP020", "SKRP022"}},
    };
    for (const Case& c : cases) {
        BoardGameScene* race = Start(!c.twoPlayer);
        ASSERT_NE(race, nullptr);
        race->PutPiece(1, 20);
        // The kind is written onto square 20 rather than looked up, so the cases do not depend on
        // how the board was dealt. The race is started anew for each case, so the change does not
        // carry over.
        race->Board()->Square(20).kind = static_cast<SquareType>(c.kind);
        // State 8 goes with a landing of side 1 and must be set before Land(1). The tests for
        // Skeev's landings use state 9 in the same way.
        race->SetState(8);
        race->Land(1);
        EXPECT_EQ(race->Card() != nullptr, c.cardOpens) << c.kind;
        if (c.cardOpens)
            EXPECT_EQ(race->CardKind(), c.kind);
        const std::vector<std::string> voices = QueuedVoices(*race);
        ASSERT_FALSE(voices.empty()) << c.kind;
        EXPECT_TRUE(c.lines.count(voices[0])) << c.kind << " " << voices[0];
        // A go-home landing ends by passing the turn through the queue, so its state is read only
        // after Settle, further down. In the one-player case it is not checked, as Skeev then
        // plays on by himself and the state is not fixed.
        if (c.stateAfter >= 0 && c.kind != kSquareGoHome)
            EXPECT_EQ(race->State(), c.stateAfter) << c.kind;
        if (c.kind == kSquareGoHome) {
            ASSERT_TRUE(Settle(*race)) << c.kind;
            if (c.stateAfter >= 0)
                EXPECT_EQ(race->State(), c.stateAfter);
            EXPECT_EQ(race->Board()->SquareOf(2), race->Board()->FirstOfKind(kSquareStartTwo));
        }
    }
}

TEST_F(BoardGameSceneTest, GoHomeWhileTheOtherPieceIsInnerPassesTheTurnAndOtherwiseSendsItHome)
{
    BoardGameScene* race = Start(false);
    ASSERT_NE(race, nullptr);
    // Side 2 stands one step into the inner path, where the go-home square cannot reach it. The
    // landing must leave it there and merely pass the turn.
    race->PutPiece(2, race->Board()->FirstInner() + 1);
    race->PutPiece(1, 20);
    race->Board()->Square(20).kind = kSquareGoHome;
    race->SetState(8);
    race->Land(1);
    ASSERT_TRUE(Settle(*race));
    // Side 2 on the inner path takes its one step without a spin.
    EXPECT_EQ(race->State(), 5);
    EXPECT_EQ(race->Spin(), 1);
    EXPECT_EQ(race->Board()->SquareOf(2), race->Board()->FirstInner() + 1);

    // Piece 1 still stands on the go-home square, so landing again tries the other branch with
    // side 2 at 25. State 11 lasts while that piece is sent back, and only then does side 2's turn
    // begin in state 3.
    race->PutPiece(2, 25);
    race->SetState(8);
    race->Land(1);
    EXPECT_EQ(race->State(), 11);
    ASSERT_TRUE(Until([&] { return race->State() == 3; }, 600));
    EXPECT_EQ(race->Board()->SquareOf(2), race->Board()->FirstOfKind(kSquareStartTwo));
}

TEST_F(BoardGameSceneTest, ClicksOnTheOtherSidesAndInnerSquaresOnlySayTheirRefusalsNeverTwice)
{
    BoardGameScene* race = Start(false);
    ASSERT_NE(race, nullptr);
    race->PutPiece(1, 20);
    race->PutPiece(2, 22);
    // Side 1 is at 20 with a spin of 2 and side 2 is at 22, so the first click names a square held
    // by the other piece.
    race->SetSpin(2);
    race->SetState(4);
    // The queue is held so that the lines stay in it.
    BoardEvent::Push(*race, nullptr, BoardEvent::kWait, 0, 100);
    race->ChooseSquare(1, 22);
    EXPECT_EQ(QueuedVoices(*race), (std::vector<std::string>{"SKSR268"}));
    // Three clicks follow on inner squares, two on the same one and one on its neighbour. They may
    // add only one line between them, so the queue ends with two voices: the earlier refusal and
    // one of the three inner-path lines.
    const int32_t inner = race->Board()->FirstInner() + 2;
    race->ChooseSquare(1, inner);
    race->ChooseSquare(1, inner);
    race->ChooseSquare(1, inner + 1);
    const std::vector<std::string> voices = QueuedVoices(*race);
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_TRUE(voices[1] == "SKSR042" || voices[1] == "SKSR044" || voices[1] == "SKSR046") << voices[1];
    // A refused click costs nothing: the child is still choosing and the piece has not moved.
    EXPECT_EQ(race->State(), 4);
    EXPECT_EQ(race->Board()->SquareOf(1), 20);
}

// On a win the winner keeps the card points and gets the level's prize, while the loser falls back
// to the count held at the start of the race. The six cases cross the three levels with both
// modes, and each side wins three times.
TEST_F(BoardGameSceneTest, ThePrizeGoesToTheWinnerAndTheLoserGoesBackPerLevelAndMode)
{
    struct Case {
        int32_t level;
        bool twoPlayer;
        int32_t winner;
    };
    const Case cases[] = {{0, false, 1}, {1, false, 2}, {2, false, 1}, {2, true, 2}, {0, true, 1}, {1, true, 2}};
    for (const Case& c : cases) {
        BoardGameScene* race = Start(!c.twoPlayer, c.level);
        ASSERT_NE(race, nullptr);
        // Side 1 uses credit counter 0. The second side uses counter 1 when it is a child and
        // counter 5 when it is Skeev.
        const int32_t second = c.twoPlayer ? 1 : 5;
        // Both counts must be read after Start and before the card points are added, as they are
        // the figures the loser is put back to. If side 1 wins, it ends at saved1 + 40 + prize and
        // the other side's 25 points are gone again.
        const int32_t saved1 = app->Credits(0);
        const int32_t saved2 = app->Credits(second);
        // Card points of this race.
        app->AddCredits(0, 40);
        app->AddCredits(second, 25);
        race->Win(c.winner);
        const int32_t prize = BoardGameScene::kPrize[c.level];
        if (c.winner == 1) {
            EXPECT_EQ(app->Credits(0), saved1 + 40 + prize);
            EXPECT_EQ(app->Credits(second), saved2);
        } else {
            EXPECT_EQ(app->Credits(0), saved1);
            EXPECT_EQ(app->Credits(second), saved2 + 25 + prize);
        }
        EXPECT_EQ(race->State(), 17);
        // The winner's saved figure moves up to the new total, so a later restore from it would
        // keep the prize instead of taking it away.
        EXPECT_EQ(race->SavedCredits(c.winner), app->Credits(c.winner == 1 ? 0 : second));
    }
}

TEST_F(BoardGameSceneTest, LeavingWithoutAWinRestoresTheCountersOfTheSceneStart)
{
    for (bool twoPlayer : {false, true}) {
        BoardGameScene* race = Start(!twoPlayer);
        ASSERT_NE(race, nullptr);
        const int32_t one = app->Credits(0);
        const int32_t two = app->Credits(1);
        app->AddCredits(0, 40);
        app->AddCredits(1, 30);
        // Setting no scene at all makes the race leave without a winner. The 40 and 30 points
        // added since the start must vanish from the counters the race plays for.
        app->SetScene(nullptr, nullptr, nullptr);
        EXPECT_EQ(app->Credits(0), one);
        if (twoPlayer)
            EXPECT_EQ(app->Credits(1), two);
    }
}

// Checks how a spoken line is wrapped in poses. The second argument picks the pose family, with 0
// for Neut, 1 for Screen and 2 for none, and Skeev's current screen picks the A or B set.
TEST_F(BoardGameSceneTest, QueueVoiceDropsDuplicatesFlushesWithoutKeepAndLeavesOutPosesInTheTutorial)
{
    BoardGameScene* race = Start(true);
    ASSERT_NE(race, nullptr);
    race->SetSkeevScreen(0);
    // A long wait at the head keeps the queue from running, so what is pushed behind it can still
    // be read. Other tests hold the queue in the same way.
    BoardEvent::Push(*race, nullptr, BoardEvent::kWait, 0, 100);
    // The same line is queued a second time in lower case and must be dropped, so names are
    // compared without regard to case. What remains is one voice with three poses: one into
    // talking, one while talking and one back out.
    race->QueueVoice("SKSR054", 0, true);
    race->QueueVoice("sksr054", 0, true);
    EXPECT_EQ(QueuedVoices(*race), (std::vector<std::string>{"SKSR054"}));
    EXPECT_EQ(QueuedPoses(*race), (std::vector<std::string>{"NeutANeutTalk", "NeutTalkASmush", "NeutTalkANeut"}));
    // Without keep the pending entries go and the first new one runs at once.
    race->SetSkeevScreen(1);
    race->QueueVoice("SKSR266", 1, false);
    // Without keep the holding wait is flushed as well, so nothing delays the new line. Its
    // opening pose sits at the head and has already been started, which is why it is also the last
    // recorded action.
    EXPECT_EQ(race->Queue().At(0).name, std::string("ScreenBScreenTalk"));
    EXPECT_EQ(QueuedVoices(*race), (std::vector<std::string>{"SKSR266"}));
    EXPECT_EQ(QueuedPoses(*race),
              (std::vector<std::string>{"ScreenBScreenTalk", "ScreenTalkBSmush", "ScreenTalkBScreen"}));
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.back(), "ScreenBScreenTalk");
    // Pose 2: the voice alone. The tutorial: no start and end poses.
    race->Queue().Clear();
    BoardEvent::Push(*race, nullptr, BoardEvent::kWait, 0, 100);
    race->QueueVoice("SKSR240", 2, true);
    EXPECT_TRUE(QueuedPoses(*race).empty());
    race->SetTutorial(true);
    race->QueueVoice("SKSR174", 0, true);
    // The screen is still 1 from above, so the talking pose comes from the B set. In the tutorial
    // only that middle pose is queued, without the ones that lead in and out.
    EXPECT_EQ(QueuedPoses(*race), (std::vector<std::string>{"NeutTalkBSmush"}));
    race->SetTutorial(false);
}

TEST_F(BoardGameSceneTest, TheQueueHoldsThirtyTwoEntriesAndRefusesMore)
{
    BoardGameScene* race = Start(true);
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(BoardEvent::Push(*race, nullptr, BoardEvent::kWait, 0, 100));
    // The wait takes entry 0, so the loop starts at 1 and fills the remaining 31 places.
    for (int32_t i = 1; i < BoardEvent::kCapacity; ++i)
        ASSERT_TRUE(BoardEvent::Push(*race, nullptr, BoardEvent::kNextPlayer, 0, 1)) << i;
    // The refused entry carries 2 where the accepted ones carry 1. Reading 1 from the last place
    // afterwards shows that a full queue drops the newcomer and does not overwrite what it holds.
    EXPECT_FALSE(BoardEvent::Push(*race, nullptr, BoardEvent::kNextPlayer, 0, 2));
    EXPECT_EQ(race->Queue().Count(), BoardEvent::kCapacity);
    EXPECT_EQ(race->Queue().At(BoardEvent::kCapacity - 1).value, 1);
    // A line that does not fit is not queued either.
    race->QueueVoice("SKSR270", 2, true);
    EXPECT_EQ(race->Queue().Count(), BoardEvent::kCapacity);
}

// Each case names a gesture code, the screen Skeev is on, the poses expected and the screen he
// ends on. Code 1 swaps the screens, and code 14 from screen 0 ends on 1. Code 5 has no pose on
// screen 1, and codes 0 and 15 push nothing.
TEST_F(BoardGameSceneTest, GesturesPushTheirPosesByScreen)
{
    struct Case {
        int32_t code;
        int32_t screen;
        std::vector<std::string> poses;
        int32_t screenAfter;
    };
    const Case cases[] = {
        {1, 0, {"NeutANeutB"}, 1},
        {1, 1, {"NeutBNeutA"}, 0},
        {3, 0, {"NeutABlink"}, 0},
        {3, 1, {"NeutBBlink"}, 1},
        {4, 0, {"NeutALeft", "LeftARight", "RightANeut"}, 0},
        {4, 1, {"NeutBLeft", "LeftBCenter", "CenterBNeut"}, 1},
        {5, 0, {"NeutACry"}, 0},
        {5, 1, {}, 1},
        {6, 0, {"NeutAJoy"}, 0},
        {6, 1, {"NeutBJoy"}, 1},
        {7, 0, {"NeutAPleased"}, 0},
        {7, 1, {"NeutBCongrats"}, 1},
        {8, 0, {"NeutAMad"}, 0},
        {8, 1, {"NeutBMad"}, 1},
        {9, 0, {"NeutAScreen"}, 0},
        {9, 1, {"NeutBScreen"}, 1},
        {10, 0, {"ScreenANeut"}, 0},
        {10, 1, {"ScreenBNeut"}, 1},
        {11, 0, {"ScreenAPunch"}, 0},
        {11, 1, {"ScreenBPunch"}, 1},
        {12, 0, {"ScreenADoh"}, 0},
        {12, 1, {"ScreenBDoh"}, 1},
        {13, 0, {"NeutAWatchSpinner", "LeftANeut"}, 0},
        {13, 1, {"NeutBWatchSpinner", "LeftBNeut"}, 1},
        {14, 0, {"NeutANeutBVictory"}, 1},
        {14, 1, {"NeutBJumpAVictory", "NeutANeutBVictory"}, 1},
        {0, 0, {}, 0},
        {15, 1, {}, 1},
    };
    BoardGameScene* race = Start(true);
    ASSERT_NE(race, nullptr);
    for (const Case& c : cases) {
        // Every case needs an empty queue, a fresh wait to hold it and its own screen, since the
        // gesture before may have left poses behind and moved Skeev to the other screen.
        race->Queue().Clear();
        BoardEvent::Push(*race, nullptr, BoardEvent::kWait, 0, 100);
        race->SetSkeevScreen(c.screen);
        race->Gesture(c.code);
        EXPECT_EQ(QueuedPoses(*race), c.poses) << c.code << " " << c.screen;
        EXPECT_EQ(race->SkeevScreen(), c.screenAfter) << c.code;
    }
    // Code 2 is one of 1, 4 and 3.
    for (int i = 0; i < 30; ++i) {
        race->Queue().Clear();
        BoardEvent::Push(*race, nullptr, BoardEvent::kWait, 0, 100);
        race->SetSkeevScreen(0);
        race->Gesture(2);
        const std::vector<std::string> poses = QueuedPoses(*race);
        ASSERT_FALSE(poses.empty());
        EXPECT_TRUE(poses[0] == "NeutANeutB" || poses[0] == "NeutALeft" || poses[0] == "NeutABlink") << poses[0];
    }
}

// The outcome and the number of wrong tries are pushed as an event instead of being drawn, which
// makes eight fixed cases: solving and failing, each after 0 to 3 wrong tries.
TEST_F(BoardGameSceneTest, SkeevsThinkingGivesExactlyItsWrongTriesThenSolvesOrFails)
{
    for (int32_t kind : {BoardEvent::kSkeevThinksSolves, BoardEvent::kSkeevThinksFails}) {
        for (int32_t v = 0; v <= 3; ++v) {
            BoardGameScene* race = Start(true, 1);
            ASSERT_NE(race, nullptr);
            race->PutPiece(2, 20);
            race->Board()->Square(20).kind = kSquareMultiplication;
            race->SetState(9);
            race->SetSkeevScreen(0);
            // The lights must start at frame 0 on the screen Skeev uses, because the frame they
            // end on is read as the number of wrong tries.
            race->ScreenLights(0)->SetFrame(0);
            const int32_t before = app->Credits(5);
            BoardEvent::Push(*race, nullptr, kind, 0, v);
            ASSERT_TRUE(Until([&] { return race->State() == 2; }, 2000)) << kind << " " << v;
            // Each wrong try steps the screen's lights one frame on.
            EXPECT_EQ(race->ScreenLights(0)->GetFrame(), v) << kind << " " << v;
            const bool solved = kind == BoardEvent::kSkeevThinksSolves;
            EXPECT_EQ(race->Lamps(2)->IsLit(kSquareMultiplication), solved) << kind << " " << v;
            // At level 1 a solved multiplication card is worth 50 to counter 5. A failed one earns
            // nothing and leaves the lamp dark.
            EXPECT_EQ(app->Credits(5), before + (solved ? 50 : 0)) << kind << " " << v;
        }
    }
}

TEST_F(BoardGameSceneTest, SkeevLandingOnACardSlidesHisScreenInAndPlaysItOut)
{
    BoardGameScene* race = Start(true, 0);
    ASSERT_NE(race, nullptr);
    race->PutPiece(1, 30);
    race->PutPiece(2, 20);
    race->Board()->Square(20).kind = kSquareEquivalency;
    race->SetState(9);
    race->SetSkeevScreen(1);
    const int32_t before = app->Credits(5);
    // Here Skeev's result is drawn by the scene itself, so either ending is accepted. What must
    // agree is the lamp and the credits: lit with 15 more at level 0, or dark with no change.
    race->Land(2);
    Frame(24);
    Screenshot("RaceSkeevsCard");
    ASSERT_TRUE(Until([&] { return race->State() == 2; }, 3000));
    if (race->Lamps(2)->IsLit(kSquareEquivalency))
        EXPECT_EQ(app->Credits(5), before + 15);
    else
        EXPECT_EQ(app->Credits(5), before);
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(BoardGameSceneTest, SkeevsWrongTriesCoverTheirRangeAndFailAtTheLevelsRates)
{
    struct Case {
        int32_t level;
        int32_t fails;
        int32_t of;
    };
    // The expected share of failures, written as a fraction: 3 of 6 is 0.5 at level 0, 2 of 5 is
    // 0.4 at level 1 and 1 of 4 is 0.25 at level 2.
    const Case cases[] = {{0, 3, 6}, {1, 2, 5}, {2, 1, 4}};
    for (const Case& c : cases) {
        std::set<int32_t> seen;
        int failed = 0;
        const int trials = 6000;
        for (int i = 0; i < trials; ++i) {
            const int32_t w = BoardGameScene::SkeevWrongTries(c.level);
            ASSERT_GE(w, 0);
            ASSERT_LE(w, 3);
            seen.insert(w);
            // Three wrong tries is the value that means failure; 0, 1 and 2 are followed by a
            // right answer.
            failed += w == 3 ? 1 : 0;
        }
        EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 2, 3})) << c.level;
        const double rate = static_cast<double>(failed) / trials;
        // Over 6000 draws the rate strays by about 0.0065 at most as one standard deviation, so a
        // margin of 0.03 is wide enough for chance and still tells the three levels apart.
        EXPECT_NEAR(rate, static_cast<double>(c.fails) / c.of, 0.03) << c.level;
    }
}

TEST_F(BoardGameSceneTest, SkeevAimsAtHisMissingKindsChanceAndGoHomeAndTheJunctionsWhenLit)
{
    BoardGameScene* race = Start(true);
    ASSERT_NE(race, nullptr);
    RaceBoard& board = *race->Board();
    // Wipes the whole board to plain squares except the centre, then sets just the kinds listed.
    // Skeev's choice therefore depends on nothing but those squares, his lamps and the pieces.
    auto setKinds = [&](std::initializer_list<std::pair<int32_t, SquareType>> kinds) {
        for (int32_t p = 0; p <= board.LastInner(); ++p)
            if (board.Square(p).kind != kSquareCentre)
                board.Square(p).kind = kSquarePlain;
        for (auto [p, k] : kinds)
            board.Square(p).kind = k;
    };
    race->PutPiece(1, 2);
    race->PutPiece(2, 12);
    // Starts at 9, a value the call does not leave behind, so the first case shows that
    // SkeevTarget fills in the direction as well as returning the square.
    int32_t direction = 9;
    struct Case {
        std::vector<std::pair<int32_t, SquareType>> kinds;
        std::vector<int32_t> lit;
        int32_t spin;
        int32_t target;
    };
    // Skeev stands on 12 with a spin of 2, so his candidates are 10 and 14. In the last case
    // addition is already lit, which takes away the interest of 10, and the go-home square at 14
    // is the one chosen.
    const Case cases[] = {
        // The later of two wanted candidates wins.
        {{{10, kSquareAddition}, {14, kSquareChance}}, {}, 2, 14},
        {{{10, kSquareAddition}}, {}, 2, 10},
        // A lit kind is not wanted: a random candidate.
        {{{10, kSquareAddition}, {14, kSquareGoHome}}, {kSquareAddition}, 2, 14},
    };
    for (const Case& c : cases) {
        setKinds({});
        for (auto [p, k] : c.kinds)
            board.Square(p).kind = k;
        race->Lamps(2)->Reset();
        for (int32_t k : c.lit)
            race->Lamps(2)->Light(k);
        EXPECT_EQ(race->SkeevTarget(c.spin, direction), c.target);
        EXPECT_NE(direction, 9);
    }
    // On a chance square: the first square of his first missing kind; a kind the board
    // lacks gives way to the next.
    setKinds({{12, kSquareChance}, {5, kSquareSubtraction}, {30, kSquareAddition}, {33, kSquareMultiplication}});
    // From a chance square any distance is open, so the spin is 0. The targets come out as 30,
    // then 5, then 33 as lamps are lit, which follows the order of the kinds and not the order of
    // squares or their distance.
    race->Lamps(2)->Reset();
    EXPECT_EQ(race->SkeevTarget(0, direction), 30);
    race->Lamps(2)->Light(kSquareAddition);
    EXPECT_EQ(race->SkeevTarget(0, direction), 5);
    race->Lamps(2)->Light(kSquareSubtraction);
    EXPECT_EQ(race->SkeevTarget(0, direction), 33);
    race->Lamps(2)->Light(kSquareMultiplication);
    // No equivalency or geometry square: any free ring square.
    const int32_t any = race->SkeevTarget(0, direction);
    EXPECT_TRUE(board.IsRing(any));
    EXPECT_NE(any, 12);
    // With all five lit from chance: the nearer junction.
    for (int32_t k = kSquareAddition; k <= kSquareGeometryOne; ++k)
        race->Lamps(2)->Light(k);
    std::vector<int32_t> junctions;
    board.Junctions(junctions);
    // The expected junction is worked out from the board itself by ring distance from 12. On a tie
    // it is the second in the list.
    const int32_t nearer = board.RingDistance(12, junctions[0]) < board.RingDistance(12, junctions[1]) ? junctions[0]
                                                                                                         : junctions[1];
    EXPECT_EQ(race->SkeevTarget(0, direction), nearer);
    // On a junction with five lit: into the inner path.
    race->PutPiece(2, junctions[0]);
    // Direction 0 from a junction leads inward, so with his lamps lit a spin of 1 takes Skeev off
    // the ring and onto the inner path.
    EXPECT_EQ(race->SkeevTarget(1, direction), board.Neighbour(junctions[0], 0));
    EXPECT_EQ(direction, 0);
}

TEST_F(BoardGameSceneTest, AVoiceThatCannotStartCountsAsEndedAndTheRaceGoesOn)
{
    BoardGameScene* race = Start(false);
    ASSERT_NE(race, nullptr);
    race->PutPiece(2, 25);
    race->SetState(8);
    // A line with no voice clip at the head, the next player behind it.
    BoardEvent::Push(*race, "SKXX999", BoardEvent::kVoice, 1, 0);
    BoardEvent::Push(*race, nullptr, BoardEvent::kNextPlayer, 0, 2);
    // If the unplayable voice stayed at the head, the entry behind it would never run and the turn
    // would stay with side 1. Reaching state 3 shows that it was passed over.
    ASSERT_TRUE(WaitUntil([&] { return race->State() == 3; }, 30));
    EXPECT_TRUE(race->Queue().IsEmpty());
}

TEST_F(BoardGameSceneTest, ACardAnsweredRightWithTheEnterKeyLightsThePiece)
{
    BoardGameScene* race = Start(false, 1);
    ASSERT_NE(race, nullptr);
    race->PutPiece(1, 20);
    race->Board()->Square(20).kind = kSquareGeometryOne;
    race->SetState(8);
    race->Land(1);
    // The cast doubles as a check that the square's kind opened the matching card, and it gives
    // access to the counts needed to work out the answer.
    auto* card = dynamic_cast<GeometryCompareCardScene*>(race->Card());
    ASSERT_NE(card, nullptr);
    const int32_t before = app->Credits(0);
    // The right sign follows from the two counts: with 3 on side A and 5 on side B it is kLess,
    // with equal counts kEqual.
    const int32_t right = card->CountA() < card->CountB()   ? GeometryCompareCardScene::kLess
                          : card->CountA() > card->CountB() ? GeometryCompareCardScene::kGreater
                                                            : GeometryCompareCardScene::kEqual;
    card->RelationSwitch(right)->Choose();
    // The key itself is pressed here, in contrast to SolveCard, which sends the card its Enter
    // button message.
    Key(kKeyEnter);
    Frame();
    ASSERT_TRUE(Until([&] { return race->State() == 3; }, 900));
    EXPECT_EQ(race->Card(), nullptr);
    EXPECT_TRUE(race->Lamps(1)->IsLit(kSquareGeometryOne));
    EXPECT_EQ(app->Credits(0), before + 25);
}

// Follows a card through three wrong answers. The first two leave it open for another try, while
// the third locks it, plays the closing lines, shows the answer, moves the piece and passes the
// turn without lamp or credits.
TEST_F(BoardGameSceneTest, AThirdWrongAnswerShowsTheAnswerAndPushesAnInnerPieceBackOut)
{
    BoardGameScene* race = Start(false, 1);
    ASSERT_NE(race, nullptr);
    RaceBoard& board = *race->Board();
    const int32_t inner = board.FirstInner() + 1;
    race->PutPiece(1, inner);
    board.Square(inner).kind = kSquareGeometryOne;
    race->SetState(8);
    race->Land(1);
    auto* card = dynamic_cast<GeometryCompareCardScene*>(race->Card());
    ASSERT_NE(card, nullptr);
    const int32_t before = app->Credits(0);
    for (int tries = 1; tries <= 2; ++tries) {
        AnswerWrong(*card);
        Key(kKeyEnter);
        Frame();
        ASSERT_EQ(race->Card(), card) << tries;
        // After a wrong try the sign is back to a question mark, so the child starts over from an
        // unanswered card.
        EXPECT_STREQ(card->Sign(), "?");
    }
    AnswerWrong(*card);
    Key(kKeyEnter);
    Frame();
    ASSERT_EQ(race->Card(), card);
    // Once the controls are gone nothing more can be entered, though the card itself stays open.
    // The play-through loops test the same condition before they answer.
    EXPECT_FALSE(card->ControlsRegistered());
    const std::vector<std::string> voices = QueuedVoices(*race);
    ASSERT_FALSE(voices.empty());
    EXPECT_TRUE(voices[0] == "SKSR234" || voices[0] == "SKSR236" || voices[0] == "SKSR238") << voices[0];
    EXPECT_EQ(voices.back(), "SKSR240");
    // The answer shows while the card is still open.
    ASSERT_TRUE(Until([&] { return race->Card() != card || card->Counter() == card->CountB(); }, 600));
    // The wait above also ends if the card closes, so this line makes sure that it ended because
    // the counter had reached side B's count.
    ASSERT_EQ(race->Card(), card);
    EXPECT_TRUE(card->IsAnswerRight());
    // State 12 comes after the card has closed and covers the piece's way back. Only when that is
    // over does side 2 get its turn.
    ASSERT_TRUE(Until([&] { return race->State() == 12; }, 600));
    EXPECT_EQ(race->Card(), nullptr);
    ASSERT_TRUE(Until([&] { return race->State() == 3; }, 600));
    EXPECT_FALSE(board.IsInner(board.SquareOf(1)) && board.SquareOf(1) == inner);
    EXPECT_FALSE(race->Lamps(1)->IsLit(kSquareGeometryOne));
    EXPECT_EQ(app->Credits(0), before);
}

// A child plays a whole one-player race at level 2: every spin by the spinner button,
// every choice the farthest glowing square, every card answered on Enter.
TEST_F(BoardGameSceneTest, AChildPlaysAOnePlayerRaceAtLevelTwoToTheEnd)
{
    BoardGameScene* race = Start(true, 2);
    ASSERT_NE(race, nullptr);
    const int32_t start0 = app->Credits(0);
    const int32_t start5 = app->Credits(5);
    bool shot = false;
    // The step limit keeps a race that never reaches state 17 from hanging the run. Each step acts
    // only where the scene waits for the child, then ends the current voice line and draws a
    // frame, so Skeev's turns go by without input.
    for (int step = 0; step < 60000 && race->State() != 17; ++step) {
        if (race->Card() && race->Card()->ControlsRegistered() && race->Queue().IsEmpty())
            SolveCard(*race->Card());
        if (race->State() == 2 && race->Queue().IsEmpty())
            race->PressSpinner();
        if (race->State() == 4 && race->Queue().IsEmpty()) {
            const std::vector<int32_t> reach = Preferred(*race, 1);
            // Squares are tried in order of preference. A refused one leaves the race in state 4
            // and the next is tried; the first accepted one changes the state and ends the loop.
            for (int32_t p : reach) {
                if (race->State() != 4)
                    break;
                race->ChooseSquare(1, p);
            }
            if (!shot && race->State() == 8) {
                Frame(4);
                Screenshot("RaceInPlay");
                shot = true;
            }
        }
        EndVoiceLine();
        Frame();
    }
    ASSERT_EQ(race->State(), 17);
    // The winner is read from the board: if piece 1 is not on the centre square, side 2 must have
    // won.
    const int32_t winner = race->Board()->Square(race->Board()->SquareOf(1)).kind == kSquareCentre ? 1 : 2;
    if (winner == 1) {
        // The winner's total is only bounded from below, because card points come on top of the
        // prize and vary with the play. The loser's count must match the start exactly.
        EXPECT_GE(app->Credits(0), start0 + 380);
        EXPECT_EQ(app->Credits(5), start5);
    } else {
        EXPECT_EQ(app->Credits(0), start0);
        EXPECT_GE(app->Credits(5), start5 + 380);
    }
    EXPECT_EQ(MissingResources(), "");
}

// With every card real, a child plays a one-player race at each level; the card
// squares are dealt the level's kinds in turn and the child heads for a kind it has not
// met yet, so every card kind of the level comes up (at level 0 never subtraction,
// multiplication or geometry card 2). Each card is answered right.
class BoardGameSceneLevelTest : public BoardGameSceneTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(BoardGameSceneLevelTest, AChildPlaysAOnePlayerRaceMeetingEveryCardKindOfTheLevel)
{
    const int32_t level = GetParam();
    BoardGameScene* race = Start(true, level);
    ASSERT_NE(race, nullptr);
    RaceBoard& board = *race->Board();
    // The numbers are square kinds. Level 0 has only three kinds of card, the other levels six,
    // and the order is the one in which they are dealt around the ring.
    const std::vector<int32_t> kinds = level == 0 ? std::vector<int32_t>{3, 6, 7} : std::vector<int32_t>{7, 8, 3, 4, 5, 6};
    size_t next = 0;
    // Only ring squares that already hold a card are changed, so chance, go-home and start squares
    // keep their places. At level 0 they receive 3, 6, 7, 3, 6 and so on, which spreads each kind
    // over the ring.
    for (int32_t p = 0; p < board.SquareCount(); ++p)
        if (board.IsRing(p) && board.Square(p).kind >= kSquareAddition && board.Square(p).kind <= kSquareGeometryTwo)
            board.Square(p).kind = static_cast<SquareType>(kinds[next++ % kinds.size()]);
    const int32_t start0 = app->Credits(0);
    const int32_t start5 = app->Credits(5);
    std::set<int32_t> met;
    for (int step = 0; step < 60000 && race->State() != 17; ++step) {
        if (race->Card() && race->Card()->ControlsRegistered() && race->Queue().IsEmpty()) {
            // The kind is noted before the card is answered, while the card is still open.
            met.insert(race->CardKind());
            SolveCard(*race->Card());
        }
        if (race->State() == 2 && race->Queue().IsEmpty())
            race->PressSpinner();
        if (race->State() == 4 && race->Queue().IsEmpty()) {
            std::vector<int32_t> reach = Preferred(*race, 1);
            // A card kind not met yet comes first.
            std::stable_sort(reach.begin(), reach.end(), [&](int32_t a, int32_t b) {
                // A square is fresh if it holds a card kind not yet in the met set. The sort is
                // stable, so within the fresh squares and within the rest the order given by
                // Preferred is kept.
                const auto fresh = [&](int32_t p) {
                    const int32_t k = board.Square(p).kind;
                    return k >= kSquareAddition && k <= kSquareGeometryTwo && !met.count(k);
                };
                return fresh(a) && !fresh(b);
            });
            for (int32_t p : reach) {
                if (race->State() != 4)
                    break;
                race->ChooseSquare(1, p);
            }
        }
        EndVoiceLine();
        Frame();
    }
    ASSERT_EQ(race->State(), 17);
    // The sets must be equal, which proves two things: each kind of the level came up, and no kind
    // foreign to the level did.
    EXPECT_EQ(met, std::set<int32_t>(kinds.begin(), kinds.end()));
    const bool oneWon = board.Square(board.SquareOf(1)).kind == kSquareCentre;
    const int32_t prize = BoardGameScene::kPrize[level];
    if (oneWon) {
        EXPECT_GE(app->Credits(0), start0 + prize);
        EXPECT_EQ(app->Credits(5), start5);
    } else {
        EXPECT_EQ(app->Credits(0), start0);
        EXPECT_GE(app->Credits(5), start5 + prize);
    }
    EXPECT_EQ(MissingResources(), "");
}

// Runs the race once per level as three separate tests, so a failure names the level it belongs
// to.
INSTANTIATE_TEST_SUITE_P(Levels, BoardGameSceneLevelTest, ::testing::Values(0, 1, 2));

TEST_F(BoardGameSceneTest, TwoChildrenPlayATwoPlayerRaceToTheEnd)
{
    BoardGameScene* race = Start(false, 0);
    ASSERT_NE(race, nullptr);
    const int32_t start0 = app->Credits(0);
    const int32_t start1 = app->Credits(1);
    for (int step = 0; step < 60000 && race->State() != 17; ++step) {
        if (race->Card() && race->Card()->ControlsRegistered() && race->Queue().IsEmpty())
            SolveCard(*race->Card());
        // Both sides are children here, so both spin states are served. The spin goes through a
        // click on the button's own bounds, which also needs the button to be visible and active
        // for either side.
        if ((race->State() == 2 || race->State() == 3) && race->Queue().IsEmpty()) {
            const Rect& r = race->SpinnerButton()->GetBounds();
            Click(Middle(r));
        }
        if ((race->State() == 4 || race->State() == 5) && race->Queue().IsEmpty()) {
            const int32_t side = race->State() == 4 ? 1 : 2;
            RaceBoard& board = *race->Board();
            const std::vector<int32_t> reach = Preferred(*race, side);
            // The state is remembered because it may be 4 or 5 depending on the side. As soon as a
            // click on a square is accepted it changes, and the remaining squares must not be
            // clicked.
            const int32_t state = race->State();
            for (int32_t p : reach) {
                if (race->State() != state)
                    break;
                Click(Middle(board.Square(p).rect));
            }
        }
        EndVoiceLine();
        Frame();
    }
    ASSERT_EQ(race->State(), 17);
    const bool oneWon = race->Board()->Square(race->Board()->SquareOf(1)).kind == kSquareCentre;
    if (oneWon) {
        // In two-player mode the second child plays for counter 1, so that is the one compared,
        // with 135 as the least a winner gains at level 0.
        EXPECT_GE(app->Credits(0), start0 + 135);
        EXPECT_EQ(app->Credits(1), start1);
    } else {
        EXPECT_EQ(app->Credits(0), start0);
        EXPECT_GE(app->Credits(1), start1 + 135);
    }
    EXPECT_EQ(MissingResources(), "");
}

// Under Xvfb the board in play goes into the test's output.
class XvfbBoardGameSceneTest : public BoardGameSceneTest {};

TEST_F(XvfbBoardGameSceneTest, TheBoardInPlayShowsInTheWindow)
{
    // The check needs the picture of a real window, so without Xvfb the test is skipped and not
    // failed.
    if (!UnderXvfb())
        GTEST_SKIP() << "needs Xvfb";
    BoardGameScene* race = Start(true, 1);
    ASSERT_NE(race, nullptr);
    race->SetState(6);
    race->RunSpin(3);
    Frame(8);
    // The cursor is hidden and one more frame drawn before the picture is taken, so that it does
    // not cover part of the board.
    app->HideCursor();
    Frame();
    const std::filesystem::path back = Screenshot("XvfbRaceBoard");
    EXPECT_TRUE(std::filesystem::exists(back.parent_path() / "XvfbRaceBoard-window.ppm"));
    EXPECT_EQ(MissingResources(), "");
}

} // namespace

namespace {

using OptionsRace = AnsweredOptions<BoardGameScene, kSceneRace>;

// Sends the level button's message into a race in progress and answers the options in four ways.
// Only a confirmed, different level outside the tutorial may throw the race away; in the other
// cases it has to go on untouched.
TEST_F(BoardGameSceneTest, TheOptionsOfKindFourStartANewRaceWhenTheLevelChanged)
{
    struct Case {
        const char* what;
        int32_t answer;
        int32_t chosen;  // -1: the level as it was
        bool tutorial;
        bool newRace;
    };
    const Case cases[] = {
        {"a new level", kMsgDialogOk, 2, false, true},
        {"the same level", kMsgDialogOk, -1, false, false},
        {"cancelled", kMsgDialogCancel, 2, false, false},
        {"during the tutorial", kMsgDialogOk, 2, true, false},
    };
    EXPECT_EQ(BoardGameScene::kOptionsKind, 4);
    for (const Case& c : cases) {
        RegisterGameScenes();
        // Must come after RegisterGameScenes, so that the race scene is made as the variant with
        // ready answers and not as the ordinary one.
        RegisterSceneMaker(kSceneRace, MakeSceneOf<OptionsRace>);
        BoardGameScene::ResetRunState();
        Enter(kSceneRace, true);
        auto* race = dynamic_cast<BoardGameScene*>(Enter(kSceneRace, true));
        ASSERT_NE(race, nullptr);
        race->PlayChooser(BoardGameScene::kPlayButton);
        race->Queue().Clear();
        const int32_t level = race->Level();
        // Piece 1 on 12, a lit equivalency lamp and state 4 mark the race in progress. A new race
        // has to wipe all three, and in the other cases all three must survive.
        race->PutPiece(1, 12);
        race->Lamps(1)->Light(kSquareEquivalency);
        race->SetState(4);
        race->SetTutorial(c.tutorial);
        // The answers are static, shared by all scenes of this type, so they are set anew for each
        // case before the message is sent. The counter of opened dialogs goes back to 0 for the
        // same reason.
        OptionsRace::answer = c.answer;
        OptionsRace::chosenLevel = c.chosen;
        OptionsRace::opened = 0;
        // The control strip's level button.
        race->HandleEvent(EventMessage(kMsgDifficultyButton));
        // During the tutorial the button does not even open the options, so the answer prepared
        // for that case is never asked for.
        EXPECT_EQ(OptionsRace::opened, c.tutorial ? 0 : 1) << c.what;
        EXPECT_EQ(race->Level(), c.newRace ? c.chosen : level) << c.what;
        EXPECT_EQ(race->State(), c.newRace ? 2 : 4) << c.what;
        EXPECT_EQ(race->Board()->SquareOf(1) == race->Board()->FirstOfKind(kSquareStartOne), c.newRace) << c.what;
        EXPECT_EQ(race->Lamps(1)->IsLit(kSquareEquivalency), !c.newRace) << c.what;
        if (c.newRace) {
            // A new race lights the subtraction lamp from the start only at level 0, where that
            // card kind does not occur.
            EXPECT_EQ(race->Lamps(1)->IsLit(kSquareSubtraction), c.chosen == 0) << c.what;
            // The new race plays on.
            race->PressSpinner();
            // The spin is random, so several outcomes are fine: a square to pick in state 4, or a
            // turn passed on through state 0 or 3.
            EXPECT_TRUE(Until([&] { return race->State() == 4 || race->State() == 0 || race->State() == 3; }, 200))
                << c.what;
        }
    }
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(BoardGameSceneTest, SkeevsMouthFollowsHisLinesOverFourRowsAndThePlayButtonSaysPlay)
{
    BoardGameScene* race = Start(true);
    ASSERT_NE(race, nullptr);
    race->QueueVoice("SKSR054", 0, false);
    // The pose that leads into talking is queued ahead of the voice, so the test waits until the
    // voice itself is at the head before it looks at the mouth sprite.
    ASSERT_TRUE(Until([&] { return !race->Queue().IsEmpty() && race->Queue().At(0).kind == BoardEvent::kVoice; }, 60));
    ASSERT_NE(race->Skeev()->TalkSprite(), nullptr);
    EXPECT_EQ(race->Skeev()->TalkSprite()->GridColumns(), 1);
    EXPECT_EQ(race->Skeev()->TalkSprite()->GridRows(), BoardGameScene::kMouthRows);

    // Entering again replaces the scene, so the pointer is taken anew. The chooser is open at this
    // point, and its buttons are registered as event handlers, which is how the search below finds
    // them.
    race = EnterAgain(true);
    ASSERT_TRUE(race->ChooserOpen());
    StdButton* play = nullptr;
    for (EventHandler* handler : app->GetEventManager()->Handlers())
        if (auto* button = dynamic_cast<StdButton*>(handler); button && button->GetImage() && button->GetLabel().Length() > 0 &&
                                                              std::string(button->GetLabel().CStr()) == "Play")
            play = button;
    // The button is found by its label and image alone, so a missing label shows up here as no
    // button at all.
    ASSERT_NE(play, nullptr) << "no button says Play";
    EXPECT_NE(play->GetFont(), nullptr);
}

} // namespace
