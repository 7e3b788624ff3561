#pragma once

#include <cstdint>
#include <functional>

// The number rule of one asteroid flight: less than, greater than or equal to a target
// (shown as a number, a sum, a difference or a product), even, odd, one digit or two
// digits, with the range its numbers are drawn from. Chosen from the level's case
// tables; every draw goes through RandomInRange.
struct FlightRule {
    enum Kind : int32_t {
        kLessThan = 0,
        kGreaterThan = 1,
        kEqualTo = 2,
        kEven = 3,
        kOdd = 4,
        kOneDigit = 5,
        kTwoDigits = 6,
    };
    // Entries of the application's text list, each with a "%s" for the expression.
    enum Text : int32_t {
        kTextOneDigit = 161,
        kTextTwoDigits = 162,
        kTextEven = 163,
        kTextOdd = 164,
        kTextGreater = 165,
        kTextLess = 166,
        kTextEqual = 167,
        kTextOneMore = 168,
        kTextOneLess = 169,
    };

    int32_t RuleKind = -1;
    int32_t RuleTarget = 0;
    int32_t RuleMin = 1;
    int32_t RuleMax = 99;
    int32_t TextId = 0;
    // The case drawn from the level's table and the numbers shown: none, n, or n and m
    // joined by Operator ('+', '-' or 'x').
    int32_t Case = -1;
    int32_t Operands = 0;
    int32_t N = 0;
    int32_t M = 0;
    char Operator = 0;

    // The rule of a flight at that level (0 easy, 1 medium, 2 hard; any other level
    // takes the easy tables). A case that would leave no number fitting the rule (a
    // product 1 x 1 under "less than") is drawn again, so every flight has junk to
    // collect.
    static FlightRule Choose(int32_t level);
    // One case of the level's table, drawn as it stands.
    static FlightRule FromCase(int32_t level, int32_t caseIndex);
    // The same with the numbers drawn by random(lo, hi) in [lo, hi) instead of
    // RandomInRange (tests force the least or the greatest draw).
    using RandomSource = std::function<int32_t(int32_t, int32_t)>;
    static FlightRule Choose(int32_t level, const RandomSource& random);
    static FlightRule FromCase(int32_t level, int32_t caseIndex, const RandomSource& random);

    bool Fits(int32_t value) const;
    // A fitting number with force, or else half the time; otherwise a breaking one.
    int32_t RandomValue(bool force) const;
    // A fitting or a breaking number, as the rule's tables give them.
    int32_t Draw(bool fitting) const;
    // Whether some number of RuleMin ... RuleMax fits.
    bool HasFittingNumber() const;
    // The expression that fills the text's "%s": "", "n", "n + m", "n - m", "n x m".
    void Expression(char (&out)[32]) const;
    // The clip naming the rule ("NAAS002" ...) and the operator's clip, or null.
    const char* RuleClip() const;
    const char* OperatorClip() const;
};
