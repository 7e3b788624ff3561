// The whole game as a child plays it to its end, on the game's own start-up and content
// pack: at the title a new player is made, she skips the opening to the hub, buys a complete ship and the
// hyperdrive in the shop with credits the test gives her, refuels in the hangar, takes
// the hyperdrive from the level chooser, watches the ending and arrives in the credits.
#include "engine/core/KeyCodes.h"
#include "engine/core/EventManager.h"
#include "shell/dialogs/MessageDialog.h"
#include "shell/dialogs/NewPlayerDialog.h"
#include "shell/scenes/HubMapScene.h"
#include "shell/scenes/HubMapTable.h"
#include "shell/scenes/OpeningScene.h"
#include "shell/scenes/ShellScenes.h"
#include "shell/scenes/TitleScene.h"
#include "workshop/ending/EndingScene.h"
#include "workshop/hangar/HangarScene.h"
#include "workshop/levels/AsteroidLevelScene.h"

#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/FrameImage.h"

#include "support/WalkApp.h"
#include "workshop/support/WorkshopHarness.h"

namespace {

class AChildPlaysToTheEndingTest : public WorkshopHarness {
protected:
    void SetUp() override
    {
        TitleScene::ResetRunState();
        ASSERT_NO_FATAL_FAILURE(WorkshopHarness::SetUp());
        RegisterShellScenes();
    }
    void TearDown() override
    {
        WorkshopHarness::TearDown();
        TitleScene::ResetRunState();
    }
    // Steps a modal dialog's frames reach.
    std::unique_ptr<GameApp> MakeApp() override { return std::make_unique<WalkApp>(&clock); }
    WalkApp& Walk() { return static_cast<WalkApp&>(*app); }

    // The dialog of that class shown now, or null.
    template <class D>
    D* ShownDialog() const
    {
        EventManager* events = app->GetEventManager();
        if (!events)
            return nullptr;
        for (EventHandler* handler : events->Handlers())
            if (auto* dialog = dynamic_cast<D*>(handler); dialog && dialog->IsShown())
                return dialog;
        return nullptr;
    }
    // The credits that would take hours of play, put into the open player's file.
    void TopUpCredits(int32_t amount)
    {
        PlayerFile* file = app->GetPlayerFile();
        ASSERT_NE(file, nullptr);
        UserRecord user;
        user.Read(*file);
        user.counters[0] = amount;
        ASSERT_EQ(user.Write(*file), kNoError);
        ASSERT_EQ(file->Flush(), kNoError);
        app->SetCredits(0, amount);
    }
    // Chooses the hub's icon of that index as its press and release would.
    void Choose(int index)
    {
        auto* hub = dynamic_cast<HubMapScene*>(Current());
        ASSERT_NE(hub, nullptr);
        hub->HandleEvent(EventMessage(kHubChoiceMessage, kHubFirstChoice + index));
        Frame(3);
    }
    // The hub, as the back button of a workshop scene leads to it.
    void BackToHub()
    {
        app->SetScene(nullptr, nullptr, nullptr);
        app->SetScene(new HubMapScene(0, false, false), nullptr, nullptr);
        Frame(2);
        ASSERT_NE(dynamic_cast<HubMapScene*>(Current()), nullptr);
    }
    // The next question, whether to take the tutorial, is answered no.
    void DeclineTheTutorial(bool& declined)
    {
        Walk().steps.push_back({[this] { return ShownDialog<MessageDialog>() != nullptr; },
                                [this, &declined] {
                                    app->WindowKeyDown(kKeyEscape, 0);
                                    declined = true;
                                }});
    }
    SoundFkt* Playing(int16_t id) const
    {
        SoundChannelPool* pool = app->GetSoundPool();
        const int32_t index = pool->FindChannel(id);
        return index < 0 ? nullptr : pool->Channel(index)->Sound();
    }
    int32_t CurrentId() const { return Current() ? Current()->SceneId() : -1; }
};

constexpr int kShopIcon = 5;
constexpr int kHangarIcon = 2;

TEST_F(AChildPlaysToTheEndingTest, FromTheTitleThroughShopAndHangarToTheEndingAndTheCredits)
{
    // With nobody yet, the title opens the new-player dialog by itself; Ann's name and
    // Return lead into the opening.
    app->SetScene(new TitleScene(1, false, false), nullptr, nullptr);
    bool named = false;
    Walk().steps.push_back({[this] { return ShownDialog<NewPlayerDialog>() != nullptr; },
                            [this, &named] {
                                for (char c : std::string("Ann"))
                                    app->WindowKeyDown(static_cast<int16_t>(c), 0);
                                app->WindowKeyDown(kKeyReturn, 0);
                                named = true;
                            }});
    ASSERT_TRUE(WaitUntil([&] { return named && Walk().steps.empty() && CurrentId() == kSceneOpening; }, 600));
    ASSERT_NE(app->GetPlayerFile(), nullptr);
    EXPECT_STREQ(app->GetPlayerFile()->Name().CStr(), "Ann");
    EXPECT_TRUE(app->IsOnePlayer());
    ASSERT_NO_FATAL_FAILURE(TopUpCredits(3000));
    Frame(3);
    app->MouseDown(Point(300, 200), 1, 0);
    app->MouseUp(Point(300, 200), 1);
    Frame(2);
    ASSERT_EQ(CurrentId(), kSceneHub);

    // The shop: the shopkeeper's first lines, the tutorial declined, then engine, hull
    // and wing of the first kind and the hyperdrive.
    bool declined = false;
    DeclineTheTutorial(declined);
    ASSERT_NO_FATAL_FAILURE(Choose(kShopIcon));
    auto* shop = dynamic_cast<ShopScene*>(Current());
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(WaitUntil(
        [&] {
            EndVoiceLine();
            return declined && Walk().steps.empty() && !shop->IsInputBlocked() && shop->BuyButton()->IsActive();
        },
        600));
    for (int part : {0, 3, 6, ShipRecord::kHyperdrive})
        ASSERT_NO_FATAL_FAILURE(Buy(shop, part));
    EXPECT_EQ(app->Credits(0), 3000 - 150 - 120 - 100 - 2500);
    ShipRecord ship = SavedShip();
    EXPECT_TRUE(ship.HasEngine() && ship.HasHull() && ship.HasWing() && ship.HasHyperdrive());

    // A flight before left the tank at 40 %: the hangar fills it.
    ship.FuelPercent = 40;
    ASSERT_EQ(ship.Write(*app->GetPlayerFile()), kNoError);
    ASSERT_NO_FATAL_FAILURE(BackToHub());
    declined = false;
    DeclineTheTutorial(declined);
    ASSERT_NO_FATAL_FAILURE(Choose(kHangarIcon));
    auto* hangar = dynamic_cast<HangarScene*>(Current());
    ASSERT_NE(hangar, nullptr);
    // Its first lines, then the refuel button.
    ASSERT_TRUE(WaitUntil(
        [&] {
            EndVoiceLine();
            return declined && Walk().steps.empty() && !hangar->IsInputBlocked() && Playing(PimScene::kVoiceId) == nullptr;
        },
        600));
    Click(Point(280, 379));  // refuel
    Frame(2);
    EXPECT_EQ(hangar->Ship().FuelPercent, 100);
    EXPECT_EQ(app->Credits(0), 130 - 60);

    // The projector opens the chooser, whose hyperdrive button leads to the ending.
    Click(Middle(hangar->Projector()->GetBounds()));
    Frame(2);
    ASSERT_NE(hangar->LevelOverlay(), nullptr);
    EXPECT_TRUE(dynamic_cast<AsteroidLevelScene*>(hangar->LevelOverlay())->Hyperdrive());
    Click(Middle(FrameImage(MakeTypeCode("ANMC"), "AL_Hyper.amc").GetBounds()));
    Frame();
    ASSERT_EQ(CurrentId(), kSceneEnding);
    auto* ending = dynamic_cast<EndingScene*>(Current());
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(ending->Ship().EngineVariant, 1);
    EXPECT_TRUE(ending->Ship().HasHyperdrive());

    // The ship flies its animation once, then the credits without a transition.
    const int32_t shipFrames = ending->ShipSprite()->GetContent()->GetFrameCount();
    ASSERT_GT(shipFrames, 1);
    int frames = 0;
    while (CurrentId() == kSceneEnding && frames < 600) {
        Frame();
        ++frames;
    }
    EXPECT_GE(frames, shipFrames - 1);
    ASSERT_EQ(CurrentId(), kSceneCredits);
    Frame(30);
    EXPECT_EQ(CurrentId(), kSceneCredits);
    EXPECT_EQ(MissingResources(), "");
}

} // namespace
