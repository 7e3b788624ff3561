/*
 * Opens the level chooser over the hangar or the hub map, acts on it by command or click, and
 * checks which scene is current afterwards. The chooser is an overlay: choosing a level stores it
 * in the preferences and leads on to the flight, while cancelling removes only the overlay and
 * leaves the scene under it running. Each pass prepares the player afresh before it enters the
 * hangar.
 */
#include "workshop/levels/AsteroidLevelScene.h"

#include "engine/media/graphics/FrameImage.h"
#include "shell/scenes/HubMapScene.h"
#include "workshop/hangar/HangarScene.h"

#include "workshop/support/WorkshopHarness.h"

namespace {

class AsteroidLevelSceneTest : public WorkshopHarness {
protected:
    // Gives the ship and the chooser the same hyperdrive setting. Returns null when another scene
    // is current, so callers must check the result before they use it.
    HangarScene* HangarWithChooser(bool hyperdrive)
    {
        ShipRecord ship = CompleteShip(80);
        ship.OwnedCount[ShipRecord::kHyperdrive] = hyperdrive ? 1 : 0;
        // The ASSERT forms need a function returning void, so this helper reports a failure with
        // EXPECT and goes on.
        EXPECT_NO_FATAL_FAILURE(PreparePlayer(ship, 0, {kSceneHangar, kSceneFlightReport}));
        Enter(kSceneHangar, true);
        Frame();
        auto* hangar = dynamic_cast<HangarScene*>(Current());
        if (hangar)
            hangar->OpenLevelChooser(hyperdrive);
        return hangar;
    }
};

TEST_F(AsteroidLevelSceneTest, APortalStoresTheLevelAndStartsTheFlight)
{
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        HangarScene* hangar = HangarWithChooser(false);
        ASSERT_NE(hangar, nullptr);
        ASSERT_NE(hangar->LevelOverlay(), nullptr);
        // Starting from 1 means that levels 0 and 2 must be written by the portal to pass.
        SetFlightLevel(1);
        Command(hangar->LevelOverlay(), AsteroidLevelScene::kEasy + level);
        Frame(3);
        EXPECT_EQ(app->GetPreferences()->levels[AsteroidLevelScene::kLevelEntry], level);
        ASSERT_NE(Current(), nullptr);
        EXPECT_EQ(Current()->SceneId(), kSceneAsteroidFlight);
    }
}

TEST_F(AsteroidLevelSceneTest, CancelClosesTheOverlayOfTheSceneUnderIt)
{
    HangarScene* hangar = HangarWithChooser(false);
    ASSERT_NE(hangar, nullptr);
    Command(hangar->LevelOverlay(), AsteroidLevelScene::kCancel);
    EXPECT_EQ(hangar->LevelOverlay(), nullptr);
    EXPECT_EQ(Current(), hangar);

    ASSERT_NO_FATAL_FAILURE(PreparePlayer(CompleteShip(80), 0));
    // The hangar is let go before the hub is set, so the hangar pointer from above must not be
    // used from here on.
    app->SetScene(nullptr, nullptr, nullptr);
    app->SetScene(new HubMapScene(0, false, false), nullptr, nullptr);
    auto* hub = dynamic_cast<HubMapScene*>(Current());
    ASSERT_NE(hub, nullptr);
    hub->OpenLevelChooser(false);
    ASSERT_NE(hub->LevelChooser(), nullptr);
    Command(hub->LevelChooser(), AsteroidLevelScene::kCancel);
    EXPECT_EQ(hub->LevelChooser(), nullptr);
    EXPECT_EQ(Current(), hub);
}

// The ending, as far as the chooser knows it: a scene of its id.
class EndingStandIn : public PimScene {
public:
    EndingStandIn(int32_t layer, bool ownedByLayers, bool spare) : PimScene(kSceneEnding, layer, ownedByLayers, spare) {}
};

TEST_F(AsteroidLevelSceneTest, WithoutAHyperdriveItsButtonIgnoresClicks)
{
    // The chooser reaches the ending by scene id, so a bare scene registered under that id is
    // enough to see the change.
    RegisterSceneMaker(kSceneEnding, MakeSceneOf<EndingStandIn>);
    for (bool hyperdrive : {false, true}) {
        SCOPED_TRACE(hyperdrive);
        HangarScene* hangar = HangarWithChooser(hyperdrive);
        ASSERT_NE(hangar, nullptr);
        PimScene* chooser = hangar->LevelOverlay();
        ASSERT_NE(chooser, nullptr);
        // Click the middle of the hyperdrive button's picture.
        FrameImage image(MakeTypeCode("ANMC"), "AL_Hyper.amc");
        // The click point is taken from the picture's own bounds, so the test follows the button
        // if the art moves.
        const Rect r = image.GetBounds();
        Click(Point(static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2)));
        Frame(3);
        ASSERT_NE(Current(), nullptr);
        // The same click is made in both passes. Without the hyperdrive the hangar must still be
        // current after the three frames.
        EXPECT_EQ(Current()->SceneId(), hyperdrive ? kSceneEnding : kSceneHangar);
    }
}

} // namespace
