/*
 * Draws a number rule from a level's case table, tests numbers against it and draws numbers that
 * fit or break it. Choose picks a case index, FromCase fills a fresh rule through one of three
 * case functions, and HasFittingNumber decides whether that rule is kept. Fits and Draw then work
 * from the kind, the target and the range, while Expression formats the operands that were drawn.
 */
#include "workshop/flight/FlightRule.h"

#include "engine/core/Random.h"

#include <algorithm>
#include <cstdio>

namespace {

// R(n): 0 to n - 1.
int32_t R(int32_t n)
{
    return RandomInRange(0, n);
}

// The three comparisons of a group of cases, in table order.
constexpr FlightRule::Kind kGroupKinds[3] = {FlightRule::kGreaterThan, FlightRule::kLessThan, FlightRule::kEqualTo};
// Must keep the order of kGroupKinds, because Compare uses one index for both arrays.
constexpr FlightRule::Text kGroupTexts[3] = {FlightRule::kTextGreater, FlightRule::kTextLess, FlightRule::kTextEqual};

// A rule case drawn again after this many cases without a fitting number gives way to
// the level's first case, which always has one.
constexpr int kChoiceAttempts = 64;

void Compare(FlightRule& rule, int32_t groupIndex, int32_t target)
{
    rule.RuleKind = kGroupKinds[groupIndex];
    rule.TextId = kGroupTexts[groupIndex];
    rule.RuleTarget = target;
}

void OneNumber(FlightRule& rule, int32_t n)
{
    rule.Operands = 1;
    rule.N = n;
}

void TwoNumbers(FlightRule& rule, int32_t n, int32_t m, char op)
{
    rule.Operands = 2;
    rule.N = n;
    rule.M = m;
    rule.Operator = op;
}

void EasyCase(FlightRule& rule, int32_t c, const FlightRule::RandomSource& random)
{
    // Hides the file-level R, so the draws in this function go through the caller's source.
    const auto R = [&random](int32_t n) { return random(0, n); };
    rule.RuleMin = 1;
    rule.RuleMax = 99;
    switch (c) {
    case 0: rule.RuleKind = FlightRule::kOneDigit; rule.TextId = FlightRule::kTextOneDigit; return;
    case 1: rule.RuleKind = FlightRule::kTwoDigits; rule.TextId = FlightRule::kTextTwoDigits; return;
    case 2: rule.RuleKind = FlightRule::kEven; rule.TextId = FlightRule::kTextEven; return;
    case 3: rule.RuleKind = FlightRule::kOdd; rule.TextId = FlightRule::kTextOdd; return;
    case 4:
    case 5:
    case 6: {
        // Gives 5, 10 and so on up to 30.
        const int32_t n = 5 * (R(6) + 1);
        OneNumber(rule, n);
        Compare(rule, c - 4, n);
        return;
    }
    case 7: {
        const int32_t n = R(8) + 1;
        OneNumber(rule, n);
        // Compare sets the plain "equal" text, so the special text has to be assigned after it.
        // With n from 1 to 8 the target runs from 2 to 9.
        Compare(rule, 2, n + 1);
        rule.TextId = FlightRule::kTextOneMore;
        return;
    }
    case 8: {
        const int32_t n = R(8) + 2;
        OneNumber(rule, n);
        Compare(rule, 2, n - 1);
        rule.TextId = FlightRule::kTextOneLess;
        return;
    }
    default: {
        const int32_t n = R(9) + 1;
        // The bound on m keeps the sum at 10 or less: n = 7 leaves R(3) + 1, so m is 1 to 3.
        const int32_t m = R(10 - n) + 1;
        TwoNumbers(rule, n, m, '+');
        Compare(rule, (c - 9) % 3, n + m);
        return;
    }
    }
}

void MediumCase(FlightRule& rule, int32_t c, const FlightRule::RandomSource& random)
{
    const auto R = [&random](int32_t n) { return random(0, n); };
    rule.RuleMin = 1;
    rule.RuleMax = 200;
    const int32_t group = c / 3;
    const int32_t comparison = c % 3;
    switch (group) {
    case 0: {
        // "Less than" starts at 2, because a target of 1 would leave nothing below it in a range
        // that begins at 1.
        const int32_t n = comparison == 1 ? R(89) + 2 : R(90) + 1;
        OneNumber(rule, n);
        Compare(rule, comparison, n);
        return;
    }
    case 1: {
        const int32_t n = R(98) + 1;
        const int32_t m = R(99 - n) + 1;
        TwoNumbers(rule, n, m, '+');
        Compare(rule, comparison, n + m);
        return;
    }
    case 2: {
        const int32_t n = R(97) + 3;
        // With n from 3 to 99 and m at most n - 2, the difference is at least 2, so "less than"
        // still has a fitting number.
        const int32_t m = R(n - 2) + 1;
        TwoNumbers(rule, n, m, '-');
        Compare(rule, comparison, n - m);
        return;
    }
    default: {
        const int32_t n = R(9) + 1;
        // Keeps the product at 25 or less and m at one digit: n = 3 allows m up to 8, while n = 1
        // is capped at 9.
        const int32_t m = R(std::min(25 / n, 9)) + 1;
        TwoNumbers(rule, n, m, 'x');
        Compare(rule, comparison, n * m);
        return;
    }
    }
}

void HardCase(FlightRule& rule, int32_t c, const FlightRule::RandomSource& random)
{
    const auto R = [&random](int32_t n) { return random(0, n); };
    rule.RuleMin = 1;
    rule.RuleMax = 1250;
    if (c == 15 || c == 16) {
        // The two ranges keep the target within two or three digits: n + 1 is 11 to 999, n - 1 is
        // 10 to 998.
        const int32_t n = c == 15 ? R(989) + 10 : R(989) + 11;
        OneNumber(rule, n);
        Compare(rule, 2, c == 15 ? n + 1 : n - 1);
        rule.TextId = c == 15 ? FlightRule::kTextOneMore : FlightRule::kTextOneLess;
        return;
    }
    const int32_t comparison = c % 3;
    switch (c / 3) {
    case 0: {
        const int32_t n = R(900) + 100;
        OneNumber(rule, n);
        Compare(rule, comparison, n);
        return;
    }
    case 1: {
        const int32_t n = R(9) + 1;
        const int32_t m = R(9) + 1;
        TwoNumbers(rule, n, m, 'x');
        Compare(rule, comparison, n * m);
        return;
    }
    default: {
        // Products of a drawn n and a fixed factor: 50, 15 or 20.
        static constexpr int32_t kRanges[3] = {9, 66, 49};
        static constexpr int32_t kFactors[3] = {50, 15, 20};
        // Cases 6 to 8 use the first factor, 9 to 11 the second and 12 to 14 the third. The
        // largest products are 450, 990 and 980, all below RuleMax.
        const int32_t g = c / 3 - 2;
        const int32_t n = R(kRanges[g]) + 1;
        TwoNumbers(rule, n, kFactors[g], 'x');
        Compare(rule, comparison, n * kFactors[g]);
        return;
    }
    }
}

int32_t CaseCount(int32_t level)
{
    // Must match the case functions: the hard table has five groups of three and two single cases.
    return level == 2 ? 17 : 12;
}

// b, moved by one onto the wanted parity (up instead of down when down leaves the range).
int32_t WithParity(int32_t b, bool even, int32_t lowest)
{
    if ((b % 2 == 0) == even)
        return b;
    // With a lowest value of 1, an unwanted 7 becomes 6, but an unwanted 1 becomes 2.
    return b - 1 < lowest ? b + 1 : b - 1;
}

} // namespace

FlightRule FlightRule::FromCase(int32_t level, int32_t caseIndex)
{
    return FromCase(level, caseIndex, RandomInRange);
}

FlightRule FlightRule::FromCase(int32_t level, int32_t caseIndex, const RandomSource& random)
{
    FlightRule rule;
    rule.Case = caseIndex;
    if (level == 1)
        MediumCase(rule, caseIndex, random);
    else if (level == 2)
        HardCase(rule, caseIndex, random);
    else
        EasyCase(rule, caseIndex, random);
    return rule;
}

FlightRule FlightRule::Choose(int32_t level)
{
    return Choose(level, RandomInRange);
}

FlightRule FlightRule::Choose(int32_t level, const RandomSource& random)
{
    for (int attempt = 0; attempt < kChoiceAttempts; ++attempt) {
        FlightRule rule = FromCase(level, random(0, CaseCount(level)), random);
        if (rule.HasFittingNumber())
            return rule;
    }
    // Case 0 is "one digit" on easy and "greater than" otherwise, where the target of at most 90
    // or 999 lies below RuleMax.
    return FromCase(level, 0, random);
}

bool FlightRule::Fits(int32_t v) const
{
    switch (RuleKind) {
    case kLessThan: return v < RuleTarget;
    case kGreaterThan: return v > RuleTarget;
    case kEqualTo: return v == RuleTarget;
    // Zero is refused here and under odd, so it fits neither rule.
    case kEven: return v != 0 && v % 2 == 0;
    case kOdd: return v != 0 && v % 2 == 1;
    case kOneDigit: return v > -10 && v < 10;
    case kTwoDigits: return v > 9 && v < 100;
    default: return false;
    }
}

bool FlightRule::HasFittingNumber() const
{
    switch (RuleKind) {
    case kLessThan: return RuleTarget > RuleMin;
    case kGreaterThan: return RuleTarget < RuleMax;
    case kEqualTo: return RuleTarget >= RuleMin && RuleTarget <= RuleMax;
    default: return true;
    }
}

int32_t FlightRule::RandomValue(bool force) const
{
    return force || R(100) < 50 ? Draw(true) : Draw(false);
}

int32_t FlightRule::Draw(bool fitting) const
{
    switch (RuleKind) {
    case kLessThan:
        // The target itself is left out of both draws: for target 5 in 1 to 99, fitting numbers
        // are 1 to 4 and breaking ones 6 to 99.
        return fitting ? RuleMin + R(RuleTarget - RuleMin) : RuleTarget + 1 + R(RuleMax - RuleTarget);
    case kGreaterThan:
        return fitting ? RuleTarget + 1 + R(RuleMax - RuleTarget) : RuleMin + R(RuleTarget - RuleMin);
    case kEqualTo: {
        if (fitting)
            return RuleTarget;
        // Draws from a range one shorter and steps over the target. For target 30 in 1 to 99, 29
        // stays, 30 becomes 31 and 98 becomes 99.
        const int32_t c = RuleMin + R(RuleMax - RuleMin);
        return c < RuleTarget ? c : c + 1;
    }
    case kEven:
    case kOdd: {
        const int32_t b = RuleMin + R(RuleMax - RuleMin + 1);
        // An even number is wanted for a fitting even rule and for a breaking odd rule.
        return WithParity(b, (RuleKind == kEven) == fitting, RuleMin);
    }
    case kOneDigit: return fitting ? 1 + R(9) : 10 + R(90);
    case kTwoDigits: return fitting ? 10 + R(90) : 1 + R(9);
    default: return R(10);
    }
}

void FlightRule::Expression(char (&out)[32]) const
{
    // Two 11-character numbers, the spaced operator and the terminator need 26 bytes, so the
    // buffer holds any operands.
    if (Operands == 1)
        std::snprintf(out, sizeof out, "%d", static_cast<int>(N));
    else if (Operands == 2)
        std::snprintf(out, sizeof out, "%d %c %d", static_cast<int>(N), Operator, static_cast<int>(M));
    else
        out[0] = '\0';
}

const char* FlightRule::RuleClip() const
{
    // The "one more" and "one less" rules have the kind kEqualTo, so the text must be tested
    // before the table is used.
    if (TextId == kTextOneMore)
        return "NAAS016";
    if (TextId == kTextOneLess)
        return "NAAS018";
    // Indexed by Kind, so the order of the names must follow that enum.
    static constexpr const char* kClips[7] = {"NAAS012", "NAAS010", "NAAS014", "NAAS006",
                                              "NAAS008", "NAAS002", "NAAS004"};
    return RuleKind >= 0 && RuleKind < 7 ? kClips[RuleKind] : nullptr;
}

const char* FlightRule::OperatorClip() const
{
    switch (Operator) {
    case '+': return "NAAS020";
    case '-': return "NAAS022";
    case 'x': return "NAAS024";
    default: return nullptr;
    }
}
