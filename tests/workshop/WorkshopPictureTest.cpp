// Under Xvfb the blueprint designer in each view and the ending in flight go into the
// test's output, the window's own pictures beside the back surface's.
#include "shell/scenes/CreditsScene.h"
#include "shell/scenes/PlayerFile.h"
#include "workshop/WorkshopScenes.h"
#include "workshop/blueprint/BlueprintScene.h"
#include "workshop/blueprint/PartStrip.h"
#include "workshop/ending/EndingScene.h"

#include "support/SceneHarness.h"
#include "workshop/WorkshopTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

class XvfbWorkshopTest : public SceneHarness {
protected:
    void Prepare()
    {
        RegisterWorkshopScenes();
        RegisterSceneMaker(kSceneCredits, MakeSceneOf<CreditsScene>);
        ShipRecord ship = ShipRecord::NewShip(6);
        std::fill(ship.OwnedCount, ship.OwnedCount + 13, 1);
        ship.EngineVariant = 2;
        ship.HullVariant = 1;
        ship.WingVariant = 3;
        ship.RegionColour[0] = 4;
        PrepareShip(*app, ship, true);
    }
    void Shot(const char* name)
    {
        const std::filesystem::path back = Screenshot(name);
        EXPECT_TRUE(std::filesystem::exists(back.parent_path() / (std::string(name) + "-window.ppm")));
    }
};

TEST_F(XvfbWorkshopTest, TheBlueprintInEachViewShowsInTheWindow)
{
    if (!UnderXvfb())
        GTEST_SKIP() << "needs Xvfb";
    Prepare();
    auto* scene = dynamic_cast<BlueprintScene*>(Enter(kSceneBlueprint, true));
    ASSERT_NE(scene, nullptr);
    Frame(2);
    Shot("XvfbBlueprintRendered");
    // The pointer rests on the engine drawer's tab.
    app->MouseMove(Point(620, 120));
    Frame(12);
    EXPECT_EQ(scene->Strip(0)->GetState(), PartStrip::kOpen);
    Shot("XvfbBlueprintDrawer");
    app->MouseMove(Point(150, 150));
    Frame(12);
    scene->SetView(BlueprintScene::kWireframe);
    Frame(2);
    Shot("XvfbBlueprintWireframe");
    scene->SetView(BlueprintScene::kSchematic);
    Frame(2);
    Shot("XvfbBlueprintPlan");
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(XvfbWorkshopTest, TheEndingInFlightShowsInTheWindow)
{
    if (!UnderXvfb())
        GTEST_SKIP() << "needs Xvfb";
    Prepare();
    ASSERT_NE(Enter(kSceneEnding, true), nullptr);
    Frame(12);
    Shot("XvfbEnding");
    EXPECT_EQ(MissingResources(), "");
}

} // namespace
