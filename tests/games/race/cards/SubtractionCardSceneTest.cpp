// The subtraction card: problems by the race's level, taking frogs out and putting them
// back, the sign and second number, the shown answer and its first frame.
#include "games/race/cards/SubtractionCardScene.h"

#include "engine/media/graphics/AnimSprite.h"
#include "shell/controls/EditText.h"
#include "shell/controls/StdButton.h"

#include "CardFixture.h"
#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Gathers the rules that tie the card's parts to its number of frogs, so that they can be checked
// after every single press and not just at the end.
class SubtractionCardSceneTest : public CardFixture {
protected:
    static void ExpectConsistent(const SubtractionCardScene& card, const std::string& where)
    {
        const int32_t n = card.FrogCount();
        const int32_t a = card.First();
        EXPECT_GE(n, 0) << where;
        EXPECT_LE(n, a) << where;
        // Cages hold ten frogs and are counted rounding up: 0 frogs need none, 1 to 10 need one,
        // and 11 need two.
        EXPECT_EQ(card.CageCount(), (n + 9) / 10) << where;
        // The sign and the second number appear together, and only once a frog is out. With 14
        // frogs and 11 left, the card shows 14 minus 3 and two cages.
        EXPECT_EQ(card.SignShown(), n < a) << where;
        EXPECT_EQ(card.SecondNumberShown(), n < a) << where;
        if (n < a) {
            EXPECT_EQ(card.SecondShown(), a - n) << where;
        }
        EXPECT_EQ(card.FirstShown(), a) << where;
    }
};

TEST_F(SubtractionCardSceneTest, ProblemsKeepTheSecondNumberBelowTheFirstOverTheWholeRandomRange)
{
    struct Case {
        int32_t level;
        int32_t min;
        int32_t max;
    };
    // The smallest first number of a level also fixes the smallest second number, one below it: 1
    // at levels 0 and 1, and 10 at level 2.
    const Case cases[] = {{0, 2, 9}, {1, 2, 18}, {2, 11, 99}};
    for (const Case& c : cases) {
        const int32_t span = c.max - c.min + 1;
        // Every g, and for each g the lowest and highest b.
        for (int32_t g = 0; g < span; ++g)
            for (bool high : {false, true}) {
                int call = 0;
                // The first draw gives the first number, g above the bottom of its range, and the
                // next gives the second number at one end of its own range. The counter is new for
                // each problem to keep that order.
                const CardRandom draw = [&](int32_t lo, int32_t hi) { return call++ == 0 ? lo + g : high ? hi - 1 : lo; };
                const auto p = SubtractionCardScene::MakeProblem(c.level, draw);
                EXPECT_EQ(p.a, c.min + g);
                EXPECT_GE(p.b, c.min - 1) << c.level << " " << p.a;
                EXPECT_LE(p.b, p.a - 1) << c.level << " " << p.a;
                // At level 1 with g = 5 the first number is 7 and the second is 1 or 6. With g = 0
                // both ends meet, as 2 allows only 1 and 11 only 10, so that range must still hold
                // one value.
                EXPECT_EQ(p.b, high ? p.a - 1 : c.min - 1);
            }
    }
    // The edges a child can meet at level 2.
    const CardRandom smallest = [](int32_t lo, int32_t) { return lo; };
    const CardRandom largest = [](int32_t, int32_t hi) { return hi - 1; };
    EXPECT_EQ(SubtractionCardScene::MakeProblem(2, smallest).a, 11);
    EXPECT_EQ(SubtractionCardScene::MakeProblem(2, smallest).b, 10);
    EXPECT_EQ(SubtractionCardScene::MakeProblem(2, largest).a, 99);
    EXPECT_EQ(SubtractionCardScene::MakeProblem(2, largest).b, 98);
}

TEST_F(SubtractionCardSceneTest, FrogsGoOutAndComeBackWithinTheFirstNumberAndTheSignFollows)
{
    using F = FrogCardScene;
    struct Case {
        const char* name;
        std::vector<int32_t> presses;
    };
    // Ten presses of minus ten clear even the largest first number, 99, and the extra minus one
    // must then do nothing. Ten presses of plus ten bring every frog back in the same way.
    const Case cases[] = {
        {"put back at the start", {F::kPlusOne, F::kPlusTen}},
        {"one out and back", {F::kMinusOne, F::kPlusOne}},
        {"all out", {F::kMinusTen, F::kMinusTen, F::kMinusTen, F::kMinusTen, F::kMinusTen, F::kMinusTen,
                     F::kMinusTen, F::kMinusTen, F::kMinusTen, F::kMinusTen, F::kMinusOne}},
        {"all out and all back", {F::kMinusTen, F::kMinusTen, F::kMinusTen, F::kMinusTen, F::kMinusTen,
                                  F::kMinusTen, F::kMinusTen, F::kMinusTen, F::kMinusTen, F::kMinusTen, F::kPlusTen,
                                  F::kPlusTen, F::kPlusTen, F::kPlusTen, F::kPlusTen, F::kPlusTen, F::kPlusTen,
                                  F::kPlusTen, F::kPlusTen, F::kPlusTen}},
    };
    for (const Case& c : cases)
        for (int32_t level : {0, 2}) {
            auto* card = Open<SubtractionCardScene>(kSquareSubtraction, level);
            ASSERT_NE(card, nullptr);
            ExpectConsistent(*card, "start");
            int32_t expected = card->First();
            for (size_t i = 0; i < c.presses.size(); ++i) {
                const int32_t id = c.presses[i];
                Command(id);
                const int32_t step = id == F::kPlusOne ? 1 : id == F::kMinusOne ? -1 : id == F::kPlusTen ? 10 : -10;
                // A press of ten with fewer frogs left moves those that are there and is not
                // refused. From 14 the count goes 14, 4, 0 and stays at 0, and on the way back 10,
                // 14, 14.
                expected = std::clamp(expected + step, 0, card->First());
                EXPECT_EQ(card->FrogCount(), expected) << c.name << " " << i;
                ExpectConsistent(*card, std::string(c.name) + " " + std::to_string(i));
            }
            if (expected == 0) {
                EXPECT_EQ(card->CageCount(), 0);
            }
        }
}

TEST_F(SubtractionCardSceneTest, ATakenOutFrogHopsAwayAndSwellsWhenPutBack)
{
    auto* card = Open<SubtractionCardScene>(kSquareSubtraction, 1);
    ASSERT_NE(card, nullptr);
    // Frogs leave from the highest index down, so the first one out is the last of the first
    // number.
    const int32_t last = card->First() - 1;
    Command(FrogCardScene::kMinusOne);
    AnimSprite* frog = card->Frog(last);
    ASSERT_NE(frog, nullptr);
    EXPECT_TRUE(frog->IsPlaying());
    EXPECT_GE(frog->GetFrame(), FrogCardScene::kFirstLeavingFrame);
    // The frog is hidden only when its leaving animation is over, so the test has to let time pass
    // before it can put a hidden frog back.
    ASSERT_TRUE(WaitUntil([&] { return frog->HideCount() != 0; }, 60));
    Command(FrogCardScene::kPlusOne);
    // Putting back reuses the same sprite. One show must bring its hide counter to exactly 0, or
    // the frog would stay invisible.
    EXPECT_EQ(card->Frog(last), frog);
    EXPECT_EQ(frog->HideCount(), 0);
    EXPECT_TRUE(frog->IsPlaying());
    // One animation holds both movements: frames from kFirstLeavingFrame on are for leaving and
    // those before it for coming back.
    EXPECT_LT(frog->GetFrame(), FrogCardScene::kFirstLeavingFrame);
}

TEST_F(SubtractionCardSceneTest, AWrongAnswerSaysItsLineClearsTheFieldAndTheShownAnswerTakesOutTheSecondNumber)
{
    auto* card = Open<SubtractionCardScene>(kSquareSubtraction, 2);
    ASSERT_NE(card, nullptr);
    // At least 1, because the second number is always below the first, so neither this answer nor
    // the wrong one made from it is zero.
    const int32_t difference = card->First() - card->Second();
    Type(std::to_string(difference + 1).c_str());
    EXPECT_TRUE(card->EnterButton()->IsActive());
    Command(CardScene::kEnterButton);
    EXPECT_EQ(QueuedVoices().front(), "SKSR196");
    EXPECT_STREQ(card->AnswerField()->Text().CStr(), "");
    EXPECT_FALSE(card->EnterButton()->IsActive());
    card->ShowAnswer();
    // The frogs left standing are the answer, and those taken out are the second number. As that
    // is never zero, the sign must be visible.
    EXPECT_EQ(card->FrogCount(), difference);
    EXPECT_EQ(card->SecondShown(), card->Second());
    EXPECT_TRUE(card->SignShown());
    EXPECT_STREQ(card->AnswerField()->Text().CStr(), std::to_string(difference).c_str());
    EXPECT_TRUE(card->IsAnswerRight());
}

TEST_F(SubtractionCardSceneTest, TheFirstFrameMatchesTheGoldenPicture)
{
    auto* card = Open<SubtractionCardScene>(kSquareSubtraction, 1);
    ASSERT_NE(card, nullptr);
    Frame();
    ExpectGoldenPicture("games/race/cards", "subtraction_first_frame", SampledScreen());
    // Two frogs can always go out here, since level 1 starts at 2. The following frames let them
    // get under way before the screenshot.
    Command(FrogCardScene::kMinusOne);
    Command(FrogCardScene::kMinusOne);
    Frame(12);
    Screenshot("SubtractionCard");
    EXPECT_EQ(MissingResources(), "");
}

} // namespace
