#pragma once

#include "engine/core/Geometry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The place-value game's rules without pictures: the places of a level, the screen
// anchors of the slots, the slot records, the numbers a side builds, the result of a
// round under its rule, the challenge number, the slot under a dragged ball, the row of
// a held ball's animation, the prize's payments, and Yemmo's choice of slot.
namespace digits {

// random(lo, hi) in [lo, hi); the game's generator unless a test scripts another.
using RandomSource = std::function<int32_t(int32_t, int32_t)>;

constexpr int32_t kRejectSlot = 4;
constexpr int32_t kSlotsPerSide = 5;
constexpr int8_t kEmpty = -1;
constexpr int32_t kTie = 2;

enum Rule : int32_t {
    kRuleHighest = 0,
    kRuleLowest = 1,
    kRuleChallenge = 2,
};

// Places 0 to 3 (place 0 the most significant), then the reject slot: the digit dropped
// there, or kEmpty.
using SlotRecord = std::array<int8_t, kSlotsPerSide>;
SlotRecord EmptyRecord();

// 2, 3 or 4 places by level 0 to 2 (a level outside is taken as 0 or 2).
int32_t PlacesOf(int32_t level);
// A reject slot exists at levels 0 and 1.
bool HasRejectSlot(int32_t level);
// The anchor (0 to 3) of place i of a level; the fourth entry is the reject anchor at
// levels 0 and 1, and the four entries say which of a side's circles show.
int32_t SlotAnchor(int32_t level, int32_t index);
// The centre of a side's anchor (0 to 3), or of its reject ball (anchor kRejectSlot).
Point AnchorPoint(int32_t side, int32_t anchor);
// The centre of slot s (a place, or kRejectSlot) of a side at a level.
Point SlotPoint(int32_t side, int32_t level, int32_t slot);

// Slots of the record that hold a digit, the reject slot included when the level has one.
int32_t FilledSlots(const SlotRecord& record, int32_t level);
// Every place and, at levels 0 and 1, the reject slot filled.
bool SideComplete(const SlotRecord& record, int32_t level);
// The sum of digit x 10^(places - 1 - i) over the places; the reject digit never counts.
int32_t SideNumber(const SlotRecord& record, int32_t places);
// 0 or 1 for the winning side, kTie for equal numbers or equal distances.
int32_t RoundWinner(int32_t rule, int32_t number0, int32_t number1, int32_t challenge);

// Four different digits 1 to 9: RandomInRange(0, 9) + 1, drawn again while taken.
std::array<int32_t, 4> DrawDigits(const RandomSource& random);
// A number of `places` different digits 1 to 9, most significant first, each picked from
// the list 1 to 9 by random(0, 9) and picked again while used.
int32_t MakeChallengeNumber(int32_t places, const RandomSource& random);
// The rule of a new round: 0 in the tutorial, random(0, 2) at level 0 (never the
// challenge), random(0, 3) at levels 1 and 2.
int32_t ChooseRule(int32_t level, bool tutorial, const RandomSource& random);

// The slot a held ball at `ball` (its rectangle) would drop into for the side: the
// rectangle grown by 5 pixels on each side must hold a slot's centre; the last matching
// empty place wins, and an empty reject slot that matches beats every place. -1 for none.
int32_t SlotUnderBall(const Rect& ball, int32_t side, int32_t level, const SlotRecord& record);

// The held ball's animation row (rows of ten frames) for a pointer movement of (dx, dy).
int32_t BallRow(int32_t dx, int32_t dy);

// One payment of the round prize: due `seconds` after the end of the round.
struct Payment {
    double seconds;
    int32_t side;
    int32_t amount;
    bool operator==(const Payment&) const = default;
};
// The prize {10, 20, 30}[level] in payments of 5 credits, the i-th due 0.5 + i / 15 s
// after the round: all to the winner, or half to each side after a tie (both sides' i-th
// payments together).
int32_t RoundPrize(int32_t level);
std::vector<Payment> PrizePayments(int32_t level, int32_t winner);
// The credit counter a side is paid into: side 0 slot 0, side 1 slot 1 with two players
// and slot 3 against Yemmo.
int32_t CreditSlot(int32_t side, bool twoPlayers);

// Yemmo's choice of slot for digit d (a place, or kRejectSlot), from his record, the
// rule and the challenge number.
int32_t OpponentSlot(const SlotRecord& record, int32_t level, int32_t digit, int32_t rule, int32_t challenge,
                     const RandomSource& random);
// The line Yemmo says after a move: the second half of a pair whose first half he said
// last, else "YEDI016" or "YEDI018".
const char* OpponentLineAfterMove(const std::string& lastLine, const RandomSource& random);

// Yemmo's comment on a ball the tutorial placed: by the place used (place 0 to places - 1,
// or kRejectSlot) and the side whose table took it; side 1's table is his own in
// one-player mode. Null where he has none (a reject slot of his own, a slot outside).
const char* PlacementComment(int32_t side, int32_t slot, int32_t places, bool twoPlayers);

} // namespace digits
