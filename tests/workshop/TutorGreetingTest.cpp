// The tutor's first greetings, reached as a child reaches them (from the hangar's button
// and from its projector), with the sound playing in real time so that lines end by
// themselves: the greeting ends and gives the scene back.
#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/media/graphics/AnimSprite.h"
#include "shell/dialogs/Dialog.h"
#include "workshop/blueprint/BlueprintScene.h"
#include "workshop/flight/AsteroidFieldScene.h"
#include "workshop/hangar/HangarScene.h"

#include "workshop/support/WorkshopHarness.h"

#include <gtest/gtest.h>

namespace {

// The flight whose tutorial question is answered No without a dialog.
class RefusingFlight : public AsteroidFieldScene {
public:
    using AsteroidFieldScene::AsteroidFieldScene;
    int32_t RunTutorialQuestion() override
    {
        ++asked;
        return Dialog::kResultCancel;
    }
    static inline int asked = 0;
};

class TutorGreetingTest : public WorkshopHarness {
protected:
    void TearDown() override
    {
        BlueprintScene::SetDialogRunner(nullptr);
        WorkshopHarness::TearDown();
    }
    // A new visitor of the tutor's scenes in the hangar, settled there.
    HangarScene* EnterHangar()
    {
        PreparePlayer(CompleteShip(100), 0, {kSceneShop, kSceneHangar, kSceneFlightReport});
        auto* hangar = dynamic_cast<HangarScene*>(Enter(kSceneHangar, true));
        EXPECT_NE(hangar, nullptr);
        PlayFrames(3);
        return hangar;
    }
    // The scene greets with input held, and gives input back by the end of its greeting
    // (the longest line of the pack is shorter than 10 s) with the question asked.
    void ExpectGreetingEnds(int32_t sceneId, const int& asked)
    {
        PlayFrames(2);
        ASSERT_NE(Current(), nullptr);
        ASSERT_EQ(Current()->SceneId(), sceneId);
        EXPECT_TRUE(Current()->IsInputBlocked());
        EXPECT_TRUE(PlayUntil([&] { return asked == 1; }, 12.0)) << "the greeting never ended";
        EXPECT_FALSE(Current()->IsInputBlocked());
    }
};

// The hangar, left while the blueprint designer already spoke, took the voice channel
// away from the greeting, whose end never came.
TEST_F(TutorGreetingTest, TheBlueprintGreetingFromTheHangarEnds)
{
    int asked = 0;
    BlueprintScene::SetDialogRunner([&](Dialog&) {
        ++asked;
        return static_cast<int32_t>(Dialog::kResultCancel);
    });
    HangarScene* hangar = EnterHangar();
    ASSERT_NE(hangar, nullptr);
    GetAppEventManager()->Post(EventMessage(HangarScene::kBlueprintButton), hangar->AsHandler());
    ExpectGreetingEnds(kSceneBlueprint, asked);
}

// The same through the level chooser over the hangar: the first flight's greeting.
TEST_F(TutorGreetingTest, TheFirstFlightsGreetingFromTheProjectorEnds)
{
    RegisterSceneMaker(kSceneAsteroidFlight, MakeSceneOf<RefusingFlight>);
    RefusingFlight::asked = 0;
    HangarScene* hangar = EnterHangar();
    ASSERT_NE(hangar, nullptr);
    Click(Middle(hangar->Projector()->GetBounds()));
    PlayFrames(2);
    ASSERT_NE(hangar->LevelOverlay(), nullptr);
    Click(Point(130, 190));  // the easy portal
    ExpectGreetingEnds(kSceneAsteroidFlight, RefusingFlight::asked);
}

} // namespace
