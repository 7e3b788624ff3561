// The whole game as a child plays it to its end, on the game's own start-up and content
// pack: a new player skips the opening to the hub, buys a complete ship and the
// hyperdrive in the shop with credits the test gives her, refuels in the hangar, takes
// the hyperdrive from the level chooser, watches the ending and arrives in the credits.
#include "shell/scenes/HubMapScene.h"
#include "shell/scenes/HubMapTable.h"
#include "shell/scenes/OpeningScene.h"
#include "shell/scenes/ShellScenes.h"
#include "workshop/ending/EndingScene.h"
#include "workshop/hangar/HangarScene.h"
#include "workshop/levels/AsteroidLevelScene.h"

#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/FrameImage.h"

#include "workshop/support/WorkshopHarness.h"

namespace {

class AChildPlaysToTheEndingTest : public WorkshopHarness {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WorkshopHarness::SetUp());
        RegisterShellScenes();
    }
    // Chooses the hub's icon of that index as its press and release would.
    void Choose(int index)
    {
        auto* hub = dynamic_cast<HubMapScene*>(Current());
        ASSERT_NE(hub, nullptr);
        hub->HandleEvent(EventMessage(kHubChoiceMessage, kHubFirstChoice + index));
        Frame(3);
    }
    // The hub, as the back button of a workshop scene leads to it.
    void BackToHub()
    {
        app->SetScene(nullptr, nullptr, nullptr);
        app->SetScene(new HubMapScene(0, false, false), nullptr, nullptr);
        Frame(2);
        ASSERT_NE(dynamic_cast<HubMapScene*>(Current()), nullptr);
    }
    int32_t CurrentId() const { return Current() ? Current()->SceneId() : -1; }
};

constexpr int kShopIcon = 5;
constexpr int kHangarIcon = 2;

TEST_F(AChildPlaysToTheEndingTest, FromTheOpeningThroughShopAndHangarToTheEndingAndTheCredits)
{
    // A new player, with the credits that would take hours of play; the shop and the
    // hangar have been introduced.
    ASSERT_NO_FATAL_FAILURE(PreparePlayer(ShipRecord::NewShip(3), 3000, {kSceneShop, kSceneHangar, kSceneFlightReport}));
    Enter(kSceneOpening, true);
    ASSERT_EQ(CurrentId(), kSceneOpening);
    Frame(3);
    app->MouseDown(Point(300, 200), 1, 0);
    app->MouseUp(Point(300, 200), 1);
    Frame(2);
    ASSERT_EQ(CurrentId(), kSceneHub);

    // The shop: engine, hull and wing of the first kind, then the hyperdrive.
    ASSERT_NO_FATAL_FAILURE(Choose(kShopIcon));
    auto* shop = dynamic_cast<ShopScene*>(Current());
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(WaitUntil([shop] { return shop->BuyButton()->IsActive(); }));
    for (int part : {0, 3, 6, ShipRecord::kHyperdrive})
        ASSERT_NO_FATAL_FAILURE(Buy(shop, part));
    EXPECT_EQ(app->Credits(0), 3000 - 150 - 120 - 100 - 2500);
    ShipRecord ship = SavedShip();
    EXPECT_TRUE(ship.HasEngine() && ship.HasHull() && ship.HasWing() && ship.HasHyperdrive());

    // A flight before left the tank at 40 %: the hangar fills it.
    ship.FuelPercent = 40;
    ASSERT_EQ(ship.Write(*app->GetPlayerFile()), kNoError);
    ASSERT_NO_FATAL_FAILURE(BackToHub());
    ASSERT_NO_FATAL_FAILURE(Choose(kHangarIcon));
    auto* hangar = dynamic_cast<HangarScene*>(Current());
    ASSERT_NE(hangar, nullptr);
    Frame(3);
    Click(Point(280, 379));  // refuel
    Frame(2);
    EXPECT_EQ(hangar->Ship().FuelPercent, 100);
    EXPECT_EQ(app->Credits(0), 130 - 60);

    // The projector opens the chooser, whose hyperdrive button leads to the ending.
    Click(Middle(hangar->Projector()->GetBounds()));
    Frame(2);
    ASSERT_NE(hangar->LevelOverlay(), nullptr);
    EXPECT_TRUE(dynamic_cast<AsteroidLevelScene*>(hangar->LevelOverlay())->Hyperdrive());
    Click(Middle(FrameImage(MakeTypeCode("ANMC"), "AL_Hyper.amc").GetBounds()));
    Frame();
    ASSERT_EQ(CurrentId(), kSceneEnding);
    auto* ending = dynamic_cast<EndingScene*>(Current());
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(ending->Ship().EngineVariant, 1);
    EXPECT_TRUE(ending->Ship().HasHyperdrive());

    // The ship flies its animation once, then the credits without a transition.
    const int32_t shipFrames = ending->ShipSprite()->GetContent()->GetFrameCount();
    ASSERT_GT(shipFrames, 1);
    int frames = 0;
    while (CurrentId() == kSceneEnding && frames < 600) {
        Frame();
        ++frames;
    }
    EXPECT_GE(frames, shipFrames - 1);
    ASSERT_EQ(CurrentId(), kSceneCredits);
    Frame(30);
    EXPECT_EQ(CurrentId(), kSceneCredits);
    EXPECT_EQ(MissingResources(), "");
}

} // namespace
