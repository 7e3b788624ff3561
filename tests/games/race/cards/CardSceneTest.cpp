// The card base: Enter presses and tries, the marks, the Help button's line list, input
// on and off, points and titles by kind and the race's level, and closing from inside.
#include "engine/core/DeferredDelete.h"
#include "engine/media/graphics/PaletteTable.h"
#include "games/race/cards/AdditionCardScene.h"
#include "games/race/cards/GeometryPartsCardScene.h"
#include "games/race/cards/RaceCards.h"
#include "shell/controls/Caption.h"
#include "shell/controls/EditText.h"
#include "shell/controls/StdButton.h"

#include "CardFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Checks what the card kinds have in common by opening them over a real race, since an Enter press
// passes from the card to the race, which judges it and queues the voices. Tries live in the card,
// credits in the app, lamps and queue in the race, so the tests look in all these places. A
// finished card closes only after its queued voices have run, which is why tests of the payment
// pump the queue before they read credits or lamps.
class CardSceneTest : public CardFixture {};

TEST_F(CardSceneTest, EachEnterPressIsJudgedByTheRaceUpToThreeTriesAndOnlyWrongOnesSoundAtOnce)
{
    struct Case {
        std::vector<bool> right;   // the answer at each press
        int32_t triesAfter;        // once the race has judged the last
        int wrongSounds;
        bool solved;
    };
    const Case cases[] = {
        {{true}, 0, 0, true},
        {{false, true}, 1, 1, true},
        {{false, false, true}, 2, 2, true},
        {{false, false, false}, 3, 3, false},
        // A fourth press sends nothing and sounds nothing.
        {{false, false, false, false}, 3, 3, false},
    };
    for (const Case& c : cases) {
        // Open reuses a race that is already there; clearing the pointer makes it start a fresh
        // one, so no case inherits the last one's card.
        race = nullptr;
        CardScene* card = Open(kSquareGeometryOne, 1);
        ASSERT_NE(card, nullptr);
        int wrongSounds = 0;
        for (bool right : c.right) {
            ASSERT_EQ(race->Card(), card);
            // After the third miss the controls are unregistered and typed keys would not reach
            // the field, so a fourth wrong press is sent without a new answer. The command still
            // arrives, because it goes directly to the card's handler.
            if (right)
                card->ShowAnswer();
            else if (card->ControlsRegistered())
                AnswerWrong(*card);
            Command(CardScene::kEnterButton);
            // TakeSound also stops the sound, so one miss is not counted again at the next press:
            // four wrong presses must give 3, not 4.
            wrongSounds += TakeSound(CardScene::kWrongSound) ? 1 : 0;
        }
        Frame();
        ASSERT_EQ(race->Card(), card) << c.right.size();
        EXPECT_EQ(card->Tries(), c.triesAfter) << c.right.size();
        EXPECT_EQ(wrongSounds, c.wrongSounds) << c.right.size();
        EXPECT_FALSE(card->ControlsRegistered() && (c.solved || c.triesAfter == 3)) << c.right.size();
        const std::vector<std::string> voices = QueuedVoices();
        ASSERT_FALSE(voices.empty());
        if (c.solved) {
            // The praise has to come first even after misses, so voices of earlier tries must not
            // be waiting in front of it.
            EXPECT_TRUE(voices[0] == "SKSR174" || voices[0] == "SKSR176" || voices[0] == "SKSR178") << voices[0];
        } else {
            EXPECT_EQ(voices.back(), "SKSR240");
        }
    }
}

TEST_F(CardSceneTest, TheHelpButtonIsSilentWithoutAListAndQueuesTheCardsListOtherwise)
{
    ASSERT_NE(StartRace(false, 1), nullptr);
    {
        // The bare base card, on its plain background, has no list.
        auto bare = MakeDeferred<CardScene>(*race, 0, nullptr, 100, false, false);
        EXPECT_EQ(bare->HelpList(), nullptr);
        // Sent by hand because Command only reaches the card the race holds, and this one was
        // never given to the race.
        GetAppEventManager()->Send(EventMessage(kMsgControlCommand, CardScene::kHelpButton), bare->AsHandler());
        EXPECT_TRUE(race->Queue().IsEmpty());
        // The race will not close this card, so the test releases its tables itself before the
        // card goes at the end of the scope.
        bare->ReleaseTables();
    }
    // During the tutorial a card with a list is silent too.
    race->SetTutorial(true);
    ASSERT_NE(Open(kSquareSubtraction), nullptr);
    Command(CardScene::kHelpButton);
    EXPECT_TRUE(race->Queue().IsEmpty());
    // Switched off before the next landing, so that the addition card opens as an ordinary one and
    // its Help press counts.
    race->SetTutorial(false);

    auto* addition = Open<AdditionCardScene>(kSquareAddition);
    ASSERT_NE(addition, nullptr);
    Command(CardScene::kHelpButton);
    ASSERT_FALSE(race->Queue().IsEmpty());
    EXPECT_EQ(race->Queue().At(0).kind, BoardEvent::kLineList);
    EXPECT_STREQ(race->Queue().At(0).name, "LF_CD_AddHelp.str");
    // A press of any control cuts the help line short.
    EXPECT_EQ(addition->StopRaceHelpLine(), BoardEvent::kLineList);
}

TEST_F(CardSceneTest, DisablingAndEnablingInputTwiceChangesNothingMore)
{
    auto* card = Open<AdditionCardScene>(kSquareAddition);
    ASSERT_NE(card, nullptr);
    std::vector<EventHandler*> controls = {card->EnterButton(), card->HelpButton()};
    controls.push_back(card->AnswerField());
    // The loop relies on the button ids being consecutive from kPlusOne to kMinusTen; each id
    // between them needs a button on the card.
    for (int32_t id = FrogCardScene::kPlusOne; id <= FrogCardScene::kMinusTen; ++id)
        controls.push_back(card->Button(id));
    // Each state is asked for twice in a row and then once more. The list ends with input on, so
    // the DisableInput after the loop has something to undo.
    for (bool on : {false, false, true, true, false, true}) {
        if (on)
            card->EnableInput();
        else
            card->DisableInput();
        EXPECT_EQ(card->ControlsRegistered(), on);
        for (EventHandler* control : controls)
            EXPECT_EQ(Registered(control), on);
    }
    // Registering twice would leave a control behind after one unregistration.
    card->DisableInput();
    for (EventHandler* control : controls)
        EXPECT_FALSE(Registered(control));
}

TEST_F(CardSceneTest, PointsAndTitleFollowTheKindAndTheRacesLevelNeverTheCardsOwn)
{
    struct Case {
        int32_t kind;
        int32_t points[3];
        int32_t title;
    };
    const Case cases[] = {
        {kSquareAddition, {15, 25, 40}, 32},       {kSquareSubtraction, {25, 50, 75}, 33},
        {kSquareMultiplication, {35, 50, 75}, 34}, {kSquareEquivalency, {15, 25, 40}, 35},
        {kSquareGeometryOne, {15, 25, 40}, 35},    {kSquareGeometryTwo, {15, 25, 40}, 35},
    };
    for (const Case& c : cases)
        for (int32_t level = 0; level < 3; ++level) {
            CardScene* card = Open(c.kind, level);
            ASSERT_NE(card, nullptr);
            // The card gets the mirrored level, 0 for 2 and 2 for 0. A card that went by its own
            // level would give 40 points for addition at race level 0 instead of 15. At level 1
            // the two agree.
            card->SetLevel(2 - level);
            EXPECT_EQ(card->Points(), c.points[level]) << c.kind << " " << level;
            EXPECT_EQ(RaceCardPoints(c.kind, level), c.points[level]);
            EXPECT_EQ(card->TitleStringId(), c.title);
            char text[32];
            std::snprintf(text, sizeof text, "%d points", static_cast<int>(c.points[level]));
            EXPECT_STREQ(card->PointsCaption()->Text().CStr(), text);
        }
}

TEST_F(CardSceneTest, ARightAnswerAtTheSecondTryLeavesOneMarkAndTheRacePaysAndLights)
{
    auto* card = Open<AdditionCardScene>(kSquareAddition, 2);
    ASSERT_NE(card, nullptr);
    const int32_t before = app->Credits(0);
    Type("0");
    Command(CardScene::kEnterButton);
    EXPECT_EQ(card->Tries(), 1);
    card->ShowAnswer();
    Command(CardScene::kEnterButton);
    EXPECT_EQ(card->Tries(), 1);
    EXPECT_FALSE(card->ControlsRegistered());
    // Taken before the wait, during which the card closes and its mark goes with it.
    Screenshot("AdditionCardOneMark");
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (!race->Queue().IsEmpty() && race->Queue().At(0).kind == BoardEvent::kVoice)
                race->PopAndRunNext();
            return race->Card() == nullptr;
        },
        600));
    // A miss costs nothing: the full 40 points of a level 2 addition card are paid at the second
    // try.
    EXPECT_EQ(app->Credits(0), before + 40);
    EXPECT_TRUE(race->Lamps(1)->IsLit(kSquareAddition));
}

} // namespace

namespace {

TEST_F(CardSceneTest, ACardClosedFromInsideItsOwnHandlerGoesOnlyAfterItAndLeavesTheRacesTablesInPlace)
{
    auto* card = Open<AdditionCardScene>(kSquareAddition);
    ASSERT_NE(card, nullptr);
    PaletteTable* tables = GetAppPaletteTable();
    ASSERT_NE(tables, nullptr);
    {
        // As when the race's result runs inside the card's Enter handler.
        DispatchScope handler;
        // While the scope is open a deletion is only put off. The race lets go of the card at
        // once, but the object stays alive, so reading its Tries below is still valid.
        race->CloseCard();
        EXPECT_EQ(race->Card(), nullptr);
        EXPECT_TRUE(IsDeletionPending(card));
        EXPECT_EQ(card->Tries(), 0);
    }
    // The scope has ended and the card is gone, so from here the pointer may serve only as an
    // address to look up.
    EXPECT_FALSE(IsDeletionPending(card));
    // The race's path tables in slots 200 and 201 survive the card's deletion.
    EXPECT_NE(tables->GetPalette(CardScene::kEnterSlot), nullptr);
    EXPECT_NE(tables->GetPalette(CardScene::kHelpSlot), nullptr);
    // This slot belongs to the card alone, so its table must go with the card.
    EXPECT_EQ(tables->GetPalette(CardScene::kWrongSlot), nullptr);
}

} // namespace

namespace {

// A child solves a card of each kind at the second try and fails one at the third: the
// race pays the kind's points and lights its piece for each solved card, nothing for the
// failed one, and passes the turn after each.
TEST_F(CardSceneTest, AChildSolvesEachKindAtTheSecondTryAndFailsOneAtTheThird)
{
    ASSERT_NE(StartRace(false, 2), nullptr);
    struct Round {
        int32_t kind;
        bool solves;
        int32_t points;
    };
    const Round rounds[] = {
        {kSquareAddition, true, 40},        {kSquareSubtraction, true, 75}, {kSquareMultiplication, true, 75},
        {kSquareEquivalency, true, 40},     {kSquareGeometryOne, true, 40}, {kSquareGeometryTwo, true, 40},
        {kSquareMultiplication, false, 0},
    };
    int32_t expected = app->Credits(0);
    for (const Round& round : rounds) {
        // Some rounds share a lamp: both geometry cards light the same piece, and multiplication
        // comes once solved and once failed. Without the reset, a lamp from the earlier round
        // would answer for the later one.
        race->Lamps(1)->Reset();
        RaceCreditLamps& lamps = *race->Lamps(1);
        CardScene* card = Open(round.kind, 2);
        ASSERT_NE(card, nullptr);
        for (int i = 0; i < (round.solves ? 1 : 3); ++i) {
            AnswerWrong(*card);
            Command(CardScene::kEnterButton);
            // Input is still on after a first or second miss, so its voices can go. Those of the
            // third must stay for the wait below.
            if (card->ControlsRegistered())
                race->Queue().Clear();
        }
        if (round.solves) {
            card->ShowAnswer();
            Command(CardScene::kEnterButton);
            EXPECT_EQ(card->Tries(), 1) << round.kind;
        }
        ASSERT_TRUE(WaitUntil(
            [&] {
                if (!race->Queue().IsEmpty() && race->Queue().At(0).kind == BoardEvent::kVoice)
                    race->PopAndRunNext();
                return race->Card() == nullptr && race->State() == 3;
            },
            900))
            << round.kind;
        // Level 2 points add up to 40, 115, 190, 230, 270 and 310, and the failed last card leaves
        // the sum at 310.
        expected += round.points;
        EXPECT_EQ(app->Credits(0), expected) << round.kind;
        // Geometry card 2 lights geometry card 1's piece.
        EXPECT_EQ(lamps.IsLit(round.kind == kSquareGeometryTwo ? kSquareGeometryOne : round.kind), round.solves)
            << round.kind;
    }
    EXPECT_EQ(MissingResources(), "");
}

} // namespace

namespace {

class XvfbCardSceneTest : public CardFixture {};

TEST_F(XvfbCardSceneTest, EachCardOpenedOverTheRaceShowsInTheWindow)
{
    if (!UnderXvfb())
        GTEST_SKIP() << "needs Xvfb";
    struct Case {
        int32_t kind;
        const char* shot;
    };
    const Case cases[] = {
        {kSquareSubtraction, "XvfbSubtractionCard"},
        {kSquareMultiplication, "XvfbMultiplicationCard"},
        {kSquareEquivalency, "XvfbEquivalencyCard"},
        {kSquareGeometryOne, "XvfbGeometryCompareCard"},
        {kSquareGeometryTwo, "XvfbGeometryPartsCard"},
    };
    for (const Case& c : cases) {
        // No card is closed between rounds: each call lands side 1 again while the card before it
        // is still up, and the new one must take its place.
        CardScene* card = Open(c.kind, 1);
        ASSERT_NE(card, nullptr);
        Frame(6);
        app->HideCursor();
        Frame();
        const std::filesystem::path back = Screenshot(c.shot);
        EXPECT_TRUE(std::filesystem::exists(back.parent_path() / (std::string(c.shot) + "-window.ppm")));
    }
    EXPECT_EQ(MissingResources(), "");
}

} // namespace

namespace {

// The sprite that draws a control gives it the table the control had when it was added.
TEST_F(CardSceneTest, ControlsDrawInTheirOwnColourTables)
{
    auto* addition = Open<AdditionCardScene>(kSquareAddition);
    ASSERT_NE(addition, nullptr);
    // The slots are read only after frames have run, because drawing is what hands a control its
    // table.
    Frame(2);
    EXPECT_EQ(addition->EnterButton()->PaletteSlot(), CardScene::kEnterSlot);
    EXPECT_EQ(addition->HelpButton()->PaletteSlot(), CardScene::kHelpSlot);
    EXPECT_EQ(addition->AnswerField()->PaletteSlot(), CardScene::kBackgroundSlot);
    EXPECT_EQ(addition->Button(FrogCardScene::kPlusOne)->PaletteSlot(), 210);
    auto* parts = Open<GeometryPartsCardScene>(kSquareGeometryTwo);
    ASSERT_NE(parts, nullptr);
    Frame(2);
    // The answer field has no fixed slot of its own: here it uses the text table, on the addition
    // card the background's.
    EXPECT_EQ(parts->AnswerField()->PaletteSlot(), CardScene::kTextSlot);
    EXPECT_EQ(parts->PlusButton()->PaletteSlot(), 209);
}

} // namespace
