#pragma once

#include <cstdint>

// The hangar's fuel rules, apart from its sprites.

// The fuel gauge's frame for a fuel percentage: frame 0 is a full tank, the last frame
// an empty one.
int32_t FuelGaugeFrame(int32_t frameCount, int32_t fuelPercent);

// What pressing the refuel button comes to.
struct RefuelOutcome {
    const char* line = nullptr;  // what the shopkeeper says
    int32_t cost = 0;            // credits taken (one a missing percent)
    bool filled = false;         // the tank is filled
};
// `roll3` is RandomInRange(0, 3), `roll2` RandomInRange(0, 2): a full tank costs nothing
// and says "MEHA042"; credits below the missing percent say "MEHA048" or "MEHA050" and
// change nothing; otherwise the tank is filled for the missing percent with "MEHA042",
// "MEHA044" or "MEHA046".
RefuelOutcome Refuel(int32_t fuelPercent, int32_t credits, int32_t roll3, int32_t roll2);
