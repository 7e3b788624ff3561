// The place-value game as it is seen: its first frame matches the golden picture, a
// round in play is kept as a screenshot (under Xvfb from the game's own window too), and
// the digits on the balls can be read.
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/OvkSprite.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "games/GameScenes.h"
#include "games/digits/DigitsScene.h"

#include "support/GoldenPicture.h"
#include "support/SceneHarness.h"
#include "support/ScreenPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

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

// How tall the dark digit in the middle of a ball stands on the screen, and its least
// contrast to the ball's face (the lightest pixel there); 0 tall for no digit.
struct BallDigit {
    int height = 0;
    double contrast = 0;
};

BallDigit MeasureDigit(ScreenSurface& screen, const Rect& ball)
{
    // The middle of the ball: the face, clear of the ball's rim and its turning stripe.
    const int cx = (ball.left + ball.right) / 2, cy = (ball.top + ball.bottom) / 2;
    const int reach = std::min(ball.Width(), ball.Height()) * 3 / 10;
    int width = 0;
    const std::vector<uint16_t> pixels =
        screenpixels::Pixels(screen, Rect(static_cast<int16_t>(cx - reach), static_cast<int16_t>(cy - reach),
                                          static_cast<int16_t>(cx + reach), static_cast<int16_t>(cy + reach)),
                             width);
    BallDigit digit;
    if (pixels.empty() || width == 0)
        return digit;
    const uint16_t face = *std::max_element(pixels.begin(), pixels.end(), [](uint16_t a, uint16_t b) {
        return screenpixels::Luminance(a) < screenpixels::Luminance(b);
    });
    int top = -1, bottom = -1;
    digit.contrast = 99;
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Ink: the dark letter pixels, not the anti-aliased edge between ink and face.
        if (screenpixels::Luminance(pixels[i]) > 0.05)
            continue;
        const int row = static_cast<int>(i) / width;
        top = top < 0 ? row : std::min(top, row);
        bottom = std::max(bottom, row);
        digit.contrast = std::min(digit.contrast, screenpixels::Contrast(pixels[i], face));
    }
    digit.height = top < 0 ? 0 : bottom - top + 1;
    return digit;
}

TEST_F(DigitsScenePictureTest, TheDigitOnEveryBallCanBeRead)
{
    // The digits were 6 pixels tall at the foot of the ball under its stripe, the
    // opponent's smaller: each stands 14 pixels or more, dark on the ball's white face,
    // on both sides' balls in the holder and on the ball placed in a slot.
    DigitsScene* scene = Start(true);
    ASSERT_NE(scene, nullptr);
    ScreenSurface* screen = app->GetDisplay()->GetBackSurface();
    ASSERT_NE(screen, nullptr);
    auto expectReadable = [&](const std::string& what, OvkSprite* sprite) {
        ASSERT_NE(sprite, nullptr) << what;
        app->DrawFrameNow();
        const BallDigit digit = MeasureDigit(*screen, sprite->GetBounds());
        EXPECT_GE(digit.height, 14) << what;
        EXPECT_GE(digit.contrast, 4.5) << what;
    };
    Click(scene->LeverPoint());
    WaitUntil([&] { return scene->BallOffered() && scene->WaitingBall(0) && scene->WaitingBall(1); }, 200);
    Frame(20);
    expectReadable("side 0's waiting ball", scene->WaitingBall(0));
    expectReadable("side 1's waiting ball", scene->WaitingBall(1));
    const Rect r = scene->WaitingBall(0)->GetBounds();
    Drag(Point(static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2)),
         digits::SlotPoint(0, scene->Level(), 0), 6);
    Frame(30);
    OvkSprite* placed = nullptr;
    for (int32_t slot = 0; slot < digits::kSlotsPerSide && !placed; ++slot)
        placed = scene->PlacedBall(0, slot);
    expectReadable("the placed ball", placed);
    Screenshot("DigitsBallsUpClose");
}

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
