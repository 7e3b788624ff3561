#pragma once

#include "engine/core/Obj.h"
#include "engine/core/String.h"

#include <cstdint>
#include <vector>

class Tokenizer;
struct ShipRecord;

// One part for sale in the shop. Its index is its place in the parts list and in the
// ship record's owned counts; its colour table has the animation's name with "act" for
// its last three letters.
class DeskPart : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::DeskPart";
    const char* ClassPath() const override { return kClassPath; }

    enum CrateSize : int32_t { kSmall = 0, kMedium = 1, kLarge = 2 };

    int32_t partIndex = 0;
    int32_t price = 0;
    int32_t ownedCount = 0;
    int32_t stockLimit = 0;
    int32_t crateSize = kSmall;
    String name;

    bool IsAvailable() const { return ownedCount < stockLimit; }
    String PaletteName() const;
};

// The most coins of one value the counter takes, and so the dearest price that can be
// counted out in coins of 100, 10 and 1: 30 x 100 + 9 x 10 + 9.
inline constexpr int32_t kMaxCoinsOfAValue = 30;
inline constexpr int32_t kDearestPrice = 3099;
// The most of one part the ship record's byte counts.
inline constexpr int32_t kMaxStock = 255;

// Reads "Parts.txt": per part its quoted name, price, stock limit and crate letter
// ('L', 'M', 'S'), until a name can no longer be read. Only the parts the ship record
// counts (13) are read; the rest are left with a trace. A part priced above
// kDearestPrice, or below 0, keeps its place but is never for sale (its stock limit
// becomes its owned count), also with a trace; a stock limit is kept within 0 to
// kMaxStock. Owned counts come from the ship.
std::vector<DeskPart> ReadPartsList(Tokenizer& tokenizer, const ShipRecord& ship);

// Over the parts still for sale: what all of them left would cost, and the cheapest
// price (9999999 when none is left).
struct PartsSummary {
    int32_t costOfAll = 0;
    int32_t cheapest = 9999999;
};
PartsSummary SummarizeParts(const std::vector<DeskPart>& parts);
