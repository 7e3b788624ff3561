// The place-value game as it is seen: its first frame matches the golden picture, and a
// round in play is kept as a screenshot (under Xvfb from the game's own window too).
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/OvkSprite.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "games/GameScenes.h"
#include "games/digits/DigitsScene.h"

#include "support/GoldenPicture.h"
#include "support/SceneHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class DigitsScenePictureTest : public SceneHarness {
protected:
    DigitsScene* Start(bool onePlayer)
    {
        RegisterGameScenes();
        // A child who has been here before: the first visit goes to the tutorial.
        if (onePlayer)
            Enter(kScenePlaceValue, true);
        return dynamic_cast<DigitsScene*>(Enter(kScenePlaceValue, onePlayer));
    }
    // A round in play: the lever pulled, the first ball in the child's hand over a slot.
    void PlayABit(DigitsScene* scene)
    {
        Click(scene->LeverPoint());
        WaitUntil([&] { return scene->BallOffered() && scene->WaitingBall(0); }, 200);
        Frame(20);
        const Rect r = scene->WaitingBall(0)->GetBounds();
        const Point from(static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2));
        Drag(from, digits::SlotPoint(0, scene->Level(), 0), 6);
        Frame(10);
        const Rect r2 = scene->WaitingBall(0) ? scene->WaitingBall(0)->GetBounds() : r;
        app->MouseMove(Point(static_cast<int16_t>((r2.left + r2.right) / 2), static_cast<int16_t>((r2.top + r2.bottom) / 2)));
        Frame(30);
    }
};

TEST_F(DigitsScenePictureTest, FirstFrameMatchesTheGoldenPicture)
{
    ASSERT_NE(Start(false), nullptr);
    Frame();
    ExpectGoldenPicture("games/digits", "digits_first_frame", SampledScreen());
}

TEST_F(DigitsScenePictureTest, ARoundInPlayIsKeptAsAScreenshot)
{
    DigitsScene* scene = Start(true);
    ASSERT_NE(scene, nullptr);
    PlayABit(scene);
    EXPECT_TRUE(std::filesystem::exists(Screenshot("DigitsInPlay")));
    EXPECT_EQ(MissingResources(), "");
}

// Under Xvfb: the same round in the game's real window.
class XvfbDigitsSceneTest : public DigitsScenePictureTest {};

TEST_F(XvfbDigitsSceneTest, ARoundInPlayShowsInTheWindow)
{
    if (!UnderXvfb())
        GTEST_SKIP() << "needs Xvfb";
    DigitsScene* scene = Start(true);
    ASSERT_NE(scene, nullptr);
    PlayABit(scene);
    app->HideCursor();
    Frame();
    const std::filesystem::path back = Screenshot("XvfbDigitsInPlay");
    EXPECT_TRUE(std::filesystem::exists(back.parent_path() / "XvfbDigitsInPlay-window.ppm"));
    EXPECT_EQ(MissingResources(), "");
}

} // namespace
