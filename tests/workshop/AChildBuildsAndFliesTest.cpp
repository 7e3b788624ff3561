/*
 * Plays one continuous trip through the workshop: parts bought in the shop, the checklist over it,
 * a refuel in the hangar, the level chooser, and the report after a flight. The player's ship and
 * credits carry over between the stages, so each expected amount follows from the one before. The
 * flight itself is not flown: its outcome and collected count are set by hand before the hangar is
 * entered again.
 */
#include "workshop/checklist/ChecklistScene.h"
#include "workshop/hangar/HangarScene.h"
#include "workshop/levels/AsteroidLevelScene.h"
#include "workshop/report/AsteroidReportScene.h"
#include "workshop/shop/ShopScene.h"

#include "engine/media/graphics/AnimSprite.h"

#include "workshop/support/WorkshopHarness.h"

namespace {

using AChildBuildsAndFliesTest = WorkshopHarness;

TEST_F(AChildBuildsAndFliesTest, BuysAShipChecksItRefuelsFliesAndIsPaid)
{
    ASSERT_NO_FATAL_FAILURE(PreparePlayer(ShipRecord::NewShip(3), 500, {kSceneShop, kSceneHangar, kSceneFlightReport}));
    Enter(kSceneShop, true);
    auto* shop = dynamic_cast<ShopScene*>(Current());
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(WaitUntil([shop] { return shop->BuyButton()->IsActive(); }));
    for (int part : {0, 3, 6})
        ASSERT_NO_FATAL_FAILURE(Buy(shop, part));
    // The three parts cost 370 in all, which leaves 130, the amount the hangar stage below is
    // prepared with.
    EXPECT_EQ(app->Credits(0), 500 - 150 - 120 - 100);
    const ShipRecord bought = SavedShip();
    EXPECT_TRUE(bought.HasEngine() && bought.HasHull() && bought.HasWing());
    EXPECT_EQ(bought.EngineVariant, 1);

    // The checklist over the shop shows the three parts.
    Click(Point(560, 36));
    Frame(2);
    auto* checklist = dynamic_cast<ChecklistScene*>(shop->ChecklistOverlay());
    ASSERT_NE(checklist, nullptr);
    EXPECT_TRUE(checklist->Lit(0, 0) && checklist->Lit(1, 0) && checklist->Lit(2, 0));
    Click(Point(550, 416));
    Frame(2);
    EXPECT_EQ(shop->ChecklistOverlay(), nullptr);

    // A tank at 40 % refuelled in the hangar, then the projector and the easy portal.
    ShipRecord ship = SavedShip();
    ship.FuelPercent = 40;
    ASSERT_NO_FATAL_FAILURE(PreparePlayer(ship, 130, {kSceneShop, kSceneHangar, kSceneFlightReport}));
    Enter(kSceneHangar, true);
    auto* hangar = dynamic_cast<HangarScene*>(Current());
    ASSERT_NE(hangar, nullptr);
    Frame(3);
    Click(Point(280, 379));  // refuel
    Frame(2);
    EXPECT_EQ(hangar->Ship().FuelPercent, 100);
    // Filling the tank from 40 to 100 percent takes 60 credits: 130 - 60 = 70.
    EXPECT_EQ(app->Credits(0), 70);
    Click(Middle(hangar->Projector()->GetBounds()));
    Frame(2);
    ASSERT_NE(hangar->LevelOverlay(), nullptr);
    Click(Point(130, 190));  // the easy portal
    Frame(3);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->SceneId(), kSceneAsteroidFlight);
    EXPECT_EQ(app->GetPreferences()->levels[AsteroidLevelScene::kLevelEntry], 0);

    // The flight ends with 9 pieces collected; back in the hangar the report pays 9.
    app->SetScene(nullptr, nullptr, nullptr);
    // Both values are set before the hangar is entered, since its report is expected to be up a
    // few frames later.
    SetFlightOutcome(kFlightOutOfFuel);
    SetFlightCollected(9);
    Enter(kSceneHangar, true);
    hangar = dynamic_cast<HangarScene*>(Current());
    ASSERT_NE(hangar, nullptr);
    Frame(3);
    ASSERT_NE(hangar->ReportOverlay(), nullptr);
    // Forgets earlier changes, so the exact comparison below sees the report's payment alone: 70 +
    // 9 = 79.
    credits.clear();
    Click(Point(470, 317));  // the report's button
    Frame(2);
    EXPECT_EQ(hangar->ReportOverlay(), nullptr);
    EXPECT_EQ(credits, (std::vector<CreditChange>{{0, 70, 79}}));
    EXPECT_EQ(MissingBesidesShipViews(), "");
}

} // namespace
