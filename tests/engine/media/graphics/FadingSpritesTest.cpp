/*
 * Drives a still and an animated fading sprite tick by tick and checks their levels, when they
 * hide, the notices they send and the pixels they draw. The fixture's archive supplies one small
 * picture in two formats and an animation made of it. Levels run from 0 to 32 and act as the blend
 * weight, so the drawing tests tick a sprite to a known level and compare the result with a
 * hand-computed colour. The listener is shared by the sprites of a test, so its messages must be
 * cleared between cases.
 */
#include "engine/media/graphics/BufferSurface.h"
#include "engine/media/graphics/ScopedBlendTables.h"
#include "engine/media/graphics/SpriteTestFixture.h"

#include "engine/media/graphics/BlendBlitter.h"
#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FadingSprites.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/Image.h"
#include "engine/media/graphics/ImageSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class FadingSpritesTest : public SpriteTestFixture {
protected:
    void SetUp() override
    {
        // A fatal failure inside a called function only returns from that function; the macro
        // makes SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(SpriteTestFixture::SetUp());
        // Both pixels have index 1, the one entry the drawing test sets in its blend tables.
        IndexedPicture picture{2, 1, {1, 1}};
        PictureLayout raw;
        // Kind 0 is written for the BMPX entry, the default layout for BMPC; the drawing test
        // expects format codes 5 and 0 for them.
        raw.kind = 0;
        std::vector<AnimationFrame> frames(1);
        frames[0].picture = picture;
        ASSERT_NO_FATAL_FAILURE(UseArchive({{"BMPC", "p.bmc", Text(WritePicture(picture, PictureLayout{}))},
                                            {"BMPX", "raw.bmx", Text(WritePicture(picture, raw))},
                                            {"ANMC", "a.amc", Text(WriteAnimation(frames, 0, 0))}}));
    }
};

// The levels after each tick, and the tick at which the sprite hid (0: never).
struct Walk {
    std::vector<int> levels;
    int hiddenAt = 0;
};

// A template, so that one walk serves both sprite types. Ticks count from 1, which leaves hiddenAt
// 0 free to mean never.
template <class Sprite>
Walk TickAndWatch(Sprite& sprite, int ticks)
{
    Walk walk;
    for (int t = 1; t <= ticks; ++t) {
        sprite.Tick(nullptr);
        walk.levels.push_back(sprite.GetLevel());
        // Keeps the first hidden tick; later ticks find the sprite still hidden and must not
        // overwrite it.
        if (sprite.HideCount() != 0 && walk.hiddenAt == 0)
            walk.hiddenAt = t;
    }
    return walk;
}

struct FadeCase {
    const char* name;
    // Starts the same fade on both sprites. Lambdas without captures convert to this plain
    // function pointer.
    void (*start)(FadingStaticSprite&, FadingAnimSprite&);
    int ticks;
    std::vector<int> levels;
    int hiddenAt;
    bool ends;  // the fade ends (the static sprite sends its notice)
};

// FadeIn climbs from 0 and FadeOut descends from 32. FadeOut(5) is at 2 after six ticks; the
// seventh cannot take off another 5, so it hides the sprite and leaves the level at 2.
const FadeCase kFades[] = {
    {"FadeIn(4) reaches 32 at the eighth tick",
     [](FadingStaticSprite& s, FadingAnimSprite& a) { s.FadeIn(4); a.FadeIn(4); }, 9,
     {4, 8, 12, 16, 20, 24, 28, 32, 32}, 0, true},
    {"FadeOut(5) hides at the seventh tick keeping 2",
     [](FadingStaticSprite& s, FadingAnimSprite& a) { s.FadeOut(5); a.FadeOut(5); }, 8,
     {27, 22, 17, 12, 7, 2, 2, 2}, 7, true},
    {"StartPulse(8) turns at both limits",
     [](FadingStaticSprite& s, FadingAnimSprite& a) { s.StartPulse(8); a.StartPulse(8); }, 10,
     {8, 16, 24, 32, 24, 16, 8, 0, 8, 16}, 0, false},
    // A step above the maximum used to wrap the limit and run the level past 32.
    {"a step of 40 stays within 0 and 32",
     [](FadingStaticSprite& s, FadingAnimSprite& a) { s.StartPulse(40); a.StartPulse(40); }, 4, {32, 0, 32, 0}, 0,
     false},
    {"FadeIn(40) ends at once at 32",
     [](FadingStaticSprite& s, FadingAnimSprite& a) { s.FadeIn(40); a.FadeIn(40); }, 2, {32, 32}, 0, true},
};

TEST_F(FadingSpritesTest, LevelWalks)
{
    for (const FadeCase& c : kFades) {
        SCOPED_TRACE(c.name);
        listener.messages.clear();
        FadingStaticSprite still(MakeTypeCode("BMPC"), "p.bmc", nullptr, 0, false);
        FadingAnimSprite moving(MakeTypeCode("ANMC"), "a.amc", nullptr, 0);
        // Both sprites are created hidden, and starting a fade or pulse is what shows them.
        EXPECT_NE(still.HideCount(), 0);
        EXPECT_NE(moving.HideCount(), 0);
        c.start(still, moving);
        EXPECT_EQ(still.HideCount(), 0);
        Walk a = TickAndWatch(still, c.ticks);
        EXPECT_EQ(a.levels, c.levels);
        EXPECT_EQ(a.hiddenAt, c.hiddenAt);
        EXPECT_EQ(listener.messages.size(), c.ends ? 1u : 0u);
        Walk b = TickAndWatch(moving, c.ticks);
        EXPECT_EQ(b.levels, c.levels);
        EXPECT_EQ(b.hiddenAt, c.hiddenAt);
        // The animated sprite sends nothing.
        EXPECT_EQ(listener.messages.size(), c.ends ? 1u : 0u);
    }
}

TEST_F(FadingSpritesTest, HiddenSpriteKeepsItsLevel)
{
    FadingAnimSprite sprite(MakeTypeCode("ANMC"), "a.amc", nullptr, 0);
    sprite.StartPulse(4);
    sprite.Tick(nullptr);
    sprite.StopPulse();
    sprite.SetLevel(20);
    sprite.FadeOut(4);
    sprite.Hide(0);
    sprite.Tick(nullptr);
    // FadeOut starts again from 32 whatever SetLevel gave. A tick on a visible sprite would make
    // this 28, so 32 shows that the hidden sprite skipped it.
    EXPECT_EQ(sprite.GetLevel(), 32);
    sprite.ClearChangeFlags();
    sprite.Tick(nullptr);
    // A skipped tick must not report a change either.
    EXPECT_EQ(sprite.GetChangeFlags(), 0u);
}

TEST_F(FadingSpritesTest, DrawsThroughItsBlendBlitterAtItsLevel)
{
    ScopedBlendTables tables(5);
    tables.Set(1, 0x7FFF);
    // White has 31 in each five-bit channel; at level 16 of 32 over black that is 31 x 16 / 32 =
    // 15.5, cut to 15.
    const uint16_t half = Rgb(5, 15, 15, 15);
    struct Case {
        TypeCode type;
        const char* name;
        uint8_t formatCode;
    } const cases[] = {{MakeTypeCode("BMPC"), "p.bmc", 0}, {MakeTypeCode("BMPX"), "raw.bmx", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FadingStaticSprite sprite(c.type, c.name, nullptr, 0, false);
        EXPECT_EQ(sprite.FormatCode(), c.formatCode);
        sprite.StartPulse(16);
        sprite.Tick(nullptr);
        ASSERT_EQ(sprite.GetLevel(), 16);
        // One pixel wider than the picture, so the third pixel shows that the draw stops at its
        // edge.
        BufferSurface dest(3, 1, 16, 5, false, false);
        sprite.DrawClipped(dest.Target(), nullptr, false);
        EXPECT_EQ(dest.Get(0, 0), half);
        EXPECT_EQ(dest.Get(1, 0), half);
        EXPECT_EQ(dest.Get(2, 0), 0u);
        // The picture is handed back to a registered blitter after the draw.
        Image* picture = static_cast<DrawableImage*>(sprite.GetContent())->GetImage();
        // The blitter to return to depends on the format: code 5 goes back to the raw 555 one,
        // code 0 to the blend one.
        EXPECT_EQ(picture->GetBlitter(), FindBlitter(c.formatCode ? kBlitterRaw555 : kBlitterBlend));
    }

    FadingAnimSprite moving(MakeTypeCode("ANMC"), "a.amc", nullptr, 0);
    moving.FadeIn(8);
    moving.Tick(nullptr);
    BufferSurface dest(2, 1, 16, 5, false, false);
    moving.DrawClipped(dest.Target(), nullptr, false);
    // One tick of FadeIn(8) gives level 8: 31 x 8 / 32 = 7.75, cut to 7.
    EXPECT_EQ(dest.Get(0, 0), Rgb(5, 7, 7, 7));
    EXPECT_EQ(moving.GetContent()->GetImageSet()->GetFrame(0)->GetBlitter(), FindBlitter(kBlitterBlend));
}

} // namespace
