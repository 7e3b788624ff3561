/*
 * Checks how animations and single pictures turn stored layouts into bounds, frame rectangles,
 * pixels and hits. Each test writes small pictures into an archive, loads them back through
 * FrameImage or DrawableImage, and compares geometry and drawn bytes. Setting bounds other than
 * the natural ones scales the image, and frame offsets must scale with it, in drawing as in hit
 * testing. Most draws go to an 8-bit surface, where the bytes can be compared directly with the
 * palette indices of the source.
 */
#include "engine/media/graphics/BufferSurface.h"
#include "engine/media/graphics/ImageArchiveTest.h"

#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/ImageSet.h"
#include "engine/media/graphics/ImageWriter.h"

#include <gtest/gtest.h>

namespace {

// A solid picture of one index.
IndexedPicture Solid(uint32_t width, uint32_t height, uint8_t index)
{
    // Widened before the multiplication, so the product is not limited to 32 bits.
    return IndexedPicture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, index)};
}

// The picture is taken by value and moved on, so a caller that passes a named picture keeps its
// own. x and y place the frame within the animation, and the full size is stored with every frame.
AnimationFrame Frame(IndexedPicture picture, int16_t x, int16_t y, int16_t fullWidth, int16_t fullHeight)
{
    AnimationFrame f;
    f.picture = std::move(picture);
    f.layout = {2, 1, x, y, fullWidth, fullHeight, 0};
    return f;
}

// Adds nothing to the archive fixture; it gives these tests their own suite name.
class FrameImageTest : public ImageArchiveTest {};

TEST_F(FrameImageTest, BoundsFromTheOriginAndThePlacedFrames)
{
    // The second frame reaches furthest, to 10 + 40 = 50 across and 20 + 40 = 60 down. With the
    // origin at 100,50 the bounds end at 150,110, whatever the full size of 60 x 70 says.
    std::vector<AnimationFrame> frames = {Frame(Solid(40, 40, 3), 0, 0, 60, 70), Frame(Solid(40, 40, 4), 10, 20, 60, 70)};
    frames.push_back(AnimationFrame{});
    // An index into the same list: frame 2 takes its picture from frame 1.
    frames.back().reuses = 1;
    frames.push_back(AnimationFrame{});
    // An empty frame still counts as one of the four but has an empty rectangle.
    frames.back().empty = true;
    ASSERT_NO_FATAL_FAILURE(UseArchive({{"ANMC", "a.amc", Text(WriteAnimation(frames, 100, 50))}}));
    FrameImage image(MakeTypeCode("ANMC"), "a.amc");
    EXPECT_EQ(image.GetBounds(), Rect(100, 50, 150, 110));
    EXPECT_EQ(image.GetOriginX(), 100);
    EXPECT_EQ(image.GetFullWidth(), 60);
    EXPECT_EQ(image.GetFrameCount(), 4);
    // The reused frame shares the image and the offset of frame 1.
    EXPECT_EQ(image.GetImageSet()->GetFrame(2), image.GetImageSet()->GetFrame(1));
    EXPECT_EQ(image.GetFrameOffset(2), Point(10, 20));
    // Origin plus offset: 100 + 10 and 50 + 20, then 40 pixels each way.
    EXPECT_EQ(image.GetFrameRect(2), Rect(110, 70, 150, 110));
    EXPECT_TRUE(image.GetFrameRect(3).IsEmpty());

    // Twice the natural width: a frame at offset 10 starts 20 pixels right.
    image.SetBounds(Rect(100, 50, 200, 110));
    EXPECT_DOUBLE_EQ(image.XScale(), 2.0);
    // The natural width of 50 now covers 100. The frame starts at 100 + 10 x 2 = 120 and is 80
    // wide; the height is unchanged, so the top stays at 70.
    EXPECT_EQ(image.GetFrameRect(1), Rect(120, 70, 200, 110));
}

// Sprites give their content its palette slot at every draw: walking all the frames
// each time cost the race a quarter of its frame.
TEST_F(FrameImageTest, ThePaletteSlotGoesToEveryFrameOnlyWhenItChanges)
{
    std::vector<AnimationFrame> frames = {Frame(Solid(2, 1, 5), 0, 0, 6, 1), Frame(Solid(2, 1, 7), 4, 0, 6, 1)};
    ASSERT_NO_FATAL_FAILURE(UseArchive({{"ANMC", "a.amc", Text(WriteAnimation(frames, 0, 0))}}));
    FrameImage image(MakeTypeCode("ANMC"), "a.amc");
    ImageSet& set = *image.GetImageSet();
    image.SetPaletteSlot(5);
    EXPECT_EQ(set.GetFrame(0)->GetPaletteSlot(), 5);
    EXPECT_EQ(set.GetFrame(1)->GetPaletteSlot(), 5);
    // A frame given another slot behind the image's back shows whether the same slot
    // walks the frames again.
    set.GetFrame(1)->SetPaletteSlot(9);
    image.SetPaletteSlot(5);
    EXPECT_EQ(set.GetFrame(1)->GetPaletteSlot(), 9);
    // A different slot must reach both frames and replace the 9 planted above.
    image.SetPaletteSlot(6);
    EXPECT_EQ(image.PaletteSlot(), 6);
    EXPECT_EQ(set.GetFrame(0)->GetPaletteSlot(), 6);
    EXPECT_EQ(set.GetFrame(1)->GetPaletteSlot(), 6);
}

TEST_F(FrameImageTest, DoubledWidthDrawsTheFrameOffsetTwiceAsFar)
{
    std::vector<AnimationFrame> frames = {Frame(Solid(2, 1, 5), 0, 0, 6, 1), Frame(Solid(2, 1, 7), 4, 0, 6, 1)};
    ASSERT_NO_FATAL_FAILURE(UseArchive({{"ANMC", "a.amc", Text(WriteAnimation(frames, 0, 0))}}));
    FrameImage image(MakeTypeCode("ANMC"), "a.amc");
    // The natural width is 6 because frame 1 starts at 4 and is 2 wide.
    ASSERT_EQ(image.GetBounds(), Rect(0, 0, 6, 1));
    image.SetBounds(Rect(0, 0, 12, 1));
    image.SetFrame(1);
    BufferSurface dest(12, 1, 8, 6, false, false);
    image.DrawClipped(dest.Target(), nullptr, false);
    // At twice the width, offset 4 becomes 8 and the two pixels become four, filling columns 8 to
    // 11. No 5 appears, since only the current frame is drawn.
    EXPECT_EQ(dest.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 7, 7, 7, 7}));
}

TEST_F(FrameImageTest, MirroringAFullWidthFrameKeepsItsGeometry)
{
    // An odd width used to move the mirrored frame one pixel left.
    std::vector<Entry> entries;
    // One even and one odd width. The pixels count up from 1, so the row reads differently when
    // mirrored and has no index 0.
    for (uint32_t width : {4u, 3u}) {
        IndexedPicture picture{width, 1, {}};
        for (uint32_t i = 0; i < width; ++i)
            picture.pixels.push_back(static_cast<uint8_t>(i + 1));
        std::vector<AnimationFrame> frames = {Frame(picture, 0, 0, static_cast<int16_t>(width), 1)};
        entries.push_back({"ANMC", width == 4 ? "a4.amc" : "a3.amc", Text(WriteAnimation(frames, 3, 0))});
    }
    ASSERT_NO_FATAL_FAILURE(UseArchive(entries));
    for (uint32_t width : {4u, 3u}) {
        SCOPED_TRACE(width);
        FrameImage image(MakeTypeCode("ANMC"), width == 4 ? "a4.amc" : "a3.amc");
        Rect before = image.GetBounds();
        image.ToggleMirror();
        // The frame fills the full width, so mirroring may reverse the pixels but must not move
        // the bounds or the offset.
        EXPECT_EQ(image.GetBounds(), before);
        EXPECT_EQ(image.GetFrameOffset(0), Point(0, 0));
        EXPECT_EQ(image.GetImageSet()->GetMirror(), kBlitMirrorX);
        BufferSurface dest(8, 1, 8, 6, false, false);
        image.DrawClipped(dest.Target(), nullptr, false);
        std::vector<uint8_t> expected(8, 0);
        // The origin puts the row at column 3; for width 3, columns 3 to 5 hold 3, 2, 1.
        for (uint32_t i = 0; i < width; ++i)
            expected[3 + i] = static_cast<uint8_t>(width - i);
        EXPECT_EQ(dest.Bytes(), expected);
        // A second toggle must undo the first completely.
        image.ToggleMirror();
        EXPECT_EQ(image.GetImageSet()->GetMirror(), 0);
        EXPECT_EQ(image.GetBounds(), before);
    }
}

// A missing or empty animation used to give a natural size of 0 that every draw divided by.
TEST_F(FrameImageTest, MissingOrEmptyAnimationDrawsAndHitsNothing)
{
    ASSERT_NO_FATAL_FAILURE(UseArchive({{"ANMC", "empty.amc", Text(WriteAnimation({}, 5, 5))}}));
    // The first name has no entry in the archive; the second has one without frames. Both must
    // behave alike.
    for (const char* name : {"missing.amc", "empty.amc"}) {
        SCOPED_TRACE(name);
        FrameImage image(MakeTypeCode("ANMC"), name);
        image.SetBounds(Rect(0, 0, 20, 10));
        // With no natural size to divide by, the scale stays 1 although bounds of 20 x 10 were
        // set.
        EXPECT_DOUBLE_EQ(image.XScale(), 1.0);
        EXPECT_DOUBLE_EQ(image.YScale(), 1.0);
        BufferSurface dest(20, 10, 8);
        image.DrawClipped(dest.Target(), nullptr, false);
        EXPECT_EQ(dest.Bytes(), std::vector<uint8_t>(dest.Bytes().size(), 0));
        EXPECT_FALSE(image.HitTest(Point(1, 1)));
    }
}

TEST_F(FrameImageTest, HitTestFollowsTheScaleAndTheFrameOffset)
{
    IndexedPicture picture{2, 1, {0, 6}};
    std::vector<AnimationFrame> frames = {Frame(picture, 1, 0, 3, 1)};
    ASSERT_NO_FATAL_FAILURE(UseArchive({{"ANMC", "a.amc", Text(WriteAnimation(frames, 0, 0))}}));
    FrameImage image(MakeTypeCode("ANMC"), "a.amc");
    // Twice the natural size of 3 x 1. The frame's offset of 1 becomes 2, so x 2 and 3 fall on its
    // column 0, and x 4 and 5 on column 1.
    image.SetBounds(Rect(0, 0, 6, 2));
    EXPECT_FALSE(image.HitTest(Point(2, 0)));  // frame column 0, index 0
    EXPECT_TRUE(image.HitTest(Point(4, 1)));   // frame column 1
    EXPECT_FALSE(image.HitTest(Point(6, 0)));  // outside the bounds
}

TEST_F(FrameImageTest, DrawableImageShowsOnePicture)
{
    IndexedPicture picture{3, 1, {0, 8, 9}};
    PictureLayout layout;
    layout.drawFlags = 1;
    layout.x = 2;
    layout.y = 1;
    PictureLayout raw = layout;
    raw.kind = 0;
    // Both entries have the same name, so the type code alone decides which one is loaded.
    ASSERT_NO_FATAL_FAILURE(UseArchive({{"BMPC", "p.bmc", Text(WritePicture(picture, layout))},
                                        {"BMPX", "p.bmc", Text(WritePicture(picture, raw))}}));
    for (const char* type : {"BMPC", "BMPX"}) {
        SCOPED_TRACE(type);
        DrawableImage image(ReadTypeCode(reinterpret_cast<const uint8_t*>(type)), "p.bmc");
        ASSERT_NE(image.GetImage(), nullptr);
        EXPECT_EQ(image.GetBounds(), Rect(2, 1, 5, 2));
        // The point lies inside the bounds, but its pixel has index 0, which does not count as a
        // hit.
        EXPECT_FALSE(image.HitTest(Point(2, 1)));
        EXPECT_TRUE(image.HitTest(Point(3, 1)));
        BufferSurface dest(6, 2, 8, 6, false, false);
        // Filled with 1 instead of 0, so a skipped pixel of index 0 can be told from one written
        // as 0.
        std::fill(dest.Bytes().begin(), dest.Bytes().end(), 1);
        image.DrawClipped(dest.Target(), nullptr, false);
        // The second row shows the picture from column 2: index 0 leaves the 1 in place, then come
        // 8 and 9.
        EXPECT_EQ(dest.Bytes(), (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1, 1, 1, 8, 9, 1}));
        // The surface is not refilled; the stretched picture covers all of it, and the 9 left at
        // column 4 must turn into 8.
        image.SetBounds(Rect(0, 0, 6, 2));
        image.DrawClipped(dest.Target(), nullptr, false);
        // Three columns into six step as 0, 0, 0, 1, 1, 2 (the error must exceed the denominator).
        EXPECT_EQ(dest.Bytes(), (std::vector<uint8_t>{1, 1, 1, 8, 8, 9, 1, 1, 1, 8, 8, 9}));
    }
    // The archive has no entry of this type, so the image has no picture, and its bounds must be
    // empty.
    DrawableImage wrong(MakeTypeCode("ANMC"), "p.bmc");
    EXPECT_EQ(wrong.GetImage(), nullptr);
    EXPECT_TRUE(wrong.GetBounds().IsEmpty());
}

} // namespace
