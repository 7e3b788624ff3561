// Reads the input as the shop's parts list ("Parts.txt") for a ship of no parts and
// one of every part: never more parts than the ship counts, each price a sale can count
// out or not for sale.
#include "engine/core/Tokenizer.h"
#include "shell/scenes/ShipRecord.h"
#include "workshop/shop/DeskPart.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so reading past its end is caught.
    std::vector<char> text(data, data + size);
    for (int owned = 0; owned < 2; ++owned) {
        ShipRecord ship{};
        for (int i = 0; i < ShipRecord::kCounts; ++i)
            ship.OwnedCount[i] = static_cast<uint8_t>(owned);
        Tokenizer tokenizer(text.data(), static_cast<uint32_t>(text.size()));
        std::vector<DeskPart> parts = ReadPartsList(tokenizer, ship);
        if (parts.size() > static_cast<size_t>(ShipRecord::kCounts))
            std::abort();
        for (const DeskPart& part : parts) {
            if (part.price > kDearestPrice && part.IsAvailable())
                std::abort();
            part.PaletteName();
        }
        SummarizeParts(parts);
    }
    return 0;
}
