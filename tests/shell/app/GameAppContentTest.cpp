// The application's notices and its help character, built from the content pack.
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/OvkSprite.h"
#include "shell/app/GameApp.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/PimScene.h"

#include "support/ContentGameApp.h"
#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<int16_t> Layers(Animator& animator)
{
    std::vector<int16_t> layers;
    for (OvkSprite* sprite : animator.Sprites())
        layers.push_back(sprite->GetLayer());
    return layers;
}

TEST(GameAppStatusPanelTest, ThePanelLiesOverTheCurrentSceneUntilHidden)
{
    ContentGameApp app;
    ASSERT_TRUE(app.Start());
    // Without a current scene nothing is shown.
    app.ShowStatusPanel(String("Printing"), String("Please wait."));
    EXPECT_FALSE(app.IsStatusPanelShown());

    app.SetCurrentScene(MakeDeferred<PimScene>(kSceneHub, 0, false, false));
    Animator& animator = *app.GetCurrentScene()->GetAnimator();
    const size_t before = animator.Sprites().size();
    app.ShowStatusPanel(String("Printing"), String("Please wait."));
    EXPECT_TRUE(app.IsStatusPanelShown());
    EXPECT_NE(app.FindFont(GameApp::kStatusFont), nullptr);
    std::vector<int16_t> layers = Layers(animator);
    ASSERT_EQ(layers.size(), before + 2);
    EXPECT_EQ(std::count(layers.begin(), layers.end(), 31997), 1);
    EXPECT_EQ(std::count(layers.begin(), layers.end(), 31998), 1);

    // A second notice replaces the first.
    app.ShowStatusPanel(String("Printing"), String("Page 2."));
    EXPECT_EQ(animator.Sprites().size(), before + 2);

    app.HideStatusPanel();
    EXPECT_FALSE(app.IsStatusPanelShown());
    EXPECT_EQ(animator.Sprites().size(), before);
    EXPECT_EQ(app.FindFont(GameApp::kStatusFont), nullptr);
}

// The help character comes from the pack: made on the first line it is asked to say in
// help mode, with nothing the pack lacks but the line list asked for.
class GameAppHelpRobotTest : public TempFolderTest {
protected:
    GameAppHelpRobotTest() : TempFolderTest("zm-helprobot-") {}
};

TEST_F(GameAppHelpRobotTest, TheHelpRobotComesFromThePack)
{
    const std::string missing = PathOf("missing.txt");
    SavedEnvironment saved{"ZM_MISSING_RESOURCES"};
    setenv("ZM_MISSING_RESOURCES", missing.c_str(), 1);
    {
        ContentGameApp app;
        ASSERT_TRUE(app.Start());
        app.SetControlScene(DeferredPtr<PimScene>(new ControlScene(ControlScene::kLayer, false, false)));
        app.SetCurrentScene(MakeDeferred<PimScene>(kSceneHub, 0, false, false));
        app.SetHelpMode(true);
        app.HelperSay("HD_NoSuchLines", nullptr);
        ASSERT_NE(app.GetHelpCharacter(), nullptr);
        app.SetHelpMode(false);
        EXPECT_EQ(app.GetHelpCharacter(), nullptr);
    }
    EXPECT_EQ(ReadBytes("missing.txt"), "STR#\tHD_NoSuchLines\tscene 2000\tmissing\n");
}

} // namespace
