// The ending through the scene harness: the player's ship and colours, the shopkeeper's
// frame list, the flickering flare, and the credits after the ship's flight.
#include "engine/core/Random.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "shell/scenes/CreditsScene.h"
#include "shell/scenes/LineWatch.h"
#include "shell/scenes/PlayerFile.h"
#include "workshop/WorkshopScenes.h"
#include "workshop/ending/EndingScene.h"

#include "support/SceneHarness.h"
#include "workshop/WorkshopTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

class EndingSceneTest : public SceneHarness {
protected:
    EndingScene* Start(bool onePlayer)
    {
        RegisterWorkshopScenes();
        RegisterSceneMaker(kSceneCredits, MakeSceneOf<CreditsScene>);
        if (onePlayer) {
            ShipRecord ship = ShipRecord::NewShip(7);
            ship.EngineVariant = 3;
            ship.HullVariant = 1;
            ship.WingVariant = 2;
            ship.RegionColour[0] = 4;
            PrepareShip(*app, ship, false);
        }
        scene = dynamic_cast<EndingScene*>(Enter(kSceneEnding, onePlayer));
        EXPECT_NE(scene, nullptr);
        return scene;
    }
    EndingScene* scene = nullptr;
};

TEST(EndingFramesTest, TheShopkeeperPlaysTwoHundredAndFortyOneFrames)
{
    const std::vector<uint16_t> frames = EndingScene::ShopkeeperFrames();
    ASSERT_EQ(frames.size(), 241u);
    for (uint16_t i = 0; i <= 30; ++i)
        EXPECT_EQ(frames[i], i);
    for (size_t i = 31; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], 31 + (i - 31) % 7) << i;
}

TEST_F(EndingSceneTest, TheCreditsFollowOnlyAfterTheShipsFlight)
{
    ASSERT_NE(Start(true), nullptr);
    EXPECT_EQ(scene->Ship().EngineVariant, 3);
    EXPECT_EQ(scene->Ship().RegionColour[0], 4);
    const int32_t shipFrames = scene->ShipSprite()->GetContent()->GetFrameCount();
    ASSERT_GT(shipFrames, 1);
    std::set<int> levels;
    std::set<int> shopkeeperFrames;
    int frames = 0;
    while (Current() && Current()->SceneId() == kSceneEnding && frames < 400) {
        // While the ship still flies the credits wait.
        EXPECT_TRUE(scene->ShipSprite()->IsPlaying() || scene->ShipSprite()->GetFrame() == shipFrames - 1);
        Frame();
        ++frames;
        if (Current() == scene) {
            if (frames == 45)
                Screenshot("EndingTakeOff");
            levels.insert(scene->FlareLevel());
            shopkeeperFrames.insert(scene->Shopkeeper()->GetFrame());
        }
    }
    // The take-off is seen whole: the shopkeeper's first 31 frames and his loop.
    for (int f = 0; f <= 37; ++f)
        EXPECT_TRUE(shopkeeperFrames.count(f)) << "the credits came before the shopkeeper's frame " << f;
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->SceneId(), kSceneCredits);
    EXPECT_GE(frames, shipFrames - 1);
    for (int level : levels) {
        EXPECT_GE(level, 20);
        EXPECT_LE(level, 30);
    }
    EXPECT_GT(levels.size(), 3u) << "the flare flickers";
    EXPECT_TRUE(MissingResources().empty()) << MissingResources();
}

// Without a player file the plain ship (code 000) flies in the default colours.
TEST_F(EndingSceneTest, WithoutAPlayerThePlainShipFlies)
{
    ASSERT_NE(Start(false), nullptr);
    EXPECT_EQ(scene->Ship().EngineVariant, 0);
    EXPECT_EQ(scene->Ship().HullVariant, 0);
    EXPECT_EQ(scene->Ship().WingVariant, 0);
    EXPECT_GT(scene->ShipSprite()->GetContent()->GetFrameCount(), 1);
    EXPECT_TRUE(MissingResources().empty()) << MissingResources();
}

// The ending showed an empty second credit label ("0" with no name) beside the player's.
TEST_F(EndingSceneTest, OnlyThePlayersCreditLabelShows)
{
    ASSERT_NE(Start(true), nullptr);
    Frame(2);
    ExpectOnlyThePlayersCreditLabel(*app);
}

// Every colour table of the ending goes with it, the flare's too.
TEST_F(EndingSceneTest, LeavingReleasesEveryTable)
{
    ASSERT_NE(Start(true), nullptr);
    PaletteTable* table = GetAppPaletteTable();
    ASSERT_NE(table, nullptr);
    for (int32_t slot = EndingScene::kBackgroundTable; slot <= EndingScene::kShopkeeperTable; ++slot)
        EXPECT_GT(table->ReferenceCount(slot), 0u) << slot;
    app->SetScene(nullptr, nullptr, nullptr);
    Frame();
    for (int32_t slot = EndingScene::kBackgroundTable; slot <= EndingScene::kShopkeeperTable; ++slot)
        EXPECT_EQ(table->ReferenceCount(slot), 0u) << slot;
}

// The flare flickers over every level from 20 to 30 of 32, and no other.
TEST_F(EndingSceneTest, TheFlareFlickersBetweenTwentyAndThirty)
{
    ASSERT_NE(Start(false), nullptr);
    RandomSeed(11);
    std::set<int> levels;
    for (int frame = 0; frame < 1000; ++frame) {
        scene->FrameTick();
        levels.insert(scene->FlareLevel());
    }
    std::set<int> expected;
    for (int level = 20; level <= 30; ++level)
        expected.insert(level);
    EXPECT_EQ(levels, expected);
}

// A take-off whose end never came (the ship's sprite stopped) held the hidden cursor and
// the ending for good; now the credits come at the latest 2 s after the flight's length.
TEST_F(EndingSceneTest, AFlightThatSendsNoEndGoesToTheCreditsTwoSecondsAfterItsLength)
{
    ASSERT_NE(Start(true), nullptr);
    const double length = LineWatch::PlaySeconds(*scene->ShipSprite());
    ASSERT_GT(length, 1.0);
    scene->ShipSprite()->Stop();
    const int within = static_cast<int>((length + LineWatch::kGraceSeconds) / app->FrameInterval()) + 3;
    int frames = 0;
    for (; frames < within + 20 && Current() && Current()->SceneId() == kSceneEnding; ++frames)
        Frame();
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->SceneId(), kSceneCredits) << "the stopped flight held the ending";
    EXPECT_LE(frames, within);
    EXPECT_GE(frames, within - 6) << "the credits came before the flight's time";
}

} // namespace
