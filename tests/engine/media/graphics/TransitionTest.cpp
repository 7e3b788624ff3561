/*
 * Checks how a mask picture blends a stored picture of the old scene into the new scene already on
 * the destination, first in TransitionBlitter alone and then through TransitionSprite, which owns
 * the stored picture. DrawMask sets up one white row as the new scene, draws a mask row over it
 * and returns the pixels. A mask value from 1 to 33 sets the share of the new scene, from none to
 * all of it. Surfaces are 5-6-5, and pixels the blitter leaves alone stay white.
 */
#include "engine/media/graphics/BufferSurface.h"
#include "engine/media/graphics/RleTestSource.h"
#include "engine/media/graphics/ScopedBlendTables.h"
#include "engine/media/graphics/SpriteTestFixture.h"

#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/TransitionBlitter.h"
#include "engine/media/graphics/TransitionSprite.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reaches far beyond these small surfaces on each side, so it cuts nothing, and still fits 16-bit
// coordinates.
constexpr Rect kEverywhere(-32000, -32000, 32000, 32000);
constexpr uint16_t kWhite = 0xFFFF;  // 5-6-5, the new scene

using Codes = std::vector<uint8_t>;

// One mask row drawn over a white 5-6-5 row of `width` pixels, the stored picture a
// row of its own (columns 0, 1, 2 ... in red 2, 4, 6 ...).
struct MaskCase {
    const char* name;
    uint8_t kind;
    uint32_t firstColumn;
    Codes codes;
    Rect clip;
    std::vector<uint16_t> expected;
};

// Each column has its own red, so a pixel taken from the wrong column shows. Green and blue are 0,
// which lets a stored pixel pass through the mixing without losing a bit.
uint16_t StoredAt(int32_t x)
{
    return Rgb(6, static_cast<uint16_t>(2 * x + 2), 0, 0);
}

// Through the spread form: the lowest green bit goes.
constexpr uint16_t kWhiteMixed = 0xFFDF;

// The mask and the destination share one width while the stored picture has its own, so a mask can
// be wider than the picture it uncovers.
std::vector<uint16_t> DrawMask(const MaskCase& c, int32_t width, int32_t storedWidth)
{
    RleTestSource rle(c.kind, static_cast<uint32_t>(width), {c.codes}, {c.firstColumn});
    BufferSurface dest(static_cast<uint16_t>(width), 1, 16, 6, false, false);
    // White beforehand, so a pixel that was skipped can be told from one that shows the stored
    // picture.
    for (int32_t x = 0; x < width; ++x)
        dest.Put(x, 0, kWhite);
    // Exactly its pixels, so that a read past the stored row shows under the sanitizers.
    BufferSurface stored(static_cast<uint16_t>(storedWidth), 1, 16, 6, false, false);
    for (int32_t x = 0; x < storedWidth; ++x)
        stored.Put(x, 0, StoredAt(x));
    TransitionBlitter blitter;
    blitter.SetStoredPicture(&stored);
    EXPECT_TRUE(blitter.DrawAt(&rle.source, 0, dest.Target(), 0, 0, c.clip));
    std::vector<uint16_t> out;
    for (int32_t x = 0; x < width; ++x)
        out.push_back(static_cast<uint16_t>(dest.Get(x, 0)));
    return out;
}

TEST(TransitionBlitterTest, MixValuesBlendStoredIntoNew)
{
    // Red channel: new 31, stored 2x+2; green: new 62 (top five bits 31), stored 0.
    auto mean = [](int32_t x) { return Rgb(6, static_cast<uint16_t>((31 + 2 * x + 2) / 2), 30, 15); };
    // A run of 33 is skipped and keeps the full white, while a literal 33 goes through the mixing
    // and comes out as kWhiteMixed. In the gap cases the columns before firstColumn show the
    // stored picture, but only inside the clip.
    const MaskCase cases[] = {
        {"33 leaves the new scene", 2, 0, {3, 33, 255}, kEverywhere, {kWhite, kWhite, kWhite, kWhite}},
        {"1 shows the stored picture exactly", 2, 0, {3, 1, 255}, kEverywhere,
         {StoredAt(0), StoredAt(1), StoredAt(2), StoredAt(3)}},
        {"17 gives the mean", 2, 0, {3, 17, 255}, kEverywhere, {mean(0), mean(1), mean(2), mean(3)}},
        {"literal values always mix", 2, 0, {131, 1, 33, 17, 1, 255}, kEverywhere,
         {StoredAt(0), kWhiteMixed, mean(2), StoredAt(3)}},
        {"a clip inside a literal span", 2, 0, {129, 33, 17, 1, 1, 255}, Rect(1, 0, 4, 1),
         {kWhite, mean(1), StoredAt(2), StoredAt(3)}},
        {"the gap of a packed row is the stored picture", 4, 2, {1, 33, 255}, kEverywhere,
         {StoredAt(0), StoredAt(1), kWhite, kWhite}},
        {"a clip inside the gap", 4, 3, {0, 33, 255}, Rect(0, 0, 2, 1), {StoredAt(0), StoredAt(1), kWhite, kWhite}},
        {"after the end code the new scene shows", 2, 0, {0, 1, 255}, kEverywhere,
         {StoredAt(0), kWhite, kWhite, kWhite}},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawMask(c, 4, 4), c.expected);
    }
}

TEST(TransitionBlitterTest, MaskWiderThanTheStoredPictureStopsAtItsEdge)
{
    // A mask row reaching past the stored picture's width used to read past its row.
    MaskCase wide{"", 2, 0, {5, 1, 255}, kEverywhere, {}};
    // The mask asks for the stored picture in all six columns, and only four exist; the last two
    // keep the new scene.
    EXPECT_EQ(DrawMask(wide, 6, 4),
              (std::vector<uint16_t>{StoredAt(0), StoredAt(1), StoredAt(2), StoredAt(3), kWhite, kWhite}));
}

TEST(TransitionBlitterTest, WithoutAStoredPictureNothingIsDrawn)
{
    RleTestSource rle(2, 2, {{1, 1, 255}});
    BufferSurface dest(2, 1, 16, 6, false, false);
    dest.Put(0, 0, kWhite);
    TransitionBlitter blitter;
    // Having nothing to blend counts as success, so the return value does not tell whether
    // something was drawn.
    EXPECT_TRUE(blitter.DrawAt(&rle.source, 0, dest.Target(), 0, 0, kEverywhere));
    EXPECT_EQ(dest.Get(0, 0), kWhite);
    EXPECT_EQ(blitter.StoredPixelAddress(0, 0), nullptr);

    BufferSurface stored(2, 2, 16, 6);
    blitter.SetStoredPicture(&stored);
    // Column 1 of row 1 is the last pixel of a 2 by 2 picture; one step past either edge gives
    // null instead of an address.
    EXPECT_EQ(blitter.StoredPixelAddress(1, 1), stored.PixelAddress(1, 1));
    EXPECT_EQ(blitter.StoredPixelAddress(2, 0), nullptr);
    EXPECT_EQ(blitter.StoredPixelAddress(0, 2), nullptr);
}

// Counts the pictures deleted.
class CountedSurface : public BufferSurface {
public:
    // Pure red and pure blue in 5-6-5, so the two columns differ from each other and from the
    // white destination.
    CountedSurface() : BufferSurface(2, 1, 16, 6, false, false)
    {
        Put(0, 0, 0xF800);
        Put(1, 0, 0x001F);
    }
    ~CountedSurface() override { ++deleted; }
    // Shared by all instances and never reset by the class, so a test sets it to 0 before it
    // counts.
    static inline int deleted = 0;
};

class TransitionSpriteTest : public SpriteTestFixture {};

TEST_F(TransitionSpriteTest, OwnsItsSnapshotAndDrawsThroughIt)
{
    std::vector<AnimationFrame> frames(1);
    // Columns 0 and 1 ask for the stored picture, 2 and 3 for the new scene.
    frames[0].picture = IndexedPicture{4, 1, {1, 1, 33, 33}};
    ASSERT_NO_FATAL_FAILURE(UseArchive({{"ANMC", "TR_Test.amc", Text(WriteAnimation(frames, 0, 0))}}));
    CountedSurface::deleted = 0;
    {
        TransitionSprite sprite(MakeTypeCode("ANMC"), "TR_Test.amc", nullptr, 31999);
        sprite.SetFromImage(new CountedSurface);
        auto* second = new CountedSurface;
        // Replacing the picture deletes the first one at once, and the blitter must follow to the
        // second, or it would draw from freed memory.
        sprite.SetFromImage(second);
        EXPECT_EQ(CountedSurface::deleted, 1);
        EXPECT_EQ(sprite.GetStoredPicture(), second);
        EXPECT_EQ(sprite.GetBlitter()->GetStoredPicture(), second);

        // The stored picture covers the first two columns of the mask.
        BufferSurface dest(4, 1, 16, 6, false, false);
        for (int32_t x = 0; x < 4; ++x)
            dest.Put(x, 0, kWhite);
        sprite.Play(1, 0, 0, -1, 0);
        sprite.DrawClipped(dest.Target(), nullptr, false);
        EXPECT_EQ(dest.Get(0, 0), 0xF800u);
        EXPECT_EQ(dest.Get(1, 0), 0x001Fu);
        EXPECT_EQ(dest.Get(2, 0), kWhite);
        EXPECT_EQ(dest.Get(3, 0), kWhite);

        sprite.SetFromImage(nullptr);
        EXPECT_EQ(CountedSurface::deleted, 2);
        // Left in place on purpose: the sprite's destructor at the end of this block has to delete
        // it, which makes the third deletion.
        sprite.SetFromImage(new CountedSurface);
    }
    EXPECT_EQ(CountedSurface::deleted, 3);
}

} // namespace
