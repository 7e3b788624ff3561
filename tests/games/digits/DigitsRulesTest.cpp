/*
 * Checks the rules of a game in which two sides place drawn digits into slots to form a number,
 * together with the opponent's choice of slot and the lines spoken about it. A side's state is a
 * slot record, with places from the left, the reject digit at index 4 and -1 for an empty slot,
 * and the functions take it as an argument, so no scene is needed. Where chance is involved they
 * take a random source, which the tests replace with scripted values; the order and number of
 * draws are thus part of what is tested.
 */
#include "games/digits/DigitsRules.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>

using namespace digits;

namespace {

// Answers the scripted values in order; a draw past the end fails the test.
struct Script {
    std::deque<int32_t> values;
    int32_t calls = 0;
    RandomSource Source()
    {
        // The source points back to this Script, so the Script must outlive it and stay where it
        // is. Sources taken from the same Script share one queue, and a second call goes on where
        // the first stopped.
        return [this](int32_t lo, int32_t hi) {
            ++calls;
            // After the failure is recorded, the lower bound is returned as a value within the
            // range, so the code under test can finish its call.
            if (values.empty()) {
                ADD_FAILURE() << "a draw in [" << lo << ", " << hi << ") past the end of the script";
                return lo;
            }
            const int32_t v = values.front();
            values.pop_front();
            EXPECT_TRUE(v >= lo && v < hi) << v << " outside [" << lo << ", " << hi << ")";
            return v;
        };
    }
};

SlotRecord Record(std::initializer_list<int> slots)
{
    // Slots not listed stay at -1. The list must not be longer than the record, as nothing checks
    // the index; a reject digit needs the four places before it filled in, with -1 where they are
    // empty.
    SlotRecord record = EmptyRecord();
    size_t i = 0;
    for (int v : slots)
        record[i++] = static_cast<int8_t>(v);
    return record;
}

} // namespace

TEST(DigitsRulesTest, LevelsGivePlacesRejectSlotsAndAnchors)
{
    EXPECT_EQ(PlacesOf(0), 2);
    EXPECT_EQ(PlacesOf(1), 3);
    EXPECT_EQ(PlacesOf(2), 4);
    EXPECT_TRUE(HasRejectSlot(0));
    EXPECT_TRUE(HasRejectSlot(1));
    EXPECT_FALSE(HasRejectSlot(2));
    // The arguments are side, level and slot. Side 0's anchors lie at y 300 and side 1's at 202,
    // while x depends on the level as well as on the slot.
    EXPECT_EQ(SlotPoint(0, 0, 0), Point(330, 300));
    EXPECT_EQ(SlotPoint(0, 0, 1), Point(407, 300));
    EXPECT_EQ(SlotPoint(0, 2, 3), Point(497, 300));
    EXPECT_EQ(SlotPoint(1, 1, 0), Point(387, 202));
    EXPECT_EQ(SlotPoint(1, 1, kRejectSlot), Point(575, 202));
}

TEST(DigitsRulesTest, NumbersLeaveTheRejectDigitOut)
{
    // The digits are read from the left as far as the number of places, so 4 and 7 make 47 and the
    // 9 at index 4 has no effect.
    EXPECT_EQ(SideNumber(Record({4, 7, -1, -1, 9}), 2), 47);
    EXPECT_EQ(SideNumber(Record({1, 2, 3, -1, 9}), 3), 123);
    EXPECT_EQ(SideNumber(Record({9, 8, 7, 6, -1}), 4), 9876);
}

TEST(DigitsRulesTest, ResultsByRule)
{
    struct Case {
        int rule, n0, n1, challenge, winner;
    };
    // Under the challenge rule the smaller distance wins, on whichever side of the target: from
    // 486, 480 is 6 away and 500 is 14, so side 0 wins, while 480 and 492 are both 6 away and tie.
    // The other two rules have no target and pass -1.
    const Case cases[] = {
        {kRuleHighest, 97, 45, -1, 0},   {kRuleHighest, 45, 97, -1, 1},   {kRuleHighest, 57, 57, -1, kTie},
        {kRuleLowest, 45, 97, -1, 0},    {kRuleLowest, 97, 45, -1, 1},    {kRuleLowest, 57, 57, -1, kTie},
        {kRuleChallenge, 480, 500, 486, 0}, {kRuleChallenge, 400, 490, 486, 1},
        {kRuleChallenge, 480, 492, 486, kTie}, {kRuleChallenge, 486, 486, 486, kTie},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundWinner(c.rule, c.n0, c.n1, c.challenge), c.winner)
            << "rule " << c.rule << " " << c.n0 << " vs " << c.n1;
}

TEST(DigitsRulesTest, CompletenessCountsTheRejectSlotOnlyWhereItExists)
{
    // Level 0 needs two places and the reject slot, so two digits are not enough. Level 2 has no
    // reject slot, and its four places suffice.
    EXPECT_FALSE(SideComplete(Record({1, 2, -1, -1, -1}), 0));
    EXPECT_TRUE(SideComplete(Record({1, 2, -1, -1, 3}), 0));
    EXPECT_TRUE(SideComplete(Record({1, 2, 3, 4, -1}), 2));
    EXPECT_EQ(FilledSlots(Record({1, -1, 3, -1, 5}), 1), 3);
}

TEST(DigitsRulesTest, DigitsAreFourDifferentOnesFromOneToNine)
{
    // A draw of n gives the digit n + 1, and a digit already taken is drawn again: 4 gives 5, two
    // more 4s are refused, 0 gives 1, 8 gives 9, the second 0 is refused and 2 gives 3.
    Script script{{4, 4, 4, 0, 8, 0, 2}};
    const auto digits = DrawDigits(script.Source());
    EXPECT_EQ(digits, (std::array<int32_t, 4>{5, 1, 9, 3}));
}

TEST(DigitsRulesTest, ChallengeNumberHasAsManyDifferentDigitsAsPlaces)
{
    // Ones first: 3, then 3 again (taken) and 7, then 1: 173.
    Script script{{2, 2, 6, 0}};
    EXPECT_EQ(MakeChallengeNumber(3, script.Source()), 173);
}

TEST(DigitsRulesTest, LevelZeroNeverDrawsTheChallengeRule)
{
    int32_t asked = 0;
    // Answers with the highest value allowed, so the rule returned is the last one that can be
    // reached, and the upper bound is kept to show how many rules were open to choice.
    const RandomSource top = [&](int32_t, int32_t hi) {
        asked = hi;
        return hi - 1;
    };
    EXPECT_EQ(ChooseRule(0, false, top), kRuleLowest);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ChooseRule(1, false, top), kRuleChallenge);
    EXPECT_EQ(ChooseRule(2, false, top), kRuleChallenge);
    // With the flag set, even the highest draw at level 2 gives kRuleHighest.
    EXPECT_EQ(ChooseRule(2, true, top), kRuleHighest);
}

TEST(DigitsRulesTest, SlotUnderBallPrefersLaterPlacesAndAnEmptyRejectSlot)
{
    struct Case {
        const char* what;
        Rect ball;
        int side, level;
        SlotRecord record;
        int slot;
    };
    // The ball is grown by five before the anchors are tested: a top edge of 305 just reaches 300,
    // where side 0's anchors lie, while 306 reaches 301 and misses. A filled slot is passed over
    // in favour of the next candidate, and -1 means that no slot was found.
    const Case cases[] = {
        {"nothing near", Rect(0, 0, 40, 40), 0, 1, EmptyRecord(), -1},
        {"one place", Rect(240, 290, 260, 310), 0, 1, EmptyRecord(), 0},
        // A wide ball holds anchors 0 and 1: the later place wins.
        {"two places, later wins", Rect(250, 290, 330, 310), 0, 1, EmptyRecord(), 1},
        {"later full, earlier taken", Rect(250, 290, 330, 310), 0, 1, Record({-1, 5}), 0},
        // Level 0: place 1 and the reject slot share anchor 3's neighbourhood.
        {"reject beats places", Rect(400, 290, 500, 310), 0, 0, EmptyRecord(), kRejectSlot},
        {"full reject gives way", Rect(400, 290, 500, 310), 0, 0, Record({-1, -1, -1, -1, 4}), 1},
        {"grown by five", Rect(257, 305, 270, 320), 0, 2, EmptyRecord(), 0},
        {"six away misses", Rect(258, 306, 270, 320), 0, 2, EmptyRecord(), -1},
        {"no reject at level 2", Rect(490, 290, 505, 310), 0, 2, EmptyRecord(), 3},
        {"far side", Rect(440, 195, 450, 210), 1, 1, EmptyRecord(), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlotUnderBall(c.ball, c.side, c.level, c.record), c.slot) << c.what;
}

TEST(DigitsRulesTest, BallRowsFollowTheMovement)
{
    struct Case {
        int dx, dy, row;
    };
    // The larger movement picks the axis, and a tie goes to the horizontal: 20, 20 gives row 6,
    // but -3, 8 gives row 1. Standing still counts as a small step to the right, row 5. The
    // vertical steps are uneven: upwards the row changes between 15 and 16, downwards after 5, 10,
    // 15 and 25.
    const Case cases[] = {
        {0, -16, 1}, {0, -15, 0}, {0, 5, 0},   {0, 6, 1},   {0, 10, 1},   {0, 11, 2},  {0, 15, 2},
        {0, 16, 3},  {0, 25, 3},  {0, 26, 4},  {0, 0, 5},   {15, 0, 5},   {16, 0, 6},  {30, 0, 6},
        {31, 0, 7},  {-1, 0, 8},  {-15, 0, 8}, {-16, 0, 9}, {-30, 0, 9},  {-31, 0, 10}, {20, 20, 6},
        {-20, 19, 9}, {3, -20, 1}, {-3, 8, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BallRow(c.dx, c.dy), c.row) << "dx " << c.dx << " dy " << c.dy;
}

TEST(DigitsRulesTest, PrizeIsPaidInFivesOverTime)
{
    const auto won = PrizePayments(1, 1);
    ASSERT_EQ(won.size(), 4u);
    for (size_t i = 0; i < won.size(); ++i) {
        // Payments follow each other a fifteenth of a second apart after half a second, so the
        // fourth falls at 0.7 seconds.
        EXPECT_DOUBLE_EQ(won[i].seconds, 0.5 + static_cast<double>(i) / 15.0);
        EXPECT_EQ(won[i].side, 1);
        EXPECT_EQ(won[i].amount, 5);
    }
    for (int level = 0; level < 3; ++level) {
        int32_t each[2] = {};
        for (const Payment& p : PrizePayments(level, kTie))
            each[p.side] += p.amount;
        // A tie gives each side half of what a winner gets: at level 1 the winner has 20 and tied
        // sides have 10 each.
        EXPECT_EQ(each[0], 5 * (level + 1));
        EXPECT_EQ(each[1], 5 * (level + 1));
    }
    const auto tie = PrizePayments(2, kTie);
    ASSERT_EQ(tie.size(), 6u);
    // In a tie the sides are paid in pairs at the same moment, so entries 2 and 3 are the second
    // pair.
    EXPECT_EQ(tie[2].seconds, tie[3].seconds);
    EXPECT_EQ(CreditSlot(0, false), 0);
    EXPECT_EQ(CreditSlot(1, false), 3);
    EXPECT_EQ(CreditSlot(1, true), 1);
}

TEST(DigitsOpponentTest, EveryPlaceFilledForcesTheRejectSlot)
{
    for (int rule = 0; rule < 3; ++rule) {
        Script script;
        // Level 1 has three places and all are taken, so neither the digit nor the rule matters,
        // and no random value may be drawn.
        EXPECT_EQ(OpponentSlot(Record({3, 4, 5}), 1, 9, rule, 486, script.Source()), kRejectSlot);
        EXPECT_EQ(script.calls, 0);
    }
}

TEST(DigitsOpponentTest, MovesByRule)
{
    struct Case {
        const char* what;
        SlotRecord record;
        int level, digit, rule, challenge;
        std::deque<int32_t> random;
        int slot;
    };
    // The first value decides whether the move is random: at level 0, 38 is and 39 is not; at
    // level 1, 18 is and 50 is not. Values after it pick a slot and are drawn again while that
    // slot is full; the number after the last place means the reject slot, 2 at level 0 and 3 at
    // level 1. Against 486, a 5 goes to the hundreds, one off the 4, and a 7 to the ones, one off
    // the 6.
    const Case cases[] = {
        {"high digit leftmost", EmptyRecord(), 1, 8, kRuleHighest, -1, {50}, 0},
        {"high digit next leftmost", Record({9}), 1, 7, kRuleHighest, -1, {50}, 1},
        {"low digit rejected", EmptyRecord(), 1, 2, kRuleHighest, -1, {50}, kRejectSlot},
        {"3 rightmost", EmptyRecord(), 1, 3, kRuleHighest, -1, {50}, 2},
        {"3 next rightmost", Record({-1, -1, 1}), 1, 3, kRuleHighest, -1, {50}, 1},
        {"3 to reject over place 0", Record({-1, 5, 1}), 1, 3, kRuleHighest, -1, {50}, kRejectSlot},
        {"3 by random to place 0", Record({-1, 5, 1, -1, 2}), 1, 3, kRuleHighest, -1, {50, 1, 0}, 0},
        {"middle digit random", EmptyRecord(), 1, 5, kRuleHighest, -1, {50, 1}, 1},
        {"6 is no high digit", EmptyRecord(), 1, 6, kRuleHighest, -1, {50, 2}, 2},
        {"low rule small digit leftmost", EmptyRecord(), 1, 2, kRuleLowest, -1, {50}, 0},
        {"low rule big digit rejected", EmptyRecord(), 1, 9, kRuleLowest, -1, {50}, kRejectSlot},
        {"low rule 6 rightmost", EmptyRecord(), 1, 6, kRuleLowest, -1, {50}, 2},
        {"level 2 high leftmost", Record({-1, 1}), 2, 9, kRuleHighest, -1, {0}, 0},
        {"level 2 low digit random", EmptyRecord(), 2, 1, kRuleHighest, -1, {0, 3}, 3},
        {"challenge 5 to place 0", EmptyRecord(), 1, 5, kRuleChallenge, 486, {50}, 0},
        {"challenge 8 to place 1", Record({4}), 1, 8, kRuleChallenge, 486, {50}, 1},
        {"challenge near ones", Record({4, 8}), 1, 7, kRuleChallenge, 486, {50}, 2},
        {"challenge near lead rejected", Record({-1, -1, 6}), 1, 2, kRuleChallenge, 486, {50}, kRejectSlot},
        {"challenge otherwise random", Record({4}), 1, 1, kRuleChallenge, 486, {50, 2}, 2},
        {"random move at level 0", EmptyRecord(), 0, 9, kRuleHighest, -1, {38, 2}, kRejectSlot},
        {"no random move at 39", EmptyRecord(), 0, 9, kRuleHighest, -1, {39}, 0},
        {"random move at level 1", EmptyRecord(), 1, 9, kRuleHighest, -1, {18, 1}, 1},
        {"random move redrawn", Record({5}), 1, 9, kRuleHighest, -1, {0, 0, 0, 3}, kRejectSlot},
    };
    for (const Case& c : cases) {
        Script script{c.random};
        EXPECT_EQ(OpponentSlot(c.record, c.level, c.digit, c.rule, c.challenge, script.Source()), c.slot) << c.what;
        // The script itself fails on a draw too many and this check on one too few, so together
        // they fix the exact number of draws.
        EXPECT_TRUE(script.values.empty()) << c.what << ": not every scripted value used";
    }
}

TEST(DigitsOpponentTest, LevelTwoNeverMovesAtRandom)
{
    // The lowest draw would be a random move at any other level.
    for (int digit = 7; digit <= 9; ++digit) {
        // The value is still drawn at level 2 but has no effect. A random move would ask for a
        // second one and fail on the empty script.
        Script script{{0}};
        EXPECT_EQ(OpponentSlot(Record({-1, 4}), 2, digit, kRuleHighest, -1, script.Source()), 0);
    }
}

TEST(DigitsOpponentTest, LinePairsAreHeardTogether)
{
    // Two values serve four calls: a line ending in A is followed by its B without a draw, which
    // leaves both for the later calls.
    Script script{{1, 0}};
    EXPECT_STREQ(OpponentLineAfterMove("YEDI020A", script.Source()), "YEDI020B");
    EXPECT_STREQ(OpponentLineAfterMove("YEDI022A", script.Source()), "YEDI022B");
    EXPECT_STREQ(OpponentLineAfterMove("YEDI016", script.Source()), "YEDI018");
    EXPECT_STREQ(OpponentLineAfterMove("", script.Source()), "YEDI016");
}

TEST(DigitsTutorialCommentTest, ThePlaceUsedAndTheSideChooseTheComment)
{
    struct Case {
        const char* what;
        int32_t side, slot, places;
        bool twoPlayers;
        const char* line;  // null for no comment
    };
    // Slots count from the left, so the same slot changes its meaning with the number of places:
    // slot 1 is the ones of two, the tens of three and the hundreds of four. Side 1 has one set of
    // lines when it is the opponent and another with two players, and its reject slot is commented
    // on with two players but not with one.
    const Case cases[] = {
        {"Yemmo's ones at level 0", 1, 1, 2, false, "YEDT052"},
        {"Yemmo's tens at level 1", 1, 1, 3, false, "YEDT054"},
        {"Yemmo's hundreds at level 2", 1, 1, 4, false, "YEDT056"},
        {"Yemmo's thousands", 1, 0, 4, false, "YEDT058"},
        {"Yemmo's reject slot", 1, kRejectSlot, 3, false, nullptr},
        {"side 1's ones", 1, 2, 3, true, "YEDT064"},
        {"side 1's tens", 1, 0, 2, true, "YEDT066"},
        {"side 1's hundreds", 1, 0, 3, true, "YEDT068"},
        {"side 1's thousands", 1, 0, 4, true, "YEDT070"},
        {"side 1's reject slot", 1, kRejectSlot, 2, true, "YEDT072"},
        {"side 0's ones", 0, 3, 4, false, "YEDT078"},
        {"side 0's tens", 0, 2, 4, true, "YEDT080"},
        {"side 0's hundreds", 0, 1, 4, false, "YEDT082"},
        {"side 0's thousands", 0, 0, 4, true, "YEDT084"},
        {"side 0's reject slot", 0, kRejectSlot, 3, false, "YEDT086"},
        {"a slot beyond the places", 1, 3, 3, false, nullptr},
        {"no slot", 1, -1, 3, true, nullptr},
    };
    for (const Case& c : cases) {
        const char* line = PlacementComment(c.side, c.slot, c.places, c.twoPlayers);
        EXPECT_STREQ(line ? line : "(none)", c.line ? c.line : "(none)") << c.what;
    }
}
