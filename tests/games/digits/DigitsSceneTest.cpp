// The place-value game through the harness: rounds that children play to their result
// and credits, Yemmo's queue and moves, the tutorial, the hover help and the pictures.
#include "engine/core/Random.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/OvkSprite.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFkt.h"
#include "games/digits/DigitsScene.h"
#include "engine/media/graphics/PaletteTable.h"
#include "shell/scenes/EventSequence.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/UserRecord.h"

#include "support/AnsweredOptions.h"
#include "support/SceneHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

using namespace digits;

namespace {

// Plays the place-value game through simulated clicks, drags and frames, and checks what the
// scene, the voice queue and the record of credit changes then show. A typical one-player test
// enters with EnterAgain, pulls the lever and hands over to PlayRound, which runs frames and lets
// ChildDrops carry each offered ball to the slot FreeSlot names. Tests that count payments clear
// the shared credits record first, so that earlier changes stay out of the sum. Voice lines are
// ended by hand with EndVoiceLine, since the scene's queue waits behind a line that is still being
// spoken.
class DigitsSceneTest : public SceneHarness {
protected:
    void SetUp() override
    {
        // A failed base set-up ends this one too, so no scene maker is registered on a half-built
        // harness.
        ASSERT_NO_FATAL_FAILURE(SceneHarness::SetUp());
        RegisterSceneMaker(kScenePlaceValue, MakeSceneOf<DigitsScene>);
    }
    // Gives null when the current scene is of another type. Enter puts a new scene in place, so a
    // pointer taken before an Enter must be fetched again afterwards.
    DigitsScene* Scene() const { return dynamic_cast<DigitsScene*>(Current()); }

    // One player who has been here before: the first visit (the tutorial) goes first.
    DigitsScene* EnterAgain(int32_t level)
    {
        Enter(kScenePlaceValue, true);
        Enter(kScenePlaceValue, true);
        DigitsScene* scene = Scene();
        // A null scene is passed on as it is, and the callers' ASSERT_NE stops the test there.
        if (scene)
            scene->ApplyLevel(level);
        return scene;
    }

    // The first empty slot of the side, places first.
    int32_t FreeSlot(int32_t side) const
    {
        // Only the places of the current level are searched: at level 1 these are slots 0 to 2,
        // the hundreds, tens and ones.
        const SlotRecord& slots = Scene()->Slots(side);
        for (int32_t i = 0; i < Scene()->Places(); ++i)
            if (slots[static_cast<size_t>(i)] == kEmpty)
                return i;
        // With every place filled the reject slot is the answer, whether or not it is empty. At
        // level 1 this is where the fourth digit of a round goes.
        return kRejectSlot;
    }

    // The side's waiting ball dragged to a free slot of its own, as a child would.
    void ChildDrops(int32_t side)
    {
        // The side must have a waiting ball: the pointer is used unchecked, so callers test it
        // first.
        const OvkSprite* ball = Scene()->WaitingBall(side);
        const Rect r = const_cast<OvkSprite*>(ball)->GetBounds();
        const Point from(static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2));
        // The target is worked out before the drag begins, from the slots as they stand without
        // this ball.
        Drag(from, SlotPoint(side, Scene()->Level(), FreeSlot(side)), 6);
    }

    // Frames until the round is over and paid: the children drop their balls whenever
    // they may. Whether it ended within the frames.
    bool PlayRound(bool twoChildren, int frames = 6000)
    {
        // The limit turns a stalled round into a failed test instead of an endless loop. At 15
        // frames a second, 6000 frames are 400 seconds of play.
        for (int i = 0; i < frames; ++i) {
            DigitsScene* scene = Scene();
            if (!scene)
                return false;
            // An armed lever alone proves nothing, since it is also armed before the first pull; a
            // winner must be set as well. Callers pull the lever before they call this.
            if (scene->LeverArmed() && scene->LastWinner() >= 0)
                return true;
            // Against Yemmo the loop moves side 0 alone and leaves side 1 to the scene. With two
            // children it follows whichever side the scene says is next.
            const int32_t side = twoChildren ? scene->CurrentSide() : 0;
            // The order of these tests matters: the side is checked before it is used to look up a
            // digit or a ball, and the ball is known to exist before its hide count is read. A
            // hidden ball is left alone until it shows.
            if (scene->BallOffered() && !scene->Holding() && (side == 0 || side == 1) &&
                scene->WaitingDigit(side) != DigitsScene::kNoBall && scene->WaitingBall(side) &&
                scene->WaitingBall(side)->HideCount() == 0)
                ChildDrops(side);
            // Ending the line on each pass keeps the queue moving; a next ball queued behind
            // speech would otherwise be held up.
            EndVoiceLine();
            Frame();
        }
        return false;
    }
};

// The parameter is the level, so one test body covers the different numbers of places and the
// different prizes.
class DigitsLevelTest : public DigitsSceneTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DigitsLevelTest, AChildPlaysARoundAgainstYemmo)
{
    const int32_t level = GetParam();
    DigitsScene* scene = EnterAgain(level);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->TutorialRunning());
    EXPECT_TRUE(scene->Visited());
    EXPECT_TRUE(scene->LeverArmed());
    // With one player the second side is paid into credit slot 3 instead of 1, which is why the
    // sums below look at paid[3].
    EXPECT_EQ(app->SecondSide(), 3);
    credits.clear();
    Click(scene->LeverPoint());
    EXPECT_FALSE(scene->LeverArmed());
    EXPECT_TRUE(scene->RouletteRunning());
    // Everything below reads the result of a finished round, so a round that runs out of frames
    // must end the test here.
    ASSERT_TRUE(PlayRound(false));
    EXPECT_TRUE(SideComplete(scene->Slots(0), level));
    EXPECT_TRUE(SideComplete(scene->Slots(1), level));
    EXPECT_FALSE(scene->CaptionText().empty());
    if (level == 0)
        EXPECT_NE(scene->RoundRule(), kRuleChallenge);
    // The prize comes in fives over the next second.
    Frame(30);
    // Indexed by credit slot. Slots 0 and 3 may fill in this mode, and slot 1, the second child's,
    // has to stay at zero.
    int32_t paid[6] = {};
    for (const CreditChange& change : credits) {
        EXPECT_EQ(change.to - change.from, 5);
        paid[change.slot] += change.to - change.from;
    }
    const int32_t winner = scene->LastWinner();
    const int32_t prize = RoundPrize(level);
    // A tie splits the prize evenly. At level 2, where 30 is paid in all, each side gets 15; a
    // winner would get the whole 30.
    if (winner == kTie) {
        EXPECT_EQ(paid[0], prize / 2);
        EXPECT_EQ(paid[3], prize / 2);
    } else {
        EXPECT_EQ(paid[winner == 0 ? 0 : 3], prize);
    }
    EXPECT_EQ(paid[1], 0);
    EXPECT_EQ(MissingResources(), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, DigitsLevelTest, ::testing::Values(0, 1, 2));

// Two players get no tutorial on entry, so one Enter is enough to reach a playable round.
TEST_F(DigitsSceneTest, TwoChildrenPlayARound)
{
    ASSERT_NE(Enter(kScenePlaceValue, false), nullptr);
    DigitsScene* scene = Scene();
    EXPECT_TRUE(scene->TwoPlayers());
    EXPECT_FALSE(scene->TutorialRunning());
    credits.clear();
    Click(scene->LeverPoint());
    ASSERT_TRUE(PlayRound(true));
    Frame(30);
    Screenshot("DigitsTwoPlayersRoundOver");
    int32_t paid = 0;
    for (const CreditChange& change : credits) {
        EXPECT_TRUE(change.slot == 0 || change.slot == 1) << change.slot;
        paid += change.to - change.from;
    }
    // The sum over both slots is the full prize whoever wins, and also on a tie, so the test needs
    // no look at the winner.
    EXPECT_EQ(paid, RoundPrize(scene->Level()));
    EXPECT_EQ(MissingResources(), "");
}

// The held ball follows the pointer while the button is down, its row by the movement.
TEST_F(DigitsSceneTest, AHeldBallFollowsThePointer)
{
    DigitsScene* scene = EnterAgain(1);
    ASSERT_NE(scene, nullptr);
    Click(scene->LeverPoint());
    ASSERT_TRUE(WaitUntil([&] { return scene->BallOffered() && scene->WaitingBall(0); }, 200));
    const Point from = scene->WaitingBallPoint(0);
    // The mouse is driven step by step instead of with Drag, so that the ball's state can be read
    // while the button is still down.
    app->MouseMove(from);
    app->MouseDown(from, 1, 0);
    ASSERT_TRUE(scene->Holding());
    app->MouseMove(Point(static_cast<int16_t>(from.x - 40), from.y));
    // A step of 40 to the left, with no change in height, gives row 10.
    EXPECT_EQ(scene->HeldRow(), 10);
    app->MouseMove(Point(static_cast<int16_t>(from.x - 40), static_cast<int16_t>(from.y + 12)));
    // The second step goes 12 straight down, and the row changes to 2 although the pointer is
    // still 40 left of where it began. The row follows the latest step, not the distance from the
    // start.
    EXPECT_EQ(scene->HeldRow(), 2);
    app->MouseMove(SlotPoint(0, 1, 1));
    EXPECT_EQ(scene->HeldRow(), 0) << "over a slot the ball hangs still";
    app->MouseUp(SlotPoint(0, 1, 1), 1);
    EXPECT_FALSE(scene->Holding());
    // Letting go over slot 1, the tens at level 1, must leave a digit in that slot.
    EXPECT_NE(scene->Slots(0)[1], kEmpty);
}

TEST_F(DigitsSceneTest, YemmosEyesLookTowardThePointer)
{
    ASSERT_NE(Enter(kScenePlaceValue, false), nullptr);
    DigitsScene* scene = Scene();
    // The opening lines are played out first, so the eyes are tested with nothing left in the
    // queue.
    ASSERT_TRUE(WaitUntil([&] {
        EndVoiceLine();
        return scene->Queue().IsEmpty();
    }));
    Frame(20);
    // The eyes are drawn about (525, 74).
    struct Case {
        Point at;
        int32_t frame;
    };
    // Frame 0 is for a pointer on the eyes themselves. The others turn anticlockwise in eighths
    // from 1 at the right: 3 is up, 5 left, 7 down. (425, 174) lies 100 left and 100 below,
    // halfway between left and down, hence 6.
    const Case cases[] = {
        {Point(625, 74), 1},  {Point(525, 300), 7}, {Point(300, 74), 5},
        {Point(525, 0), 3},   {Point(425, 174), 6}, {Point(525, 74), 0},
    };
    for (const Case& c : cases) {
        app->MouseMove(c.at);
        // No frame runs between the move and this check, so the answer has to be right at once.
        EXPECT_EQ(scene->YemmoEyesFrame(), c.frame) << c.at.x << "," << c.at.y;
    }
}

TEST_F(DigitsSceneTest, BothSidesGetTheSameDigitsInOrder)
{
    DigitsScene* scene = EnterAgain(1);
    ASSERT_NE(scene, nullptr);
    Click(scene->LeverPoint());
    std::vector<int32_t> offered[2];
    bool wasOffered = false;
    for (int i = 0; i < 6000 && !(scene->LeverArmed() && scene->LastWinner() >= 0); ++i) {
        // A ball stays on offer for several frames. Noting the digits only when the offer begins
        // records each ball once, and it happens before the child can take the ball away.
        if (scene->BallOffered() && !wasOffered)
            for (int32_t side = 0; side < 2; ++side)
                offered[side].push_back(scene->WaitingDigit(side));
        wasOffered = scene->BallOffered();
        if (scene->BallOffered() && !scene->Holding() && scene->WaitingDigit(0) != DigitsScene::kNoBall &&
            scene->WaitingBall(0) && scene->WaitingBall(0)->HideCount() == 0)
            ChildDrops(0);
        EndVoiceLine();
        Frame();
    }
    // Tells a finished round from a loop that ran out of frames.
    ASSERT_TRUE(scene->LeverArmed());
    const std::vector<int32_t> digits(scene->RoundDigits().begin(), scene->RoundDigits().end());
    EXPECT_EQ(offered[0], digits);
    EXPECT_EQ(offered[1], digits);
    for (int32_t side = 0; side < 2; ++side) {
        std::vector<int32_t> placed(scene->Slots(side).begin(), scene->Slots(side).end());
        std::vector<int32_t> sorted = digits;
        std::sort(placed.begin(), placed.end());
        std::sort(sorted.begin(), sorted.end());
        // Sorting compares which digits were placed and leaves out where. At level 1 three places
        // and the reject slot take the four digits and one entry stays empty as -1: the digits 7,
        // 2, 9, 4 must give -1, 2, 4, 7, 9.
        EXPECT_EQ(placed, std::vector<int32_t>({-1, sorted[0], sorted[1], sorted[2], sorted[3]})) << "side " << side;
    }
}

TEST_F(DigitsSceneTest, ThePrizeIsPaidInFivesOnTheClock)
{
    DigitsScene* scene = EnterAgain(2);
    ASSERT_NE(scene, nullptr);
    Click(scene->LeverPoint());
    ASSERT_TRUE(PlayRound(false));
    // Clearing here loses no payment, because the first is due half a second after the round ends.
    credits.clear();
    std::vector<std::pair<int, CreditChange>> paid;
    for (int frame = 1; frame <= 30; ++frame) {
        // Whatever the record gained during this one frame is stored with the frame's number,
        // counted from 1.
        const size_t before = credits.size();
        Frame();
        for (size_t i = before; i < credits.size(); ++i)
            paid.push_back({frame, credits[i]});
    }
    const int32_t winner = scene->LastWinner();
    // The level 2 prize of 30 makes six entries either way: six fives to a winner, or three fives
    // to each side on a tie.
    ASSERT_EQ(paid.size(), winner == kTie ? 6u : 6u);
    // Due 0.5 + i / 15 s after the round, a frame being 1 / 15 s.
    for (size_t i = 0; i < paid.size(); ++i) {
        // On a tie both sides are paid in the same step, so entries 0 and 1 belong to payment 0,
        // entries 2 and 3 to payment 1.
        const size_t payment = winner == kTie ? i / 2 : i;
        // Payment 0 is due at 7.5 frames and so falls in frame 8; payment 5, due at 12.5 frames,
        // falls in frame 13. One frame either way is allowed.
        EXPECT_NEAR(paid[i].first, 8 + static_cast<int>(payment), 1) << i;
        EXPECT_EQ(paid[i].second.to - paid[i].second.from, 5);
        if (winner != kTie)
            EXPECT_EQ(paid[i].second.slot, winner == 0 ? 0 : 3);
        else
            EXPECT_EQ(paid[i].second.slot, i % 2 == 0 ? 0 : 3);
    }
    // The tolerance above would let two payments share a frame; this pins the gap to exactly one.
    if (paid.size() > 1 && winner != kTie)
        EXPECT_EQ(paid[1].first - paid[0].first, 1);
}

TEST_F(DigitsSceneTest, PaymentsGoToTheSideSlotOfTheMode)
{
    for (bool onePlayer : {true, false}) {
        DigitsScene* scene = dynamic_cast<DigitsScene*>(Enter(kScenePlaceValue, onePlayer));
        ASSERT_NE(scene, nullptr);
        credits.clear();
        // Side 1 is paid first on purpose of the check below: the entries come back ordered by
        // slot, not by the order of the messages.
        scene->HandleEvent(EventMessage(DigitsScene::kMsgPay, 1, 5));
        scene->HandleEvent(EventMessage(DigitsScene::kMsgPay, 0, 5));
        Frame();
        // The recorder lists the changes of one frame by slot.
        ASSERT_EQ(credits.size(), 2u);
        EXPECT_EQ(credits[0].slot, 0);
        EXPECT_EQ(credits[1].slot, onePlayer ? 3 : 1);
    }
}

// A line whose voice cannot start counts as ended: the next ball behind it still comes.
TEST_F(DigitsSceneTest, AMissingVoiceLetsTheRoundGoOn)
{
    ASSERT_NE(Enter(kScenePlaceValue, false), nullptr);
    DigitsScene* scene = Scene();
    // The queue has to be empty first, or the line below would wait behind the opening speech
    // instead of being tried at once.
    ASSERT_TRUE(WaitUntil([&] {
        EndVoiceLine();
        return scene->Queue().IsEmpty();
    }));
    scene->SayLine("YEDI999");
    scene->Push("", DigitsScene::kNextBall);
    // EndVoiceLine is not called after the push, so the queue can have emptied only because the
    // line that failed to start gave way.
    EXPECT_TRUE(scene->Queue().IsEmpty());
    EXPECT_TRUE(WaitUntil([&] { return scene->WaitingDigit(0) != DigitsScene::kNoBall; }, 60));
}

TEST_F(DigitsSceneTest, TheQueueWaitsWhileTheSceneIsSuspended)
{
    ASSERT_NE(Enter(kScenePlaceValue, false), nullptr);
    DigitsScene* scene = Scene();
    ASSERT_TRUE(WaitUntil([&] {
        EndVoiceLine();
        return scene->Queue().IsEmpty();
    }));
    // Lines were already said on entry, so the test compares with this count instead of with zero.
    const size_t said = scene->Said().size();
    scene->Suspend();
    scene->SayLine("YEDI016");
    EXPECT_EQ(scene->Said().size(), said);
    // The line is kept while the scene is suspended, neither spoken nor dropped.
    EXPECT_EQ(scene->Queue().Count(), 1);
    scene->Resume();
    // Resume itself starts the waiting line; no frame is run in between.
    ASSERT_EQ(scene->Said().size(), said + 1);
    EXPECT_EQ(scene->Said().back(), "YEDI016");
}

TEST_F(DigitsSceneTest, ALineAlreadyQueuedIsNotQueuedTwice)
{
    ASSERT_NE(Enter(kScenePlaceValue, false), nullptr);
    DigitsScene* scene = Scene();
    scene->Push("Blink", DigitsScene::kAction);
    // Counted after the action is pushed, so the difference below comes from the two SayLine calls
    // alone. Their names differ only in case and must count as the same line.
    const int32_t count = scene->Queue().Count();
    scene->SayLine("YEDI016");
    scene->SayLine("yedi016");
    EXPECT_EQ(scene->Queue().Count(), count + 1);
}

TEST_F(DigitsSceneTest, YemmoSaysTheSecondHalfOfALinePair)
{
    DigitsScene* scene = EnterAgain(1);
    ASSERT_NE(scene, nullptr);
    Click(scene->LeverPoint());
    ASSERT_TRUE(WaitUntil([&] { return scene->BallOffered(); }, 100));
    // Earlier lines are cleared out so that YEDI022A starts at once and is the last line said when
    // Yemmo moves.
    ASSERT_TRUE(WaitUntil([&] {
        EndVoiceLine();
        return scene->Queue().IsEmpty();
    }, 60));
    scene->SayLine("YEDI022A");
    EXPECT_EQ(scene->LastLine(), "YEDI022A");
    // A 9 under the highest rule takes the leftmost place unless a random move is drawn.
    std::deque<int32_t> script{90, 0};
    // From here on the scene's draws come from the script, which holds two. A further draw fails
    // the test and returns lo, which is still inside the half-open range, so the move can finish.
    scene->SetRandomSource([&](int32_t lo, int32_t hi) {
        if (script.empty()) {
            ADD_FAILURE() << "a draw in [" << lo << ", " << hi << ") past the end of the script";
            return lo;
        }
        const int32_t v = script.front();
        script.pop_front();
        return v;
    });
    EndVoiceLine();
    scene->OpponentPlaceBall();
    // The move was called directly, so Yemmo's side must hold exactly one ball.
    EXPECT_EQ(FilledSlots(scene->Slots(1), 1), 1);
    bool heard = false;
    // The second half is looked for among the waiting entries, since it need not have been spoken
    // yet.
    for (int32_t i = 0; i < scene->Queue().Count(); ++i)
        heard = heard || std::string(scene->Queue().At(i).name) == "YEDI022B";
    EXPECT_TRUE(heard);
}

TEST_F(DigitsSceneTest, LevelTwoHasNoRejectSlotLidsOrCage)
{
    ASSERT_NE(Enter(kScenePlaceValue, false), nullptr);
    DigitsScene* scene = Scene();
    // Level 1 is checked first, so the missing lids and cage at level 2 are shown to come from the
    // change of level.
    scene->ApplyLevel(1);
    EXPECT_TRUE(scene->RejectLidShown(0));
    EXPECT_TRUE(scene->RejectLidShown(1));
    EXPECT_TRUE(scene->CageShown());
    scene->ApplyLevel(2);
    EXPECT_FALSE(scene->RejectLidShown(0));
    EXPECT_FALSE(scene->RejectLidShown(1));
    EXPECT_FALSE(scene->CageShown());
    EXPECT_TRUE(scene->CircleShown(0, 0));
    EXPECT_TRUE(scene->CircleShown(1, 3));
}

TEST_F(DigitsSceneTest, AFirstVisitStartsTheTutorial)
{
    ASSERT_NE(Enter(kScenePlaceValue, true), nullptr);
    DigitsScene* scene = Scene();
    EXPECT_FALSE(scene->Visited());
    EXPECT_TRUE(scene->TutorialRunning());
    EXPECT_TRUE(scene->IsInputBlocked());
    ASSERT_NE(scene->Tutorial(), nullptr);
    EXPECT_TRUE(scene->Tutorial()->IsLineRunning());
    // Comparing the whole list also proves that no other line has been said yet.
    EXPECT_EQ(scene->Said(), std::vector<std::string>({"YEDT002"}));
}

TEST_F(DigitsSceneTest, TutorialStepsWithoutAMeaningDoNothing)
{
    ASSERT_NE(Enter(kScenePlaceValue, true), nullptr);
    DigitsScene* scene = Scene();
    // The current event is compared by its address, so a step that moved the tutorial on would
    // show even if nothing else changed.
    const SequenceEvent* current = scene->Tutorial()->CurrentEvent();
    const int32_t queued = scene->Queue().Count();
    for (int32_t step : {13, 15, 25, 99}) {
        scene->TutorialStep(step, 1);
        EXPECT_EQ(scene->Tutorial()->CurrentEvent(), current) << step;
        EXPECT_EQ(scene->Queue().Count(), queued) << step;
        EXPECT_TRUE(scene->TutorialRunning()) << step;
        EXPECT_TRUE(scene->IsInputBlocked()) << step;
        EXPECT_FALSE(scene->RouletteRunning()) << step;
    }
}

// The parameter says whether one player takes part; with two, the demonstration uses other comment
// lines.
class DigitsTutorialTest : public DigitsSceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DigitsTutorialTest, AChildFollowsTheTutorialToItsEnd)
{
    const bool onePlayer = GetParam();
    ASSERT_NE(Enter(kScenePlaceValue, onePlayer), nullptr);
    DigitsScene* scene = Scene();
    bool asked = false;
    // The assignment is also the returned value, so the question is noted and answered with yes in
    // one go.
    scene->SetQuestion([&] { return asked = true; });
    // With two players the tutorial does not start on entry, so this message has to call for it.
    if (!onePlayer)
        scene->HandleEvent(EventMessage(kMsgHostHead));
    EXPECT_TRUE(scene->TutorialRunning());
    ASSERT_TRUE(WaitUntil([&] {
        EndVoiceLine();
        return !scene->TutorialRunning();
    }, 6000));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(scene->LeverArmed());
    EXPECT_FALSE(scene->IsInputBlocked());
    const std::vector<std::string>& said = scene->Said();
    for (const char* line : {"YEDT010", "YEDT024", "YEDT030", "YEDT034"})
        EXPECT_NE(std::find(said.begin(), said.end(), line), said.end()) << line;
    // At level 1 the demonstration fills the tens, the hundreds, the ones and the reject
    // slot of side 1: Yemmo's own table, or the second player's.
    const std::vector<std::string> comments =
        onePlayer ? std::vector<std::string>{"YEDT054", "YEDT056", "YEDT052", "YEDT088"}
                  : std::vector<std::string>{"YEDT066", "YEDT068", "YEDT064", "YEDT088"};
    std::vector<std::string> heard;
    // Comparing as text works because these names have the same length and end in three digits.
    // YEDT054 is inside the range and YEDT034 outside it.
    for (const std::string& line : said)
        if (line >= "YEDT052" && line <= "YEDT088")
            heard.push_back(line);
    // The order counts too: tens, hundreds, ones, then reject, with no other line from this range
    // in between.
    EXPECT_EQ(heard, comments);
    credits.clear();
    // Thirty frames are two seconds, well past the time at which a round's prize would be paid.
    Frame(30);
    EXPECT_TRUE(credits.empty()) << "the tutorial pays nothing";
    EXPECT_EQ(MissingResources(), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, DigitsTutorialTest, ::testing::Values(true, false));

// The scene releases the colour tables it loaded, the four tinted ones among them, and
// no other.
TEST_F(DigitsSceneTest, LeavingReleasesExactlyTheTablesItLoaded)
{
    PaletteTable* tables = GetAppPaletteTable();
    ASSERT_NE(tables, nullptr);
    // Slot 173 must be empty beforehand, or the later check could not tell whether the scene had
    // filled it.
    ASSERT_EQ(tables->GetPalette(173), nullptr);
    ASSERT_NE(Enter(kScenePlaceValue, false), nullptr);
    for (int32_t slot : {150, 159, 163, 168, 169, 171, 172, 175})
        EXPECT_NE(tables->GetPalette(slot), nullptr) << slot;
    EXPECT_EQ(tables->GetPalette(173), nullptr) << "no table of the scene's lives in 173";
    app->SetScene(nullptr, nullptr, nullptr);
    // The whole range is searched, not just the slots listed above, so a table left behind in
    // between is found as well.
    for (int32_t slot = 150; slot <= 175; ++slot)
        EXPECT_EQ(tables->GetPalette(slot), nullptr) << slot;
}

// The help character's turn stops the scene's pictures and queue; its first words in a
// run introduce the game, later ones are shorter.
TEST_F(DigitsSceneTest, TheHelperIntroducesTheGame)
{
    ASSERT_NE(Enter(kScenePlaceValue, false), nullptr);
    DigitsScene* scene = Scene();
    for (int turn = 0; turn < 2; ++turn) {
        lines.clear();
        app->SetHelpMode(true);
        Frame();
        EXPECT_GT(scene->GetAnimator()->StopCount(), 0);
        auto heard = [&](const char* line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
        // The introduction may already have been used up by an earlier test in the same run, so
        // the first turn accepts either line. By the second turn it has to be the short one.
        if (turn == 1)
            EXPECT_TRUE(heard("TVDG003.afc")) << ::testing::PrintToString(lines);
        else
            EXPECT_TRUE(heard("TVDG001.afc") || heard("TVDG003.afc")) << ::testing::PrintToString(lines);
        app->SetHelpMode(false);
        Frame();
        // Stops are counted, so the count must return to exactly zero; one left over would keep
        // the pictures standing still.
        EXPECT_EQ(scene->GetAnimator()->StopCount(), 0);
    }
}

TEST_F(DigitsSceneTest, HoverHelpTakesTheFirstMatchingRow)
{
    ASSERT_NE(Enter(kScenePlaceValue, false), nullptr);
    DigitsScene* scene = Scene();
    scene->ApplyLevel(1);
    EXPECT_EQ(scene->HelpAt(Point(95, 150)), "HL_DG_Machine.str");
    EXPECT_EQ(scene->HelpAt(SlotPoint(0, 1, 0)), "HL_DG_HundredsEmpty.str");
    EXPECT_EQ(scene->HelpAt(SlotPoint(0, 1, 2)), "HL_DG_OnesEmpty.str");
    // With two players side 1 is a child's table and gives help like side 0.
    EXPECT_EQ(scene->HelpAt(SlotPoint(1, 1, 1)), "HL_DG_TensEmpty.str");
    EXPECT_EQ(scene->HelpAt(SlotPoint(0, 1, kRejectSlot)), "HL_DG_RejectEmpty.str");
    EXPECT_EQ(scene->HelpAt(scene->LeverPoint()), "HL_DG_Lever.str");
    EXPECT_EQ(scene->HelpAt(Point(525, 100)), "HL_DG_Yemmo.str");
    // One player: Yemmo's table faces away, so his slots give no help.
    Enter(kScenePlaceValue, true);
    Enter(kScenePlaceValue, true);
    // Both Enter calls replaced the scene, so the pointer and the level have to be set anew.
    scene = Scene();
    scene->ApplyLevel(1);
    EXPECT_NE(scene->HelpAt(SlotPoint(1, 1, 1)), "HL_DG_TensEmpty.str");
    EXPECT_EQ(scene->HelpAt(SlotPoint(0, 1, 1)), "HL_DG_TensEmpty.str");
}

} // namespace

namespace {

using OptionsDigits = AnsweredOptions<DigitsScene, kScenePlaceValue>;

TEST_F(DigitsSceneTest, ALevelChangedInTheOptionsStartsANewRound)
{
    struct Case {
        const char* what;
        int32_t answer;
        int32_t chosen;
        bool newRound;
    };
    // The second and third cases each meet half of the condition: a confirmed answer without a
    // change, and a change without a confirmed answer. Neither may disturb the round.
    const Case cases[] = {
        {"a new level", kMsgDialogOk, 2, true},
        {"the same level", kMsgDialogOk, 1, false},
        {"cancelled", kMsgDialogCancel, 2, false},
    };
    for (const Case& c : cases) {
        // This has to come before EnterAgain, which builds its scene from the registered maker.
        RegisterSceneMaker(kScenePlaceValue, MakeSceneOf<OptionsDigits>);
        DigitsScene* scene = EnterAgain(1);
        ASSERT_NE(scene, nullptr) << c.what;
        ASSERT_NE(app->GetPlayerFile(), nullptr);
        // A round under way: the child's first ball is in.
        Click(scene->LeverPoint());
        ASSERT_TRUE(WaitUntil([&] { return scene->BallOffered() && scene->WaitingBall(0); }, 300)) << c.what;
        ChildDrops(0);
        // Slot 0 must be filled now, because finding it free later is the sign that the table was
        // cleared.
        ASSERT_NE(FreeSlot(0), 0) << c.what;
        // These are static and outlive each scene, so every case sets them again. They must be
        // ready before the button's message, which opens the options and takes the answer.
        OptionsDigits::answer = c.answer;
        OptionsDigits::chosenLevel = c.chosen;
        OptionsDigits::opened = 0;
        // The control strip's level button.
        scene->HandleEvent(EventMessage(kMsgDifficultyButton));
        EXPECT_EQ(OptionsDigits::opened, 1) << c.what;
        EXPECT_EQ(scene->Level(), c.newRound ? c.chosen : 1) << c.what;
        EXPECT_EQ(scene->LeverArmed(), c.newRound) << c.what;
        // A cleared table makes FreeSlot return 0; a round that goes on still has the child's ball
        // there, so it returns a later slot.
        EXPECT_EQ(FreeSlot(0) == 0, c.newRound) << c.what;
        if (c.newRound) {
            EXPECT_EQ(scene->Places(), PlacesOf(c.chosen)) << c.what;
            EXPECT_FALSE(scene->CageShown()) << c.what;
            // The new round plays on from the lever.
            Click(scene->LeverPoint());
            EXPECT_TRUE(scene->RouletteRunning()) << c.what;
        }
    }
}

} // namespace
