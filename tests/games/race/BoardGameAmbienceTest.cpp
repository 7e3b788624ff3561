// The race's ambience in the harness: the place under the cursor and its looping sound,
// its calls, the walkers' sounds, the fish, `Glorp`'s and `Skeev`'s idling.
#include "games/race/BoardGameScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/DirectionAngle.h"
#include "engine/core/Scheduler.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundPlayList.h"
#include "shell/scenes/Puppet.h"

#include "games/race/RaceSceneHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Adds questions about the ambient loops to the race harness. A patch number becomes a sound id by
// adding it to kAmbientLoopFirstId, and the app's channel pool is then asked about that id, so the
// tests can speak of patches alone.
class BoardGameAmbienceTest : public RaceSceneHarness {
protected:
    int16_t Volume(int32_t patch) const
    {
        return app->GetSoundPool()->GetVolume(static_cast<int16_t>(BoardGameScene::kAmbientLoopFirstId + patch));
    }
    // A loop without a channel counts as not fading, so a false result alone does not tell a
    // finished fade from a loop that is gone. The tests pair it with Playing.
    bool Fading(int32_t patch) const
    {
        SoundChannelPool* pool = app->GetSoundPool();
        const int32_t index = pool->FindChannel(static_cast<int16_t>(BoardGameScene::kAmbientLoopFirstId + patch));
        return index >= 0 && pool->Channel(index)->IsFading();
    }
    bool Playing(int32_t patch) const
    {
        return app->GetSoundPool()->IsPlaying(static_cast<int16_t>(BoardGameScene::kAmbientLoopFirstId + patch));
    }
};

// Where rectangles overlap, the later one wins, and a point in none of them gives -1. The points
// include some close to the edges, so a moved border or a changed order of the rectangles shows up
// here.
TEST_F(BoardGameAmbienceTest, TheCursorsPatchIsTheLastRectangleThatHoldsIt)
{
    struct Case {
        Point point;
        int32_t patch;
    };
    const Case cases[] = {
        {{300, 420}, 0}, {{100, 100}, 1}, {{400, 100}, 2}, {{550, 200}, 3}, {{300, 300}, 4},
        {{210, 360}, 4}, {{300, 350}, 4}, {{220, 350}, 4}, {{620, 300}, -1}, {{250, 30}, -1},
        {{639, 479}, 0}, {{500, 139}, 3}, {{304, 41}, 2}, {{229, 10}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoardGameScene::PatchAt(c.point), c.patch) << c.point.x << "," << c.point.y;
}

TEST_F(BoardGameAmbienceTest, MovingFromPatchZeroIntoPatchFourCrossFadesTheirLoops)
{
    BoardGameScene* race = Start(true);
    ASSERT_NE(race, nullptr);
    app->MouseMove(Point(300, 420));
    EXPECT_EQ(BoardGameScene::AmbientPatch(), 0);
    // Volume and fading mean something only while the loop holds a channel, so the test stops here
    // if it does not.
    ASSERT_TRUE(Playing(0));
    EXPECT_TRUE(Fading(0)) << "the loop comes in at once";
    EXPECT_LT(Volume(0), 100);
    EXPECT_FALSE(Playing(4));

    app->MouseMove(Point(300, 300));
    EXPECT_EQ(BoardGameScene::AmbientPatch(), 4);
    ASSERT_TRUE(Playing(4));
    EXPECT_TRUE(Fading(4));
    EXPECT_LT(Volume(4), 50) << "the new loop starts quietly";
    // The old loop fades out where the pool keeps it on a channel of its own.
    const bool oldKept = Playing(0);
    if (oldKept)
        EXPECT_TRUE(Fading(0)) << "the old loop fades out";
    // Moving within the patch starts nothing new.
    app->MouseMove(Point(320, 310));
    EXPECT_EQ(BoardGameScene::AmbientPatch(), 4);

    // The fades run on the sound timer while the race plays on (its calls and footsteps
    // among them): the new loop is at full loudness after half a second, the old one
    // silent after a whole one.
    const auto play = [this](double seconds) {
        for (double t = 0; t < seconds; t += app->FrameInterval()) {
            Frame();
            SFxSndChannel::TimerTick();
        }
    };
    play(0.25);
    ASSERT_TRUE(Playing(4));
    EXPECT_GT(Volume(4), 0);
    EXPECT_LT(Volume(4), 100) << "half way in";
    if (oldKept) {
        EXPECT_GT(Volume(0), 0);
        EXPECT_LT(Volume(0), 100) << "a quarter of the way out";
    }
    // Now 0.6 seconds have passed: the new loop is past its half second and must be at 100, while
    // the old one still has 0.4 seconds to go.
    play(0.35);
    ASSERT_TRUE(Playing(4));
    EXPECT_EQ(Volume(4), 100);
    EXPECT_FALSE(Fading(4));
    if (oldKept)
        EXPECT_GT(Volume(0), 0) << "the old loop takes a whole second";
    play(0.5);
    // Asked afresh instead of using oldKept, because the old loop may have lost its channel in the
    // meantime. Both outcomes are accepted, but a loop that is still there must be silent and done
    // fading.
    if (Playing(0)) {
        EXPECT_EQ(Volume(0), 0);
        EXPECT_FALSE(Fading(0));
    }
    ASSERT_TRUE(Playing(4));
    EXPECT_EQ(Volume(4), 100);
}

// A wrong answer, a landing on a chance square and the cursor's loop all go on when
// the next sound of the race starts.
TEST_F(BoardGameAmbienceTest, TheRacesSoundsDoNotCutEachOther)
{
    BoardGameScene* race = Start(true);
    ASSERT_NE(race, nullptr);
    app->MouseMove(Point(300, 420));
    ASSERT_TRUE(Playing(0));
    SoundChannelPool* pool = app->GetSoundPool();
    // The three sounds start with no frame between them, so if one took over another's channel,
    // the earlier id would no longer be playing below.
    race->Sounds()->PlayById(9554, 100, 0);
    race->Sounds()->PlayById(9550, 100, 0);
    race->Sounds()->PlayById(9525, 100, 0);
    EXPECT_TRUE(pool->IsPlaying(9554));
    EXPECT_TRUE(pool->IsPlaying(9550));
    EXPECT_TRUE(pool->IsPlaying(9525));
    EXPECT_TRUE(Playing(0));
}

TEST_F(BoardGameAmbienceTest, ThePatchStaysWhileTheRaceIsBusyOrBlocked)
{
    struct Case {
        const char* what;
        std::function<void(BoardGameScene&)> make;
    };
    // Each case brings a freshly started race into one state in which the cursor must not change
    // the patch.
    const Case cases[] = {
        {"input blocked", [](BoardGameScene& r) { r.BlockInput(); }},
        {"the tutorial", [](BoardGameScene& r) { r.SetTutorial(true); }},
        {"the race stopped", [](BoardGameScene& r) { r.GetAnimator()->Stop(); }},
        {"a card open",
         [](BoardGameScene& r) {
             // The square's kind is set by hand, so landing opens a card whatever the board has on
             // square 12.
             r.PutPiece(1, 12);
             r.Board()->Square(12).kind = kSquareAddition;
             r.SetState(8);
             r.Land(1);
         }},
    };
    for (const Case& c : cases) {
        BoardGameScene* race = Start(true);
        ASSERT_NE(race, nullptr);
        // The patch is first set to 0 while the race is free. The later move to a point of patch 1
        // then shows a difference if the block fails.
        race->MouseMovedAnywhere(Point(300, 420));
        ASSERT_EQ(BoardGameScene::AmbientPatch(), 0);
        c.make(*race);
        race->MouseMovedAnywhere(Point(100, 100));
        EXPECT_EQ(BoardGameScene::AmbientPatch(), 0) << c.what;
    }
    // The chooser.
    BoardGameScene* race = EnterAgain(true);
    ASSERT_TRUE(race->ChooserOpen());
    race->MouseMovedAnywhere(Point(100, 100));
    // The last case above left the patch at 0, so -1 shows both that entering again cleared it and
    // that the open chooser ignores the move.
    EXPECT_EQ(BoardGameScene::AmbientPatch(), -1);
}

TEST_F(BoardGameAmbienceTest, StandingInAPatchPlaysItsCallsOneFrameInTwentyOne)
{
    struct Case {
        Point point;
        int16_t first;
        int16_t count;
    };
    // Each case gives a point, the first id of its calls and their number. The ranges overlap: the
    // first case covers 9542 to 9546 and the last 9544 to 9546, so those three ids belong to both
    // patches.
    const Case cases[] = {{{300, 420}, 9542, 5}, {{100, 100}, 9538, 3}, {{300, 300}, 9544, 3}};
    for (const Case& c : cases) {
        BoardGameScene* race = Start(false);
        ASSERT_NE(race, nullptr);
        // Skeev stands still, so that every frame may call.
        GetAppScheduler()->RemoveTasksByType(BoardGameScene::kMsgSkeevIdle, race);
        Settle(*race);
        app->MouseMove(c.point);
        const int frames = 840;
        int ticks = 0;
        for (int i = 0; i < frames; ++i) {
            // The queue is looked at before the frame runs, because a call can come only in a
            // frame that finds it empty. Counting just these frames keeps the expected number
            // right when the race is busy for a while.
            ticks += race->Queue().IsEmpty() ? 1 : 0;
            Frame();
        }
        int32_t calls = 0;
        for (int16_t id = 9538; id <= 9546; ++id) {
            const int32_t n = race->AmbientSoundCount(id);
            if (id >= c.first && id < c.first + c.count)
                calls += n;
            else
                EXPECT_EQ(n, 0) << "call " << id << " from patch at " << c.point.x << "," << c.point.y;
        }
        // The calls are random, so the count may lie between 60 and 140 per cent of one in 21.
        // With all 840 frames counted, 40 calls are expected and 25 to 55 pass.
        EXPECT_GT(calls, ticks * 6 / 10 / 21) << c.first;
        EXPECT_LT(calls, ticks * 14 / 10 / 21) << c.first;
    }
    // Outside every patch, and in the tutorial, no call.
    BoardGameScene* race = Start(false);
    app->MouseMove(Point(620, 300));
    Frame(150);
    race->SetTutorial(true);
    app->MouseMove(Point(300, 420));
    Frame(150);
    for (int16_t id = 9538; id <= 9546; ++id)
        EXPECT_EQ(race->AmbientSoundCount(id), 0) << id;
}

TEST_F(BoardGameAmbienceTest, AStandingRunnerOnItsTurnBreathesAndACelebratingOneCheers)
{
    BoardGameScene* race = Start(false);
    ASSERT_NE(race, nullptr);
    RaceBoard& board = *race->Board();
    const WalkerDef& one = board.Walker(board.Character(1));
    const WalkerDef& two = board.Walker(board.Character(2));
    // The sounds are used as ids below, so both must be set before their counts can mean anything.
    ASSERT_GE(one.standSound, 0);
    ASSERT_GE(one.celebrationSound, 0);
    race->PutPiece(1, 12);
    race->PutPiece(2, 30);
    race->SetState(2);
    Frame(600);
    EXPECT_GT(race->AmbientSoundCount(static_cast<int16_t>(one.standSound)), 0);
    // If both characters share one sound, its count cannot tell who breathed, so the check is left
    // out.
    if (two.standSound != one.standSound)
        EXPECT_EQ(race->AmbientSoundCount(static_cast<int16_t>(two.standSound)), 0) << "side 2 breathes off its turn";
    race->Win(1);
    race->Queue().Clear();
    // The count is taken after the win, so a cheer played by Win itself does not pass for one that
    // comes while the runner celebrates.
    const int32_t before = race->AmbientSoundCount(static_cast<int16_t>(one.celebrationSound));
    Frame(200);
    EXPECT_GT(race->AmbientSoundCount(static_cast<int16_t>(one.celebrationSound)), before);
}

TEST_F(BoardGameAmbienceTest, TheFishSwimsToARandomPointInItsHeadingsFramesAndArrivesAtOnceWhereItIs)
{
    BoardGameScene* race = Start(true);
    ASSERT_NE(race, nullptr);
    AnimSprite* fish = race->Fish();
    // The targets are random, so fifty rounds are checked for range, speed and heading. The range
    // reaches past the right and lower edges of the 640 by 480 screen, so the fish may swim out of
    // view.
    for (int i = 0; i < 50; ++i) {
        const Point from = fish->Position();
        race->SwimFish();
        Point to;
        uint32_t steps = 0;
        fish->GetMotion(&to, &steps, nullptr, nullptr);
        EXPECT_GE(to.x, 330);
        EXPECT_LE(to.x, 660);
        EXPECT_GE(to.y, 375);
        EXPECT_LE(to.y, 500);
        const double distance = std::hypot(to.x - from.x, to.y - from.y);
        // The fish covers two pixels a step, rounded down: a way of 30 across and 40 down is 50
        // pixels long and takes 25 steps.
        EXPECT_EQ(steps, static_cast<uint32_t>(distance / 2));
        // Each heading has 14 frames in a row, so frame 30 belongs to heading 2. The angle from
        // the old point to the new one must lead to that same heading.
        const int32_t heading = fish->GetFrame() / 14;
        EXPECT_EQ(heading, RaceBoard::HeadingOfAngle(DirectionAngle(to, from), heading));
    }
    // Already there: the next step brings it to a new point.
    race->SwimFishTo(fish->Position());
    Frame(2);
    Point to;
    fish->GetMotion(&to, nullptr, nullptr, nullptr);
    EXPECT_TRUE(fish->IsMoving());
    EXPECT_NE(to, fish->Position());
}

TEST_F(BoardGameAmbienceTest, GlorpIdlesBetweenCatchesAndSkeevGesturesOnlyWhenNothingElseGoesOn)
{
    BoardGameScene* race = Start(false);
    ASSERT_NE(race, nullptr);
    // The message is delivered by hand, so the test does not depend on when the scheduler would
    // send it.
    race->HandleEvent(EventMessage(BoardGameScene::kMsgGlorpIdle));
    // A hide count of 0 means shown. The idle sprite and the tongue take turns, so exactly one of
    // them is visible before and after the idling.
    EXPECT_EQ(race->GlorpIdle()->HideCount(), 0);
    EXPECT_TRUE(race->GlorpIdle()->IsPlaying());
    EXPECT_NE(race->Tongue()->HideCount(), 0);
    ASSERT_TRUE(WaitUntil([&] { return race->GlorpIdle()->HideCount() != 0; }, 60));
    EXPECT_EQ(race->Tongue()->HideCount(), 0);
    // While the tongue plays, he does not idle.
    race->Tongue()->Play(AnimSprite::kLoop, 0, 3, -1, 0);
    race->HandleEvent(EventMessage(BoardGameScene::kMsgGlorpIdle));
    EXPECT_NE(race->GlorpIdle()->HideCount(), 0);
    race->Tongue()->Stop();

    struct Case {
        const char* what;
        std::function<void(BoardGameScene&)> make;
        bool gestures;
    };
    const Case cases[] = {
        {"nothing going on", [](BoardGameScene&) {}, true},
        {"a queued entry", [](BoardGameScene& r) { BoardEvent::Push(r, nullptr, BoardEvent::kWait, 0, 100); }, false},
        {"the race stopped", [](BoardGameScene& r) { r.GetAnimator()->Stop(); }, false},
        {"a card open",
         [](BoardGameScene& r) {
             r.PutPiece(1, 12);
             r.Board()->Square(12).kind = kSquareAddition;
             r.SetState(8);
             r.Land(1);
             // Landing may queue entries, and a queued entry already prevents the gesture.
             // Clearing them leaves the open card as the only reason.
             r.Queue().Clear();
         },
         false},
    };
    for (const Case& c : cases) {
        race = Start(true);
        ASSERT_NE(race, nullptr);
        c.make(*race);
        // Forgets what the start and the setup recorded, so anything in the list afterwards comes
        // from the idle message.
        actions.clear();
        race->HandleEvent(EventMessage(BoardGameScene::kMsgSkeevIdle));
        EXPECT_EQ(!actions.empty(), c.gestures) << c.what;
    }
    race = EnterAgain(true);
    ASSERT_TRUE(race->ChooserOpen());
    // The queue is emptied here as well, so that the open chooser alone has to hold the gesture
    // back.
    race->Queue().Clear();
    actions.clear();
    race->HandleEvent(EventMessage(BoardGameScene::kMsgSkeevIdle));
    EXPECT_TRUE(actions.empty()) << "the chooser open";
}

} // namespace
