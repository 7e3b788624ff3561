// The race's tutorial in the harness: the first visit's script from the pack played
// through by a child, its data events, the tutorial question, and the child's cancel
// at every step.
#include "games/race/BoardGameScene.h"
#include "games/race/cards/AdditionCardScene.h"
#include "shell/controls/Caption.h"
#include "shell/controls/EditText.h"

#include "engine/core/EventMessage.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/FadingSprites.h"
#include "shell/controls/StdButton.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/EventSequence.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/UserRecord.h"

#include "games/race/RaceSceneHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The value the tutorial typed into the addition card's answer field.
int32_t ShownValue(const AdditionCardScene& card)
{
    // A missing answer field and a failed GetValue both give -1, so a comparison with a typed
    // value such as 27 fails cleanly instead of reading a leftover.
    int32_t value = 0;
    return card.AnswerField() && card.AnswerField()->GetValue(value) ? value : -1;
}

// The race whose tutorial question a test answers.
class AnsweredRace : public BoardGameScene {
public:
    using BoardGameScene::BoardGameScene;
    // Replaces the question with a counted call that returns the preset answer at once, so a test
    // needs no dialog to click and can check how often it was asked.
    int32_t RunTutorialQuestion() override
    {
        ++asked;
        return answer;
    }
    // The child's click comes just before the script's data event of that count.
    bool HandleEvent(const EventMessage& message) override
    {
        // The counter rises only after the type and sender have matched, so it counts this
        // sequence's data events alone. With interruptAt 3 the first two pass to the base class
        // and the third is caught. The increment comes before the comparison, so the count is at
        // least 1 there and an interruptAt of 0 never interrupts.
        if (message.type == kTutorialData && message.sender == Sequence() && ++dataEvents == interruptAt) {
            interrupted = true;
            // The event is reported as handled and is not passed on, so the base class never
            // carries out the data event at which the child cancelled.
            InterruptSequence();
            return true;
        }
        return BoardGameScene::HandleEvent(message);
    }
    // These are static because the registered maker creates the scene: a test has no object to
    // configure before the script may start.
    static inline int32_t answer = kMsgDialogCancel;
    static inline int asked = 0;
    static inline int32_t interruptAt = 0;
    static inline int32_t dataEvents = 0;
    static inline bool interrupted = false;
};

class BoardGameTutorialTest : public RaceSceneHarness {
protected:
    // The static values of AnsweredRace outlive a test, so each test starts with the answer no,
    // zero counts and no interruption.
    void SetUp() override
    {
        RaceSceneHarness::SetUp();
        AnsweredRace::answer = kMsgDialogCancel;
        AnsweredRace::asked = 0;
        AnsweredRace::interruptAt = 0;
        AnsweredRace::dataEvents = 0;
        AnsweredRace::interrupted = false;
    }
    // A child's first visit of the race.
    BoardGameScene* FirstVisit(bool onePlayer)
    {
        RegisterGameScenes();
        // Registered after the game's own scenes so that entering kSceneRace makes an
        // AnsweredRace.
        RegisterSceneMaker(kSceneRace, MakeSceneOf<AnsweredRace>);
        BoardGameScene::ResetRunState();
        // The record has to be cleared before Enter, because the new scene must already find the
        // race unvisited.
        ForgetTheVisit();
        auto* race = dynamic_cast<BoardGameScene*>(Enter(kSceneRace, onePlayer));
        // An EXPECT is used because a fatal assertion cannot return from a function with a result;
        // callers check for null themselves.
        EXPECT_NE(race, nullptr);
        if (race && !onePlayer) {
            // Two players count as having played before; their first visit is made so.
            race->SetPlayedBefore(false);
            race->StartFirstVisit();
        }
        return race;
    }
    PimScene* Control() const { return app->GetControlScene(); }
    // The player's record as if the race was never visited.
    void ForgetTheVisit()
    {
        app->SetScene(nullptr, nullptr, nullptr);
        app->OpenPlayer("Harness");
        PlayerFile* file = app->GetPlayerFile();
        // A fatal failure here returns only from this helper, so FirstVisit still goes on to enter
        // the scene.
        ASSERT_NE(file, nullptr);
        UserRecord record;
        // The record is read, changed in one entry and written back, so the player's other data
        // stays as it was. The index is the scene number divided by a thousand.
        record.Read(*file);
        record.visited[kSceneRace / 1000] = 0;
        record.Write(*file);
        file->Flush();
    }
    // The data event the script fired last ({-1, -1} for none or a voice).
    static std::pair<int32_t, int32_t> CurrentData(BoardGameScene& race)
    {
        const SequenceEvent* event = race.Sequence() ? race.Sequence()->CurrentEvent() : nullptr;
        if (!event || event->Message().type != SequenceEvent::kDataType)
            return {-1, -1};
        return {static_cast<int32_t>(event->Message().param1), static_cast<int32_t>(event->Message().param2)};
    }
    // What a child sees of the tutorial, frame by frame.
    struct Seen {
        // The flags that start false turn true once the thing has been seen. Those that start true
        // are combined with each new check, so a single bad frame makes them false for good; they
        // also stay true if no check ever ran.
        bool chooser = false;
        bool highlight = false;
        int32_t spin = 0;
        int32_t landedOn = -1;
        bool additionAtSeven = true;
        bool card = false;
        bool cardProblem = false;
        int32_t cardValue = 0;
        std::string cardName;
        // Frogs beyond the first number of the problem: with 24 as the first number and 27 frogs
        // on the card, this is 3.
        int32_t frogs = 0;
        bool boardClickIgnored = true;
        std::vector<int32_t> data;
    };
    // Plays frames, every line ending as it starts, the child clicking Play on the
    // chooser, until the tutorial is over.
    Seen Watch(BoardGameScene& race, int limit = 4000)
    {
        Seen seen;
        const SequenceEvent* last = nullptr;
        // The loop also stops at the frame limit, so a script that hangs cannot hang the test.
        // Callers must check Tutorial() afterwards to tell a finished tutorial from one that ran
        // out of frames.
        for (int i = 0; i < limit && race.Tutorial(); ++i) {
            const SequenceEvent* event = race.Sequence()->CurrentEvent();
            // An event can stay current for many frames, so its number is recorded only when the
            // pointer differs from the previous frame's.
            if (event && event != last && event->Message().type == SequenceEvent::kDataType)
                seen.data.push_back(static_cast<int32_t>(event->Message().param1));
            last = event;
            seen.highlight = seen.highlight || Control()->GlowSprite() != nullptr;
            seen.additionAtSeven = seen.additionAtSeven &&
                                   race.Board()->Square(BoardGameScene::kTutorialSquare).kind == kSquareAddition;
            // The chooser can be open while the script still holds the input, so the click waits
            // until a child could really make it.
            if (race.ChooserOpen() && !race.IsInputBlocked()) {
                seen.chooser = true;
                Screenshot("RaceTutorialChooser");
                Click(Point(320, 290));
            }
            // Zero means no spin seen yet, so the first nonzero spin of state 5 is kept and later
            // ones do not replace it.
            if (race.State() == 5 && seen.spin == 0)
                seen.spin = race.Spin();
            // These values are overwritten in each frame the card is open, so what remains is its
            // final state: the problem 24 and 3 with 27 typed, not an earlier partial answer.
            if (auto* card = dynamic_cast<AdditionCardScene*>(race.Card())) {
                seen.card = true;
                seen.cardProblem = card->First() == 24 && card->Second() == 3;
                seen.cardValue = ShownValue(*card);
                seen.cardName = card->NameCaption() ? card->NameCaption()->Text().CStr() : "";
                seen.frogs = card->FrogCount() - card->First();
                // Read while the card is open, so it gives the square on which Skeev's piece,
                // number 2, stood for that card.
                seen.landedOn = race.Board()->SquareOf(2);
            }
            if (race.State() == 5 || race.State() == 9) {
                // A click on the board changes nothing while the tutorial runs.
                const int32_t state = race.State();
                // The state is taken before the click and compared after it, so a change made by
                // the click itself is caught before the next frame can alter anything.
                race.MouseDown(Middle(race.Board()->Square(12).rect), 1, 0, 1);
                seen.boardClickIgnored = seen.boardClickIgnored && race.State() == state;
            }
            EndVoiceLine();
            Frame();
        }
        return seen;
    }
};

TEST_F(BoardGameTutorialTest, ThePacksScriptHasItsLinesInTheOrderTheFlowNeeds)
{
    BoardGameScene* race = Start(true);
    ASSERT_NE(race, nullptr);
    EventSequence* script = race->Sequence();
    ASSERT_NE(script, nullptr);
    ASSERT_GT(script->EventCount(), 0);
    race->SetTutorial(false);
    // Each line's data events in order, read by stepping the script without its scene.
    struct Line {
        int32_t line;
        std::vector<int32_t> must;  // in this order
        int32_t last;
    };
    const Line lines[] = {{1, {1, 3, 4, 6, 7, 8, 0}, 0}, {2, {1, 2}, 2}, {3, {0}, 0}, {5, {3, 4, 6, 7, 8, 0}, 0}};
    for (const Line& l : lines) {
        BoardGameScene::ResetRunState();
        // A fresh sequence without a scene is stepped here, so reading the events does not make
        // the running race act on them.
        EventSequence copy("RaceTutorials.txt", nullptr);
        std::vector<int32_t> data;
        copy.StartLine(l.line);
        while (const SequenceEvent* e = copy.CurrentEvent()) {
            if (e->Message().type == SequenceEvent::kDataType)
                data.push_back(static_cast<int32_t>(e->Message().param1));
            // NextEvent returns false at the end of the line, which ends the loop even though an
            // event may still be current.
            if (!copy.NextEvent(-1))
                break;
        }
        ASSERT_FALSE(data.empty()) << l.line;
        EXPECT_EQ(data.back(), l.last) << l.line;
        // Counts how much of must is found in order. With must {1, 3} and data {1, 10, 3}, at goes
        // from 0 to 1, stays at 1 for the 10 and reaches 2. A missing or misplaced number leaves
        // it short of the size.
        size_t at = 0;
        for (int32_t value : data)
            if (at < l.must.size() && value == l.must[at])
                ++at;
        EXPECT_EQ(at, l.must.size()) << "line " << l.line << " lacks or misorders its data events";
    }
}

TEST_F(BoardGameTutorialTest, AChildsFirstVisitGoesThroughTheWholeTutorialAndPlaysOn)
{
    BoardGameScene* race = FirstVisit(true);
    ASSERT_NE(race, nullptr);
    // The level fixes the reward checked below: an addition card pays 25 here.
    race->SetLevel(1);
    EXPECT_TRUE(race->Tutorial());
    EXPECT_FALSE(race->PlayedBefore());
    EXPECT_TRUE(race->IsInputBlocked());
    EXPECT_TRUE(race->CursorHiddenForScript());
    EXPECT_EQ(race->SkeevScreen(), 1);
    EXPECT_EQ(race->State(), 1);
    const int32_t skeevCredits = app->Credits(5);
    // Earlier credit changes are dropped so that the search below finds only payments made during
    // the tutorial.
    credits.clear();
    const Seen seen = Watch(*race);
    ASSERT_FALSE(race->Tutorial()) << "the tutorial never ended";
    EXPECT_EQ(StalePixels(), 0) << "the board kept showing the tutorial's squares after the new deal";
    EXPECT_TRUE(seen.chooser);
    EXPECT_TRUE(seen.highlight);
    EXPECT_EQ(seen.spin, BoardGameScene::kTutorialSpin);
    EXPECT_TRUE(seen.additionAtSeven);
    EXPECT_EQ(seen.landedOn, BoardGameScene::kTutorialSquare);
    EXPECT_TRUE(seen.card);
    EXPECT_TRUE(seen.cardProblem);
    EXPECT_EQ(seen.cardValue, 27);
    // The card Skeev plays names him, not the side name of another slot.
    EXPECT_EQ(seen.cardName, app->SideName(BoardGameScene::kOpponentSlot).CStr());
    EXPECT_EQ(seen.cardName, "Skeev");
    EXPECT_EQ(seen.frogs, 3);
    EXPECT_TRUE(seen.boardClickIgnored);
    // His card paid him; the end of the tutorial takes it back.
    EXPECT_NE(std::find(credits.begin(), credits.end(), CreditChange{5, skeevCredits, skeevCredits + 25}),
              credits.end());
    EXPECT_EQ(app->Credits(5), skeevCredits);
    EXPECT_FALSE(race->Lamps(2)->IsLit(kSquareAddition));
    // The race is the child's now.
    EXPECT_TRUE(race->PlayedBefore());
    EXPECT_FALSE(race->IsInputBlocked());
    EXPECT_FALSE(race->CursorHiddenForScript());
    EXPECT_EQ(Control()->GlowSprite(), nullptr);
    EXPECT_EQ(race->State(), 2);
    EXPECT_EQ(race->SpinnerButton()->HideCount(), 0);
    Click(Middle(race->SpinnerButton()->GetBounds()));
    // The outcome of a free spin is not fixed, so reaching any one of these three states shows
    // that the turn has moved on.
    EXPECT_TRUE(Until([&] { return race->State() == 4 || race->State() == 0 || race->State() == 3; }, 200));
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(BoardGameTutorialTest, TheTwoPlayerLineRunsToItsEnd)
{
    BoardGameScene* race = FirstVisit(false);
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(race->Tutorial());
    // The question answered no: line 3 ends it.
    const Seen seen = Watch(*race);
    ASSERT_FALSE(race->Tutorial());
    EXPECT_TRUE(seen.chooser);
    // The preset answer is the cancel from SetUp, and the question must come exactly once.
    EXPECT_EQ(AnsweredRace::asked, 1);
    EXPECT_EQ(race->State(), 2);
    EXPECT_FALSE(race->IsInputBlocked());
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(BoardGameTutorialTest, DataEventsEndTheTutorialPayTheCardAndHighlightFiveSecondsLater)
{
    BoardGameScene* race = Start(true, 2);
    ASSERT_NE(race, nullptr);
    // 12: highlight 3 after 5.0 s on the clock.
    race->TutorialData(12, 3, false);
    // At 15 frames a second, 4.8 s is 72 frames, just short of the delay. The 6 frames after it
    // bring the clock to 78 frames, or 5.2 s, so the highlight must appear in between.
    Frame(static_cast<int>(4.8 * 15));
    EXPECT_EQ(Control()->GlowSprite(), nullptr);
    Frame(6);
    ASSERT_NE(Control()->GlowSprite(), nullptr);
    race->TutorialData(11, 0, false);
    EXPECT_EQ(Control()->GlowSprite(), nullptr);
    // A highlight number that names no picture shows nothing.
    race->TutorialData(10, 8, false);
    race->TutorialData(13, -1, false);
    EXPECT_EQ(Control()->GlowSprite(), nullptr);

    // 8: the open card closes and pays Skeev the addition points of the level.
    race->SetTutorial(true);
    // The piece must be on the addition square before Land, since landing opens the card for the
    // square the piece stands on.
    race->PutPiece(2, BoardGameScene::kTutorialSquare);
    race->SetState(9);
    race->Land(2);
    ASSERT_NE(race->Card(), nullptr);
    race->TutorialData(5, 2, false);
    auto* card = dynamic_cast<AdditionCardScene*>(race->Card());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(ShownValue(*card), 2);
    // The second typed value replaces the first: the field shows 2, then 27, not the digits run
    // together.
    race->TutorialData(7, 27, false);
    race->TutorialData(6, 3, false);
    EXPECT_EQ(ShownValue(*card), 27);
    EXPECT_EQ(card->FrogCount() - card->First(), 3);
    // The balance is read just before the payment, so the difference of 40 belongs to event 8
    // alone.
    const int32_t before = app->Credits(5);
    race->TutorialData(8, 0, false);
    EXPECT_EQ(race->Card(), nullptr);
    EXPECT_EQ(app->Credits(5), before + 40);
    EXPECT_TRUE(race->Lamps(2)->IsLit(kSquareAddition));

    // 0: the end.
    race->TutorialData(10, 6, false);
    race->BlockInput();
    race->TutorialData(0, 0, false);
    EXPECT_FALSE(race->Tutorial());
    EXPECT_FALSE(race->IsInputBlocked());
    EXPECT_EQ(Control()->GlowSprite(), nullptr);
    // Event 8 left the balance 40 higher; the end puts it back to the amount saved for player 2.
    EXPECT_EQ(app->Credits(5), race->SavedCredits(2));
    EXPECT_FALSE(race->Lamps(2)->IsLit(kSquareAddition));
    EXPECT_EQ(race->State(), 2);
    EXPECT_EQ(race->FudgeReference(), 1);
    EXPECT_TRUE(race->PlayedBefore());
}

TEST_F(BoardGameTutorialTest, TheTwoPlayerQuestionAnsweredYesShowsTheWholeTutorial)
{
    // Set before the visit, because the question is asked while Watch plays the script.
    AnsweredRace::answer = kMsgDialogOk;
    BoardGameScene* race = FirstVisit(false);
    ASSERT_NE(race, nullptr);
    const Seen seen = Watch(*race);
    ASSERT_FALSE(race->Tutorial());
    EXPECT_EQ(AnsweredRace::asked, 1);
    // After a yes, two players see the same fixed example as a single child: the same spin, the
    // same square and the sum 27.
    EXPECT_EQ(seen.spin, BoardGameScene::kTutorialSpin);
    EXPECT_EQ(seen.landedOn, BoardGameScene::kTutorialSquare);
    EXPECT_EQ(seen.cardValue, 27);
    EXPECT_EQ(race->State(), 2);
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(BoardGameTutorialTest, TheTutorialQuestionAnsweredYesStartsLineFiveAndNoTurnsItOff)
{
    RegisterGameScenes();
    RegisterSceneMaker(kSceneRace, MakeSceneOf<AnsweredRace>);
    BoardGameScene::ResetRunState();
    Enter(kSceneRace, true);
    auto* race = dynamic_cast<BoardGameScene*>(Enter(kSceneRace, true));
    ASSERT_NE(race, nullptr);
    race->PlayChooser(BoardGameScene::kPlayButton);
    race->Queue().Clear();
    // The piece is moved away from its start, so finding it there again after the answer proves
    // that a new race was set up.
    race->PutPiece(1, 12);
    race->AnswerTutorialQuestion(kMsgDialogOk, false);
    EXPECT_TRUE(race->Tutorial());
    EXPECT_TRUE(race->IsInputBlocked());
    EXPECT_TRUE(race->CursorHiddenForScript());
    EXPECT_EQ(race->Board()->SquareOf(1), race->Board()->FirstOfKind(kSquareStartOne)) << "no new race";
    EXPECT_EQ(race->Board()->Square(BoardGameScene::kTutorialSquare).kind, kSquareAddition);
    ASSERT_NE(race->Sequence()->CurrentEvent(), nullptr);
    EXPECT_EQ(race->Sequence()->CurrentEvent()->Line(), BoardGameScene::kLineTutorial);
    // The request is ignored while the tutorial runs.
    race->HandleEvent(EventMessage(BoardGameScene::kMsgTutorialRequest));
    EXPECT_TRUE(race->Tutorial());
    const Seen seen = Watch(*race);
    EXPECT_FALSE(race->Tutorial());
    EXPECT_EQ(seen.spin, BoardGameScene::kTutorialSpin);
    EXPECT_EQ(seen.landedOn, BoardGameScene::kTutorialSquare);

    race->AnswerTutorialQuestion(kMsgDialogCancel, false);
    EXPECT_FALSE(race->Tutorial());
    // The control scene's request asks; no leaves the race as it is.
    race->HandleEvent(EventMessage(BoardGameScene::kMsgTutorialRequest));
    // Only one question has been asked so far: answers passed straight to AnswerTutorialQuestion
    // ask nothing, and the request made during the running tutorial was ignored.
    EXPECT_EQ(AnsweredRace::asked, 1);
    EXPECT_FALSE(race->Tutorial());
    EXPECT_FALSE(race->IsInputBlocked());
    // Yes, asked by the request.
    AnsweredRace::answer = kMsgDialogOk;
    race->HandleEvent(EventMessage(BoardGameScene::kMsgTutorialRequest));
    EXPECT_EQ(AnsweredRace::asked, 2);
    EXPECT_TRUE(race->Tutorial());
    EXPECT_TRUE(race->IsInputBlocked());
}

TEST_F(BoardGameTutorialTest, CancellingTheTutorialAtEachOfItsDataEventsLeavesAPlayableRace)
{
    // The data events of line 1 in their order.
    int32_t count = 0;
    {
        EventSequence script("RaceTutorials.txt", nullptr);
        script.StartLine(BoardGameScene::kLineFirstOnePlayer);
        // StartLine already makes the first event current, so it is counted before the first step;
        // a plain while on NextEvent would skip it.
        do
            count += script.CurrentEvent()->Message().type == SequenceEvent::kDataType ? 1 : 0;
        while (script.NextEvent(-1));
    }
    // Guards the loop below, which would pass without testing anything if the line had no data
    // events.
    ASSERT_GT(count, 5);
    for (int32_t k = 1; k <= count; ++k) {
        // Set before FirstVisit, since the new scene starts its script there. A k of 1 cancels at
        // the first data event and a k equal to count at the closing one.
        AnsweredRace::interruptAt = k;
        AnsweredRace::dataEvents = 0;
        AnsweredRace::interrupted = false;
        BoardGameScene* race = FirstVisit(true);
        ASSERT_NE(race, nullptr);
        for (int i = 0; i < 4000 && race->Tutorial(); ++i) {
            if (race->ChooserOpen() && !race->IsInputBlocked())
                Click(Point(320, 290));
            EndVoiceLine();
            Frame();
        }
        // Without this check, a tutorial that simply ran to its end before event k would pass as a
        // cancelled one.
        EXPECT_TRUE(AnsweredRace::interrupted) << k;
        ASSERT_FALSE(race->Tutorial()) << "data event " << k;
        EXPECT_FALSE(race->IsInputBlocked()) << k;
        EXPECT_FALSE(race->CursorHiddenForScript()) << k;
        EXPECT_EQ(race->Card(), nullptr) << k;
        EXPECT_EQ(race->State(), 2) << k;
        // A cancel may come before the script has reached Skeev's part, yet he must have a
        // character, and a different one from the child's.
        EXPECT_GE(race->Character(2), 0) << k;
        EXPECT_NE(race->Character(2), race->Character(1)) << k;
        EXPECT_EQ(race->Board()->SquareOf(1), race->Board()->FirstOfKind(kSquareStartOne)) << k;
        EXPECT_EQ(race->Board()->SquareOf(2), race->Board()->FirstOfKind(kSquareStartTwo)) << k;
        EXPECT_NE(race->Board()->Square(race->Board()->SquareOf(2)).piece, nullptr) << "no runner for Skeev " << k;
        // A turn is played.
        race->PressSpinner();
        EXPECT_TRUE(Until([&] { return race->State() == 4 || race->State() == 0 || race->State() == 3; }, 200)) << k;
    }
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(BoardGameTutorialTest, AVoiceMissingFromThePackLetsTheScriptGoOn)
{
    BoardGameScene* race = FirstVisit(true);
    ASSERT_NE(race, nullptr);
    // The voice is followed by data event 0, so the tutorial can end only if the script gets past
    // the voice that cannot be played.
    const char script[] = "Line 1 PlayVoice SKXX999 DataEvent 0 0 \"-End-\"";
    race->ReadTutorialScript(script, static_cast<uint32_t>(std::strlen(script)));
    // Drops what the visit's own script had queued, so that only the replacement line drives the
    // race.
    race->Queue().Clear();
    race->StartTutorialLine(1);
    // EndVoiceLine is deliberately not called here: the script has to move on by itself within 30
    // frames.
    for (int i = 0; i < 30 && race->Tutorial(); ++i)
        Frame();
    EXPECT_FALSE(race->Tutorial()) << "the script stopped at the missing voice";
    EXPECT_FALSE(race->IsInputBlocked());
    EXPECT_FALSE(race->CursorHiddenForScript());
}

// Under Xvfb the tutorial with a highlight goes into the test's output.
class XvfbBoardGameTutorialTest : public BoardGameTutorialTest {};

TEST_F(XvfbBoardGameTutorialTest, TheTutorialShowsItsHighlightInTheWindow)
{
    if (!UnderXvfb())
        GTEST_SKIP() << "needs Xvfb";
    BoardGameScene* race = FirstVisit(true);
    ASSERT_NE(race, nullptr);
    // Voices are not cut short here, so the wait for the first highlight is long: up to 600
    // frames, or 40 s at 15 frames a second.
    ASSERT_TRUE(Until([&] { return Control()->GlowSprite() != nullptr; }, 600));
    Frame(4);
    const std::filesystem::path back = Screenshot("XvfbRaceTutorial");
    // The window's picture is expected in the same folder as the one whose path Screenshot
    // returned.
    EXPECT_TRUE(std::filesystem::exists(back.parent_path() / "XvfbRaceTutorial-window.ppm"));
    EXPECT_EQ(MissingResources(), "");
}

} // namespace
