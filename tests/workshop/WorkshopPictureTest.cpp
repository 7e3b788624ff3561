// Under Xvfb the blueprint designer in each view and the ending in flight go into the
// test's output, the window's own pictures beside the back surface's.
#include "engine/media/graphics/AnimSprite.h"
#include "platform/PrintDevice.h"
#include "shell/controls/StdButton.h"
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

// Both tests enter a scene with a prepared ship, run frames until it has settled, and take
// pictures by name.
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
        // The hull region starts in colour 4, so the painting test can tell its own colour 2 from
        // the one it found.
        ship.RegionColour[0] = 4;
        PrepareShip(*app, ship, true);
    }
    // Screenshot answers the path of the back surface's picture; the window's picture must lie in
    // the same folder as the name with "-window.ppm" added.
    void Shot(const char* name)
    {
        const std::filesystem::path back = Screenshot(name);
        EXPECT_TRUE(std::filesystem::exists(back.parent_path() / (std::string(name) + "-window.ppm")));
    }
};

TEST_F(XvfbWorkshopTest, TheBlueprintInEachViewShowsInTheWindow)
{
    // The skip stands in the test body because GTEST_SKIP returns only from the function it is
    // written in.
    if (!UnderXvfb())
        GTEST_SKIP() << "needs Xvfb";
    Prepare();
    auto* scene = dynamic_cast<BlueprintScene*>(Enter(kSceneBlueprint, true));
    ASSERT_NE(scene, nullptr);
    Frame(2);
    Shot("XvfbBlueprintRendered");
    // The pointer rests on the engine drawer's tab.
    app->MouseMove(Point(620, 120));
    // The drawer needs several frames to slide out before its state can be read as open.
    Frame(12);
    EXPECT_EQ(scene->Strip(0)->GetState(), PartStrip::kOpen);
    Shot("XvfbBlueprintDrawer");
    app->MouseMove(Point(150, 150));
    Frame(12);
    // A child picks red and paints the ship's hull, then looks at the wires and the plan.
    const auto centre = [](StdButton* button) {
        const Rect& b = button->GetBounds();
        return Point(static_cast<int16_t>((b.left + b.right) / 2), static_cast<int16_t>((b.top + b.bottom) / 2));
    };
    Click(centre(scene->Button(BlueprintScene::kFirstColour + 2)));
    Frame(2);
    const Rect ship = scene->ShipSprite()->GetBounds();
    // Walks the middle row of the ship's sprite in steps of 3 pixels and clicks only where the
    // picture's index belongs to region 0. The walk ends once the region has taken colour 2, so no
    // fixed hull position is needed; if no click takes, the check below fails.
    for (int16_t x = ship.left; x < ship.right && scene->Ship().RegionColour[0] != 2; x = static_cast<int16_t>(x + 3))
        if (scene->RegionOf(scene->ShipIndexAt(Point(x, static_cast<int16_t>((ship.top + ship.bottom) / 2)))) == 0)
            Click(Point(x, static_cast<int16_t>((ship.top + ship.bottom) / 2)));
    EXPECT_EQ(scene->Ship().RegionColour[0], 2);
    Frame(2);
    Shot("XvfbBlueprintPainted");
    Click(centre(scene->Button(BlueprintScene::kWireframeButton)));
    Frame(2);
    Shot("XvfbBlueprintWireframe");
    // The wireframe prints in colour at once, into the file named for printing.
    const std::filesystem::path pdf =
        std::filesystem::path(app->GetArchiveSet()->GetSourcePath().CStr()) / "test-output" / "XvfbBlueprintSheet.pdf";
    // A file left by an earlier run would make the existence check pass without a print.
    std::filesystem::remove(pdf);
    SavedEnvironment saved({platform::kPrintToFileVariable});
    setenv(platform::kPrintToFileVariable, pdf.c_str(), 1);
    Click(centre(scene->Button(BlueprintScene::kPrintButton)));
    EXPECT_TRUE(std::filesystem::exists(pdf));
    Click(centre(scene->Button(BlueprintScene::kSchematicButton)));
    Frame(2);
    Shot("XvfbBlueprintPlan");
    Click(centre(scene->Button(BlueprintScene::kInstallButton)));
    Frame(2);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->SceneId(), kSceneHangar);
    // Reads the ship back from the player's file, so the check shows that installing stored the
    // painted colour and did not just keep it in the scene.
    ShipRecord installed = ShipRecord::Defaults();
    installed.ReadOver(app->GetPlayerFile());
    EXPECT_EQ(installed.RegionColour[0], 2);
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(XvfbWorkshopTest, TheEndingInFlightShowsInTheWindow)
{
    if (!UnderXvfb())
        GTEST_SKIP() << "needs Xvfb";
    Prepare();
    ASSERT_NE(Enter(kSceneEnding, true), nullptr);
    // Lets the ending run a few frames, so the picture shows it under way and not at its first
    // frame.
    Frame(12);
    Shot("XvfbEnding");
    EXPECT_EQ(MissingResources(), "");
}

} // namespace
