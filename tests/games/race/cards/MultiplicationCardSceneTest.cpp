// The multiplication card: problems by the race's level, rows up and down between 1 and
// 9, the frog array's places, the shown answer and its first frame.
#include "games/race/cards/MultiplicationCardScene.h"

#include "engine/media/graphics/AnimSprite.h"
#include "shell/controls/EditText.h"
#include "shell/controls/StdButton.h"

#include "CardFixture.h"
#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Adds a count of the rows as the frogs themselves show them, so that tests can hold it against
// the card's own RowsShown.
class MultiplicationCardSceneTest : public CardFixture {
protected:
    static int32_t ShownRows(const MultiplicationCardScene& card)
    {
        // The first frog of a row stands for the whole row, as the first factor is at least 1 and
        // column 0 is therefore always filled. All ten rows are looked at, one more than the
        // buttons can show.
        int32_t rows = 0;
        for (int32_t r = 0; r < 10; ++r)
            rows += card.FrogShown(r, 0) ? 1 : 0;
        return rows;
    }
};

TEST_F(MultiplicationCardSceneTest, ProblemsFollowTheTablesOfEachLevel)
{
    // Every draw of the table index, with the lowest and highest b.
    struct Expected {
        int32_t level;
        std::set<std::pair<int32_t, int32_t>> factors;  // a and its largest b
    };
    // Level 0 asks the tables of 1, 2 and 5, and level 1 adds those of 3 and 4 up to 5. The pairs
    // must match exactly, so an extra table fails as well as a missing one.
    const Expected cases[] = {
        {0, {{1, 7}, {2, 9}, {5, 9}}},
        {1, {{1, 7}, {2, 9}, {5, 9}, {3, 5}, {4, 5}}},
    };
    for (const Expected& c : cases) {
        std::set<std::pair<int32_t, int32_t>> seen;
        // Five picks cover level 1's five tables. Level 0 has three, so picks 3 and 4 are held at
        // the last one and the set swallows the repeats.
        for (int32_t pick = 0; pick < 5; ++pick)
            for (bool high : {false, true}) {
                // Reset for every problem, because the first draw must be the one that picks the
                // table and the next the one that gives b.
                int call = 0;
                const CardRandom draw = [&](int32_t lo, int32_t hi) {
                    return call++ == 0 ? std::min(lo + pick, hi - 1) : high ? hi - 1 : lo;
                };
                const auto p = MultiplicationCardScene::MakeProblem(c.level, draw);
                // Only the highest draws are collected, since they show each table's largest b.
                // The lowest draw must give 1 in every table.
                if (high)
                    seen.insert({p.a, p.b});
                else
                    EXPECT_EQ(p.b, 1);
            }
        EXPECT_EQ(seen, c.factors) << c.level;
    }
    // These problems use the card's default random source in place of a script. Level 2 has no
    // list of tables: both factors run from 1 to 9.
    for (int i = 0; i < 300; ++i) {
        const auto p0 = MultiplicationCardScene::MakeProblem(0);
        EXPECT_TRUE(p0.a == 1 || p0.a == 2 || p0.a == 5) << p0.a;
        const auto p2 = MultiplicationCardScene::MakeProblem(2);
        EXPECT_TRUE(p2.a >= 1 && p2.a <= 9 && p2.b >= 1 && p2.b <= 9);
    }
    // The upper end of a range is exclusive, so hi - 1 is the largest value a draw can give. It
    // must reach 9 times 9.
    const CardRandom largest = [](int32_t, int32_t hi) { return hi - 1; };
    EXPECT_EQ(MultiplicationCardScene::MakeProblem(2, largest).a, 9);
    EXPECT_EQ(MultiplicationCardScene::MakeProblem(2, largest).b, 9);
}

TEST_F(MultiplicationCardSceneTest, UpAndDownKeepBetweenOneAndNineRowsAndSwitchEachOther)
{
    auto* card = Open<MultiplicationCardScene>(kSquareMultiplication, 2);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->RowsShown(), 1);
    EXPECT_EQ(ShownRows(*card), 1);
    EXPECT_TRUE(card->UpButton()->IsActive());
    EXPECT_FALSE(card->DownButton()->IsActive());
    // The card opens with one row, so i is the count there would be without a limit. Presses for
    // 10, 11 and 12 stay at 9, and up is switched off as soon as 9 is reached.
    for (int32_t i = 2; i <= 12; ++i) {
        Command(MultiplicationCardScene::kUp);
        const int32_t rows = std::min(i, 9);
        EXPECT_EQ(card->RowsShown(), rows);
        EXPECT_EQ(ShownRows(*card), rows);
        EXPECT_EQ(card->UpButton()->IsActive(), rows < 9);
        EXPECT_TRUE(card->DownButton()->IsActive());
    }
    // From nine rows the count falls to 1 and stays there for i = 0, -1 and -2. Unlike the
    // geometry cards' counters it never reaches zero, so one row of frogs always remains.
    for (int32_t i = 8; i >= -2; --i) {
        Command(MultiplicationCardScene::kDown);
        const int32_t rows = std::max(i, 1);
        EXPECT_EQ(card->RowsShown(), rows);
        EXPECT_EQ(ShownRows(*card), rows);
        EXPECT_EQ(card->DownButton()->IsActive(), rows > 1);
        EXPECT_TRUE(card->UpButton()->IsActive());
    }
}

TEST_F(MultiplicationCardSceneTest, FrogsStandInRowsOfTheFirstNumberUpFromTheBottomRow)
{
    auto* card = Open<MultiplicationCardScene>(kSquareMultiplication, 2);
    ASSERT_NE(card, nullptr);
    AnimSprite* first = card->Frog(0, 0);
    ASSERT_NE(first, nullptr);
    const int16_t w = first->GetBounds().Width();
    const int16_t h = first->GetBounds().Height();
    // The card has just opened and shows a single row, yet the frogs of all ten rows must exist
    // already: rows are hidden and shown, not created on a press. Columns from the first factor on
    // have no frog.
    for (int32_t r = 0; r < 10; ++r)
        for (int32_t j = 0; j < 10; ++j) {
            AnimSprite* frog = card->Frog(r, j);
            EXPECT_EQ(frog != nullptr, j < card->First()) << r << " " << j;
            if (!frog)
                continue;
            EXPECT_EQ(frog->GetBounds().left, card->LeftX() + j * w);
            // Rows climb by one pixel less than a frog's height, so neighbours overlap by a line.
            // With a height of 30, row 2 stands 58 pixels above the bottom row. Columns use the
            // full width and merely touch.
            EXPECT_EQ(frog->GetBounds().top, MultiplicationCardScene::kBottomRowY - r * (h - 1));
        }
}

TEST_F(MultiplicationCardSceneTest, AWrongAnswerClearsTheFieldAndTheShownAnswerBuildsTheRows)
{
    auto* card = Open<MultiplicationCardScene>(kSquareMultiplication, 1);
    ASSERT_NE(card, nullptr);
    const int32_t product = card->First() * card->Second();
    Type(std::to_string(product + 1).c_str());
    Command(CardScene::kEnterButton);
    const std::vector<std::string> voices = QueuedVoices();
    ASSERT_FALSE(voices.empty());
    EXPECT_TRUE(voices[0] == "SKSR202" || voices[0] == "SKSR204") << voices[0];
    EXPECT_STREQ(card->AnswerField()->Text().CStr(), "");
    EXPECT_FALSE(card->EnterButton()->IsActive());
    // Twelve presses run the rows up to nine, so the shown answer has to take rows away again
    // whenever the second factor is smaller. Starting from one row would only test adding them.
    for (int i = 0; i < 12; ++i)
        Command(MultiplicationCardScene::kUp);
    card->ShowAnswer();
    EXPECT_EQ(card->RowsShown(), card->Second());
    EXPECT_EQ(ShownRows(*card), card->Second());
    // The product typed by the card goes through the same field as a child's answer, so the check
    // of the right answer passes on it too.
    EXPECT_STREQ(card->AnswerField()->Text().CStr(), std::to_string(product).c_str());
    EXPECT_TRUE(card->IsAnswerRight());
}

TEST_F(MultiplicationCardSceneTest, TheFirstFrameMatchesTheGoldenPicture)
{
    auto* card = Open<MultiplicationCardScene>(kSquareMultiplication, 2);
    ASSERT_NE(card, nullptr);
    Frame();
    ExpectGoldenPicture("games/race/cards", "multiplication_first_frame", SampledScreen());
    // Pressed after the golden comparison, which needs the untouched card. The screenshot then
    // shows three rows.
    Command(MultiplicationCardScene::kUp);
    Command(MultiplicationCardScene::kUp);
    Frame(2);
    Screenshot("MultiplicationCard");
    EXPECT_EQ(MissingResources(), "");
}

} // namespace
