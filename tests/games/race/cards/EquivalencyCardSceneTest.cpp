// The equivalency card: problems by level and form, the count buttons' enabling, the
// balance, the relation and Enter, the shown answer and its first frame.
#include "games/race/cards/EquivalencyCardScene.h"

#include "shell/controls/RadioButton.h"
#include "shell/controls/StdButton.h"

#include "CardFixture.h"
#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

namespace {

// Tests the card that asks how two numbers compare, with a balance as the child's aid. The
// problem's numbers decide the right relation, while the count buttons change only the right pan,
// and the balance follows the difference between that pan and the left number over the next
// frames. Tests of the balance therefore run frames before reading it, but pan, buttons and
// relation can be read straight after a command.
class EquivalencyCardSceneTest : public CardFixture {};

TEST_F(EquivalencyCardSceneTest, ProblemsOfEachFormStayWithinTheLevelsNumbers)
{
    for (int32_t level : {0, 1, 2}) {
        const int32_t n = level == 0 ? 12 : 25;
        for (int32_t k = 0; k < 3; ++k)
            for (int32_t second : {0, 1, -1})
                for (int32_t third : {0, -1}) {
                    int call = 0;
                    // The stub answers the first draw with k, which picks the form: 0 for equal, 1
                    // for left greater, 2 for left less. Later draws give the numbers, so the call
                    // counter has to start at 0 for each problem.
                    const CardRandom draw = [&](int32_t lo, int32_t hi) {
                        const int32_t at = call++;
                        if (at == 0)
                            return k;
                        const int32_t pick = at == 1 ? second : third;
                        // A pick of -1 means the highest value. Others count up from lo but stay
                        // inside the range: pick 1 in a draw from 1 to 2 gives min(2, 1) = 1.
                        return pick < 0 ? hi - 1 : std::min(lo + pick, hi - 1);
                    };
                    const auto p = EquivalencyCardScene::MakeProblem(level, draw);
                    EXPECT_GE(p.left, 1);
                    EXPECT_LE(p.left, n);
                    EXPECT_GE(p.right, 1);
                    EXPECT_LE(p.right, n) << level << " " << k;
                    if (k == 0) {
                        EXPECT_EQ(p.left, p.right);
                    } else if (k == 1) {
                        EXPECT_GT(p.left, p.right);
                    } else {
                        EXPECT_LT(p.left, p.right);
                    }
                }
        // The extremes: 1 and n on both sides.
        const CardRandom equalHigh = [](int32_t lo, int32_t hi) { return lo == 0 && hi == 3 ? 0 : hi - 1; };
        EXPECT_EQ(EquivalencyCardScene::MakeProblem(level, equalHigh).left, n);
    }
}

TEST_F(EquivalencyCardSceneTest, CountButtonsFollowThePanWhichStaysBetweenZeroAndTwentyFive)
{
    using E = EquivalencyCardScene;
    struct Step {
        int32_t press;
        int32_t pan;
        bool plusFive, minusFive, plusOne, minusOne;
    };
    // Each button is on only when its whole step fits between 0 and 25: plus five up to a pan of
    // 20, minus five from 5, plus one below 25, minus one above 0. Each step starts from the pan
    // the last one left.
    const std::vector<Step> steps = {
        {E::kPlusOne, 1, true, false, true, true},     {E::kPlusOne, 2, true, false, true, true},
        {E::kPlusFive, 7, true, true, true, true},     {E::kMinusOne, 6, true, true, true, true},
        {E::kMinusOne, 5, true, true, true, true},     {E::kMinusOne, 4, true, false, true, true},
        {E::kPlusOne, 5, true, true, true, true},      {E::kMinusFive, 0, true, false, true, false},
        {E::kPlusFive, 5, true, true, true, true},     {E::kPlusFive, 10, true, true, true, true},
        {E::kPlusFive, 15, true, true, true, true},    {E::kPlusFive, 20, true, true, true, true},
        {E::kPlusFive, 25, false, true, false, true},  {E::kMinusOne, 24, false, true, true, true},
        {E::kMinusOne, 23, false, true, true, true},   {E::kMinusOne, 22, false, true, true, true},
        {E::kMinusOne, 21, false, true, true, true},   {E::kMinusOne, 20, true, true, true, true},
        {E::kMinusFive, 15, true, true, true, true},   {E::kMinusFive, 10, true, true, true, true},
        {E::kMinusFive, 5, true, true, true, true},    {E::kMinusFive, 0, true, false, true, false},
    };
    auto* card = Open<EquivalencyCardScene>(kSquareEquivalency, 1);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->CountButton(E::kPlusFive)->IsActive());
    EXPECT_FALSE(card->CountButton(E::kMinusFive)->IsActive());
    EXPECT_FALSE(card->CountButton(E::kMinusOne)->IsActive());
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        Command(s.press);
        EXPECT_EQ(card->RightPan(), s.pan) << i;
        EXPECT_EQ(card->CountButton(E::kPlusFive)->IsActive(), s.plusFive) << i;
        EXPECT_EQ(card->CountButton(E::kMinusFive)->IsActive(), s.minusFive) << i;
        EXPECT_EQ(card->CountButton(E::kPlusOne)->IsActive(), s.plusOne) << i;
        EXPECT_EQ(card->CountButton(E::kMinusOne)->IsActive(), s.minusOne) << i;
    }
}

TEST_F(EquivalencyCardSceneTest, TheBalanceTiltsByTheDifferenceClampedAndSettlesLevelWhenThePansAreEqual)
{
    auto* card = Open<EquivalencyCardScene>(kSquareEquivalency, 2);
    ASSERT_NE(card, nullptr);
    // The right pan is empty, yet the balance opens level; it starts to tilt only as frames pass.
    EXPECT_EQ(card->BalanceFrame(), EquivalencyCardScene::kLevelFrame);
    Frame(30);
    // The frame is 7 plus the right pan minus the left number, never below 0: a left number of 3
    // gives 4, and 12 gives 0.
    EXPECT_EQ(card->BalanceFrame(), std::max(0, 7 - card->Left()));
    while (card->RightPan() < card->Left())
        Command(EquivalencyCardScene::kPlusOne);
    Frame(30);
    EXPECT_EQ(card->BalanceFrame(), EquivalencyCardScene::kLevelFrame);
    // Thirty presses are more than the pan can take, so it stops at 25. With 20 on the left the
    // frame becomes 7 + 25 - 20 = 12; with 10 it is held at 14.
    for (int i = 0; i < 30; ++i)
        Command(EquivalencyCardScene::kPlusOne);
    Frame(30);
    EXPECT_EQ(card->BalanceFrame(), std::min(14, 7 + 25 - card->Left()));
}

TEST_F(EquivalencyCardSceneTest, ARelationEnablesEnterAndAWrongOneIsClearedWhileItsSwitchKeepsItsLook)
{
    auto* card = Open<EquivalencyCardScene>(kSquareEquivalency, 1);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->EnterButton()->IsActive());
    // The relation is between the problem's two numbers, not the pan, which is still empty at this
    // point.
    const int32_t right = card->Left() < card->Right()   ? EquivalencyCardScene::kLess
                          : card->Left() > card->Right() ? EquivalencyCardScene::kGreater
                                                         : EquivalencyCardScene::kEqual;
    const int32_t wrong = right == EquivalencyCardScene::kEqual ? EquivalencyCardScene::kLess
                                                                 : EquivalencyCardScene::kEqual;
    card->RelationSwitch(wrong)->Choose();
    EXPECT_EQ(card->Relation(), wrong);
    EXPECT_TRUE(card->EnterButton()->IsActive());
    EXPECT_FALSE(card->IsAnswerRight());
    Command(CardScene::kEnterButton);
    // The card forgets the relation while the switch stays on, so the two disagree after a miss
    // and the switch cannot be read as the answer.
    EXPECT_EQ(card->Relation(), EquivalencyCardScene::kNone);
    EXPECT_FALSE(card->EnterButton()->IsActive());
    EXPECT_TRUE(card->RelationSwitch(wrong)->GetState());
    const std::vector<std::string> voices = QueuedVoices();
    ASSERT_FALSE(voices.empty());
    EXPECT_TRUE(voices[0] == "SKSR210" || voices[0] == "SKSR212") << voices[0];
    card->ShowAnswer();
    EXPECT_EQ(card->Relation(), right);
    EXPECT_EQ(card->RightPan(), card->Right());
    EXPECT_TRUE(card->IsAnswerRight());
}

TEST_F(EquivalencyCardSceneTest, TheFirstFrameMatchesTheGoldenPicture)
{
    auto* card = Open<EquivalencyCardScene>(kSquareEquivalency, 1);
    ASSERT_NE(card, nullptr);
    Frame();
    ExpectGoldenPicture("games/race/cards", "equivalency_first_frame", SampledScreen());
    // Three fives put 15 on the pan, and the frames after them let the balance move before the
    // screenshot.
    for (int i = 0; i < 3; ++i)
        Command(EquivalencyCardScene::kPlusFive);
    Frame(20);
    Screenshot("EquivalencyCard");
    EXPECT_EQ(MissingResources(), "");
}

} // namespace
