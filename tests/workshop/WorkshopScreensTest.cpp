#include "workshop/hangar/HangarScene.h"
#include "workshop/shop/ShopScene.h"

#include "shell/controls/StdButton.h"

#include "support/GoldenPicture.h"
#include "workshop/support/WorkshopHarness.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// A child's visit in pictures: the shop (and each of its thirteen parts), its checklist,
// the hangar, the level chooser and the flight report. Headless the back surface is written; under Xvfb the window's
// picture beside it.
class WorkshopScreensTest : public WorkshopHarness {
protected:
    void Shoot(const std::string& name)
    {
        Frame(3);
        EXPECT_TRUE(std::filesystem::exists(Screenshot(name)));
    }
    void Walk(const std::string& prefix)
    {
        ShipRecord ship = CompleteShip(40);
        ship.OwnedCount[ShipRecord::kShields] = 2;
        ASSERT_NO_FATAL_FAILURE(PreparePlayer(ship, 640, {kSceneShop, kSceneHangar, kSceneFlightReport}));
        Enter(kSceneShop, true);
        auto* shop = dynamic_cast<ShopScene*>(Current());
        ASSERT_NE(shop, nullptr);
        ASSERT_TRUE(WaitUntil([shop] { return shop->BuyButton()->IsActive(); }));
        Command(shop, ShopScene::kNextId);
        const Rect stack = shop->StackRect(2);
        Drag(Point(static_cast<int16_t>((stack.left + stack.right) / 2), static_cast<int16_t>((stack.top + stack.bottom) / 2)),
             Point(450, 330), 2);
        Frame(15);
        Shoot(prefix + "Shop");
        shop->HandleEvent(EventMessage(ShopScene::kOpenChecklist));
        Shoot(prefix + "ShopChecklist");
        Command(shop->ChecklistOverlay(), 13000);

        app->SetScene(nullptr, nullptr, nullptr);
        Enter(kSceneHangar, true);
        auto* hangar = dynamic_cast<HangarScene*>(Current());
        ASSERT_NE(hangar, nullptr);
        Frame(5);
        Shoot(prefix + "Hangar");
        hangar->OpenLevelChooser(false);
        Shoot(prefix + "Chooser");
        hangar->CloseLevelChooser();

        app->SetScene(nullptr, nullptr, nullptr);
        SetFlightOutcome(kFlightOutOfFuel);
        SetFlightCollected(7);
        SetFlightDestroyed(12);
        SetFlightLevel(2);
        Enter(kSceneHangar, true);
        Frame(5);
        Shoot(prefix + "Report");
    }
};

TEST_F(WorkshopScreensTest, TheShopSellsPartsThatLookLikeTheParts)
{
    // The shop sold grey rocks, sparkles and planets for parts, and its "SOLD" was a few
    // pixels high: each of the thirteen parts on the display, the sold ones stamped.
    ShipRecord ship = CompleteShip(40);
    ASSERT_NO_FATAL_FAILURE(PreparePlayer(ship, 5000, {kSceneShop, kSceneHangar, kSceneFlightReport}));
    Enter(kSceneShop, true);
    auto* shop = dynamic_cast<ShopScene*>(Current());
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(WaitUntil([shop] { return shop->BuyButton()->IsActive(); }));
    std::string pictures;
    for (int part = 0; part < 13; ++part) {
        ASSERT_EQ(shop->ConveyorPosition(), part);
        Frame(3);
        char name[32];
        std::snprintf(name, sizeof name, "ShopPart%02d", part);
        EXPECT_TRUE(std::filesystem::exists(Screenshot(name)));
        pictures += std::string(name) + "\n" + SampledArea(Rect(90, 60, 250, 180), 4);
        Command(shop, ShopScene::kNextId);
        Frame(15);
    }
    ExpectGoldenPicture("workshop", "shop_parts", pictures);
}

TEST_F(WorkshopScreensTest, AChildsVisitInPictures)
{
    Walk("Workshop");
}

using XvfbWorkshopScreensTest = WorkshopScreensTest;

TEST_F(XvfbWorkshopScreensTest, AChildsVisitInTheWindow)
{
    if (!UnderXvfb())
        GTEST_SKIP() << "needs Xvfb";
    Walk("XvfbWorkshop");
}

} // namespace
