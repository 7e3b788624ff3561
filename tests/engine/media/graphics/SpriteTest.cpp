/*
 * Checks how sprites move, report the end of a motion, keep track of changes and show images or
 * animations. The motion tests call Tick by hand, once for each frame, and the fixture's listener
 * gathers the messages that come out through the event manager. The last test packs one picture
 * into an archive in two forms and expects the same bounds, hit tests and pixels from both.
 */
#include "engine/media/graphics/BufferSurface.h"
#include "engine/media/graphics/SpriteTestFixture.h"

#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/ImageWriter.h"
#include "engine/media/graphics/OvkSprite.h"
#include "engine/media/graphics/StaticSprite.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A sprite with nothing to draw.
class PlainSprite : public OvkSprite {
public:
    explicit PlainSprite(int16_t layer = 0) : OvkSprite(layer) {}
    void Draw(const DrawTarget&, const Rect&) override {}
};

class SpriteTest : public SpriteTestFixture {};

TEST_F(SpriteTest, MotionStepsAndNotifies)
{
    struct Case {
        const char* name;
        uint32_t steps;
        uint32_t delay;
        std::vector<int16_t> xs;  // the position after each tick
    } cases[] = {
        {"10 pixels in 5 steps", 5, 0, {2, 4, 6, 8, 10, 10}},
        {"a step every third frame", 5, 2, {0, 0, 2, 2, 2, 4}},
        // A motion of 0 steps used to divide by zero.
        {"0 steps end at the first step", 0, 0, {10, 10}},
        {"1 step ends at the first step", 1, 0, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The listener outlives the cases, so messages of the case before are dropped here.
        listener.messages.clear();
        PlainSprite sprite;
        sprite.SetBounds(Rect(0, 0, 4, 4));
        sprite.StartMotion(Point(10, 0), c.steps, c.delay);
        // 0 means that no message has come yet, as frames are counted from 1.
        size_t notifiedAt = 0;
        for (size_t frame = 0; frame < c.xs.size(); ++frame) {
            sprite.Tick(nullptr);
            EXPECT_EQ(sprite.GetBounds().left, c.xs[frame]) << "frame " << frame + 1;
            if (!listener.messages.empty() && notifiedAt == 0)
                notifiedAt = frame + 1;
        }
        // With a delay of 2 the steps fall on ticks 3 and 6, so six ticks reach x 4 of 10 and
        // nothing is sent. The other motions finish, and the tick after the end must not send a
        // second message.
        ASSERT_EQ(listener.messages.size(), c.steps == 5 && c.delay == 2 ? 0u : 1u);
        if (c.delay == 0) {
            EXPECT_EQ(notifiedAt, std::max<size_t>(c.steps, 1));
            EXPECT_EQ(listener.messages[0].type, kMsgSpriteNotice);
            EXPECT_EQ(listener.messages[0].param1, reinterpret_cast<intptr_t>(&sprite));
            EXPECT_FALSE(sprite.IsMoving());
        }
    }
}

TEST_F(SpriteTest, NotifyOfTypeZeroIsNotSent)
{
    PlainSprite sprite;
    sprite.NotifyMessage().type = 0;
    sprite.StartMotion(Point(3, 3), 1, 0);
    sprite.Tick(nullptr);
    EXPECT_TRUE(listener.messages.empty());
    EXPECT_EQ(sprite.GetBounds().TopLeft(), Point(3, 3));
}

TEST_F(SpriteTest, PositionOffsetLayerAndHiding)
{
    PlainSprite sprite(5);
    sprite.SetBounds(Rect(0, 0, 10, 10));
    sprite.SetPosition(Point(-10, -20));
    // The offset given to SetPosition is added to this move: 100 - 10 = 90 and 100 - 20 = 80, with
    // the size of 10 kept.
    sprite.MoveTo(100, 100);
    EXPECT_EQ(sprite.GetBounds(), Rect(90, 80, 100, 90));
    sprite.ClearChangeFlags();
    sprite.SetLayer(5);
    EXPECT_EQ(sprite.GetChangeFlags(), 0u);
    sprite.SetLayer(6);
    EXPECT_EQ(sprite.GetChangeFlags(), OvkSprite::kChangedLayer);
    EXPECT_EQ(sprite.GetUpdateRect(), Rect(90, 80, 100, 90));
    sprite.Hide(0);
    EXPECT_TRUE(sprite.GetUpdateRect().IsEmpty());
    // The mask 10 is bits 2 and 8, and hiding has to set both.
    EXPECT_EQ(sprite.GetChangeFlags() & 10u, 10u);
}

TEST_F(SpriteTest, StaticSpriteShowsItsContentWhereItIs)
{
    IndexedPicture picture{2, 1, {0, 6}};
    PictureLayout layout;
    layout.drawFlags = 1;
    std::vector<AnimationFrame> frames(1);
    frames[0].picture = picture;
    frames[0].layout = layout;
    ASSERT_NO_FATAL_FAILURE(UseArchive({{"BMPC", "p.bmc", Text(WritePicture(picture, layout))},
                                        {"ANMC", "a.amc", Text(WriteAnimation(frames, 0, 0))}}));
    for (const char* type : {"BMPC", "ANMC"}) {
        SCOPED_TRACE(type);
        Point at(3, 1);
        StaticSprite sprite(ReadTypeCode(reinterpret_cast<const uint8_t*>(type)), type[0] == 'B' ? "p.bmc" : "a.amc",
                            &at, 7, false);
        EXPECT_EQ(sprite.GetBounds(), Rect(3, 1, 5, 2));
        EXPECT_TRUE(sprite.HitTest(Point(4, 1)));
        EXPECT_FALSE(sprite.HitTest(Point(3, 1)));
        BufferSurface dest(6, 2, 8, 6, false, false);
        sprite.DrawClipped(dest.Target(), nullptr, false);
        // Pixel (4, 1) is byte 1 * 6 + 4 = 10, which takes index 6 from the picture's second
        // column.
        EXPECT_EQ(dest.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0}));
        sprite.Hide(0);
        EXPECT_NE(sprite.GetContent()->HideCount(), 0);
        sprite.Show(true);
        EXPECT_EQ(sprite.GetContent()->HideCount(), 0);
    }
    // A type that is neither picture nor animation leaves the sprite without content, and HitTest
    // has to cope with that.
    StaticSprite none(MakeTypeCode("TEXT"), "x", nullptr, 0, false);
    EXPECT_EQ(none.GetContent(), nullptr);
    EXPECT_FALSE(none.HitTest(Point(0, 0)));
}

} // namespace
