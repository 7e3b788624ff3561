// Dravulk at the dice table: his playing rule, his queue of lines and actions, his
// gestures and posture, his tapped sums, lines that cannot start, and whole one-player
// games against him.
#include "engine/core/Random.h"
#include "shell/app/Preferences.h"
#include "shell/scenes/Puppet.h"

#include "DiceSceneFixture.h"

#include <set>
#include <tuple>
#include <string>
#include <vector>

namespace {

// Plays one-player games against side 1 and watches what he queues, acts out, taps and scores.
// Frames run through the fixture, which ends each spoken line as it starts while endLines is true;
// that lets his queue move on by itself. Tests that look at a waiting queue empty it first and
// then set endLines to false, so a line stays at the head until it is ended or cut. The line check
// is static and outlives a scene, so it is reset after each test. The whole-game tests add a loop
// that plays the child's side until the game is over.
class DiceOpponentTest : public DiceSceneTest {
protected:
    void TearDown() override
    {
        // The check is shared by all dice scenes, so one left behind would refuse lines in the
        // next test as well.
        DiceScene::SetLineCheck(nullptr);
        DiceSceneTest::TearDown();
    }
    std::vector<std::string> QueueNames() const
    {
        std::vector<std::string> names;
        // An entry may have no name; it becomes an empty string here, because a std::string cannot
        // be built from a null pointer.
        for (int32_t i = 0; i < scene->Queue().Count(); ++i)
            names.emplace_back(scene->Queue().At(i).name ? scene->Queue().At(i).name : "");
        return names;
    }
    // His queue runs dry without any line ending.
    void EmptyQueue()
    {
        // The flag stays on afterwards. A test that wants to hold a line has to set endLines to
        // false after this call, not before it.
        endLines = true;
        ASSERT_TRUE(WaitUntil([this] { return scene->Queue().IsEmpty(); }));
    }
    // One whole game: the child throws with Space until a throw could take it over the
    // target, enters every sum with '+' and every total with digits; Dravulk plays his
    // side. Answers the winner (0, 1) or 2 for a tie.
    int32_t PlayGameAgainstDravulk()
    {
        const int32_t target = scene->Target();
        // The highest possible throw: 6 with one die, 12 with two.
        const int32_t most = 6 * scene->DiceCount();
        // The limit counts passes of the loop, not frames: one pass can wait many frames inside
        // WaitUntil. It turns a game that hangs into a failure below.
        for (int frames = 0; frames < 20000; ++frames) {
            const int32_t state = scene->GetState();
            // Relies on the order of the states: kGameOver and those after it belong to the end of
            // a game.
            if (state >= DiceScene::kGameOver)
                break;
            // A reference, so the dice and score read after the throw are the new ones. The score
            // needed from before the throw is copied into before.
            const DiceScene::SideRecord& child = scene->Side(0);
            if (scene->CurrentSide() == 0 && state == DiceScene::kShaking && child.inPlay) {
                // At level 0 the target is 10 and most is 6: on 4 the child still throws, since 4
                // + 6 = 10, and on 5 it stops, since 11 would be over.
                if (child.score + most > target && child.score > 0) {
                    ClickButton(DiceScene::kStop0);
                    continue;
                }
                const int32_t before = child.score;
                Key(' ');
                if (scene->GetState() != DiceScene::kEnterSum)
                    continue; // a double one or over the target
                // The sum can be entered once '+' is enabled, some frames after the throw. If that
                // does not happen, the break leads to the failure report with the state it hung
                // in.
                if (!WaitUntil([this] { return scene->IsButtonEnabled(DiceScene::kPlus); }))
                    break;
                Plus(child.die1 + child.die2);
                // From a score of 0 the sum is already the new score and Enter finishes the turn.
                // Later the total is typed: with 7 before and dice 2 and 3, the keys are '1', '2'
                // and Enter, and the first digit also submits the sum.
                if (before == 0) {
                    Key(kKeyEnter);
                } else {
                    for (char c : std::to_string(before + child.die1 + child.die2))
                        Key(c);
                    Key(kKeyEnter);
                }
                continue;
            }
            Frame();
        }
        // Reached by the pass limit or by the break above. The answer -1 lies outside the winners
        // 0 to 2, so the caller can tell it from a finished game.
        if (scene->GetState() < DiceScene::kGameOver) {
            ADD_FAILURE() << "stuck in state " << scene->GetState() << " on side " << scene->CurrentSide();
            return -1;
        }
        const int32_t s0 = scene->Side(0).score;
        const int32_t s1 = scene->Side(1).score;
        return s0 == s1 ? 2 : (s0 > s1 ? 0 : 1);
    }
};

TEST_F(DiceOpponentTest, HeThrowsWhileHisScorePlusTheMarginStaysWithinTheTarget)
{
    struct Case {
        int32_t level;
        int32_t his;
        int32_t player;
        bool playerStopped;
        bool throws;
    };
    // The first pairs mark the edge of the margin: 2 at level 0 (8 throws, 9 does not), 6 at level
    // 1 (24 and 25), 8 at level 2 (42 and 43). Once the player has stopped, being ahead is enough
    // to hold: 26 against 25 does not throw, though 26 + 8 is well under 50. Level with a stopped
    // player, the margin decides: 22 throws, 25 does not.
    const Case cases[] = {
        {0, 8, 0, false, true},   {0, 9, 0, false, false},  {1, 24, 0, false, true},  {1, 25, 0, false, false},
        {2, 42, 0, false, true},  {2, 43, 0, false, false}, {2, 20, 25, true, true},  {2, 26, 25, true, false},
        {1, 25, 25, true, false}, {1, 22, 22, true, true},  {0, 10, 0, false, false}, {2, 50, 0, false, false},
    };
    Start(true, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.level << " " << c.his << " " << c.player << " " << c.playerStopped);
        scene->SetLevel(c.level);
        scene->EditSide(1).score = c.his;
        scene->EditSide(0).score = c.player;
        scene->EditSide(0).inPlay = !c.playerStopped;
        EXPECT_EQ(scene->OpponentShouldRoll(), c.throws);
    }
}

TEST_F(DiceOpponentTest, ANewRemarkReplacesTheLineUnderWayAndTheLinesBehindItButKeepsTheActionsAhead)
{
    Start(true, 0);
    EmptyQueue();
    endLines = false;
    scene->SayQueued("DRPI004", 1);
    ASSERT_TRUE(scene->VoiceBusy()) << "a line at the head of an empty queue starts at once";
    // The third argument 1 makes an entry wait its turn at the end of the queue; 0 makes it push
    // in, as the next test shows.
    scene->PushQueue("Blink1", DiceScene::kQueueAction, 1, 0);
    scene->PushQueue("DRPI008", DiceScene::kQueueVoice, 1, 0);
    // The queue is DRPI004, Blink1, DRPI008. The first voice entry is at the head, so the cut
    // takes all three and the new line stands alone.
    scene->SayQueued("DRPI182", 1);
    EXPECT_EQ(QueueNames(), (std::vector<std::string>{"DRPI182"})) << "cut at the line under way";

    // Actions ahead of the first line stay.
    EmptyQueue();
    endLines = false;
    scene->PushQueue("PrayHands", DiceScene::kQueueAction, 1, 1);
    scene->PushQueue("Smile2", DiceScene::kQueueAction, 1, 4);
    scene->PushQueue("DRPI004", DiceScene::kQueueVoice, 1, 0);
    scene->PushQueue("TableTap1", DiceScene::kQueueAction, 1, 9);
    // Here the first voice entry is third. The two actions before it stay, while DRPI004 and the
    // TableTap1 behind it go.
    scene->SayQueued("DRPI184", 1);
    EXPECT_EQ(QueueNames(), (std::vector<std::string>{"PrayHands", "Smile2", "DRPI184"}));

    // Only the head's own line ends it.
    ASSERT_TRUE(SceneHarness::WaitUntil([this] { return scene->VoiceBusy(); }));
    EXPECT_EQ(QueueNames(), (std::vector<std::string>{"DRPI184"}));
    EndVoiceLine();
    EXPECT_TRUE(scene->Queue().IsEmpty()) << "its own end pops it";
}

TEST_F(DiceOpponentTest, AnActionThatDoesNotWaitTakesTheHeadsPlace)
{
    Start(true, 0);
    EmptyQueue();
    endLines = false;
    // A voice at the head: it stops and the action runs in its place.
    scene->SayQueued("DRPI004", 1);
    scene->PushQueue("TableTap1", DiceScene::kQueueAction, 1, 9);
    // Cleared so that the Blink1 found below can only come from the push that follows.
    actions.clear();
    scene->PushQueue("Blink1", DiceScene::kQueueAction, 0, 0);
    EXPECT_EQ(QueueNames(), (std::vector<std::string>{"Blink1", "TableTap1"}));
    EXPECT_FALSE(scene->VoiceBusy());
    EXPECT_NE(std::find(actions.begin(), actions.end(), "Blink1"), actions.end()) << "it runs at once";
    // An action at the head: the new one comes second, everything behind goes.
    scene->PushQueue("Smile2", DiceScene::kQueueAction, 1, 4);
    // The queue before this push is Blink1, TableTap1, Smile2. The running Blink1 keeps its place
    // and the other two are dropped.
    scene->PushQueue("BlinkBig2", DiceScene::kQueueAction, 0, 0);
    EXPECT_EQ(QueueNames(), (std::vector<std::string>{"Blink1", "BlinkBig2"}));
}

TEST_F(DiceOpponentTest, ClearingTheQueueKeepsItsEntriesAndBlinksAtOnce)
{
    Start(true, 0);
    EmptyQueue();
    endLines = false;
    scene->SayQueued("DRPI004", 1);
    scene->PushQueue("DRPI008", DiceScene::kQueueVoice, 1, 0);
    ASSERT_TRUE(scene->VoiceWait() && scene->VoiceBusy());
    // Despite its name the call leaves entries behind: the blink takes the head by the rule for
    // actions that do not wait, and DRPI008 stays second.
    scene->ClearQueue();
    EXPECT_FALSE(scene->VoiceWait());
    EXPECT_FALSE(scene->VoiceBusy());
    EXPECT_EQ(QueueNames(), (std::vector<std::string>{"Blink1", "DRPI008"})) << "the blink replaced the line";
}

TEST_F(DiceOpponentTest, AThirtyThirdEntryIsRefused)
{
    Start(true, 0);
    EmptyQueue();
    endLines = false;
    scene->SayQueued("DRPI004", 1);
    // Starts at 1 because the held line already fills the first place. With that line not ending,
    // nothing is popped while the queue fills up.
    for (int32_t i = 1; i < DiceScene::kQueueSize; ++i)
        EXPECT_TRUE(scene->PushQueue("Blink1", DiceScene::kQueueAction, 1, 0)) << i;
    // A different name from the filling, so an entry that overwrote the last place would show in
    // back().
    EXPECT_FALSE(scene->PushQueue("Smile2", DiceScene::kQueueAction, 1, 4));
    EXPECT_EQ(scene->Queue().Count(), DiceScene::kQueueSize);
    EXPECT_EQ(QueueNames().back(), "Blink1");
}

TEST_F(DiceOpponentTest, GesturesQueueTheirActionsAndLeaveTheirPosture)
{
    // Hands are 1 when down and 0 when up: gesture 3 plays nothing and leaves 1, gesture 8 plays
    // HandsUp and leaves 0. The posture is what remains once the queue has run dry, not a state on
    // the way.
    struct Case {
        int32_t gesture;
        std::vector<std::string> actions;
        int32_t eyes, body, hands;
    };
    // From the start posture: eyes 0, body 0, hands down.
    const Case cases[] = {
        {1, {"PrayHands"}, 0, 0, 0},
        {2, {"TurnToTwo", "DefaultBodyEyesBig2"}, 2, 1, 1},
        {3, {}, 0, 0, 1},
        {4, {"Smile2"}, 1, 0, 1},
        {5, {"LookDownRight1", "LookDownRightToUpRight1", "LookBackFromUpRight1"}, 0, 0, 1},
        {7, {"LookSlitLeft2", "LookSlitBackFromLeft2", "LookSlitRight2", "LookSlitBackFromRight2"}, 0, 0, 1},
        {8, {"HandsUp", "FingerWiggle"}, 0, 0, 0},
        {9, {"TableTap1"}, 0, 0, 1},
        {10, {"LeftHandUp", "Think2", "LeftHandDownOnly", "Default2"}, 1, 0, 1},
        {11, {"HandsUp", "Whiskers", "Default"}, 0, 0, 0},
        {12, {"HandsUp", "Smile2WiggleFingers"}, 1, 0, 0},
        {13, {"HandsUp", "Pray1"}, 0, 0, 0},
        {14, {"Surprise1"}, 0, 0, 0},
        {15, {}, 0, 0, 1},
        {18, {"LookDownRight1", "LookDownRightToUpRight1", "LookBackFromUpRight1"}, 0, 0, 1},
        {20, {"TurnToTwo", "DefaultBodyEyesBig2"}, 2, 1, 1},
        {24, {"HandsUp", "FingerWiggle"}, 0, 0, 0},
        {32, {"HandsUp", "Pray1"}, 0, 0, 0},
        {39, {"HandsUp", "Whiskers", "Default"}, 0, 0, 0},
        {16, {}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gesture);
        // A new scene for each gesture, since the posture left by one would change what the next
        // starts from.
        Start(true, 0);
        EmptyQueue();
        actions.clear();
        scene->Gesture(c.gesture);
        ASSERT_TRUE(WaitUntil([this] { return scene->Queue().IsEmpty(); }));
        std::vector<std::string> played;
        // rfind with position 0 tests for a prefix. Talk and Blink actions are left out because
        // the table does not list them.
        for (const std::string& a : actions)
            if (a.rfind("Talk", 0) != 0 && a.rfind("Blink", 0) != 0)
                played.push_back(a);
        EXPECT_EQ(played, c.actions);
        EXPECT_EQ(scene->Eyes(), c.eyes);
        EXPECT_EQ(scene->Body(), c.body);
        EXPECT_EQ(scene->Hands(), c.hands);
    }
}

TEST_F(DiceOpponentTest, HisTappedSumLaunchesOneTokenATapAndHisTotalIsWrittenForHim)
{
    Start(true, 1);
    scene->StopPressed(0); // the child stops at 0: he plays alone
    ASSERT_TRUE(WaitUntil([this] { return scene->CurrentSide() == 1 && scene->GetState() == DiceScene::kShaking; }));
    EmptyQueue();
    actions.clear();
    scene->Roll(1, 4, 3);
    // He enters 4 + 3 one tap at a time, so this wait gets more frames than the usual 600.
    ASSERT_TRUE(WaitUntil([this] { return scene->GetState() == DiceScene::kScored; }, 900));
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "TapLeft"), 7);
    EXPECT_EQ(scene->TokenCount(1), 7);
    EXPECT_EQ(scene->Side(1).score, 7);
    EXPECT_EQ(scene->Scoreboard()->Total(), 7);
    EXPECT_TRUE(scene->IsScoreShown(1));
    Settle();

    // His second scoring turn: the total is written for him after two pauses.
    ASSERT_TRUE(WaitUntil([this] { return scene->GetState() == DiceScene::kShaking; }));
    // Cleared so that the count below covers this turn alone: 5 taps for 2 + 3, not 12.
    actions.clear();
    scene->Roll(1, 2, 3);
    // With 7 on his record a total is asked for, so the turn passes through kEnterTotal before it
    // scores 7 + 5 = 12.
    ASSERT_TRUE(WaitUntil([this] { return scene->GetState() == DiceScene::kEnterTotal; }, 900));
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "TapLeft"), 5);
    ASSERT_TRUE(WaitUntil([this] { return scene->GetState() == DiceScene::kScored; }, 900));
    EXPECT_EQ(scene->Scoreboard()->Total(), 12);
    EXPECT_EQ(scene->Side(1).score, 12);
    EXPECT_EQ(scene->TokenCount(1), 12);
}

// A line that cannot start counts as ended: the game goes on with captions off.
TEST_F(DiceOpponentTest, AMissingGreetingStillOpensTheGame)
{
    // Set before Start, because the greeting is said while Start waits for the shaking.
    DiceScene::SetLineCheck([](const char* line) {
        return std::string(line) != "DRPI176A" && std::string(line) != "DRPI178" && std::string(line) != "DRPI180";
    });
    app->GetPreferences()->captions = false;
    // With the fixture ending no lines, the game can reach kShaking only if the refused lines
    // count as ended by themselves.
    endLines = false;
    Start(true, 0);
    EXPECT_EQ(scene->GetState(), DiceScene::kShaking);
    EXPECT_FALSE(scene->IsInputBlocked());
}

TEST_F(DiceOpponentTest, AMissingRefusalLineDoesNotKeepTheEntryLocked)
{
    DiceScene::SetLineCheck([](const char* line) { return std::string(line) != "DRPI053A"; });
    app->GetPreferences()->captions = false;
    Start(true, 0);
    EmptyQueue();
    endLines = false;
    ASSERT_NO_FATAL_FAILURE(Throw(6));
    // One die gives at most 6, so the seventh '+' is refused and the remark locks the entry. The
    // sum stays 6, which Enter scores below.
    Plus(7);
    EXPECT_TRUE(SceneHarness::WaitUntil([this] { return !scene->EntryLocked(); }, 100));
    EXPECT_TRUE(scene->IsButtonEnabled(DiceScene::kEnter));
    EXPECT_TRUE(scene->IsButtonEnabled(DiceScene::kPlus));
    Key(kKeyEnter);
    EXPECT_EQ(scene->Side(0).score, 6);
}

// Ten seeds at each level, a game each (a test each: every game takes its time).
class DiceWholeGameTest : public DiceOpponentTest,
                          public ::testing::WithParamInterface<std::tuple<int32_t, uint32_t>> {};

TEST_P(DiceWholeGameTest, AChildPlaysAWholeGameAgainstHim)
{
    const auto [level, seed] = GetParam();
    Start(true, level);
    credits.clear();
    // Seeded after Start, so draws made on entering do not shift the game. The factor keeps the
    // games apart: seed 1 at level 2 gives 7921, seed 2 at level 0 gives 15838.
    RandomSeed(seed * 7919 + static_cast<uint32_t>(level));
    const int32_t winner = PlayGameAgainstDravulk();
    ASSERT_GE(winner, 0) << "the game came to its end";
    const int32_t target = scene->Target();
    // A win pays the target and a tie half of it to each side, so a tie at level 2 is 25 and 25.
    // Slot 0 is the child's and slot 2 is Dravulk's; slot 1, the second child's, must stay
    // untouched.
    const int32_t slot0 = winner == 0 ? target : winner == 2 ? target / 2 : 0;
    const int32_t slot2 = winner == 1 ? target : winner == 2 ? target / 2 : 0;
    EXPECT_TRUE(WaitUntil([&] { return CreditsTo(0) == slot0 && CreditsTo(2) == slot2; }, 200))
        << "winner " << winner << ": " << CreditsTo(0) << " and " << CreditsTo(2);
    EXPECT_EQ(CreditsTo(1), 0);
}

// The end of Range is left out, so the seeds are 1 to 10 and the three levels make 30 tests.
INSTANTIATE_TEST_SUITE_P(Levels, DiceWholeGameTest,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Range(1u, 11u)),
                         [](const ::testing::TestParamInfo<std::tuple<int32_t, uint32_t>>& info) {
                             // Test names may hold only letters and digits here, giving names such
                             // as Level2Seed10.
                             return "Level" + std::to_string(std::get<0>(info.param)) + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
