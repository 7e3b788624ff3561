/*
 * Tests how an animated sprite steps through its frames, plays the sounds tied to them, draws, and
 * answers to new bounds and images. A test first sets up an animation through the fixture, then
 * makes a sprite by entry name and drives it with Play or SetFrame and Tick. Results are read from
 * the sprite itself, from the messages the fixture's listener collects, or from the bytes of a
 * small 8-bit surface. Sounds go to a play list that only records them.
 */
#include "engine/media/graphics/BufferSurface.h"
#include "engine/media/graphics/SpriteTestFixture.h"

#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/sound/SoundPlayList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the sounds asked of it instead of playing them.
class RecordingPlayList : public SoundPlayList {
public:
    RecordingPlayList() : SoundPlayList(nullptr, 1) {}
    ErrorCode PlayById(int16_t id, int16_t volume, int16_t pan) override
    {
        // Keeps the calls in the order they come and reports success; the base is not called.
        played.push_back({id, volume, pan});
        return kNoError;
    }
    struct Played {
        int16_t id, volume, pan;
    };
    std::vector<Played> played;
};

class AnimSpriteTest : public SpriteTestFixture {};

// The notice comes one tick after the last frame has had its time: turns * frames * (delay + 1) +
// 1. Two turns of frames 2 to 4 with delay 1 give 2 * 3 * 2 + 1 = 13. The first tick still shows
// the starting frame. A repeat of -1 ends modes 1 and -1 after one turn but lets modes 2 to 4 run
// on.
TEST_F(AnimSpriteTest, PlayModes)
{
    struct Case {
        const char* name;
        int32_t mode;
        uint32_t first, last;
        int32_t repeat, delay;
        int32_t atOnce;              // the frame shown by Play
        std::vector<int32_t> frames; // after each tick
        int32_t notifyTick;          // 0: none
    } cases[] = {
        {"once, frames at the 2nd to 4th tick", 1, 0, 3, -1, 0, 0, {0, 1, 2, 3, 3, 3}, 5},
        {"a loop of two turns, a frame every second tick", 2, 2, 4, 2, 1, 2,
         {2, 2, 3, 3, 4, 4, 2, 2, 3, 3, 4, 4, 2, 2}, 13},
        {"ping-pong for ever", 3, 0, 2, -1, 0, 0, {0, 1, 2, 1, 0, 1, 2, 1, 0}, 0},
        {"backwards, range put in order", -1, 5, 2, -1, 0, 5, {5, 4, 3, 2, 2}, 5},
        {"a range beyond the frames plays to the last", 1, 3, 99, -1, 0, 3, {3, 4, 5, 5}, 4},
        {"a backward loop of one turn", -2, 0, 2, 1, 0, 2, {2, 1, 0, 2, 2}, 4},
        {"a repeat count of 0 stops at the first turn", 2, 0, 1, 0, 0, 0, {0, 1, 0, 0}, 3},
    };
    ASSERT_NO_FATAL_FAILURE(UseStripAnimation(6));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The listener belongs to the fixture and outlasts each sprite, so messages from the case
        // before would be taken for this one's.
        listener.messages.clear();
        AnimSprite sprite(MakeTypeCode("ANMC"), "a.amc", nullptr, 0);
        sprite.Play(c.mode, c.first, c.last, c.repeat, c.delay);
        EXPECT_EQ(sprite.GetFrame(), c.atOnce);
        EXPECT_TRUE(sprite.GetChangeFlags() & OvkSprite::kChangedAllPages);
        // 0 stands for no notice yet, so ticks are counted from 1.
        int32_t notifiedAt = 0;
        for (size_t tick = 0; tick < c.frames.size(); ++tick) {
            sprite.Tick(nullptr);
            EXPECT_EQ(sprite.GetFrame(), c.frames[tick]) << "tick " << tick + 1;
            // Messages stay in the list once sent; without the test for 0, each later tick would
            // overwrite the first one's number.
            if (!listener.messages.empty() && notifiedAt == 0)
                notifiedAt = static_cast<int32_t>(tick + 1);
        }
        EXPECT_EQ(notifiedAt, c.notifyTick);
        // Cases that end are ticked on or stopped right there, and in both the count must be
        // exactly one.
        EXPECT_EQ(listener.messages.size(), c.notifyTick ? 1u : 0u);
        EXPECT_EQ(sprite.IsPlaying(), c.notifyTick == 0);
        if (!listener.messages.empty()) {
            EXPECT_EQ(listener.messages[0].type, kMsgSpriteNotice);
            EXPECT_EQ(listener.messages[0].param1, reinterpret_cast<intptr_t>(&sprite));
        }
    }
}

TEST_F(AnimSpriteTest, RandomFramesStayInTheirRange)
{
    ASSERT_NO_FATAL_FAILURE(UseStripAnimation(6));
    AnimSprite sprite(MakeTypeCode("ANMC"), "a.amc", nullptr, 0);
    sprite.Play(4, 1, 4, -1, 0);
    // Random frames cannot be compared one by one, so the loop only checks that neither end of the
    // range is passed.
    for (int i = 0; i < 100; ++i) {
        sprite.Tick(nullptr);
        EXPECT_GE(sprite.GetFrame(), 1);
        EXPECT_LE(sprite.GetFrame(), 4);
    }
    EXPECT_TRUE(sprite.IsPlaying());
}

// In list mode GetFrame answers the frame the list names and GetFrameIndex the position in the
// list. Mode 1 goes through the three positions once: the ticks show 4, 1 and 5, and the fourth
// ends the play with one notice, leaving position 2.
TEST_F(AnimSpriteTest, FrameListPlaysItsPositions)
{
    ASSERT_NO_FATAL_FAILURE(UseStripAnimation(6));
    AnimSprite sprite(MakeTypeCode("ANMC"), "a.amc", nullptr, 0);
    const uint16_t list[] = {4, 1, 9};  // 9 is beyond the frames: the last one
    sprite.PlayFrameList(list, 3, 1, -1, 0);
    EXPECT_EQ(sprite.GetFrame(), 4);
    EXPECT_EQ(sprite.GetFrameIndex(), 0);
    std::vector<int32_t> frames;
    for (int i = 0; i < 4; ++i) {
        sprite.Tick(nullptr);
        frames.push_back(sprite.GetFrame());
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{4, 1, 5, 5}));
    EXPECT_EQ(sprite.GetFrameIndex(), 2);
    EXPECT_EQ(listener.messages.size(), 1u);

    // A position outside the list used to read past its block; it is ignored.
    sprite.SetFrame(3);
    sprite.SetFrame(-1);
    EXPECT_EQ(sprite.GetFrame(), 5);
    EXPECT_EQ(sprite.GetFrameIndex(), 2);

    // Without list mode the same numbers are frames.
    sprite.SetUseFrameList(false);
    sprite.SetFrame(1);
    EXPECT_EQ(sprite.GetFrame(), 1);
    // Six frames have the numbers 0 to 5, so 6 is ignored and frame 1 stays.
    sprite.SetFrame(6);
    EXPECT_EQ(sprite.GetFrame(), 1);
}

TEST_F(AnimSpriteTest, FrameSoundIsStoredOnceAndPlaysWithItsFrame)
{
    ASSERT_NO_FATAL_FAILURE(UseStripAnimation(4));
    // Declared before the sprite so that it is destroyed after it, as the sprite is given its
    // address.
    RecordingPlayList sounds;
    AnimSprite sprite(MakeTypeCode("ANMC"), "a.amc", nullptr, 0);
    sprite.AddFrameSound(2, &sounds, 7, 80, -10);
    // The same frame, play list and id again: nothing is added, and the first volume and pan (80
    // and -10) stay in force.
    sprite.AddFrameSound(2, &sounds, 7, 50, 0);
    // A sound without a play list is not stored, so the count stays 1.
    sprite.AddFrameSound(3, nullptr, 7, 50, 0);
    EXPECT_EQ(sprite.FrameSoundCount(), 1);
    sprite.Play(2, 0, 3, -1, 0);
    // Nine ticks show 0 1 2 3 0 1 2 3 0, so frame 2 comes up twice, at the third and seventh tick.
    for (int i = 0; i < 9; ++i)
        sprite.Tick(nullptr);
    ASSERT_EQ(sounds.played.size(), 2u);
    EXPECT_EQ(sounds.played[0].id, 7);
    EXPECT_EQ(sounds.played[0].volume, 80);
    EXPECT_EQ(sounds.played[0].pan, -10);
    sprite.RemoveFrameSound(2, &sounds, 7);
    EXPECT_EQ(sprite.FrameSoundCount(), 0);
}

TEST_F(AnimSpriteTest, DrawsItsFrameWhereItIsMirroredOrNot)
{
    // Two frames of 3 x 1: indexes 1 1 1 and 2 2 2, drawn into an 8-bit surface.
    std::vector<AnimationFrame> frames(2);
    // The indexes within a row differ so that mirroring can be seen, and the 0 in the second frame
    // gives the hit test a pixel to miss.
    frames[0].picture = IndexedPicture{3, 1, {1, 2, 3}};
    frames[1].picture = IndexedPicture{3, 1, {4, 5, 0}};
    for (AnimationFrame& f : frames)
        f.layout.drawFlags = 1;
    ASSERT_NO_FATAL_FAILURE(UseArchive({{"ANMC", "a.amc", Text(WriteAnimation(frames, 0, 0))}}));
    Point at(2, 0);
    AnimSprite sprite(MakeTypeCode("ANMC"), "a.amc", &at, 4);
    // Three columns from x 2 end at 5, as the right edge is exclusive.
    EXPECT_EQ(sprite.GetBounds(), Rect(2, 0, 5, 1));
    EXPECT_EQ(sprite.GetUpdateRect(), Rect(2, 0, 5, 1));

    BufferSurface dest(6, 1, 8, 6, false, false);
    sprite.DrawClipped(dest.Target(), nullptr, false);
    EXPECT_EQ(dest.Bytes(), (std::vector<uint8_t>{0, 0, 1, 2, 3, 0}));

    sprite.SetFrame(1);
    // ToggleMirror answers the new state. Mirrored, 4 5 0 becomes 0 5 4, starting at column 2; the
    // bounds do not move.
    EXPECT_TRUE(sprite.ToggleMirror());
    // Clears what the first draw left, so the bytes show the mirrored frame alone.
    std::fill(dest.Bytes().begin(), dest.Bytes().end(), 0);
    sprite.DrawClipped(dest.Target(), nullptr, false);
    EXPECT_EQ(dest.Bytes(), (std::vector<uint8_t>{0, 0, 0, 5, 4, 0}));
    EXPECT_EQ(sprite.GetBounds(), Rect(2, 0, 5, 1));
    EXPECT_TRUE(sprite.HitTest(Point(3, 0)));
    // Hits follow the pixels as drawn, not the rectangle: column 2 is inside the bounds but holds
    // index 0 while mirrored. Turned back, it holds 4 and is hit.
    EXPECT_FALSE(sprite.HitTest(Point(2, 0)));
    EXPECT_FALSE(sprite.ToggleMirror());
    EXPECT_TRUE(sprite.HitTest(Point(2, 0)));

    sprite.Hide(0);
    EXPECT_TRUE(sprite.GetUpdateRect().IsEmpty());
}

TEST_F(AnimSpriteTest, SetBoundsScalesTheImage)
{
    ASSERT_NO_FATAL_FAILURE(UseStripAnimation(2, 2));
    AnimSprite sprite(MakeTypeCode("ANMC"), "a.amc", nullptr, 0);
    // Drops flags left from construction, so those read below come from SetBounds alone.
    sprite.ClearChangeFlags();
    sprite.SetBounds(Rect(0, 0, 2, 1));
    // The sprite already has these bounds, and setting them again flags nothing.
    EXPECT_EQ(sprite.GetChangeFlags(), 0u);
    sprite.SetBounds(Rect(1, 0, 5, 1));
    EXPECT_EQ(sprite.GetChangeFlags(), OvkSprite::kChangedBounds);
    EXPECT_EQ(sprite.GetBounds(), Rect(1, 0, 5, 1));
    BufferSurface dest(6, 1, 8, 6, false, false);
    sprite.DrawClipped(dest.Target(), nullptr, false);
    // The two columns of index 1 are stretched over columns 1 to 4.
    EXPECT_EQ(dest.Bytes(), (std::vector<uint8_t>{0, 1, 1, 1, 1, 0}));
}

TEST_F(AnimSpriteTest, SetImageStopsAndMissingAnimationsDrawNothing)
{
    ASSERT_NO_FATAL_FAILURE(UseStripAnimation(3));
    AnimSprite sprite(MakeTypeCode("ANMC"), "missing.amc", nullptr, 0);
    // Play and Tick have to work without an animation too; the frame stays 0 whatever range is
    // asked for.
    sprite.Play(2, 0, 5, -1, 0);
    sprite.Tick(nullptr);
    sprite.Tick(nullptr);
    EXPECT_EQ(sprite.GetFrame(), 0);
    EXPECT_FALSE(sprite.HitTest(Point(0, 0)));
    BufferSurface dest(2, 1, 8, 6, false, false);
    sprite.DrawClipped(dest.Target(), nullptr, false);
    EXPECT_EQ(dest.Bytes(), (std::vector<uint8_t>{0, 0}));

    sprite.SetImage(new FrameImage(MakeTypeCode("ANMC"), "a.amc"), true);
    // The loop started above has no end of its own, so it is SetImage that stops it.
    EXPECT_FALSE(sprite.IsPlaying());
    EXPECT_EQ(sprite.GetContent()->GetFrameCount(), 3);
    // The new image is scaled to the sprite's bounds, which the missing one left empty.
    sprite.SetBounds(Rect(0, 0, 1, 1));
    // Frame n of the strip is filled with index n + 1, so frame 2 draws 3.
    sprite.SetFrame(2);
    sprite.DrawClipped(dest.Target(), nullptr, false);
    EXPECT_EQ(dest.Bytes(), (std::vector<uint8_t>{3, 0}));
}

} // namespace
