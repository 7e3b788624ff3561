/*
 * Checks an ImageSet over an animation resource, over frames set by hand and over a resource that
 * is not there. MakeAnimation writes an animation into the base fixture's archive, and the set
 * then loads it by type and name through the application's loader, so the archive must be made
 * before the set. Drawn results are read back from a BufferSurface.
 */
#include "engine/media/graphics/BufferSurface.h"
#include "engine/media/graphics/ImageArchiveTest.h"

#include "engine/media/graphics/ImageSet.h"
#include "engine/media/graphics/ImageWriter.h"
#include "engine/media/graphics/MemorySurface.h"
#include "engine/media/graphics/ResImage.h"

#include <gtest/gtest.h>

namespace {

class ImageSetTest : public ImageArchiveTest {
protected:
    // Frames: 0 a 3 x 2 picture at (1, 1) in a 6 x 4 frame; 1 reuses 0; 2 empty; 3 a raw
    // 2 x 1 picture at (4, 3).
    void MakeAnimation(const char* name)
    {
        std::vector<AnimationFrame> frames(4);
        frames[0].picture = {3, 2, {1, 2, 3, 0, 5, 0}};
        frames[0].layout = {2, 1, 1, 1, 6, 4, 0};
        frames[1].reuses = 0;
        frames[2].empty = true;
        frames[3].picture = {2, 1, {7, 8}};
        frames[3].layout = {0, 0, 4, 3, 6, 4, 0};
        ASSERT_NO_FATAL_FAILURE(UseArchive({{"ANMC", name, Text(WriteAnimation(frames, 30, 40))}}));
    }
};

TEST_F(ImageSetTest, FramesOfAnAnimationResource)
{
    ASSERT_NO_FATAL_FAILURE(MakeAnimation("walk.amc"));
    ImageSet set(MakeTypeCode("ANMC"), "walk.amc");
    ASSERT_EQ(set.FrameCount(), 4);
    EXPECT_EQ(set.X(), 30);
    EXPECT_EQ(set.Y(), 40);
    EXPECT_EQ(set.FullWidth(), 6);
    EXPECT_EQ(set.FullHeight(), 4);
    EXPECT_EQ(set.Width(), 6);   // frame 3 reaches 4 + 2
    EXPECT_EQ(set.Height(), 4);  // frame 3 reaches 3 + 1
    ASSERT_NE(set.GetFrame(0), nullptr);
    // A reused frame is the same object, not a copy.
    EXPECT_EQ(set.GetFrame(1), set.GetFrame(0));
    EXPECT_EQ(set.GetFrame(2), nullptr);
    EXPECT_NE(dynamic_cast<ResImage*>(set.GetFrame(0)), nullptr);
    EXPECT_NE(dynamic_cast<MemorySurface*>(set.GetFrame(3)), nullptr);
    // Index -1 stands for the selected frame, at first frame 0.
    EXPECT_EQ(set.GetFrame(-1), set.GetFrame(0));

    set.SelectFrame(3);
    // Once a frame is selected the size is that frame's own, no longer the extent of the whole
    // set.
    EXPECT_EQ(set.Width(), 2);
    EXPECT_EQ(set.Depth(), 8);
    // Both calls move the selection and wrap around: 3 to 0, then back to 3.
    EXPECT_EQ(set.NextFrame(), 0);
    EXPECT_EQ(set.PreviousFrame(), 3);
    set.SelectFrame(2);
    EXPECT_EQ(set.Width(), 0);
    EXPECT_EQ(set.GetSourceKind(), 0);
    EXPECT_FALSE(set.HitTest(Point(0, 0)));
    BufferSurface dest(4, 4, 8);
    // Drawing an empty frame counts as success.
    EXPECT_TRUE(set.DrawAt(dest.Target(), 0, 0, nullptr));
}

TEST_F(ImageSetTest, MirroredDrawLeavesTheFramesOwnBitsClear)
{
    ASSERT_NO_FATAL_FAILURE(MakeAnimation("walk.amc"));
    ImageSet set(MakeTypeCode("ANMC"), "walk.amc");
    // Only the mirror bits are kept from the flags; false leaves the frames themselves unchanged.
    set.SetMirror(kBlitMirrorX | kBlitKeyed, false);
    EXPECT_EQ(set.GetMirror(), kBlitMirrorX);
    BufferSurface dest(3, 2, 8, 6, false, false);
    ASSERT_TRUE(set.DrawFrameAt(0, dest.Target(), 0, 0, nullptr));
    // The first row 1 2 3 comes out reversed, while 0 5 0 reads the same both ways.
    EXPECT_EQ(dest.Bytes(), (std::vector<uint8_t>{3, 2, 1, 0, 5, 0}));
    EXPECT_EQ(set.GetFrame(0)->Flags(), kBlitKeyed);
    set.SetMirror(kBlitMirrorY, true);
    EXPECT_EQ(set.GetFrame(0)->Flags(), kBlitKeyed | kBlitMirrorY);
    EXPECT_EQ(set.GetFrame(3)->Flags(), kBlitMirrorY);
}

TEST_F(ImageSetTest, FramesSetByHand)
{
    ImageSet set(3);
    EXPECT_EQ(set.GetFrame(-1), nullptr);
    auto owned = std::make_unique<MemorySurface>(4, 2, 8, 0);
    MemorySurface* first = owned.get();
    // The set takes over this surface; the one passed by plain pointer below remains the test's.
    set.SetFrame(0, std::move(owned));
    EXPECT_EQ(set.GetFrame(-1), first);
    MemorySurface used(2, 2, 8, 0);
    set.SetFrame(2, &used);
    // An index past the three frames is ignored.
    set.SetFrame(7, &used);
    EXPECT_EQ(set.GetFrame(2), &used);
    set.SelectFrame(2);
    EXPECT_EQ(set.GetSourceKind(), 1);
    EXPECT_EQ(set.PreviousFrame(), 1);
    // Frame 1 was never set.
    EXPECT_EQ(set.GetFrame(-1), nullptr);
}

TEST_F(ImageSetTest, MissingAnimationGivesNoFrames)
{
    ASSERT_NO_FATAL_FAILURE(UseArchive({}));
    ImageSet set(MakeTypeCode("ANMC"), "none.amc");
    EXPECT_EQ(set.FrameCount(), 0);
    // With no frames there is nothing to wrap around, and the index stays 0.
    EXPECT_EQ(set.NextFrame(), 0);
    BufferSurface dest(4, 4, 8);
    EXPECT_TRUE(set.DrawAt(dest.Target(), 0, 0, nullptr));
}

} // namespace
