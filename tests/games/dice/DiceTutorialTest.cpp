// The dice game teaching itself: the offer on a first visit, the demonstration followed
// into play, the scripted actions, the hint script after a third wrong sum, the stop
// button's blink, the control panel's request and an interrupted demonstration.
#include "engine/core/EventHandler.h"
#include "engine/core/String.h"
#include "shell/scenes/EventSequence.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/UserRecord.h"

#include "DiceSceneFixture.h"

#include <string>
#include <vector>

namespace {

class DiceTutorialTest : public DiceSceneTest {
protected:
    // A first visit in one-player mode whose offer is answered as given.
    void FirstVisit(int32_t level, bool accept)
    {
        RegisterGameScenes();
        // No scene is current while the player file is rewritten; the dice scene is entered
        // afterwards and finds the cleared flag.
        app->SetScene(nullptr, nullptr, nullptr);
        app->OpenPlayer("Harness");
        if (PlayerFile* file = app->GetPlayerFile()) {
            // The dice game not yet visited.
            UserRecord record;
            // The whole record is read first so that writing it back changes nothing but the dice
            // flag, which is indexed by the scene number divided by 1000.
            record.Read(*file);
            record.visited[kSceneDice / 1000] = 0;
            record.Write(*file);
            file->Flush();
        }
        scene = dynamic_cast<DiceScene*>(Enter(kSceneDice, true));
        ASSERT_NE(scene, nullptr);
        // Takes the place of the dialog: it counts how often the offer is made and answers at
        // once, so no test has to press a button.
        scene->SetOfferAnswer([this, accept] {
            ++offers;
            return static_cast<int32_t>(accept ? kMsgDialogOk : kMsgDialogCancel);
        });
        scene->SetLevel(level);
    }
    bool InPlay()
    {
        // The shaking state alone is not enough: a script may still be running or the turn may be
        // side 1's, so all three are asked together.
        return scene->GetState() == DiceScene::kShaking && !scene->TutorialRunning() && scene->CurrentSide() == 0;
    }
    int32_t offers = 0;
};

// Records what a sequence fires.
class Recorder : public EventHandler {
public:
    Recorder() : EventHandler(false, false, false, 0, 0) {}
    bool HandleEvent(const EventMessage& message) override
    {
        // A data event is kept as its action number and a voice line as -1, so the last entry
        // tells whether a sequence ends in an action or in speech. Other events leave no trace.
        if (message.type == SequenceEvent::kDataType)
            data.push_back(static_cast<int32_t>(message.param1));
        else if (message.type == SequenceEvent::kVoiceType)
            data.push_back(-1);
        return true;
    }
    std::vector<int32_t> data;
};

TEST_F(DiceTutorialTest, AFirstVisitWaitsInStateZeroForTheOffer)
{
    FirstVisit(0, false);
    // With this off, a voice line lasts until EndVoiceLine is called. That holds the scene in its
    // waiting state for the 30 frames, where the offer must not yet appear.
    endLines = false;
    Frame(30);
    EXPECT_EQ(scene->GetState(), DiceScene::kWaiting);
    EXPECT_FALSE(scene->VisitedBefore());
    EXPECT_EQ(scene->Remarks(), (std::vector<std::string>{"DRPT001"}));
    EXPECT_EQ(offers, 0) << "the offer comes when the line ends";
    EXPECT_TRUE(scene->IsInputBlocked());
    EndVoiceLine();
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(scene->VisitedBefore());
}

TEST_F(DiceTutorialTest, AChildDeclinesTheTutorialAndPlays)
{
    FirstVisit(1, false);
    ASSERT_TRUE(WaitUntil([this] { return InPlay(); }));
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(scene->Remarks(), (std::vector<std::string>{"DRPT001", "DRPT002"}));
    EXPECT_FALSE(scene->IsInputBlocked());
    PlayTurn(3, 4);
    EXPECT_EQ(scene->Side(0).score, 7);
}

TEST_F(DiceTutorialTest, AChildFollowsTheDemonstrationIntoPlay)
{
    for (int32_t level : {0, 2}) {
        SCOPED_TRACE(level);
        FirstVisit(level, true);
        // Two waits are needed: before the offer is answered the tutorial is not running either,
        // so waiting for its end alone would succeed at once.
        ASSERT_TRUE(WaitUntil([this] { return scene->TutorialRunning(); }));
        ASSERT_TRUE(WaitUntil([this] { return !scene->TutorialRunning(); }, 3000)) << "the demonstration ends";
        EXPECT_TRUE(InPlay());
        EXPECT_EQ(scene->Remarks().back(), "DRPT030");
        // The line about two dice belongs to the levels above 0; level 0 must go through the
        // demonstration without it.
        const bool twoDiceLine = std::find(scene->Remarks().begin(), scene->Remarks().end(), "DRPT032A") != scene->Remarks().end();
        EXPECT_EQ(twoDiceLine, level != 0);
        EXPECT_EQ(scene->Side(1).score, 0) << "his demonstration score is cleared";
        EXPECT_EQ(scene->TokenCount(1), 0);
        EXPECT_TRUE(scene->TrackTokens().empty());
        EXPECT_FALSE(scene->IsInputBlocked());
        EXPECT_FALSE(scene->IsGlowShown());
        EXPECT_FALSE(scene->IsButtonEnabled(DiceScene::kPlus)) << "no + while the dice shake";
        // The count is taken before the key press, so the check shows that '+' adds no token,
        // whatever the number was.
        const int32_t before = scene->TokenCount(0);
        Key('+');
        EXPECT_EQ(scene->TokenCount(0), before);
        PlayTurn(2, level == 0 ? 0 : 3);
        EXPECT_GT(scene->Side(0).score, 0);
    }
    // Asked after both levels have run, so that the lines special to either one are covered.
    EXPECT_EQ(MissingResources(), "") << "every line, action and glow is in the pack";
}

TEST_F(DiceTutorialTest, ScriptedActions)
{
    Start(true, 1);
    SCOPED_TRACE("20 saves the level and sets another, 21 brings it back");
    // Level 2 has a target of 50 and level 1 one of 30, so the target shows which level is in
    // force after each action.
    scene->DataEvent(20, 2);
    EXPECT_EQ(scene->SavedLevel(), 1);
    EXPECT_EQ(scene->Target(), 50);
    scene->DataEvent(21, 0);
    EXPECT_EQ(scene->Target(), 30);

    SCOPED_TRACE("25 stands his demonstration score on his track");
    for (int32_t level : {0, 1, 2}) {
        scene->SetLevel(level);
        // Round and tokens are cleared on each pass; otherwise the 3 tokens of level 0 would still
        // be standing when level 1 expects 13.
        scene->ResetRound(0);
        scene->ClearTokens();
        scene->DataEvent(25, 0);
        const int32_t expected = std::vector<int32_t>{3, 13, 23}[static_cast<size_t>(level)];
        EXPECT_EQ(scene->TokenCount(1), expected);
        EXPECT_EQ(scene->Side(1).score, expected);
        EXPECT_EQ(scene->Scoreboard()->Score(), expected);
    }

    SCOPED_TRACE("18 takes the sum back");
    scene->SetLevel(1);
    scene->ResetRound(0);
    scene->ClearTokens();
    Frame(20);
    ASSERT_TRUE(WaitUntil([this] { return scene->GetState() == DiceScene::kShaking; }));
    ASSERT_NO_FATAL_FAILURE(Throw(2, 2));
    Plus(3);
    Settle();
    ASSERT_EQ(scene->Scoreboard()->Sum(), 3);
    // The sum drops to 0 at once, but the three tokens need time to leave, so they are counted
    // after Settle.
    scene->DataEvent(18, 0);
    EXPECT_EQ(scene->Scoreboard()->Sum(), 0);
    Settle();
    EXPECT_EQ(scene->TokenCount(0), 0);

    SCOPED_TRACE("0 opens the real game");
    // Gives side 1 a score first, so that action 0 has something to clear.
    scene->DataEvent(25, 0);
    scene->DataEvent(0, 0);
    EXPECT_EQ(scene->GetState(), DiceScene::kShaking);
    EXPECT_EQ(scene->CurrentSide(), 0);
    EXPECT_EQ(scene->Side(1).score, 0);
    EXPECT_FALSE(scene->IsScoreShown(1));
    EXPECT_TRUE(scene->IsButtonEnabled(DiceScene::kCup0));
    EXPECT_FALSE(scene->IsInputBlocked());
}

TEST_F(DiceTutorialTest, TheOfferAcceptedOrDeclined)
{
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        FirstVisit(0, accept);
        // Lines stay open, so the script remains on the line chosen by the answer and its number
        // can be read below.
        endLines = false;
        Frame(20);
        // Action 2 makes the offer directly, without waiting for the opening voice line to end.
        scene->DataEvent(2, 0);
        EXPECT_TRUE(scene->VisitedBefore());
        EXPECT_EQ(scene->TutorialRunning(), accept);
        EXPECT_EQ(scene->CurrentSide(), accept ? 0 : 1) << "declined: the other side of the reset";
        ASSERT_NE(scene->Tutorial()->CurrentEvent(), nullptr);
        EXPECT_EQ(scene->Tutorial()->CurrentEvent()->Line(), accept ? 3 : 2);
        EXPECT_TRUE(scene->IsInputBlocked()) << "held again after the dialog";
    }
}

TEST_F(DiceTutorialTest, TheDeclinedOfferAndTheDemonstrationEndByOpeningTheGame)
{
    Start(true, 0);
    for (int32_t line : {2, 3, 5, 6}) {
        SCOPED_TRACE(line);
        Recorder recorder;
        EventSequence script(String("DiceTutorials.txt"), &recorder);
        script.StartLine(line);
        // NextEvent does the firing, so the empty loop drains the line until no event is left.
        while (script.NextEvent(-1)) {
        }
        ASSERT_FALSE(recorder.data.empty());
        // A line that stopped on a voice event would leave -1 here and never hand the game over.
        EXPECT_TRUE(recorder.data.back() == 0 || recorder.data.back() == 19) << recorder.data.back();
    }
}

TEST_F(DiceTutorialTest, AThirdWrongSumShowsTheAdditionAgain)
{
    Start(true, 1);
    ASSERT_NO_FATAL_FAILURE(Throw(3, 2));
    for (int32_t wrong = 1; wrong <= 3; ++wrong) {
        // The throw makes 5. Even if the tokens of all three tries stay on the track, 1, 1 and 2
        // come to 4, so no try can be right by accident.
        Plus(wrong == 3 ? 2 : 1);
        Settle();
        Key(kKeyEnter);
        // Entry reopens by itself after the first two mistakes. After the third the hint script
        // takes over, and the test waits for that script instead.
        if (wrong < 3)
            EXPECT_TRUE(WaitUntil([this] { return !scene->EntryLocked(); }));
    }
    EXPECT_EQ(scene->Remarks()[scene->Remarks().size() - 2], "DRPI040") << "the second wrong sum";
    ASSERT_NE(scene->Hints(), nullptr) << "the third: the hint script";
    EXPECT_TRUE(WaitUntil([this] { return !scene->Hints()->IsLineRunning(); }));
    Settle();
    EXPECT_EQ(scene->Scoreboard()->Sum(), 0) << "the sum was taken back";
    EXPECT_EQ(scene->TokenCount(0), 0);
    EXPECT_TRUE(scene->IsButtonEnabled(DiceScene::kPlus)) << "and entry opened again";
    // The right sum must count after the hints, which shows that the wrong tries left no tokens or
    // lock behind.
    Plus(5);
    Key(kKeyEnter);
    EXPECT_EQ(scene->Side(0).score, 5);
}

TEST_F(DiceTutorialTest, TheStopButtonBlinksForFiveSeconds)
{
    Start(true, 0);
    scene->DataEvent(9, 0);
    EXPECT_TRUE(scene->StopBlinking());
    EXPECT_TRUE(scene->IsButtonEnabled(DiceScene::kStop1));
    std::vector<bool> shown;
    for (int i = 0; i < 32; ++i) {
        // The base harness's Frame is named explicitly to step a single frame, so that index i
        // holds the state after i + 1 frames.
        SceneHarness::Frame();
        shown.push_back(scene->IsButtonShown(DiceScene::kStop1));
    }
    // The samples lie eight frames apart: hidden after 8, shown after 16, hidden after 24.
    EXPECT_EQ(shown[7], false);
    EXPECT_EQ(shown[15], true);
    EXPECT_EQ(shown[23], false);
    // The end message is sent by hand instead of waiting out the time. The button must end up
    // shown whatever phase the blink had reached, and disabled again.
    scene->HandleEvent(EventMessage(DiceScene::kMsgStopBlinkOver));
    EXPECT_FALSE(scene->StopBlinking());
    EXPECT_TRUE(scene->IsButtonShown(DiceScene::kStop1));
    EXPECT_FALSE(scene->IsButtonEnabled(DiceScene::kStop1));
}

TEST_F(DiceTutorialTest, TheControlPanelsRequestRunsTheDemonstrationAndAnInterruptLeavesACleanBoard)
{
    Start(true, 1);
    // Puts 8 points on side 0, so the clean board checked after the interrupt is a real change.
    PlayTurn(4, 4);
    int32_t asked = 0;
    scene->SetOfferAnswer([&asked] {
        ++asked;
        return static_cast<int32_t>(kMsgDialogOk);
    });
    scene->HandleEvent(EventMessage(DiceScene::kMsgTutorialRequest));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(scene->TutorialRunning());
    EXPECT_EQ(scene->Tutorial()->CurrentEvent()->Line(), 3);
    scene->HandleEvent(EventMessage(DiceScene::kMsgTutorialRequest));
    EXPECT_EQ(asked, 1) << "not again while it runs";
    // The interrupt waits until side 1 has tokens on the track; earlier there would be nothing of
    // the demonstration to clear away.
    ASSERT_TRUE(WaitUntil([this] { return scene->TokenCount(1) > 0; }, 2000));

    ASSERT_TRUE(scene->IsInputBlocked());
    // Input is blocked at this point, yet Escape has to get through, and the checks that follow
    // expect the script stopped and the board cleared without another frame.
    Key(kKeyEscape); // the child cuts the demonstration short
    EXPECT_FALSE(scene->TutorialRunning());
    EXPECT_FALSE(scene->IsInterruptible());
    EXPECT_FALSE(scene->Tutorial()->IsLineRunning());
    EXPECT_EQ(scene->CurrentSide(), 0);
    EXPECT_EQ(scene->TokenCount(0) + scene->TokenCount(1), 0);
    EXPECT_EQ(scene->Side(0).score + scene->Side(1).score, 0);
    ASSERT_TRUE(WaitUntil([this] { return InPlay(); }));
    // Further frames give a token still on its way from the demonstration time to turn up, which
    // would fail the next check.
    Frame(30);
    EXPECT_TRUE(scene->TrackTokens().empty());
    // 1 and 2 give exactly 3; had the 8 from before the request survived, the score would be 11.
    PlayTurn(1, 2);
    EXPECT_EQ(scene->Side(0).score, 3);
}

} // namespace
