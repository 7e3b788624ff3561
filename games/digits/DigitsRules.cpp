/*
 * Decides how a digit-placing round works: where digits may go, what number a side has formed, who
 * wins, what is paid and which move the computer opponent makes. Nothing is remembered between
 * calls; the caller passes in the SlotRecord, the level and the RandomSource. Levels are clamped
 * before they pick from the tables, and places are counted from the left, so place 0 is the most
 * significant digit. OpponentSlot first settles forced and random moves, then hands over to the
 * strategy for the round's rule.
 */
#include "games/digits/DigitsRules.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace digits {

namespace {

constexpr int32_t kPlaces[3] = {2, 3, 4};
// Maps a place to its anchor column. Level 0 centres its two places on anchors 1 and 2; entry 3 is
// the reject position at levels 0 and 1 but the fourth place at level 2.
constexpr int32_t kSlotMap[3][4] = {{1, 2, 3, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}};
constexpr Point kAnchors[2][5] = {
    {{252, 300}, {330, 300}, {407, 300}, {497, 300}, {497, 300}},
    {{387, 202}, {445, 202}, {505, 202}, {570, 202}, {575, 202}},
};
constexpr int32_t kPrize[3] = {10, 20, 30};
// Compared with random(0, 100) + 1 in OpponentSlot. The 0 at level 2 is never undercut while the
// source returns no negative value, so that level always follows the strategy.
constexpr int32_t kRandomMoveChance[3] = {40, 20, 0};
constexpr int32_t kPayment = 5;

int32_t ClampLevel(int32_t level)
{
    return std::clamp(level, 0, 2);
}

bool Contains(const Rect& r, Point p)
{
    // Right and bottom edges are excluded.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// random(0, count) until the value names an empty target: a place below `places`, or
// `places` itself for the reject slot.
int32_t RandomEmpty(const SlotRecord& record, int32_t places, int32_t count, const RandomSource& random)
{
    // Does not end unless an eligible target is empty, so callers must make sure of one. With
    // count equal to places the reject slot cannot be chosen; count places + 1 lets it in.
    for (;;) {
        const int32_t pick = random(0, count);
        const int32_t slot = pick == places ? kRejectSlot : pick;
        if (pick >= 0 && pick < count && record[static_cast<size_t>(slot)] == kEmpty)
            return slot;
    }
}

bool IsEmpty(const SlotRecord& record, int32_t slot)
{
    return record[static_cast<size_t>(slot)] == kEmpty;
}

// From the rightmost place down to place 1, the first empty one; reaching an empty place
// 0, the reject slot when it is empty; else -1.
int32_t ScanRightToLeft(const SlotRecord& record, int32_t places)
{
    for (int32_t i = places - 1; i >= 1; --i)
        if (IsEmpty(record, i))
            return i;
    if (IsEmpty(record, 0) && IsEmpty(record, kRejectSlot))
        return kRejectSlot;
    return -1;
}

int32_t LeftmostEmpty(const SlotRecord& record, int32_t places)
{
    for (int32_t i = 0; i < places; ++i)
        if (IsEmpty(record, i))
            return i;
    return -1;
}

// The move of the highest (rule 0) or, mirrored, the lowest number (rule 1).
int32_t ExtremeMove(const SlotRecord& record, int32_t places, bool reject, int32_t digit, bool highest,
                    const RandomSource& random)
{
    // The thresholds mirror each other around 5: 7 and up is strong for highest, 3 and down for
    // lowest. Middle digits (5 and 6, or 4 and 5) match no test and go to a random place.
    const bool strong = highest ? digit >= 7 : digit <= 3;
    const bool useless = highest ? digit <= 2 : digit >= 8;
    const bool weak = highest ? digit <= 4 : digit >= 6;
    // Useless digits are also weak, so the reject test has to come first. Under the highest rule a
    // 2 goes to the reject slot, or to the rightmost empty place once that slot is taken; a 3 goes
    // straight to the rightmost.
    int32_t slot = -1;
    if (strong)
        slot = LeftmostEmpty(record, places);
    else if (reject && IsEmpty(record, kRejectSlot) && useless)
        slot = kRejectSlot;
    else if (weak && reject)
        slot = ScanRightToLeft(record, places);
    return slot >= 0 ? slot : RandomEmpty(record, places, places, random);
}

int32_t ChallengeMove(const SlotRecord& record, int32_t places, bool reject, int32_t digit, int32_t challenge,
                      const RandomSource& random)
{
    int32_t target[4] = {};
    int32_t rest = std::max(challenge, 0);
    // Splits the challenge from its last digit back, so target lines up with the places: 472 with
    // three places gives {4, 7, 2}.
    for (int32_t i = places - 1; i >= 0; --i) {
        target[i] = rest % 10;
        rest /= 10;
    }
    // The leading place matters most and is tried first, accepting a difference of 1; place 1
    // wants an exact match. For 472, a 5 takes place 0 if it is empty.
    if (IsEmpty(record, 0) && std::abs(digit - target[0]) <= 1)
        return 0;
    if (IsEmpty(record, 1) && digit == target[1])
        return 1;
    if (places > 2 && IsEmpty(record, 2) && std::abs(digit - target[2]) < 3)
        return 2;
    if (reject && IsEmpty(record, 0) && IsEmpty(record, kRejectSlot) && std::abs(digit - target[0]) < 3)
        return kRejectSlot;
    return RandomEmpty(record, places, places, random);
}

} // namespace

SlotRecord EmptyRecord()
{
    SlotRecord record;
    record.fill(kEmpty);
    return record;
}

int32_t PlacesOf(int32_t level)
{
    return kPlaces[ClampLevel(level)];
}

bool HasRejectSlot(int32_t level)
{
    return ClampLevel(level) != 2;
}

int32_t SlotAnchor(int32_t level, int32_t index)
{
    return kSlotMap[ClampLevel(level)][std::clamp(index, 0, 3)];
}

Point AnchorPoint(int32_t side, int32_t anchor)
{
    return kAnchors[side == 1 ? 1 : 0][std::clamp(anchor, 0, kRejectSlot)];
}

Point SlotPoint(int32_t side, int32_t level, int32_t slot)
{
    return AnchorPoint(side, slot == kRejectSlot ? kRejectSlot : SlotAnchor(level, slot));
}

int32_t FilledSlots(const SlotRecord& record, int32_t level)
{
    int32_t filled = 0;
    // Loops over the level's places only; the reject slot is counted separately because its index
    // does not follow on from them at every level.
    for (int32_t i = 0; i < PlacesOf(level); ++i)
        filled += record[static_cast<size_t>(i)] != kEmpty;
    if (HasRejectSlot(level))
        filled += record[kRejectSlot] != kEmpty;
    return filled;
}

bool SideComplete(const SlotRecord& record, int32_t level)
{
    return FilledSlots(record, level) == PlacesOf(level) + (HasRejectSlot(level) ? 1 : 0);
}

int32_t SideNumber(const SlotRecord& record, int32_t places)
{
    int32_t number = 0;
    // Negative entries count as 0 but keep their position, so 4, a negative entry and 7 read as
    // 407. The reject slot never contributes.
    for (int32_t i = 0; i < places; ++i)
        number = number * 10 + std::max<int32_t>(record[static_cast<size_t>(i)], 0);
    return number;
}

int32_t RoundWinner(int32_t rule, int32_t number0, int32_t number1, int32_t challenge)
{
    if (rule == kRuleChallenge) {
        // Only distance counts, not direction: with challenge 47, the numbers 45 and 49 tie.
        const int32_t d0 = std::abs(number0 - challenge), d1 = std::abs(number1 - challenge);
        return d0 < d1 ? 0 : d1 < d0 ? 1 : kTie;
    }
    if (number0 == number1)
        return kTie;
    const bool zeroHigher = number0 > number1;
    return (rule == kRuleHighest) == zeroHigher ? 0 : 1;
}

std::array<int32_t, 4> DrawDigits(const RandomSource& random)
{
    std::array<int32_t, 4> digits{};
    for (size_t i = 0; i < digits.size(); ++i) {
        int32_t digit = 0;
        do
            digit = random(0, 9) + 1;
        // Searches just the digits already drawn; the zeros still waiting in the array are left
        // out of the comparison.
        while (std::find(digits.begin(), digits.begin() + static_cast<ptrdiff_t>(i), digit) !=
               digits.begin() + static_cast<ptrdiff_t>(i));
        digits[i] = digit;
    }
    return digits;
}

int32_t MakeChallengeNumber(int32_t places, const RandomSource& random)
{
    bool used[9] = {};
    int32_t number = 0;
    int32_t weight = 1;
    // Builds from the ones upward: picks 6 and 3 become 7 + 40 = 47. No digit is zero or repeated,
    // so places must not exceed 9 or the draw never ends.
    for (int32_t i = 0; i < places; ++i) {
        int32_t pick = 0;
        do
            pick = random(0, 9);
        while (pick < 0 || pick > 8 || used[pick]);
        used[pick] = true;
        number += (pick + 1) * weight;
        weight *= 10;
    }
    return number;
}

int32_t ChooseRule(int32_t level, bool tutorial, const RandomSource& random)
{
    if (tutorial)
        return kRuleHighest;
    return random(0, ClampLevel(level) == 0 ? 2 : 3);
}

int32_t SlotUnderBall(const Rect& ball, int32_t side, int32_t level, const SlotRecord& record)
{
    const Rect grown(static_cast<int16_t>(ball.left - 5), static_cast<int16_t>(ball.top - 5),
                     static_cast<int16_t>(ball.right + 5), static_cast<int16_t>(ball.bottom + 5));
    // Later matches overwrite earlier ones, so the rightmost place wins an overlap and the reject
    // slot beats them all.
    int32_t found = -1;
    for (int32_t i = 0; i < PlacesOf(level); ++i)
        if (IsEmpty(record, i) && Contains(grown, SlotPoint(side, level, i)))
            found = i;
    if (HasRejectSlot(level) && IsEmpty(record, kRejectSlot) &&
        Contains(grown, AnchorPoint(side, SlotAnchor(level, 3))))
        found = kRejectSlot;
    return found;
}

int32_t BallRow(int32_t dx, int32_t dy)
{
    // Equal distances count as horizontal, so a ball at rest gets row 5.
    if (std::abs(dy) > std::abs(dx)) {
        if (dy < -15)
            return 1;
        if (dy <= 5)
            return 0;
        if (dy <= 10)
            return 1;
        if (dy <= 15)
            return 2;
        if (dy <= 25)
            return 3;
        return 4;
    }
    const int32_t across = std::abs(dx);
    // Leftward rows follow the rightward ones: dx -20 gives 6 + 3 = 9.
    const int32_t row = across <= 15 ? 5 : across <= 30 ? 6 : 7;
    return dx < 0 ? row + 3 : row;
}

int32_t RoundPrize(int32_t level)
{
    return kPrize[ClampLevel(level)];
}

std::vector<Payment> PrizePayments(int32_t level, int32_t winner)
{
    std::vector<Payment> payments;
    const int32_t prize = RoundPrize(level);
    // A tie pays both sides at every step, hence half the steps: a prize of 20 is four payments to
    // a winner, or two to each side.
    const int32_t count = winner == kTie ? prize / 10 : prize / kPayment;
    for (int32_t i = 0; i < count; ++i) {
        const double at = 0.5 + i / 15.0;
        if (winner == kTie) {
            payments.push_back({at, 0, kPayment});
            payments.push_back({at, 1, kPayment});
        } else {
            payments.push_back({at, winner, kPayment});
        }
    }
    return payments;
}

int32_t CreditSlot(int32_t side, bool twoPlayers)
{
    return side == 0 ? 0 : twoPlayers ? 1 : 3;
}

int32_t OpponentSlot(const SlotRecord& record, int32_t level, int32_t digit, int32_t rule, int32_t challenge,
                     const RandomSource& random)
{
    const int32_t places = PlacesOf(level);
    const bool reject = HasRejectSlot(level);
    // Must precede the random draws, which would loop forever with no place empty. Without a
    // reject slot, the caller must ask only while a place is free.
    if (reject && LeftmostEmpty(record, places) < 0)
        return kRejectSlot;
    if (random(0, 100) + 1 < kRandomMoveChance[ClampLevel(level)])
        return RandomEmpty(record, places, places + (reject ? 1 : 0), random);
    switch (rule) {
    case kRuleLowest:
        return ExtremeMove(record, places, reject, digit, false, random);
    case kRuleChallenge:
        return ChallengeMove(record, places, reject, digit, challenge, random);
    default:
        return ExtremeMove(record, places, reject, digit, true, random);
    }
}

const char* OpponentLineAfterMove(const std::string& lastLine, const RandomSource& random)
{
    if (lastLine == "YEDI020A")
        return "YEDI020B";
    if (lastLine == "YEDI022A")
        return "YEDI022B";
    return random(0, 2) == 0 ? "YEDI016" : "YEDI018";
}

const char* PlacementComment(int32_t side, int32_t slot, int32_t places, bool twoPlayers)
{
    // By table: Yemmo's own, side 1 of two players, side 0; then by place value (ones,
    // tens, hundreds, thousands) and the reject slot.
    static constexpr const char* kComments[3][5] = {
        {"YEDT052", "YEDT054", "YEDT056", "YEDT058", nullptr},
        {"YEDT064", "YEDT066", "YEDT068", "YEDT070", "YEDT072"},
        {"YEDT078", "YEDT080", "YEDT082", "YEDT084", "YEDT086"},
    };
    const int32_t table = side == 0 ? 2 : twoPlayers ? 1 : 0;
    // Yemmo's own table has no reject line, so callers must expect null here.
    if (slot == kRejectSlot)
        return kComments[table][4];
    if (slot < 0 || slot >= places || places > 4)
        return nullptr;
    // Turns the left-to-right index into a place value: with three places, slot 0 gives 2, the
    // hundreds.
    return kComments[table][places - 1 - slot];
}

} // namespace digits
