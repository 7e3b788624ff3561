/*
 * Tests how CheckFlight judges a ship from its fuel and its owned parts. ShipWith builds a ship
 * for each row of a case table, and the answer is compared with the outcome in that row. The other
 * test reads a new ship over with no player file.
 */
#include "shell/scenes/ShipRecord.h"

#include <gtest/gtest.h>

namespace {

// Count 1 stands for an engine, 5 for a hull and 7 for a wing, so {true, true, false} leaves
// OwnedCount[7] at 0 and gives kMissingPart. The hull count of 2 checks that owning more than one
// is accepted.
ShipRecord ShipWith(bool engine, bool hull, bool wing, int32_t fuel)
{
    ShipRecord ship = ShipRecord::NewShip(3);
    ship.OwnedCount[1] = engine ? 1 : 0;
    ship.OwnedCount[5] = hull ? 2 : 0;
    ship.OwnedCount[7] = wing ? 1 : 0;
    ship.FuelPercent = fuel;
    return ship;
}

TEST(ShipFlightCheckTest, ReadingWithoutAPlayerFileKeepsTheNewShip)
{
    ShipRecord ship = ShipRecord::NewShip(4);
    ship.ReadOver(nullptr);
    EXPECT_EQ(ship.FuelPercent, 100);
    EXPECT_EQ(ship.AccentColour, 4);
    // A new ship has no parts, so space flight shows the missing-part message.
    EXPECT_EQ(CheckFlight(ship), FlightCheck::kMissingPart);
}

struct FlightCase {
    bool engine, hull, wing;
    int32_t fuel;
    FlightCheck expected;
};

TEST(ShipFlightCheckTest, FlightCheckOutcomes)
{
    const FlightCase cases[] = {
        {true, true, true, 100, FlightCheck::kReady},
        {true, true, true, 1, FlightCheck::kReady},
        {true, true, true, 0, FlightCheck::kNoFuel},
        {true, true, true, -5, FlightCheck::kNoFuel},
        {true, true, false, 100, FlightCheck::kMissingPart},
        {false, true, true, 100, FlightCheck::kMissingPart},
        {true, false, true, 100, FlightCheck::kMissingPart},
        // An empty tank is told before a missing part.
        {false, false, false, 0, FlightCheck::kNoFuel},
    };
    for (const FlightCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.engine << c.hull << c.wing << " fuel " << c.fuel);
        EXPECT_EQ(CheckFlight(ShipWith(c.engine, c.hull, c.wing, c.fuel)), c.expected);
    }
    // Engine, hull, wing and fuel do not imply a hyperdrive; it has a count of its own.
    ShipRecord ship = ShipWith(true, true, true, 50);
    EXPECT_FALSE(ship.HasHyperdrive());
    ship.OwnedCount[ShipRecord::kHyperdrive] = 1;
    EXPECT_TRUE(ship.HasHyperdrive());
}

}  // namespace
