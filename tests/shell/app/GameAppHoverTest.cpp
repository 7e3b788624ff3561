#include "support/BufferGameApp.h"

#include "platform/Clock.h"
#include "shell/scenes/PimScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the hover calls it gets; answers the hover help as told.
class HoverScene : public PimScene {
public:
    explicit HoverScene(int32_t layer) : PimScene(kSceneHub, layer, false, false) {}
    void AfterHover(Point point) override { hovers.push_back(point); }
    bool HoverHelp(Point point) override
    {
        helps.push_back(point);
        return answersHelp;
    }
    std::vector<Point> hovers;
    std::vector<Point> helps;
    bool answersHelp = false;
};

class GameAppHoverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(app.Startup(StartupRequest()), kNoError);
        auto control = MakeDeferred<HoverScene>(31000);
        controlScene = control.get();
        app.SetControlScene(DeferredPtr<PimScene>(control.release()));
        controlScene->Activate();
        scene = new HoverScene(0);
        app.SetScene(scene, nullptr, nullptr);
    }
    void TearDown() override
    {
        app.SetScene(nullptr, nullptr, nullptr);
        app.SetControlScene(nullptr);
    }
    // Frames until the time has passed (and one more, for what the last one posted).
    void Run(double seconds)
    {
        const double end = clock.Now() + seconds;
        while (clock.Now() < end) {
            clock.Advance(app.FrameInterval());
            app.FrameStep();
        }
        app.FrameStep();
    }

    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
    BufferGameApp app;
    HoverScene* controlScene = nullptr;
    HoverScene* scene = nullptr;
};

// A pointer that rests after a move reaches the current scene and then the control
// scene once; moves of 16 pixels or less neither delay it nor move its point.
TEST_F(GameAppHoverTest, ARestingPointerHoversOverBothScenesOnce)
{
    app.MouseMove(Point(100, 100));
    Run(0.05);
    EXPECT_TRUE(scene->hovers.empty());
    app.MouseMove(Point(110, 108));
    Run(0.1);
    ASSERT_EQ(scene->hovers.size(), 1u);
    ASSERT_EQ(controlScene->hovers.size(), 1u);
    EXPECT_EQ(scene->hovers[0].x, 100);
    EXPECT_EQ(scene->hovers[0].y, 100);
    EXPECT_EQ(controlScene->hovers[0].x, 100);
    Run(0.5);
    EXPECT_EQ(scene->hovers.size(), 1u) << "one hover for each rest";
    EXPECT_TRUE(scene->helps.empty()) << "hover help only in help mode";

    app.MouseMove(Point(300, 400));
    Run(0.2);
    ASSERT_EQ(controlScene->hovers.size(), 2u);
    EXPECT_EQ(controlScene->hovers[1].x, 300);
    EXPECT_EQ(controlScene->hovers[1].y, 400);
}

// In help mode the current scene's hover help comes first; the control scene's only
// when the current scene has none there. The hover follows in either case.
TEST_F(GameAppHoverTest, HelpModeAsksTheControlSceneOnlyWhenTheSceneHasNoHelp)
{
    app.SetHelpMode(true);
    scene->answersHelp = true;
    app.MouseMove(Point(50, 60));
    Run(0.2);
    EXPECT_EQ(scene->helps.size(), 1u);
    EXPECT_TRUE(controlScene->helps.empty());
    scene->answersHelp = false;
    app.MouseMove(Point(200, 60));
    Run(0.2);
    EXPECT_EQ(scene->helps.size(), 2u);
    EXPECT_EQ(controlScene->helps.size(), 1u);
    EXPECT_EQ(scene->hovers.size(), 2u);
    EXPECT_EQ(controlScene->hovers.size(), 2u);
}

TEST_F(GameAppHoverTest, ASceneThatBlocksInputGetsNoHover)
{
    scene->BlockInput();
    app.MouseMove(Point(100, 100));
    Run(0.3);
    EXPECT_TRUE(scene->hovers.empty());
    EXPECT_TRUE(controlScene->hovers.empty());
}

} // namespace
