/*
 * Drives a dice sprite tick by tick and compares the frames it shows with the sequence each play
 * mode should give. The fixture writes a six-frame animation in memory, serves it from a test
 * archive and points the sprite's notice at a listener that counts it. A tick adds the speed to an
 * accumulator, and the frame steps only when that exceeds the delay, so most tests use speed 1 and
 * delay 0 to step on every tick. The random test depends on the seed set last in SetUp and replays
 * the same draws.
 */
#include "games/widgets/DiceSprite.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventHandler.h"
#include "engine/core/EventManager.h"
#include "engine/core/Random.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/ImageWriter.h"

#include "engine/media/graphics/ImageArchiveTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Six frames of 10 x 10, each its own colour.
std::string SixFrames()
{
    std::vector<AnimationFrame> frames;
    for (uint8_t f = 0; f < 6; ++f) {
        AnimationFrame frame;
        // The 100 bytes are the 10 by 10 pixels, one palette index each, from 20 for the first
        // frame to 25 for the last.
        frame.picture = IndexedPicture{10, 10, std::vector<uint8_t>(100, static_cast<uint8_t>(20 + f))};
        frame.layout = {2, 1, 0, 0, 10, 10, 0};
        frames.push_back(frame);
    }
    std::vector<uint8_t> bytes = WriteAnimation(frames, 0, 0);
    return std::string(bytes.begin(), bytes.end());
}

class Listener : public EventHandler {
public:
    Listener() : EventHandler(true, true, true, 0, 10) {}
    bool HandleEvent(const EventMessage& message) override
    {
        // Only the number that the fixture puts into the sprite's notice is counted, so other
        // messages sent to the listener cannot disturb the totals.
        if (message.type == 4321)
            ++notices;
        return true;
    }
    int notices = 0;
};

class DiceSpriteTest : public ImageArchiveTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside a called function returns only from that function. The wrapper
        // stops here too, before a sprite is made without its archive.
        ASSERT_NO_FATAL_FAILURE(ImageArchiveTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseArchive({{"ANMC", "PG_dice.amc", SixFrames()}}));
        GetAppServices().events = &events;
        events.Register(&listener);
        sprite = std::make_unique<DiceSprite>(MakeTypeCode("ANMC"), "PG_dice.amc", nullptr, 1);
        sprite->NotifyMessage() = EventMessage(4321);
        // Set after the message is assigned, because the assignment replaces the whole message,
        // its target included.
        sprite->NotifyMessage().target = &listener;
        RandomSeed(99);
    }
    void TearDown() override
    {
        // The sprite goes first and the service pointer is cleared last, the reverse of SetUp, so
        // that nothing is left using an event manager that is about to be destroyed.
        sprite.reset();
        events.Unregister(&listener);
        GetAppServices().events = nullptr;
        ImageArchiveTest::TearDown();
    }
    std::vector<int32_t> Ticks(int count)
    {
        std::vector<int32_t> frames;
        for (int i = 0; i < count; ++i) {
            // The frame is read after the tick, so the frame a play starts on is not in the list.
            sprite->Tick(nullptr);
            frames.push_back(sprite->GetFrame());
        }
        return frames;
    }

    EventManager events{0};
    Listener listener;
    std::unique_ptr<DiceSprite> sprite;
};

TEST_F(DiceSpriteTest, EachModeStepsItsWay)
{
    struct Case {
        const char* name;
        int32_t mode;
        uint32_t first;
        uint32_t last;
        std::vector<int32_t> frames;
        bool playingAfter;
        int notices;
    };
    // Forward modes start on the first frame of the range and backward ones on the last, which is
    // why the lists begin one step further on. Ping-pong shows each end once per turn: 1, 2, 1, 0,
    // 1. The modes that run once stay on their final frame and notify a single time, however many
    // ticks follow.
    const Case cases[] = {
        {"once", AnimSprite::kOnce, 1, 3, {2, 3, 3, 3, 3}, false, 1},
        {"loop", AnimSprite::kLoop, 1, 3, {2, 3, 1, 2, 3, 1}, true, 0},
        {"ping-pong turns at both ends", AnimSprite::kPingPong, 0, 2, {1, 2, 1, 0, 1, 2, 1}, true, 0},
        {"backward ping-pong", AnimSprite::kPingPongBack, 0, 2, {1, 0, 1, 2, 1}, true, 0},
        {"backward loop", AnimSprite::kLoopBackwards, 2, 4, {3, 2, 4, 3}, true, 0},
        {"backward once", AnimSprite::kBackwards, 2, 4, {3, 2, 2, 2}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sprite and listener serve all cases, so the count would otherwise carry over from
        // the one before.
        listener.notices = 0;
        sprite->SetSpeed(1);
        sprite->Play(c.mode, c.first, c.last, 0, 0);
        EXPECT_EQ(Ticks(static_cast<int>(c.frames.size())), c.frames);
        EXPECT_EQ(sprite->IsPlaying(), c.playingAfter);
        EXPECT_EQ(listener.notices, c.notices);
    }
}

TEST_F(DiceSpriteTest, TheSpeedFillsTheAccumulatorUntilItPassesTheDelay)
{
    sprite->SetSpeed(2);
    sprite->Play(AnimSprite::kLoop, 0, 5, 0, 5);
    // 2, 4, 6 > 5: a step every third tick.
    EXPECT_EQ(Ticks(7), (std::vector<int32_t>{0, 0, 1, 1, 1, 2, 2}));
    // After a step the accumulator starts from 0 and does not keep the excess. The steps come at
    // ticks 3 and 6, so tick 7 leaves 2; carrying the excess over would leave 4.
    EXPECT_EQ(sprite->Accumulator(), 2);
}

TEST_F(DiceSpriteTest, RandomNeverRepeatsAFrameUnlessTheSecondDrawHitsItAgain)
{
    sprite->SetSpeed(1);
    sprite->Play(AnimSprite::kRandom, 0, 2, 0, 0);
    // All ticks must be done before the generator is seeded again below, or the replay would mix
    // its draws with the sprite's.
    std::vector<int32_t> frames = Ticks(400);
    // The same draws again, by the rule.
    RandomSeed(99);
    // The play starts on frame 0, so the first draw is compared with 0. Exactly one redraw is made
    // on a match, and its result stands even if it matches again.
    int32_t current = 0;
    int repeats = 0;
    for (int32_t frame : frames) {
        int32_t next = RandomInRange(0, 3);
        if (next == current)
            next = RandomInRange(0, 3);
        EXPECT_EQ(frame, next);
        repeats += next == current ? 1 : 0;
        current = next;
    }
    // Over three frames the second draw lands on the same one now and then.
    EXPECT_GT(repeats, 0);
    // A repeat needs two hits in a row, about 1 in 9, or some 44 of 400 ticks. Without the redraw
    // it would be 1 in 3, about 133, which this limit rules out.
    EXPECT_LT(repeats, 100);
}

TEST_F(DiceSpriteTest, TheMotionEndsAtItsTargetAndNotifies)
{
    sprite->MoveTo(0, 0);
    // From (0, 0) to (40, 20) in four ticks is (10, 5) a tick, so three ticks reach (30, 15). No
    // animation is played, so the single notice can come only from the motion's end, in the same
    // tick that reaches the target.
    sprite->StartMotion(Point(40, 20), 4, 0);
    Ticks(3);
    EXPECT_EQ(sprite->Position(), Point(30, 15));
    EXPECT_EQ(listener.notices, 0);
    Ticks(1);
    EXPECT_EQ(sprite->Position(), Point(40, 20));
    EXPECT_FALSE(sprite->IsMoving());
    EXPECT_EQ(listener.notices, 1);
}

} // namespace
