// The place-value game through the harness: rounds that children play to their result
// and credits, Yemmo's queue and moves, the tutorial, the hover help and the pictures.
#include "engine/core/Random.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/OvkSprite.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFkt.h"
#include "games/digits/DigitsScene.h"
#include "shell/scenes/EventSequence.h"

#include "support/SceneHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

using namespace digits;

namespace {

class DigitsSceneTest : public SceneHarness {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SceneHarness::SetUp());
        RegisterSceneMaker(kScenePlaceValue, MakeSceneOf<DigitsScene>);
    }
    DigitsScene* Scene() const { return dynamic_cast<DigitsScene*>(Current()); }

    // One player who has been here before: the first visit (the tutorial) goes first.
    DigitsScene* EnterAgain(int32_t level)
    {
        Enter(kScenePlaceValue, true);
        Enter(kScenePlaceValue, true);
        DigitsScene* scene = Scene();
        if (scene)
            scene->ApplyLevel(level);
        return scene;
    }

    // A voice line under way is heard to its end, as the sound timer would tell.
    void FinishVoice()
    {
        SoundChannelPool* pool = app->GetSoundPool();
        const int32_t index = pool ? pool->FindChannel(PimScene::kVoiceId) : -1;
        SoundFkt* sound = index < 0 ? nullptr : pool->Channel(index)->Sound();
        if (!sound || !sound->NotifyTarget())
            return;
        EventHandler* speaker = sound->NotifyTarget();
        speaker->HandleEvent(EventMessage(kMsgSpokenLineEnd, -1, reinterpret_cast<intptr_t>(sound)));
        speaker->HandleEvent(EventMessage(kMsgSpokenLineEnd, -2, reinterpret_cast<intptr_t>(sound)));
    }

    // The first empty slot of the side, places first.
    int32_t FreeSlot(int32_t side) const
    {
        const SlotRecord& slots = Scene()->Slots(side);
        for (int32_t i = 0; i < Scene()->Places(); ++i)
            if (slots[static_cast<size_t>(i)] == kEmpty)
                return i;
        return kRejectSlot;
    }

    // The side's waiting ball dragged to a free slot of its own, as a child would.
    void ChildDrops(int32_t side)
    {
        const OvkSprite* ball = Scene()->WaitingBall(side);
        const Rect r = const_cast<OvkSprite*>(ball)->GetBounds();
        const Point from(static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2));
        Drag(from, SlotPoint(side, Scene()->Level(), FreeSlot(side)), 6);
    }

    // Frames until the round is over and paid: the children drop their balls whenever
    // they may. Whether it ended within the frames.
    bool PlayRound(bool twoChildren, int frames = 6000)
    {
        for (int i = 0; i < frames; ++i) {
            DigitsScene* scene = Scene();
            if (!scene)
                return false;
            if (scene->LeverArmed() && scene->LastWinner() >= 0)
                return true;
            const int32_t side = twoChildren ? scene->CurrentSide() : 0;
            if (scene->BallOffered() && !scene->Holding() && (side == 0 || side == 1) &&
                scene->WaitingDigit(side) != DigitsScene::kNoBall && scene->WaitingBall(side) &&
                scene->WaitingBall(side)->HideCount() == 0)
                ChildDrops(side);
            FinishVoice();
            Frame();
        }
        return false;
    }
};

class DigitsLevelTest : public DigitsSceneTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DigitsLevelTest, AChildPlaysARoundAgainstYemmo)
{
    const int32_t level = GetParam();
    DigitsScene* scene = EnterAgain(level);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->TutorialRunning());
    EXPECT_TRUE(scene->Visited());
    EXPECT_TRUE(scene->LeverArmed());
    EXPECT_EQ(app->SecondSide(), 3);
    credits.clear();
    Click(scene->LeverPoint());
    EXPECT_FALSE(scene->LeverArmed());
    EXPECT_TRUE(scene->RouletteRunning());
    ASSERT_TRUE(PlayRound(false));
    EXPECT_TRUE(SideComplete(scene->Slots(0), level));
    EXPECT_TRUE(SideComplete(scene->Slots(1), level));
    EXPECT_FALSE(scene->CaptionText().empty());
    if (level == 0)
        EXPECT_NE(scene->RoundRule(), kRuleChallenge);
    // The prize comes in fives over the next second.
    Frame(30);
    int32_t paid[6] = {};
    for (const CreditChange& change : credits) {
        EXPECT_EQ(change.to - change.from, 5);
        paid[change.slot] += change.to - change.from;
    }
    const int32_t winner = scene->LastWinner();
    const int32_t prize = RoundPrize(level);
    if (winner == kTie) {
        EXPECT_EQ(paid[0], prize / 2);
        EXPECT_EQ(paid[3], prize / 2);
    } else {
        EXPECT_EQ(paid[winner == 0 ? 0 : 3], prize);
    }
    EXPECT_EQ(paid[1], 0);
    EXPECT_EQ(MissingResources(), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, DigitsLevelTest, ::testing::Values(0, 1, 2));

TEST_F(DigitsSceneTest, TwoChildrenPlayARound)
{
    ASSERT_NE(Enter(kScenePlaceValue, false), nullptr);
    DigitsScene* scene = Scene();
    EXPECT_TRUE(scene->TwoPlayers());
    EXPECT_FALSE(scene->TutorialRunning());
    credits.clear();
    Click(scene->LeverPoint());
    ASSERT_TRUE(PlayRound(true));
    Frame(30);
    int32_t paid = 0;
    for (const CreditChange& change : credits) {
        EXPECT_TRUE(change.slot == 0 || change.slot == 1) << change.slot;
        paid += change.to - change.from;
    }
    EXPECT_EQ(paid, RoundPrize(scene->Level()));
    EXPECT_EQ(MissingResources(), "");
}

} // namespace
