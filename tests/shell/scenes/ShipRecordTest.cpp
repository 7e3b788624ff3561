/*
 * Tests the ship record: its byte form, its defaults, what a purchase mounts and what happens
 * without a player file. ToBytes serves most of the tests as the way to look at the whole record
 * at fixed offsets: counts first, then the mounted variants, the colours, the padding and the
 * fuel. The defaults depend on the random generator, so that test seeds it before each record is
 * made.
 */
#include "shell/scenes/ShipRecord.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <vector>

namespace {

TEST(ShipRecordTest, BytesBothWays)
{
    ShipRecord ship;
    for (int i = 0; i < ShipRecord::kCounts; ++i)
        ship.OwnedCount[i] = static_cast<uint8_t>(i + 1);
    ship.EngineVariant = 2;
    ship.HullVariant = 3;
    ship.WingVariant = 1;
    ship.AccentColour = 7;
    const uint8_t regions[6] = {1, 7, 0, 4, 5, 7};
    std::copy(regions, regions + 6, ship.RegionColour);
    ship.padding = 0xAB;
    // Each byte of this value differs, so the order shows: it is written low byte first, as 0x64,
    // 0x03, 0x02, 0x01.
    ship.FuelPercent = 0x01020364;
    const uint8_t expected[ShipRecord::kSize] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 2, 3, 1, 7,
                                                 1, 7, 0, 4, 5, 7, 0xAB, 0x64, 0x03, 0x02, 0x01};
    uint8_t bytes[ShipRecord::kSize];
    ship.ToBytes(bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 28), std::vector<uint8_t>(expected, expected + 28));
    // Writing the read-back ship out again compares all its fields at once, padding included.
    ShipRecord back;
    back.FromBytes(bytes);
    uint8_t again[ShipRecord::kSize];
    back.ToBytes(again);
    EXPECT_EQ(std::vector<uint8_t>(again, again + 28), std::vector<uint8_t>(expected, expected + 28));
    EXPECT_EQ(back.FuelPercent, 0x01020364);
}

// The accent colour is 2 + random(7): every value 2 to 8 comes up, 8 included.
TEST(ShipRecordTest, DefaultsOverSeeds)
{
    std::set<int> accents;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        RandomSeed(seed);
        uint8_t bytes[ShipRecord::kSize];
        ShipRecord::ForScene(nullptr).ToBytes(bytes);
        // Bytes 0 to 12 are the part counts and 13 to 15 the mounted variants, so a default ship
        // owns and mounts nothing.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(bytes[i], 0) << "byte " << i;
        EXPECT_GE(bytes[16], 2);
        EXPECT_LE(bytes[16], 8);
        // Bytes 17 to 22 are the region colours. Regions 1 and 5 take the accent colour, the other
        // four stay 1.
        EXPECT_EQ(bytes[18], bytes[16]);
        EXPECT_EQ(bytes[22], bytes[16]);
        for (int i : {17, 19, 20, 21})
            EXPECT_EQ(bytes[i], 1) << "byte " << i;
        EXPECT_EQ(bytes[24] | bytes[25] << 8 | bytes[26] << 16 | bytes[27] << 24, 100);
        accents.insert(bytes[16]);
    }
    EXPECT_EQ(accents, (std::set<int>{2, 3, 4, 5, 6, 7, 8}));
}

TEST(ShipRecordTest, MountingOnPurchase)
{
    struct Case {
        const char* name;
        std::vector<int> bought;
        uint8_t engine, hull, wing;
    };
    // Parts 0 to 2 are engines, 3 to 5 hulls and 6 to 8 wings. The first one bought of a kind
    // mounts as its place in the group plus one: hull part 4 gives 4 - 3 + 1 = 2, and part 3
    // bought afterwards leaves that alone. Parts 9 to 12 are counted but mount nothing.
    const Case cases[] = {
        {"hull 2 then 1 keeps 2", {4, 3}, 0, 2, 0},
        {"first engine, hull and wing mount", {2, 5, 6}, 3, 3, 1},
        {"a second wing does not replace the first", {8, 6, 7}, 0, 0, 3},
        {"engine 1 then 3", {0, 2}, 1, 0, 0},
        {"shields, tank, blaster and hyperdrive", {9, 10, 11, 12, 9}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShipRecord ship = ShipRecord::NewShip(4);
        uint8_t before[ShipRecord::kSize];
        ship.ToBytes(before);
        for (int part : c.bought)
            ship.RecordPurchase(part);
        EXPECT_EQ(ship.EngineVariant, c.engine);
        EXPECT_EQ(ship.HullVariant, c.hull);
        EXPECT_EQ(ship.WingVariant, c.wing);
        // Repeats add up: part 9 is bought twice in the last case, so its count must be 2.
        for (int part = 0; part < ShipRecord::kCounts; ++part)
            EXPECT_EQ(ship.OwnedCount[part], std::count(c.bought.begin(), c.bought.end(), part)) << part;
        uint8_t after[ShipRecord::kSize];
        ship.ToBytes(after);
        // A purchase must leave the colours, the padding and the fuel as they were.
        for (int i = 16; i < 28; ++i)
            EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
}

TEST(ShipRecordTest, NothingIsWrittenWithoutAPlayerFile)
{
    ShipRecord ship = ShipRecord::NewShip(5);
    // 40 differs from a new ship's 100, so a read that reset the ship would show.
    ship.FuelPercent = 40;
    EXPECT_EQ(ship.WriteBack(nullptr), kNoError);
    ship.ReadOver(nullptr);
    EXPECT_EQ(ship.FuelPercent, 40);
}

} // namespace
