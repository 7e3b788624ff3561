/*
 * Works out the gauge frame and the result of a refuel press from the arguments alone, so the
 * caller has to apply the cost and the filling.
 */
#include "workshop/hangar/Refuelling.h"

int32_t FuelGaugeFrame(int32_t frameCount, int32_t fuelPercent)
{
    const int32_t last = frameCount - 1;
    if (last <= 0)
        return 0;
    // With 11 frames, 25 percent gives 10 - 2.5 = 7.5, cut to frame 7; 150 percent gives -5, held
    // at 0.
    const int32_t frame = static_cast<int32_t>(last - last * fuelPercent * 0.01);
    return frame < 0 ? 0 : frame > last ? last : frame;
}

RefuelOutcome Refuel(int32_t fuelPercent, int32_t credits, int32_t roll3, int32_t roll2)
{
    RefuelOutcome outcome;
    if (fuelPercent >= 100) {
        outcome.line = "MEHA042";
        return outcome;
    }
    const int32_t missing = 100 - fuelPercent;
    if (credits < missing) {
        outcome.line = roll2 != 0 ? "MEHA048" : "MEHA050";
        return outcome;
    }
    static const char* const kFilled[] = {"MEHA042", "MEHA044", "MEHA046"};
    outcome.line = kFilled[roll3 >= 0 && roll3 < 3 ? roll3 : 0];
    outcome.cost = missing;
    outcome.filled = true;
    return outcome;
}
