/*
 * Turns the shop's text list into parts and adds up what is still for sale. ReadPartsList gives
 * each entry the next index, and that index joins it to the ship's owned counts, so dropping an
 * entry from the middle would shift all later ones. SummarizeParts then looks only at parts whose
 * owned count is below their limit.
 */
#include "workshop/shop/DeskPart.h"

#include "engine/core/Tokenizer.h"
#include "engine/core/Trace.h"
#include "shell/scenes/ShipRecord.h"

#include <algorithm>

String DeskPart::PaletteName() const
{
    String palette = name;
    const uint32_t length = palette.Length();
    // "wheel.amc" becomes "wheel.act"; a name of fewer than 3 letters is returned unchanged, as it
    // has no ending to replace.
    if (length >= 3) {
        char* bytes = palette.Data();
        bytes[length - 3] = 'a';
        bytes[length - 2] = 'c';
        bytes[length - 1] = 't';
    }
    return palette;
}

std::vector<DeskPart> ReadPartsList(Tokenizer& tokenizer, const ShipRecord& ship)
{
    std::vector<DeskPart> parts;
    for (;;) {
        String name;
        if (tokenizer.ReadString(name) != kNoError || name.Length() == 0)
            break;
        if (static_cast<int>(parts.size()) == ShipRecord::kCounts) {
            // The ship record has no owned count for it; reading it would let a purchase
            // write into the mounted variants.
            Trace("Parts list: \"%s\" and any after it left out, the ship counts %d parts", name.CStr(),
                  ShipRecord::kCounts);
            break;
        }
        DeskPart part;
        part.name = name;
        part.partIndex = static_cast<int32_t>(parts.size());
        tokenizer.ReadNumber(part.price);
        tokenizer.ReadNumber(part.stockLimit);
        char crate = 0;
        tokenizer.ReadChar(crate);
        // Any letter other than 'L' or 'M' gives a small crate.
        part.crateSize = crate == 'L' ? DeskPart::kLarge : crate == 'M' ? DeskPart::kMedium : DeskPart::kSmall;
        part.ownedCount = ship.OwnedCount[part.partIndex];
        if (part.price > kDearestPrice || part.price < 0) {
            // The counter could not hold the coins to count such a price out.
            Trace("Parts list: \"%s\" costs %d, not from 0 to %d; not for sale", name.CStr(), part.price,
                  kDearestPrice);
            part.stockLimit = part.ownedCount;
        }
        // The ship counts at most kMaxStock of a part.
        part.stockLimit = std::clamp(part.stockLimit, 0, kMaxStock);
        parts.push_back(part);
    }
    return parts;
}

PartsSummary SummarizeParts(const std::vector<DeskPart>& parts)
{
    PartsSummary summary;
    for (const DeskPart& part : parts) {
        if (!part.IsAvailable())
            continue;
        // A limit of 5 with 2 owned at a price of 100 adds 3 x 100 = 300.
        summary.costOfAll += (part.stockLimit - part.ownedCount) * part.price;
        if (part.price < summary.cheapest)
            summary.cheapest = part.price;
    }
    return summary;
}
