// The geometry cards: card 1's lists, relation and build-up of shape B; card 2's lists
// over their problem counts, its part one of its whole's parts, the circle icon, the
// answer field; both cards' shown answers and first frames (and card 2 for each shape
// as screenshots); a list too short for a problem never hangs a card.
#include "games/race/cards/GeometryCompareCardScene.h"
#include "games/race/cards/GeometryPartsCardScene.h"

#include "engine/core/KeyCodes.h"
#include "shell/controls/EditText.h"
#include "shell/controls/RadioButton.h"
#include "shell/controls/StdButton.h"

#include "CardFixture.h"
#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

// Shared by both geometry cards' tests. The card opening, commands, keys, voices and screenshots
// used below come from the base fixture; this class adds the scripted random source, which lets a
// test call MakeProblem directly without opening a card.
class GeometryCardSceneTest : public CardFixture {
protected:
    // The sound id of the answer field's key click.
    static constexpr int16_t kKeystrokeId = 20000;
    // A random source that gives the firsts for its first draws and then walks through
    // each range, counting its draws; a loop drawing far more than a card needs is
    // stopped with an exception.
    static CardRandom Draws(std::vector<int32_t> firsts, int& calls)
    {
        // The firsts are copied into the returned function, but calls is held by reference, so the
        // caller's counter must outlive the function. Each test declares a fresh counter per
        // problem, because the position in the script is read from it.
        return [firsts, &calls](int32_t lo, int32_t hi) {
            const int at = calls++;
            // A redraw loop whose range holds a single value gets that value every time and would
            // spin forever. The exception turns this into a test failure instead of a hang.
            if (at > 1000)
                throw std::runtime_error("the draw loops");
            // An empty range answers its lower end. This comes before the modulo below, which
            // would otherwise divide by zero when hi equals lo.
            if (hi <= lo)
                return lo;
            // A scripted value past the range is held at its top, so a test may count r further
            // than a short range reaches: r = 3 in the range 0 to 2 gives 1.
            if (at < static_cast<int>(firsts.size()))
                return std::min(lo + firsts[static_cast<size_t>(at)], hi - 1);
            // The draw's own number moves the result on, so consecutive draws from a range of two
            // or more values differ, and a loop that redraws until two values differ comes to an
            // end.
            return lo + at % (hi - lo);
        };
    }
};

TEST_F(GeometryCardSceneTest, CardOnesListIsChosenOverTheEntryCountsAndItsTwoShapesDiffer)
{
    // The running sums are 5, 9 and 15, and a draw belongs to the first list whose sum it does not
    // exceed. So 0 to 5 give list 0, 6 to 9 list 1 and 10 to 14 list 2. The draw 5 still counts
    // for list 0, which gets six of the fifteen values although it has five entries.
    const std::vector<int32_t> counts = {5, 4, 6};
    for (int32_t r = 0; r < 15; ++r) {
        int calls = 0;
        const auto p = GeometryCompareCardScene::MakeProblem(counts, Draws({r}, calls));
        const int32_t expected = r <= 5 ? 0 : r <= 9 ? 1 : 2;
        EXPECT_EQ(p.list, expected) << r;
        // Both indexes come from the same list, so only unequal ones give two different shapes to
        // compare.
        EXPECT_NE(p.a, p.b);
        EXPECT_TRUE(p.sample == 0 || p.sample == 1);
    }
}

TEST_F(GeometryCardSceneTest, AListTooShortForAProblemIsLeftOutSoNoCardHangs)
{
    struct Case {
        std::vector<int32_t> counts;
        int32_t list;  // -1: no problem at all
    };
    // Two different shapes need a list of at least two entries. {1, 0, 1} has none, so the answer
    // is list -1, while in {1, 1, 2} only list 2 is left, whatever the first draw is.
    const Case compare[] = {{{1, 0, 1}, -1}, {{1, 2, 0}, 1}, {{0, 0, 3}, 2}, {{1, 1, 2}, 2}};
    for (const Case& c : compare)
        for (int32_t r = 0; r < 4; ++r) {
            int calls = 0;
            GeometryCompareCardScene::Problem p{};
            // The assertion catches the exception that Draws throws on a runaway loop. The problem
            // is declared outside it because the checks below still need the result.
            ASSERT_NO_THROW(p = GeometryCompareCardScene::MakeProblem(c.counts, Draws({r}, calls)));
            EXPECT_EQ(p.list, c.list);
            // A much tighter bound than the thousand draws at which Draws gives up, so a loop that
            // ends only by luck is noticed too.
            EXPECT_LT(calls, 20) << "the draw of b looped";
            if (p.list >= 0) {
                EXPECT_NE(p.a, p.b);
                // Checking the larger index against the list's length covers both, and keeps the
                // later lookup of the entries within the list.
                EXPECT_LT(std::max(p.a, p.b), c.counts[static_cast<size_t>(p.list)]);
            }
        }
    // Card 2 needs three entries in a list, since the last two cannot be the shape's index. Lists
    // of two and one therefore give no problem, a list of three gives just shape 0, and a list of
    // four gives shapes 0 and 1.
    const Case parts[] = {{{2, 1, 0, 0, 0, 0, 0, 0, 0}, -1}, {{2, 1, 3, 0, 0, 0, 0, 0, 0}, 2},
                          {{0, 0, 0, 0, 0, 0, 0, 0, 4}, 8}};
    for (const Case& c : parts)
        for (int32_t r = 0; r < 3; ++r) {
            int calls = 0;
            GeometryPartsCardScene::Problem p{};
            ASSERT_NO_THROW(p = GeometryPartsCardScene::MakeProblem(c.counts, Draws({r}, calls)));
            EXPECT_EQ(p.list, c.list);
            if (p.list >= 0) {
                // With three entries the bound is 1, so the shape is 0 and the part's draw is 0 or
                // 1. Together these bounds hold the draws to the problems that the list can
                // supply.
                EXPECT_LT(p.shape, c.counts[static_cast<size_t>(p.list)] - 2);
                EXPECT_LT(p.part, 2);
            }
        }
}

TEST_F(GeometryCardSceneTest, CardTwosListIsChosenOverTheWholeRandomRangeByItsProblemCounts)
{
    // Less two each, the lists have 3, 2, 4, 1, 3, 3, 5, 2 and 3 problems, 26 in all, with running
    // sums 3, 5, 9, 10, 13, 16, 21, 23 and 26.
    const std::vector<int32_t> counts = {5, 4, 6, 3, 5, 5, 7, 4, 5};
    std::vector<int32_t> cumulative;
    int32_t sum = 0;
    for (int32_t c : counts)
        cumulative.push_back(sum += c - 2);
    for (int32_t r = 0; r < sum; ++r) {
        int calls = 0;
        const auto p = GeometryPartsCardScene::MakeProblem(counts, Draws({r}, calls));
        int32_t expected = 0;
        // The rule is the same as on card 1: a draw equal to a running sum stays with that list.
        // So 3 gives list 0, 4 gives list 1 and 10 gives list 3, the only draw that does. The loop
        // ends within the lists because r stays below the last sum.
        while (r > cumulative[static_cast<size_t>(expected)])
            ++expected;
        EXPECT_EQ(p.list, expected) << r;
    }
}

TEST_F(GeometryCardSceneTest, CardOneIsRightOnlyForTheRelationOfItsPartCounts)
{
    std::set<int32_t> seen;
    // Which relation comes up depends on the random problem, so cards are opened until less,
    // greater and equal have all been seen, with a limit on the rounds. The count after the loop
    // fails the test if one never appeared.
    for (int round = 0; round < 80 && seen.size() < 3; ++round) {
        auto* card = Open<GeometryCompareCardScene>(kSquareGeometryOne, 1);
        ASSERT_NE(card, nullptr);
        ASSERT_GT(card->CountA(), 0);
        ASSERT_GT(card->CountB(), 0);
        // The right sign is worked out here from the two part counts, independently of the card's
        // own judgement, which is then compared with it.
        const int32_t right = card->CountA() < card->CountB()   ? GeometryCompareCardScene::kLess
                              : card->CountA() > card->CountB() ? GeometryCompareCardScene::kGreater
                                                                : GeometryCompareCardScene::kEqual;
        seen.insert(right);
        EXPECT_STREQ(card->Sign(), "?");
        EXPECT_FALSE(card->EnterButton()->IsActive());
        // The three signs are picked one after another on the same card, so each must replace the
        // one before. Enter becomes usable with the first pick, right or wrong.
        for (int32_t id : {int32_t{GeometryCompareCardScene::kLess}, int32_t{GeometryCompareCardScene::kGreater},
                           int32_t{GeometryCompareCardScene::kEqual}}) {
            Command(id);
            EXPECT_TRUE(card->EnterButton()->IsActive());
            EXPECT_EQ(card->IsAnswerRight(), id == right);
        }
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(GeometryCardSceneTest, PlusAndMinusFillShapeBBetweenNothingAndAllItsParts)
{
    auto* card = Open<GeometryCompareCardScene>(kSquareGeometryOne, 1);
    ASSERT_NE(card, nullptr);
    const int32_t max = card->CountB();
    EXPECT_TRUE(card->PlusButton()->IsActive());
    EXPECT_FALSE(card->MinusButton()->IsActive());
    // Two presses go beyond the full shape. With four parts the counter reads 1, 2, 3, 4, 4, 4,
    // and plus switches off on the fourth press, while minus is usable from the first.
    for (int32_t i = 1; i <= max + 2; ++i) {
        Command(GeometryCompareCardScene::kPlus);
        EXPECT_EQ(card->Counter(), std::min(i, max));
        EXPECT_EQ(card->PlusButton()->IsActive(), std::min(i, max) < max);
        EXPECT_TRUE(card->MinusButton()->IsActive());
    }
    // The way back also runs two presses too far: from four parts the counter reads 3, 2, 1, 0, 0,
    // 0. A command that arrives while its button is off must change nothing.
    for (int32_t i = max - 1; i >= -2; --i) {
        Command(GeometryCompareCardScene::kMinus);
        EXPECT_EQ(card->Counter(), std::max(i, 0));
        EXPECT_EQ(card->MinusButton()->IsActive(), std::max(i, 0) > 0);
        EXPECT_TRUE(card->PlusButton()->IsActive());
    }
}

TEST_F(GeometryCardSceneTest, CardOnesWrongAnswerShowsTheQuestionMarkAgainAndTheShownAnswerFillsShapeB)
{
    auto* card = Open<GeometryCompareCardScene>(kSquareGeometryOne, 1);
    ASSERT_NE(card, nullptr);
    AnswerWrong(*card);
    Command(CardScene::kEnterButton);
    EXPECT_STREQ(card->Sign(), "?");
    EXPECT_FALSE(card->EnterButton()->IsActive());
    // The queue must hold something before its first entry is read, hence the fatal check on the
    // next line. Either of two lines may be spoken, so both are accepted.
    const std::vector<std::string> voices = QueuedVoices();
    ASSERT_FALSE(voices.empty());
    EXPECT_TRUE(voices[0] == "SKSR218" || voices[0] == "SKSR222") << voices[0];
    card->ShowAnswer();
    // Showing the answer builds shape B up to all its parts from a counter of zero, and also sets
    // the sign, so that the card then counts as answered rightly.
    EXPECT_EQ(card->Counter(), card->CountB());
    EXPECT_TRUE(card->IsAnswerRight());
    EXPECT_STRNE(card->Sign(), "?");
}

TEST_F(GeometryCardSceneTest, EveryCircleShapeShowsTheCircleIcon)
{
    std::set<std::string> circleLists;
    for (int round = 0; round < 120 && circleLists.size() < 6; ++round) {
        auto* card = Open<GeometryPartsCardScene>(kSquareGeometryTwo, 1);
        ASSERT_NE(card, nullptr);
        ASSERT_NE(card->Shape(), nullptr);
        const std::string& entry = card->Shape()->Entry();
        // A match of rfind at position 0 is a test for the beginning of the name. The prefix has
        // seven characters, so the first eight, kept in the set, tell the circle lists apart.
        if (entry.rfind("LF_G2_C", 0) == 0) {
            circleLists.insert(entry.substr(0, 8));
            // All circle entries share one icon, whereas other shapes, and the part in every case,
            // have an icon named after their own entry.
            EXPECT_EQ(card->Shape()->IconName(), "LF_CR_CIR_Icon.bmc") << entry;
        } else {
            EXPECT_EQ(card->Shape()->IconName(), entry + "_Icon.bmc");
        }
        EXPECT_EQ(card->Part()->IconName(), card->Part()->Entry() + "_Icon.bmc");
        EXPECT_GT(card->RightAnswer(), 0);
    }
    EXPECT_EQ(circleLists.size(), 6u);
}

TEST_F(GeometryCardSceneTest, CardTwosPartIsOneOfTheWholesOwnPartsForEveryEntryOfEveryList)
{
    // A list mixed cuts, so a triangle in 4 parts showed a triangle's half as "the part":
    // every entry of a list, any of which may be the shape or the part, has as many parts.
    for (const char* name : GeometryPartsCardScene::kLists) {
        SCOPED_TRACE(name);
        const std::vector<std::string> entries = geometry::ReadShapeList(name);
        // Card 2 passes over a list with fewer than three entries, so a shorter one would silently
        // never be asked. The fatal check also covers the read of entries[0] below.
        ASSERT_GE(entries.size(), 3u);
        const int32_t parts = CardShape(entries[0], nullptr).Parts();
        EXPECT_GE(parts, 2);
        for (const std::string& entry : entries)
            EXPECT_EQ(CardShape(entry, nullptr).Parts(), parts) << entry;
    }
}

TEST_F(GeometryCardSceneTest, CardTwoForEachShapeIsKeptAsAScreenshot)
{
    // One card per list: the shape with its part, as a child sees it.
    std::set<std::string> shot;
    for (int round = 0; round < 200 && shot.size() < std::size(GeometryPartsCardScene::kLists); ++round) {
        auto* card = Open<GeometryPartsCardScene>(kSquareGeometryTwo, 1);
        ASSERT_NE(card, nullptr);
        ASSERT_NE(card->Shape(), nullptr);
        EXPECT_EQ(card->Part()->Parts(), card->Shape()->Parts()) << card->Shape()->Entry();
        // The set refuses an entry it already holds, so a shape drawn again has its parts compared
        // once more but is not painted and saved a second time.
        if (!shot.insert(card->Shape()->Entry()).second)
            continue;
        Frame();
        Screenshot("GeometryPartsCard_" + card->Shape()->Entry());
    }
    EXPECT_EQ(shot.size(), std::size(GeometryPartsCardScene::kLists));
}

TEST_F(GeometryCardSceneTest, CardTwosFieldTakesTwoDigitsClicksEachKeyAndAWrongAnswerEmptiesIt)
{
    auto* card = Open<GeometryPartsCardScene>(kSquareGeometryTwo, 1);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(Registered(card->AnswerField()));
    EXPECT_FALSE(card->EnterButton()->IsActive());
    int clicks = 0;
    for (char c : std::string("123")) {
        // The field holds two characters, so the 3 is dropped, yet its key still clicks: three
        // clicks for the text 12.
        Key(static_cast<int16_t>(c));
        clicks += TakeSound(kKeystrokeId) ? 1 : 0;
    }
    EXPECT_STREQ(card->AnswerField()->Text().CStr(), "12");
    EXPECT_EQ(clicks, 3);
    EXPECT_TRUE(card->EnterButton()->IsActive());
    EXPECT_EQ(card->Entered(), 12);
    Key(kKeyBackspace);
    Key(kKeyBackspace);
    EXPECT_FALSE(card->EnterButton()->IsActive());
    // One more than the right answer is wrong whatever problem was drawn, so the test needs no
    // fixed seed.
    Type(std::to_string(card->RightAnswer() + 1).c_str());
    Command(CardScene::kEnterButton);
    EXPECT_STREQ(card->AnswerField()->Text().CStr(), "");
    EXPECT_FALSE(card->EnterButton()->IsActive());
    const std::vector<std::string> voices = QueuedVoices();
    ASSERT_FALSE(voices.empty());
    EXPECT_TRUE(voices[0] == "SKSR228" || voices[0] == "SKSR228A") << voices[0];
    // Plus and minus fill the shape within its parts.
    for (int i = 0; i < card->RightAnswer() + 2; ++i)
        Command(GeometryPartsCardScene::kPlus);
    // The presses before this go two beyond the right answer, and the counter stops at it, because
    // the answer asked for is the number of parts in the shape.
    EXPECT_EQ(card->Counter(), card->RightAnswer());
    EXPECT_FALSE(card->PlusButton()->IsActive());
    card->ShowAnswer();
    EXPECT_EQ(card->Counter(), card->RightAnswer());
    EXPECT_STREQ(card->AnswerField()->Text().CStr(), std::to_string(card->RightAnswer()).c_str());
    EXPECT_TRUE(card->IsAnswerRight());
}

TEST_F(GeometryCardSceneTest, BothFirstFramesMatchTheirGoldenPictures)
{
    struct Case {
        int32_t kind;
        const char* golden;
        const char* shot;
    };
    const Case cases[] = {{kSquareGeometryOne, "geometry1_first_frame", "GeometryCompareCard"},
                          {kSquareGeometryTwo, "geometry2_first_frame", "GeometryPartsCard"}};
    for (const Case& c : cases) {
        // The old race is dropped and the generator seeded again for each card, so the second
        // card's problem does not depend on how many draws the first one made.
        race = nullptr;
        RandomSeed(kSeed);
        CardScene* card = Open(c.kind, 1);
        ASSERT_NE(card, nullptr);
        Frame();
        ExpectGoldenPicture("games/race/cards", c.golden, SampledScreen());
        // The golden picture is compared before this press, since plus changes the shape. The
        // screenshot then shows the card with its first part filled.
        Command(c.kind == kSquareGeometryOne ? int32_t{GeometryCompareCardScene::kPlus}
                                             : int32_t{GeometryPartsCardScene::kPlus});
        Frame();
        Screenshot(c.shot);
    }
    EXPECT_EQ(MissingResources(), "");
}

} // namespace
