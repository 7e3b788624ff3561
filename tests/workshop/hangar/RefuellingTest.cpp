/*
 * Checks two free functions of the refuelling code from fixed inputs: one returns the spoken line,
 * the cost and whether the tank was filled, the other turns a fuel percentage into a gauge frame.
 * Both dice rolls are passed in, so each line can be predicted without a random source.
 */
#include "workshop/hangar/Refuelling.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RefuellingTest, AFullTankIsFreeAndAMissingPercentCostsACredit)
{
    struct Case {
        int fuel;
        int credits;
        int roll3;
        int roll2;
        std::string line;
        int cost;
        bool filled;
    };
    const Case cases[] = {
        {100, 0, 1, 1, "MEHA042", 0, false},   // full: only the line, whatever the credits
        {100, 500, 2, 0, "MEHA042", 0, false},
        {37, 63, 0, 1, "MEHA042", 63, true},   // exactly enough
        {37, 63, 2, 1, "MEHA046", 63, true},
        {37, 62, 0, 1, "MEHA048", 0, false},   // one credit short
        {37, 62, 0, 0, "MEHA050", 0, false},
        {0, 100, 1, 0, "MEHA044", 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fuel) + "% with " + std::to_string(c.credits));
        const RefuelOutcome outcome = Refuel(c.fuel, c.credits, c.roll3, c.roll2);
        EXPECT_EQ(outcome.line, c.line);
        EXPECT_EQ(outcome.cost, c.cost);
        EXPECT_EQ(outcome.filled, c.filled);
    }
}

// Truncation applies to the difference, not to the product: 11 frames at 37% give 10 - 3.7 = 6.3,
// so frame 6, where truncating 3.7 first would give 7.
TEST(RefuellingTest, TheGaugeShowsFrameZeroForAFullTank)
{
    struct Case {
        int frames;
        int fuel;
        int frame;
    };
    // trunc((frames - 1) - (frames - 1) x fuel / 100)
    const Case cases[] = {{11, 100, 0}, {11, 0, 10}, {11, 37, 6}, {11, 95, 0}, {11, 5, 9}, {21, 50, 10}, {1, 50, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fuel);
        EXPECT_EQ(FuelGaugeFrame(c.frames, c.fuel), c.frame);
    }
}

} // namespace
