// The addition card: problems by the race's level, the frogs and cages of +1, -1, +10
// and -10, the answer field and Enter, the wrong answers, the shown answer, the
// tutorial's 24 + 3, its first frame, and a child's race of addition cards.
#include "games/race/cards/AdditionCardScene.h"

#include "engine/core/KeyCodes.h"
#include "engine/media/graphics/AnimSprite.h"
#include "shell/controls/EditText.h"
#include "shell/controls/StdButton.h"

#include "CardFixture.h"
#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// Puts an addition card through the race's own path: Open lands side 1 on an addition square, and
// presses then reach the card as commands, keys or clicks. ExpectConsistent takes the frog count
// as its base and works out from it which cages, frogs, sign and second number must show. Open
// starts a race only when none exists, so the loops here reuse one race, and race settings have to
// be made before the card opens.
class AdditionCardSceneTest : public CardFixture {
protected:
    // What a child sees must agree with the frog count after every press.
    static void ExpectConsistent(const AdditionCardScene& card, const std::string& where)
    {
        const int32_t n = card.FrogCount();
        const int32_t a = card.First();
        EXPECT_GE(n, a) << where;
        EXPECT_LE(n, 100) << where;
        // Ten frogs fill a cage and a part-filled one counts, so the division rounds up: 24 frogs
        // give 33 / 10 = 3 cages, 30 also give 3, and 31 give 4.
        EXPECT_EQ(card.CageCount(), (n + 9) / 10) << where;
        for (int32_t c = 0; c < FrogCardScene::kCages; ++c)
            EXPECT_EQ(card.HasCage(c), c * 10 < n) << where << " cage " << c;
        // Frogs fill the places from 0 up without gaps, so the one taken away must be at the
        // highest place.
        for (int32_t k = 0; k < FrogCardScene::kPlaces; ++k)
            EXPECT_EQ(card.Frog(k) != nullptr, k < n) << where << " frog " << k;
        EXPECT_EQ(card.FirstShown(), a) << where;
        EXPECT_EQ(card.SignShown(), n > a) << where;
        EXPECT_EQ(card.SecondNumberShown(), n > a) << where;
        // SecondShown is held to a value only while the number is on screen; at n == a nothing is
        // required of it.
        if (n > a) {
            EXPECT_EQ(card.SecondShown(), n - a) << where;
        }
    }
    static std::string FieldText(const AdditionCardScene& card) { return card.AnswerField()->Text().CStr(); }
};

TEST_F(AdditionCardSceneTest, ProblemsSpanTheirLevelsRangeAtTheGeneratorsExtremes)
{
    struct Case {
        int32_t level;
        int32_t min;
        int32_t max;
    };
    const Case cases[] = {{0, 1, 9}, {1, 9, 49}, {2, 19, 49}};
    // A draw runs from lo up to but not including hi, so the extremes are lo and hi - 1: a draw
    // from 1 to 10 gives 1 and 9.
    const CardRandom lowest = [](int32_t lo, int32_t) { return lo; };
    const CardRandom highest = [](int32_t, int32_t hi) { return hi - 1; };
    for (const Case& c : cases) {
        const auto low = AdditionCardScene::MakeProblem(c.level, false, lowest);
        const auto high = AdditionCardScene::MakeProblem(c.level, false, highest);
        EXPECT_EQ(low.a, c.min);
        EXPECT_EQ(low.b, c.min);
        EXPECT_EQ(high.a, c.max);
        EXPECT_EQ(high.b, c.max);
        for (int i = 0; i < 200; ++i) {
            const auto p = AdditionCardScene::MakeProblem(c.level, false);
            EXPECT_TRUE(p.a >= c.min && p.a <= c.max && p.b >= c.min && p.b <= c.max) << p.a << " + " << p.b;
        }
    }
    // The tutorial must win over both level and generator; level 2 with the highest draws would
    // otherwise give 49 + 49.
    const auto tutorial = AdditionCardScene::MakeProblem(2, true, highest);
    EXPECT_EQ(tutorial.a, 24);
    EXPECT_EQ(tutorial.b, 3);
}

TEST_F(AdditionCardSceneTest, TheCardAsksForTheRacesLevelAndStartsWithTheFirstNumbersFrogs)
{
    for (int32_t level = 0; level < 3; ++level) {
        auto* card = Open<AdditionCardScene>(kSquareAddition, level);
        ASSERT_NE(card, nullptr);
        const int32_t min = AdditionCardScene::kRanges[level][0];
        const int32_t max = AdditionCardScene::kRanges[level][1];
        EXPECT_TRUE(card->First() >= min && card->First() <= max) << card->First();
        EXPECT_TRUE(card->Second() >= min && card->Second() <= max) << card->Second();
        char text[32];
        std::snprintf(text, sizeof text, "%d + %d =", static_cast<int>(card->First()), static_cast<int>(card->Second()));
        EXPECT_STREQ(card->ProblemText(), text);
        EXPECT_EQ(card->FrogCount(), card->First());
        ExpectConsistent(*card, "start");
        EXPECT_FALSE(card->EnterButton()->IsActive());
    }
}

TEST_F(AdditionCardSceneTest, FrogsComeAndGoBetweenTheFirstNumberAndAHundredWithTheirCages)
{
    struct Case {
        const char* name;
        std::vector<int32_t> presses;
    };
    using F = FrogCardScene;
    // The long lists reach the limits from small and large first numbers. At level 0 a start of 5
    // climbs to 95 and ends at 96, while at level 2 a start of 24 meets 100 on the eighth ten.
    // Going down from 100 to a start of 49 gives 90, 80, 70, 60, 50 and then 49.
    const Case cases[] = {
        {"minus at the start", {F::kMinusOne, F::kMinusTen}},
        {"one in, one out", {F::kPlusOne, F::kMinusOne}},
        {"ten in, ten out", {F::kPlusTen, F::kMinusTen, F::kMinusOne}},
        {"up to a hundred", {F::kPlusTen, F::kPlusTen, F::kPlusTen, F::kPlusTen, F::kPlusTen, F::kPlusTen,
                             F::kPlusTen, F::kPlusTen, F::kPlusTen, F::kPlusOne}},
        {"back down past the start", {F::kPlusTen, F::kPlusTen, F::kPlusTen, F::kPlusTen, F::kPlusTen, F::kPlusTen,
                                      F::kPlusTen, F::kPlusTen, F::kMinusTen, F::kMinusTen, F::kMinusTen, F::kMinusTen,
                                      F::kMinusTen, F::kMinusTen, F::kMinusTen, F::kMinusTen, F::kMinusTen}},
    };
    for (const Case& c : cases) {
        for (int32_t level : {0, 2}) {
            auto* card = Open<AdditionCardScene>(kSquareAddition, level);
            ASSERT_NE(card, nullptr);
            int32_t expected = card->First();
            for (size_t i = 0; i < c.presses.size(); ++i) {
                const int32_t id = c.presses[i];
                Command(id);
                const int32_t step = id == F::kPlusOne ? 1 : id == F::kMinusOne ? -1 : id == F::kPlusTen ? 10 : -10;
                // A ten that would cross a limit is cut short, not refused: 95 goes to 100, and 25
                // with a first number of 24 goes back to 24.
                expected = std::clamp(expected + step, card->First(), 100);
                EXPECT_EQ(card->FrogCount(), expected) << c.name << " press " << i;
                ExpectConsistent(*card, std::string(c.name) + " press " + std::to_string(i));
            }
        }
    }
}

TEST_F(AdditionCardSceneTest, EnterWaitsForTextAndAWrongAnswerClearsTheFieldAndDisablesItAgain)
{
    auto* card = Open<AdditionCardScene>(kSquareAddition, 1);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->EnterButton()->IsActive());
    Type("1");
    EXPECT_EQ(FieldText(*card), "1");
    EXPECT_TRUE(card->EnterButton()->IsActive());
    Key(kKeyBackspace);
    EXPECT_EQ(FieldText(*card), "");
    EXPECT_FALSE(card->EnterButton()->IsActive());
    // A third digit is refused.
    Type("123");
    EXPECT_EQ(FieldText(*card), "12");
    Key(kKeyBackspace);
    Key(kKeyBackspace);
    // Level 1 sums start at 9 + 9 = 18, so this gives 1; the 2 would serve only for a sum of 1.
    const int32_t wrong = card->First() + card->Second() == 1 ? 2 : 1;
    Type(std::to_string(wrong).c_str());
    ASSERT_TRUE(card->EnterButton()->IsActive());
    Command(CardScene::kEnterButton);
    EXPECT_EQ(card->Tries(), 1);
    EXPECT_EQ(FieldText(*card), "");
    EXPECT_FALSE(card->EnterButton()->IsActive());
    const std::vector<std::string> voices = QueuedVoices();
    ASSERT_FALSE(voices.empty());
    EXPECT_TRUE(voices[0] == "SKSR184" || voices[0] == "SKSR186" || voices[0] == "SKSR188" || voices[0] == "SKSR190")
        << voices[0];
    Type(std::to_string(wrong).c_str());
    Command(CardScene::kEnterButton);
    // The test does not clear the queue between the two answers, so a line of this second set in
    // front means the first miss's voice no longer leads.
    const std::vector<std::string> later = QueuedVoices();
    ASSERT_FALSE(later.empty());
    EXPECT_TRUE(later[0] == "SKSR230" || later[0] == "SKSR232") << later[0];
    // The right sum is right.
    Type(std::to_string(card->First() + card->Second()).c_str());
    EXPECT_TRUE(card->IsAnswerRight());
}

TEST_F(AdditionCardSceneTest, TheShownAnswerHasBothNumbersTheirFrogsAndTheSum)
{
    // These counts lie on both sides of the answer. Second numbers run from 19 to 49 here, so 0
    // and 3 presses leave too few frogs and 60 too many: from 19 they make 79, while the sum is at
    // most 68.
    for (int32_t presses : {0, 3, 60}) {
        auto* card = Open<AdditionCardScene>(kSquareAddition, 2);
        ASSERT_NE(card, nullptr);
        for (int i = 0; i < presses; ++i)
            Command(FrogCardScene::kPlusOne);
        card->ShowAnswer();
        const int32_t sum = card->First() + card->Second();
        EXPECT_EQ(card->FrogCount(), sum) << presses;
        EXPECT_EQ(FieldText(*card), std::to_string(sum));
        EXPECT_TRUE(card->SignShown());
        EXPECT_EQ(card->SecondShown(), card->Second());
        EXPECT_EQ(card->FirstShown(), card->First());
        ExpectConsistent(*card, "shown " + std::to_string(presses));
        EXPECT_TRUE(card->IsAnswerRight());
    }
}

TEST_F(AdditionCardSceneTest, TheTutorialsCardIsTwentyFourPlusThreeAndTakesNoInput)
{
    // The race is started by hand because its tutorial flag must be set before the landing that
    // makes the card, and Open does both steps in one call.
    ASSERT_NE(StartRace(true, 1), nullptr);
    race->SetTutorial(true);
    auto* card = Open<AdditionCardScene>(kSquareAddition, 1, true);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->First(), 24);
    EXPECT_EQ(card->Second(), 3);
    EXPECT_FALSE(Registered(card->AnswerField()));
    // Commands go straight to the card's handler, past the unregistered controls, so the card
    // itself has to ignore them.
    for (int32_t id : {int32_t{FrogCardScene::kPlusOne}, int32_t{FrogCardScene::kPlusTen},
                       int32_t{CardScene::kEnterButton}, int32_t{CardScene::kHelpButton}})
        Command(id);
    Type("27");
    EXPECT_EQ(card->FrogCount(), 24);
    EXPECT_EQ(card->Tries(), 0);
    EXPECT_EQ(FieldText(*card), "");
    EXPECT_TRUE(race->Queue().IsEmpty());
    // The tutorial itself adds the frogs and fills the field.
    card->AddFrogs(3);
    card->AnswerField()->SetValue(27, false);
    EXPECT_EQ(card->FrogCount(), 27);
    EXPECT_EQ(card->SecondShown(), 3);
    EXPECT_TRUE(card->IsAnswerRight());
}

TEST_F(AdditionCardSceneTest, TheFirstFrameMatchesTheGoldenPicture)
{
    auto* card = Open<AdditionCardScene>(kSquareAddition, 1);
    ASSERT_NE(card, nullptr);
    Frame();
    ExpectGoldenPicture("games/race/cards", "addition_first_frame", SampledScreen());
    Screenshot("AdditionCard");
    EXPECT_EQ(MissingResources(), "");
}

// A child lands on addition squares three times: the first card solved at the first
// try, the second at the third, the third failed.
TEST_F(AdditionCardSceneTest, AChildSolvesAtTheFirstAndThirdTriesAndFailsOnceAndTheRacePaysForTheSolvedOnes)
{
    ASSERT_NE(StartRace(false, 1), nullptr);
    struct Round {
        int wrongFirst;
        bool solves;
    };
    const Round rounds[] = {{0, true}, {2, true}, {3, false}};
    // The balance is taken as found and only its growth is checked: 25 after round one, 50 after
    // round two, still 50 after the failed one.
    int32_t expected = app->Credits(0);
    for (const Round& round : rounds) {
        // The failed round must end with its lamp off, which a lamp left lit by an earlier round
        // would spoil.
        race->Lamps(1)->Reset();
        auto* card = Open<AdditionCardScene>(kSquareAddition, 1);
        ASSERT_NE(card, nullptr);
        const int32_t sum = card->First() + card->Second();
        for (int i = 0; i < round.wrongFirst; ++i) {
            Type(std::to_string(sum == 1 ? 2 : 1).c_str());
            Click(Point(static_cast<int16_t>((card->EnterButton()->GetBounds().left + card->EnterButton()->GetBounds().right) / 2),
                        static_cast<int16_t>((card->EnterButton()->GetBounds().top + card->EnterButton()->GetBounds().bottom) / 2)));
            // A miss's voices are dropped only while the card still takes input. After the last
            // try they must stay, as the wait below runs them to bring the race on. Comparing the
            // card first avoids asking one already closed.
            if (race->Card() == card && card->ControlsRegistered())
                race->Queue().Clear();
        }
        if (round.solves) {
            Type(std::to_string(sum).c_str());
            Key(kKeyEnter);
        }
        // Only misses count as tries, so a card solved at the third press ends with 2.
        EXPECT_EQ(card->Tries(), round.solves ? round.wrongFirst : 3);
        ASSERT_TRUE(WaitUntil(
            [&] {
                // Voices at the head of the queue are moved on by hand; other kinds of event are
                // left to the race.
                if (!race->Queue().IsEmpty() && race->Queue().At(0).kind == BoardEvent::kVoice)
                    race->PopAndRunNext();
                return race->Card() == nullptr && race->State() == 3;
            },
            900));
        if (round.solves)
            expected += 25;
        EXPECT_EQ(app->Credits(0), expected);
        EXPECT_EQ(race->Lamps(1)->IsLit(kSquareAddition), round.solves);
    }
    EXPECT_EQ(MissingResources(), "");
}

// Shares the helpers above; a suite name of its own lets a test filter pick or leave out what
// needs a window.
class XvfbAdditionCardSceneTest : public AdditionCardSceneTest {};

TEST_F(XvfbAdditionCardSceneTest, TheCardOverTheRaceShowsInTheWindow)
{
    if (!UnderXvfb())
        GTEST_SKIP() << "needs Xvfb";
    auto* card = Open<AdditionCardScene>(kSquareAddition, 1);
    ASSERT_NE(card, nullptr);
    Command(FrogCardScene::kPlusOne);
    Command(FrogCardScene::kPlusOne);
    Frame(6);
    // The cursor has to be hidden before one more frame is drawn, so that the saved picture is
    // without it.
    app->HideCursor();
    Frame();
    const std::filesystem::path back = Screenshot("XvfbAdditionCard");
    // The window's picture is expected beside the one Screenshot returns; only its existence is
    // checked, not its content.
    EXPECT_TRUE(std::filesystem::exists(back.parent_path() / "XvfbAdditionCard-window.ppm"));
    EXPECT_EQ(MissingResources(), "");
}

} // namespace
