// The tutor's first greetings, reached as a child reaches them (from the hangar's button
// and from its projector), with the sound playing in real time so that lines end by
// themselves: the greeting ends and gives the scene back.
#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/media/graphics/AnimSprite.h"
#include "platform/EventPump.h"
#include "platform/Video.h"
#include "shell/dialogs/Dialog.h"
#include "shell/scenes/ControlScene.h"
#include "workshop/blueprint/BlueprintScene.h"
#include "workshop/flight/AsteroidFieldScene.h"
#include "workshop/hangar/HangarScene.h"

#include "workshop/support/WorkshopHarness.h"

#include <SDL2/SDL.h>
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

// The greetings of the tutor's scenes, entered straight: the sound never ends here (the
// harness's device does not play), so only the scene's own watch gives the scene back.
struct SilentCase {
    const char* what;
    int32_t sceneId;
};

class SilentGreetingTest : public TutorGreetingTest, public testing::WithParamInterface<SilentCase> {};

// The line on the voice channel, and its length in seconds (0 without a line).
double LineLength()
{
    SoundChannelPool* pool = GameApp::Get()->GetSoundPool();
    const int32_t index = pool ? pool->FindChannel(PimScene::kVoiceId) : -1;
    SoundFkt* sound = index < 0 ? nullptr : pool->Channel(index)->Sound();
    return sound && sound->Rate() > 0 ? static_cast<double>(sound->Frames()) / sound->Rate() : 0.0;
}

// A greeting that sent no end held the scene's input for good; now it is let go at the
// latest 2 s after its length, and the scene goes on as after its end.
TEST_P(SilentGreetingTest, AGreetingWithoutEndGivesTheSceneBackTwoSecondsAfterItsLength)
{
    int asked = 0;
    BlueprintScene::SetDialogRunner([&](Dialog&) {
        ++asked;
        return static_cast<int32_t>(Dialog::kResultCancel);
    });
    RegisterSceneMaker(kSceneAsteroidFlight, MakeSceneOf<RefusingFlight>);
    RefusingFlight::asked = 0;
    PreparePlayer(CompleteShip(100), 0, {kSceneShop, kSceneHangar, kSceneFlightReport});
    PimScene* scene = Enter(GetParam().sceneId, true);
    ASSERT_NE(scene, nullptr);
    Frame();
    const double length = LineLength();
    ASSERT_GT(length, 0.5);
    EXPECT_TRUE(scene->IsInputBlocked());
    EXPECT_FALSE(WaitUntil([&] { return !scene->IsInputBlocked(); }, static_cast<int>(length / app->FrameInterval()) - 2))
        << "let go before its length";
    EXPECT_TRUE(WaitUntil([&] { return !scene->IsInputBlocked(); }, static_cast<int>(2.5 / app->FrameInterval())))
        << "held past its length and 2 s";
    EXPECT_EQ(asked + RefusingFlight::asked, 1) << "the question after the greeting";
}

INSTANTIATE_TEST_SUITE_P(Scenes, SilentGreetingTest,
                         testing::Values(SilentCase{"Blueprint", kSceneBlueprint},
                                         SilentCase{"Flight", kSceneAsteroidFlight}),
                         [](const testing::TestParamInfo<SilentCase>& info) { return info.param.what; });

// Control+Q asks to quit while a greeting holds the scene's input.
TEST_F(TutorGreetingTest, ControlQAsksToQuitWhileInputIsHeld)
{
    static int quitAsked = 0;
    quitAsked = 0;
    ControlScene::SetQuitQuestion([] {
        ++quitAsked;
        return static_cast<int32_t>(Dialog::kResultCancel);
    });
    PreparePlayer(CompleteShip(100), 0, {kSceneShop, kSceneHangar, kSceneFlightReport});
    BlueprintScene::SetDialogRunner([](Dialog&) { return static_cast<int32_t>(Dialog::kResultCancel); });
    PimScene* scene = Enter(kSceneBlueprint, true);
    ASSERT_NE(scene, nullptr);
    Frame();
    ASSERT_TRUE(scene->IsInputBlocked());
    app->WindowKeyDown('q', kModControl);
    app->WindowKeyUp('q', kModControl);
    Frame(2);
    ControlScene::SetQuitQuestion(nullptr);
    EXPECT_EQ(quitAsked, 1);
}

// Closing the window ends the game whatever the scene holds: during the greeting with
// input held and the cursor hidden, and after it.
TEST_F(TutorGreetingTest, ClosingTheWindowEndsTheGameHeldInputOrNot)
{
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "input held" : "input free");
        PreparePlayer(CompleteShip(100), 0, {kSceneShop, kSceneHangar, kSceneFlightReport});
        BlueprintScene::SetDialogRunner([](Dialog&) { return static_cast<int32_t>(Dialog::kResultCancel); });
        PimScene* scene = Enter(kSceneBlueprint, true);
        ASSERT_NE(scene, nullptr);
        Frame();
        if (!held)
            ASSERT_TRUE(PlayUntil([&] { return !scene->IsInputBlocked(); }, 12.0));
        ASSERT_EQ(scene->IsInputBlocked(), held);
        app->SetRunning(true);
        ASSERT_TRUE(platform::InitVideo());
        SDL_Event close{};
        close.type = SDL_QUIT;
        SDL_PushEvent(&close);
        app->PumpMessages();
        EXPECT_FALSE(app->IsRunning()) << "the window's close was not heard";
        app->SetRunning(true);
    }
}

} // namespace
