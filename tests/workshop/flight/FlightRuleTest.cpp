/*
 * Checks the rules of a flight: whether a number fits, the random draws of fitting and breaking
 * numbers, the case tables behind each level, and the expression and clip names that present a
 * rule. Rules are built by hand where kind, target and bounds are enough, and come from FromCase
 * or Choose where the tables matter. The random tests call RandomSeed before they draw, so a
 * failing seed can be run again. The tests of the table bounds pass their own draw function
 * instead and need no seed.
 */
#include "workshop/flight/FlightRule.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Sets only what Fits and the draws need here. Operands, N, M, Operator and TextId keep their
// defaults, so a rule that is to be shown as text must fill them in itself.
FlightRule RuleOf(int32_t kind, int32_t target, int32_t lowest, int32_t highest)
{
    FlightRule rule;
    rule.RuleKind = kind;
    rule.RuleTarget = target;
    rule.RuleMin = lowest;
    rule.RuleMax = highest;
    return rule;
}

struct FitsCase {
    const char* name;
    int32_t kind;
    int32_t target;
    // Whether 0, -1, -9, 9, 10, 99, 100 fit.
    bool fits[7];
};
// The values sit on both sides of the digit limits: 9 and 10, 99 and 100. Changing one means
// changing the same column in every row of kFitsCases.
constexpr int32_t kProbe[7] = {0, -1, -9, 9, 10, 99, 100};

const FitsCase kFitsCases[] = {
    {"LessThan10", FlightRule::kLessThan, 10, {true, true, true, true, false, false, false}},
    {"GreaterThan9", FlightRule::kGreaterThan, 9, {false, false, false, false, true, true, true}},
    {"EqualTo99", FlightRule::kEqualTo, 99, {false, false, false, false, false, true, false}},
    {"Even", FlightRule::kEven, 0, {false, false, false, false, true, false, true}},
    {"Odd", FlightRule::kOdd, 0, {false, false, false, true, false, true, false}},
    {"OneDigit", FlightRule::kOneDigit, 0, {true, true, true, true, false, false, false}},
    {"TwoDigits", FlightRule::kTwoDigits, 0, {false, false, false, false, true, true, false}},
    {"NoKind", 7, 0, {false, false, false, false, false, false, false}},
};

class FitsRuleTest : public testing::TestWithParam<FitsCase> {};

TEST_P(FitsRuleTest, AnswersAtTheEdgesOfEachKind)
{
    const FitsCase& c = GetParam();
    // The bounds do not take part in the answer: with 1 to 99 set, 0 and -9 still fit less than
    // 10, and 100 still fits greater than 9.
    const FlightRule rule = RuleOf(c.kind, c.target, 1, 99);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(rule.Fits(kProbe[i]), c.fits[i]) << "value " << kProbe[i];
}

// The row's name becomes part of the test's name, so it must be unique among the rows and use only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, FitsRuleTest, testing::ValuesIn(kFitsCases),
                         [](const testing::TestParamInfo<FitsCase>& info) { return std::string(info.param.name); });

// In C++ -3 % 2 is -1 while -4 % 2 is 0, so a remainder compared with 1 rejects -3 as odd, and one
// compared with 0 accepts -4 as even. Zero has to be turned away separately, because its remainder
// is 0 too.
TEST(FlightRuleTest, ANegativeNumberIsNeverOddAndZeroIsNeitherEvenNorOdd)
{
    EXPECT_FALSE(RuleOf(FlightRule::kOdd, 0, 1, 99).Fits(-3));
    EXPECT_TRUE(RuleOf(FlightRule::kEven, 0, 1, 99).Fits(-4));
    EXPECT_FALSE(RuleOf(FlightRule::kEven, 0, 1, 99).Fits(0));
}

// The bounds are inclusive, but cases is a count: the last valid case index is one less.
struct LevelRange {
    int32_t level;
    int32_t cases;
    int32_t lowest;
    int32_t highest;
};
const LevelRange kLevels[] = {{0, 12, 1, 99}, {1, 12, 1, 200}, {2, 17, 1, 1250}};

class RuleDrawTest : public testing::TestWithParam<LevelRange> {};

// Over many seeds and every case of the level: fitting draws fit, breaking draws never
// do, targets lie within the tables' ranges and every chosen rule has a fitting number.
TEST_P(RuleDrawTest, DrawsKeepToTheRuleOverManySeeds)
{
    const LevelRange& range = GetParam();
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        RandomSeed(seed);
        const FlightRule rule = FlightRule::Choose(range.level);
        // This has to stop the test before the draws below, since a rule without a fitting number
        // cannot give one even when asked for it.
        ASSERT_TRUE(rule.HasFittingNumber()) << "seed " << seed << " case " << rule.Case;
        EXPECT_EQ(rule.RuleMin, range.lowest);
        EXPECT_EQ(rule.RuleMax, range.highest);
        EXPECT_GE(rule.Case, 0);
        EXPECT_LT(rule.Case, range.cases);
        // This leans on the order of the enum: the kinds that compare with a target must come no
        // later than kEqualTo. The other kinds have no target to check.
        if (rule.RuleKind <= FlightRule::kEqualTo) {
            EXPECT_GE(rule.RuleTarget, 1) << "seed " << seed;
            EXPECT_LE(rule.RuleTarget, range.highest) << "seed " << seed;
        }
        for (int i = 0; i < 20; ++i) {
            const int32_t fitting = rule.RandomValue(true);
            EXPECT_TRUE(rule.Fits(fitting)) << "seed " << seed << " case " << rule.Case << " value " << fitting;
            EXPECT_GE(fitting, range.lowest);
            EXPECT_LE(fitting, range.highest);
        }
        // An unforced draw may fit or not, so what is asked of each one is that it stays within
        // the level's bounds.
        for (int i = 0; i < 40; ++i) {
            const int32_t any = rule.RandomValue(false);
            EXPECT_GE(any, range.lowest);
            EXPECT_LE(any, range.highest);
            if (rule.RuleKind == FlightRule::kEqualTo && !rule.Fits(any)) {
                EXPECT_NE(any, rule.RuleTarget);
            }
        }
    }
}

// Every case drawn as it stands, over many seeds: breaking numbers never fit (where the
// rule has any), and the case's own bounds hold.
TEST_P(RuleDrawTest, EveryCaseDrawsBreakingNumbersThatNeverFit)
{
    const LevelRange& range = GetParam();
    for (int32_t c = 0; c < range.cases; ++c) {
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            RandomSeed(seed);
            const FlightRule rule = FlightRule::FromCase(range.level, c);
            // FromCase returns the case as drawn, even when nothing can fit it, for example less
            // than 1 x 1. Such a rule is passed over, because Draw(true) could not keep to it.
            if (!rule.HasFittingNumber())
                continue;
            for (int i = 0; i < 30; ++i) {
                // Draw(false) must give a breaking number, unlike RandomValue(false), which mixes
                // fitting and breaking ones.
                EXPECT_FALSE(rule.Fits(rule.Draw(false))) << "case " << c << " seed " << seed;
                EXPECT_TRUE(rule.Fits(rule.Draw(true))) << "case " << c << " seed " << seed;
            }
            // The limit holds for the sum, not for each number: when N is 9, M can only be 1.
            if (range.level == 0 && rule.Operands == 2) {
                EXPECT_LE(rule.N + rule.M, 10) << "seed " << seed;
            }
            // M is limited by the N already drawn. For N = 9 it goes no higher than 2, since 3
            // would make 27.
            if (range.level == 1 && rule.Operator == 'x') {
                EXPECT_LE(rule.N * rule.M, 25) << "seed " << seed;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, RuleDrawTest, testing::ValuesIn(kLevels),
                         [](const testing::TestParamInfo<LevelRange>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

TEST(FlightRuleTest, BreakingDrawsNeverFitAndEqualBreakersAreNeverTheTarget)
{
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        RandomSeed(seed);
        for (int32_t level = 0; level <= 2; ++level) {
            const FlightRule rule = FlightRule::Choose(level);
            for (int i = 0; i < 20; ++i) {
                const int32_t value = rule.Draw(false);
                EXPECT_FALSE(rule.Fits(value)) << "seed " << seed << " case " << rule.Case << " value " << value;
                // A breaking number still has to be one of the level's numbers: for less than 10
                // at level 0 it lies from 10 to 99.
                EXPECT_GE(value, rule.RuleMin);
                EXPECT_LE(value, rule.RuleMax);
            }
        }
    }
}

// A case where the number in N is not the number to collect. With N = 8 and a difference of 1 the
// target is 9, and 8 itself must not fit.
struct ShownCase {
    int32_t level;
    int32_t caseIndex;
    int32_t textId;
    int32_t difference;  // target minus the number shown
};
const ShownCase kShownCases[] = {
    {0, 7, FlightRule::kTextOneMore, 1},
    {0, 8, FlightRule::kTextOneLess, -1},
    {2, 15, FlightRule::kTextOneMore, 1},
    {2, 16, FlightRule::kTextOneLess, -1},
};

TEST(FlightRuleTest, OneMoreAndOneLessCasesShowNButTestTheNeighbour)
{
    for (const ShownCase& c : kShownCases) {
        for (uint32_t seed = 1; seed <= 50; ++seed) {
            RandomSeed(seed);
            const FlightRule rule = FlightRule::FromCase(c.level, c.caseIndex);
            EXPECT_EQ(rule.RuleKind, FlightRule::kEqualTo);
            EXPECT_EQ(rule.TextId, c.textId);
            EXPECT_EQ(rule.Operands, 1);
            EXPECT_EQ(rule.RuleTarget, rule.N + c.difference);
            EXPECT_TRUE(rule.Fits(rule.N + c.difference));
            EXPECT_FALSE(rule.Fits(rule.N));
        }
    }
}

TEST(FlightRuleTest, EasyTargetsAreMultiplesOfFiveUpToThirtyAndSumsUpToTen)
{
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        RandomSeed(seed);
        // Cases 4 to 6 have a single number as target, a multiple of five. Cases 9 to 11 below add
        // two numbers of at least 1, so their least target is 2.
        for (int32_t c = 4; c <= 6; ++c) {
            const FlightRule rule = FlightRule::FromCase(0, c);
            EXPECT_EQ(rule.RuleTarget % 5, 0);
            EXPECT_GE(rule.RuleTarget, 5);
            EXPECT_LE(rule.RuleTarget, 30);
        }
        for (int32_t c = 9; c <= 11; ++c) {
            const FlightRule rule = FlightRule::FromCase(0, c);
            EXPECT_GE(rule.RuleTarget, 2);
            EXPECT_LE(rule.RuleTarget, 10);
        }
    }
}

// A product 1 x 1 under "less than" leaves nothing to collect: such a rule is never
// chosen, and its fitting draw is the 1 that the rule rejects.
TEST(FlightRuleTest, ALessThanOneRuleIsNeverChosen)
{
    FlightRule lessThanOne = RuleOf(FlightRule::kLessThan, 1, 1, 200);
    EXPECT_FALSE(lessThanOne.HasFittingNumber());
    EXPECT_FALSE(lessThanOne.Fits(lessThanOne.RandomValue(true)));
    int found = 0;
    // Shows that the dangerous product really turns up. If 1 x 1 could not be drawn, the loop over
    // Choose below would pass without having tested anything.
    for (uint32_t seed = 1; seed <= 20000; ++seed) {
        RandomSeed(seed);
        const FlightRule medium = FlightRule::FromCase(1, 10);
        if (medium.RuleTarget == 1)
            ++found;
    }
    EXPECT_GT(found, 0) << "the medium table can draw 1 x 1";
    for (uint32_t seed = 1; seed <= 20000; ++seed) {
        RandomSeed(seed);
        for (int32_t level = 1; level <= 2; ++level) {
            const FlightRule rule = FlightRule::Choose(level);
            // A less-than rule needs a target above RuleMin: with a least number of 1, target 2
            // leaves just the 1 to collect and target 1 leaves nothing.
            ASSERT_FALSE(rule.RuleKind == FlightRule::kLessThan && rule.RuleTarget <= rule.RuleMin)
                << "seed " << seed << " level " << level;
        }
    }
}

// The numbers a case shows and its target when every draw comes out least or greatest.
struct Numbers {
    // Where a case has one number, m is 0. The target can still differ from n, as in {1, 0, 2} for
    // one more.
    int32_t n, m, target;
};
struct ExtremeCase {
    int32_t level;
    int32_t firstCase, lastCase;
    Numbers least, greatest;
};
// The right-hand numbers come from the greatest draws, which need not give the greatest target. In
// cases 6 to 8 of level 1 the greatest N is 99 and the greatest M is then 97, so the target is 2,
// the same as 3 - 1 on the least side. Where M is fixed, N is limited by a three-digit product: 66
// x 15 is 990 and 67 x 15 would be 1005.
const ExtremeCase kExtremeCases[] = {
    {0, 4, 6, {5, 0, 5}, {30, 0, 30}},
    {0, 7, 7, {1, 0, 2}, {8, 0, 9}},
    {0, 8, 8, {2, 0, 1}, {9, 0, 8}},
    {0, 9, 11, {1, 1, 2}, {9, 1, 10}},
    {1, 0, 0, {1, 0, 1}, {90, 0, 90}},
    {1, 1, 1, {2, 0, 2}, {90, 0, 90}},
    {1, 2, 2, {1, 0, 1}, {90, 0, 90}},
    {1, 3, 5, {1, 1, 2}, {98, 1, 99}},
    {1, 6, 8, {3, 1, 2}, {99, 97, 2}},
    {1, 9, 11, {1, 1, 1}, {9, 2, 18}},
    {2, 0, 2, {100, 0, 100}, {999, 0, 999}},
    {2, 3, 5, {1, 1, 1}, {9, 9, 81}},
    {2, 6, 8, {1, 50, 50}, {9, 50, 450}},
    {2, 9, 11, {1, 15, 15}, {66, 15, 990}},
    {2, 12, 14, {1, 20, 20}, {49, 20, 980}},
    {2, 15, 15, {10, 0, 11}, {998, 0, 999}},
    {2, 16, 16, {11, 0, 10}, {999, 0, 998}},
};

// Takes the place of the random draw in FromCase and Choose, so it must keep the same two int32_t
// parameters. Every draw then gives its lower end, which makes the result exact.
int32_t Least(int32_t lo, int32_t)
{
    return lo;
}

// The upper end of a draw is exclusive, so the greatest number it can give is hi - 1. Returning hi
// would test numbers that are never drawn.
int32_t Greatest(int32_t, int32_t hi)
{
    return hi - 1;
}

TEST(FlightRuleTest, EachCaseKeepsToItsBoundsAtTheLeastAndTheGreatestDraw)
{
    for (const ExtremeCase& c : kExtremeCases) {
        for (int32_t caseIndex = c.firstCase; caseIndex <= c.lastCase; ++caseIndex) {
            // The expectations below do not name their row, so the trace adds level and case to a
            // failure.
            SCOPED_TRACE("level " + std::to_string(c.level) + " case " + std::to_string(caseIndex));
            const FlightRule least = FlightRule::FromCase(c.level, caseIndex, Least);
            const FlightRule greatest = FlightRule::FromCase(c.level, caseIndex, Greatest);
            EXPECT_EQ(least.N, c.least.n);
            EXPECT_EQ(least.M, c.least.m);
            EXPECT_EQ(least.RuleTarget, c.least.target);
            EXPECT_EQ(greatest.N, c.greatest.n);
            EXPECT_EQ(greatest.M, c.greatest.m);
            EXPECT_EQ(greatest.RuleTarget, c.greatest.target);
        }
    }
}

// The least draw picks a level's first case and the greatest its last one.
TEST(FlightRuleTest, EveryCaseOfALevelCanBeChosen)
{
    for (const LevelRange& range : kLevels) {
        SCOPED_TRACE(range.level);
        EXPECT_EQ(FlightRule::Choose(range.level, Least).Case, 0);
        // Level 2 has 17 cases, so its greatest draw must choose case 16.
        EXPECT_EQ(FlightRule::Choose(range.level, Greatest).Case, range.cases - 1);
    }
}

// Without force, half the junk fits the rule.
TEST(FlightRuleTest, HalfTheUnforcedNumbersFit)
{
    // The two-digit rule is the telling one: 90 of the numbers from 1 to 99 fit it, so a plain
    // even draw would give about 91 percent and fail. The other two rules fit 49 of the 99 and
    // would come out near half anyway.
    const FlightRule rules[] = {RuleOf(FlightRule::kLessThan, 50, 1, 99), RuleOf(FlightRule::kEven, 0, 1, 99),
                                RuleOf(FlightRule::kTwoDigits, 0, 1, 99)};
    RandomSeed(7);
    for (const FlightRule& rule : rules) {
        constexpr int kDraws = 4000;
        int fitting = 0;
        for (int i = 0; i < kDraws; ++i)
            fitting += rule.Fits(rule.RandomValue(false)) ? 1 : 0;
        // With 4000 draws the window runs from 1800 to 2200. Chance alone moves an even split by
        // about 32, so the window is wide enough for another seed too.
        EXPECT_GE(fitting, kDraws * 45 / 100) << "kind " << rule.RuleKind;
        EXPECT_LE(fitting, kDraws * 55 / 100) << "kind " << rule.RuleKind;
    }
}

struct CaptionCase {
    FlightRule::Kind kind;
    int32_t operands;
    int32_t n;
    int32_t m;
    char op;
    const char* expression;
    const char* clip;
};
// The clip follows the kind of rule and not its numbers: 4 + 5 and 3 x 9 share one clip because
// both are less-than rules. An op of 0 means that there is no operator.
const CaptionCase kCaptionCases[] = {
    {FlightRule::kEven, 0, 0, 0, 0, "", "NAAS006"},
    {FlightRule::kGreaterThan, 1, 25, 0, 0, "25", "NAAS010"},
    {FlightRule::kLessThan, 2, 4, 5, '+', "4 + 5", "NAAS012"},
    {FlightRule::kEqualTo, 2, 40, 7, '-', "40 - 7", "NAAS014"},
    {FlightRule::kOneDigit, 0, 0, 0, 0, "", "NAAS002"},
    {FlightRule::kTwoDigits, 0, 0, 0, 0, "", "NAAS004"},
    {FlightRule::kOdd, 0, 0, 0, 0, "", "NAAS008"},
    {FlightRule::kLessThan, 2, 3, 9, 'x', "3 x 9", "NAAS012"},
};

TEST(FlightRuleTest, ExpressionsAndClipsFollowTheRule)
{
    for (const CaptionCase& c : kCaptionCases) {
        FlightRule rule;
        rule.RuleKind = c.kind;
        rule.Operands = c.operands;
        rule.N = c.n;
        rule.M = c.m;
        rule.Operator = c.op;
        char text[32];
        // The buffer starts without a value, so Expression must write the closing zero even for a
        // rule without operands. Otherwise the comparison with the empty string would read
        // leftovers.
        rule.Expression(text);
        EXPECT_STREQ(text, c.expression);
        EXPECT_STREQ(rule.RuleClip(), c.clip);
    }
    // For equal-to rules the kind alone does not settle the clip: the loop above expects NAAS014
    // for a plain one, while TextId turns it into one of two others. The operator has its own
    // clip, which is why Operator can change below without touching the rest.
    FlightRule more;
    more.RuleKind = FlightRule::kEqualTo;
    more.TextId = FlightRule::kTextOneMore;
    EXPECT_STREQ(more.RuleClip(), "NAAS016");
    more.TextId = FlightRule::kTextOneLess;
    EXPECT_STREQ(more.RuleClip(), "NAAS018");
    more.Operator = '+';
    EXPECT_STREQ(more.OperatorClip(), "NAAS020");
    more.Operator = '-';
    EXPECT_STREQ(more.OperatorClip(), "NAAS022");
    more.Operator = 'x';
    EXPECT_STREQ(more.OperatorClip(), "NAAS024");
}

} // namespace
