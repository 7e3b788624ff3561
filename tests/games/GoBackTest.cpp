#include "games/GameScenes.h"
#include "shell/app/GameApp.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/DatapadStrip.h"
#include "shell/scenes/LayerRegistry.h"
#include "shell/scenes/SceneMakers.h"
#include "workshop/WorkshopScenes.h"
#include "workshop/levels/AsteroidLevelScene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The hub and the chooser as the shell will have them; the title has no maker here.
class HubStandIn : public PimScene {
public:
    HubStandIn(int32_t layer, bool owned, bool spare) : PimScene(kSceneHub, layer, owned, spare) {}
    // With no title maker registered, going back from the hub is the case of an exit that cannot
    // be built.
    int32_t ExitDestination() override { return kSceneTitle; }
};
class ChooserStandIn : public PimScene {
public:
    ChooserStandIn(int32_t layer, bool owned, bool spare) : PimScene(kSceneTwoPlayerChooser, layer, owned, spare) {}
};

class GoBackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Makers left by an earlier test would otherwise give the title a scene and spoil the last
        // test.
        ClearSceneMakers();
        RegisterGameScenes();
        RegisterWorkshopScenes();
        RegisterSceneMaker(kSceneHub, MakeSceneOf<HubStandIn>);
        RegisterSceneMaker(kSceneTwoPlayerChooser, MakeSceneOf<ChooserStandIn>);
        app = std::make_unique<GameApp>();
        auto control = MakeDeferred<ControlScene>(ControlScene::kLayer, false, false);
        // The raw pointer is taken before release hands the scene to the app; it is good until
        // TearDown resets the app.
        scene = control.get();
        app->SetControlScene(DeferredPtr<PimScene>(control.release()));
        scene->Activate();
    }
    void TearDown() override
    {
        app.reset();
        ClearSceneMakers();
    }
    // The released pointer passes to the app, so no test deletes the scene it started.
    void Start(int32_t sceneId) { app->SetScene(MakeScene(sceneId, 0, false, false).release(), nullptr, nullptr); }
    int32_t CurrentId() const { return app->GetCurrentScene() ? app->GetCurrentScene()->SceneId() : -1; }

    std::unique_ptr<GameApp> app;
    ControlScene* scene = nullptr;
};

TEST_F(GoBackTest, TheStandInsAnswerTheirIdsExitsAndPanelStyles)
{
    struct Case {
        int32_t id;
        int32_t exit;
        int32_t style;
    };
    const Case cases[] = {
        {kSceneRace, kSceneHub, 2},          {kSceneDice, kSceneHub, 3},
        {kScenePlaceValue, kSceneHub, 4},    {kSceneQuadrello, kSceneHub, 1},
        {kSceneHangar, kSceneHub, 5},        {kSceneBlueprint, kSceneHangar, 5},
        {kSceneAsteroidFlight, kSceneHangar, 5}, {kSceneShop, kSceneHub, 5},
    };
    for (const Case& c : cases) {
        DeferredPtr<PimScene> made = MakeScene(c.id, 0, false, false);
        ASSERT_TRUE(made) << c.id;
        EXPECT_EQ(made->SceneId(), c.id);
        EXPECT_EQ(made->ExitDestination(), c.exit) << c.id;
        EXPECT_EQ(made->PanelStyle(), c.style) << c.id;
        EXPECT_FALSE(made->OwnedByLayers());
    }
    // Built directly because its constructor takes the hyperdrive flag and a number ahead of the
    // two usual flags.
    AsteroidLevelScene chooser(true, 16000, false, false);
    EXPECT_EQ(chooser.SceneId(), kSceneAsteroidLevels);
    EXPECT_TRUE(chooser.Hyperdrive());
}

TEST_F(GoBackTest, TheBackCommandFollowsTheTable)
{
    struct Case {
        int32_t from;
        bool onePlayer;
        int32_t to;
        bool transition;
        bool backdropKept;
    };
    const Case cases[] = {
        {kSceneRace, true, kSceneHub, true, false},
        {kSceneRace, false, kSceneTwoPlayerChooser, true, true},
        {kSceneDice, true, kSceneHub, true, false},
        {kSceneBlueprint, true, kSceneHangar, true, false},
        {kSceneAsteroidFlight, true, kSceneHangar, true, false},
        {kSceneHangar, true, kSceneHub, true, false},
        {kSceneShop, false, kSceneTwoPlayerChooser, true, true},
    };
    for (const Case& c : cases) {
        app->SetOnePlayer(c.onePlayer);
        // Each case gets a new backdrop, since a one-player case before it has dropped the old one
        // and backdropKept would then prove nothing.
        app->SetStarfield(MakeDeferred<PimScene>(kSceneSpaceBackdrop, 0, false, false));
        Start(c.from);
        EXPECT_TRUE(scene->HandleEvent(EventMessage(10, ControlScene::kBackCommand)));
        EXPECT_EQ(CurrentId(), c.to) << c.from;
        EXPECT_TRUE(LayerRegistry::Get()->Contains(app->GetCurrentScene()));
        EXPECT_EQ(scene->Transition() != nullptr, c.transition) << c.from;
        EXPECT_EQ(app->GetStarfield() != nullptr, c.backdropKept) << c.from;
        // Ends this case's transition so that the next check cannot find it still there.
        scene->EndTransition();
    }
}

TEST_F(GoBackTest, ADestinationWithoutASceneLeavesOnlyTheControlScene)
{
    // The hub leads to the title, which has no maker here.
    Start(kSceneHub);
    scene->GoBack();
    EXPECT_EQ(app->GetCurrentScene(), nullptr);
    EXPECT_EQ(scene->Strip()->GetState(), DatapadStrip::kClosed);
    // The one layer left is the control scene; the hub has gone although nothing took its place.
    EXPECT_EQ(LayerRegistry::Get()->Count(), 1);
}

} // namespace
