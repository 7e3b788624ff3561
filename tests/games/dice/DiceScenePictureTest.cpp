// The dice game as it is seen: every picture, animation, colour table, sound and line list
// it names is in the pack, its first frame matches the golden picture, and a game in play
// is kept as a screenshot (under Xvfb from the game's own window too).
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "engine/media/graphics/Display.h"
#include "games/GameScenes.h"
#include "games/dice/DiceScene.h"
#include "shell/scenes/Puppet.h"
#include "games/dice/DiceScoreboard.h"

#include "support/GoldenPicture.h"
#include "support/SceneHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class DiceScenePictureTest : public SceneHarness {
protected:
    DiceScene* Start(bool onePlayer)
    {
        RegisterGameScenes();
        auto* scene = dynamic_cast<DiceScene*>(Enter(kSceneDice, onePlayer));
        // A first visit's offer of the tutorial is declined.
        if (scene)
            scene->SetOfferAnswer([] { return static_cast<int32_t>(kMsgDialogCancel); });
        return scene;
    }
    // A game in play: three tokens out for the sum, a total being typed.
    void PlayABit(DiceScene* scene)
    {
        scene->SetLevel(2);
        Frame(16);
        // The greeting is said and side 0 shakes.
        for (int i = 0; i < 300 && scene->GetState() != DiceScene::kShaking; ++i) {
            EndVoiceLine();
            Frame();
        }
        scene->Roll(1, 4, 5);
        Frame(5);
        for (int i = 0; i < 9; ++i)
            Key('+');
        Frame(60);
    }
    std::string Picture() { return SampledScreen(); }
};

TEST_F(DiceScenePictureTest, EverythingItNamesIsInThePack)
{
    for (bool onePlayer : {false, true}) {
        DiceScene* scene = Start(onePlayer);
        ASSERT_NE(scene, nullptr);
        PlayABit(scene);
        scene->StopPressed(0);
        scene->StopPressed(1);
        Frame(120);
    }
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(DiceScenePictureTest, FirstFrameMatchesTheGoldenPicture)
{
    ASSERT_NE(Start(false), nullptr);
    Frame();
    ExpectGoldenPicture("games/dice", "dice_first_frame", Picture());
}

TEST_F(DiceScenePictureTest, AGameInPlayIsKeptAsAScreenshot)
{
    DiceScene* scene = Start(false);
    ASSERT_NE(scene, nullptr);
    PlayABit(scene);
    EXPECT_TRUE(std::filesystem::exists(Screenshot("DiceInPlay")));
}

// Under Xvfb: the same game in the game's real window.
class XvfbDiceSceneTest : public DiceScenePictureTest {};

TEST_F(XvfbDiceSceneTest, AGameInPlayShowsInTheWindow)
{
    if (!UnderXvfb())
        GTEST_SKIP() << "needs Xvfb";
    DiceScene* scene = Start(false);
    ASSERT_NE(scene, nullptr);
    PlayABit(scene);
    app->HideCursor();
    Frame();
    // Dravulk sits at the table, in front of the scoreboard's middle.
    ASSERT_NE(scene->Dravulk(), nullptr);
    const Rect at = scene->Dravulk()->GetBounds();
    EXPECT_TRUE(at.left >= 220 && at.right <= 420 && at.top >= 100 && at.bottom <= 380 && at.right > at.left)
        << at.left << "," << at.top << " " << at.right << "," << at.bottom;
    const std::filesystem::path back = Screenshot("XvfbDiceInPlay");
    EXPECT_TRUE(std::filesystem::exists(back.parent_path() / "XvfbDiceInPlay-window.ppm"));
    EXPECT_EQ(MissingResources(), "");
}

} // namespace
