/*
 * Checks how owned part counts become the checklist's lamps, first through the static LitLamps on
 * a bare ship record, then through whole scenes built for a prepared player. Lamp grids are
 * flattened to text, so one string comparison covers every row, including lamps that must stay
 * dark.
 */
#include "workshop/checklist/ChecklistScene.h"

#include "workshop/support/WorkshopHarness.h"

#include <string>

namespace {

using Lamps = ChecklistScene::Lamps;

// Every row ends in a space, the last one too, so expected strings need that trailing space.
std::string Lit(const Lamps& lamps)
{
    std::string out;
    for (const auto& row : lamps) {
        for (bool lit : row)
            out += lit ? '1' : '0';
        out += ' ';
    }
    return out;
}

TEST(ChecklistLampsTest, LampsFollowTheOwnedCounts)
{
    // Rows do not follow the order of OwnedCount: index 2 lights the third lamp of row three,
    // index 4 the second lamp of row one.
    struct Case {
        const char* name;
        int index;
        int count;
        const char* lit;  // hulls wings engines shields fuel blaster
    };
    const Case cases[] = {
        {"a new player", 0, 0, "000 000 000 000 000 000 "},
        {"engine 3 only", 2, 1, "000 000 001 000 000 000 "},
        {"hull 2", 4, 1, "010 000 000 000 000 000 "},
        {"wings 1", 6, 1, "000 100 000 000 000 000 "},
        {"shields at 2", ShipRecord::kShields, 2, "000 000 000 110 000 000 "},
        {"fuel at 1", ShipRecord::kFuelTank, 1, "000 000 000 000 100 000 "},
        {"blaster above 3", ShipRecord::kBlaster, 7, "000 000 000 000 000 111 "},
        {"shields at 5 light no lamp of the next row", ShipRecord::kShields, 5, "000 000 000 111 000 000 "},
        {"fuel at 4 lights no lamp of the next row", ShipRecord::kFuelTank, 4, "000 000 000 000 111 000 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh ship for each case keeps an earlier count from lighting lamps in a later one.
        ShipRecord ship = ShipRecord::NewShip(3);
        ship.OwnedCount[c.index] = static_cast<uint8_t>(c.count);
        EXPECT_EQ(Lit(ChecklistScene::LitLamps(ship)), c.lit);
    }
}

// The mounted variant does not choose the lamp: owning engine 3 lights the third lamp
// whatever is mounted.
TEST(ChecklistLampsTest, TheMountedVariantDoesNotChooseTheLamp)
{
    ShipRecord ship = ShipRecord::NewShip(3);
    ship.OwnedCount[2] = 1;
    ship.EngineVariant = 1;
    EXPECT_EQ(Lit(ChecklistScene::LitLamps(ship)), "000 000 001 000 000 000 ");
}

class ChecklistSceneTest : public WorkshopHarness {};

TEST_F(ChecklistSceneTest, ANewPlayersChecklistShowsNoLampAndNoPart)
{
    ASSERT_NO_FATAL_FAILURE(PreparePlayer(ShipRecord::NewShip(3), 0));
    ChecklistScene checklist(true, 16000, false, false);
    EXPECT_EQ(Lit(ChecklistScene::LitLamps(ShipRecord::NewShip(3))), "000 000 000 000 000 000 ");
    for (int row = 0; row < ChecklistScene::kRows; ++row)
        for (int lamp = 0; lamp < ChecklistScene::kLamps; ++lamp)
            EXPECT_FALSE(checklist.Lit(row, lamp));
    EXPECT_EQ(checklist.PartPictures(), 0);

    ShipRecord ship = CompleteShip(100);
    ship.OwnedCount[ShipRecord::kHyperdrive] = 1;
    ship.OwnedCount[ShipRecord::kShields] = 2;
    // The scene is given no ship, so the player is prepared again before the second one is built.
    ASSERT_NO_FATAL_FAILURE(PreparePlayer(ship, 0));
    ChecklistScene full(false, 16000, false, false);
    EXPECT_EQ(full.PartPictures(), 4);
    // Rows and lamps count from zero: two shields light lamps 0 and 1 of row 3, leaving lamp 2
    // dark.
    EXPECT_TRUE(full.Lit(3, 1));
    EXPECT_FALSE(full.Lit(3, 2));
    EXPECT_EQ(MissingResources(), "");
}

} // namespace
