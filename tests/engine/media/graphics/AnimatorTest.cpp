/*
 * Tests the animator that keeps sprites in layer order, ticks them, gathers the rectangles that
 * changed and redraws those. The sprites are boxes of a single value on a 64 x 48 surface of 8
 * bits, so one pixel tells which sprite was drawn last there. Update takes up changes made to the
 * sprites, and Redraw then draws them. Several tests run both once beforehand, so that the
 * rectangle from adding a sprite does not mix with those under test.
 */
#include "engine/media/graphics/BufferSurface.h"

#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/OvkSprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A sprite that fills its bounds with one 8-bit value, and runs a hook in its Tick.
class BoxSprite : public OvkSprite {
public:
    BoxSprite(int16_t layer, Rect bounds, uint8_t value) : OvkSprite(layer), m_value(value) { SetBounds(bounds); }
    // The clip must lie within the target, as the loops write without checking it. Right and
    // bottom are exclusive, and one byte a pixel fits only an 8-bit surface.
    void Draw(const DrawTarget& target, const Rect& clip) override
    {
        for (int y = clip.top; y < clip.bottom; ++y)
            for (int x = clip.left; x < clip.right; ++x)
                target.pixels[y * target.stride + x] = m_value;
    }
    void Tick(Animator* animator) override
    {
        OvkSprite::Tick(animator);
        // Calling an empty std::function throws, so sprites without a hook skip it.
        if (onTick)
            onTick(animator);
    }
    std::function<void(Animator*)> onTick;

private:
    uint8_t m_value;
};

class AnimatorTest : public ::testing::Test {
protected:
    // The animator is given the addresses of area and surface; both are declared before it, so
    // they are ready first and destroyed last.
    AnimatorTest() : surface(64, 48, 8, 6, false, false), animator(&area) { animator.SetSurface(&surface); }
    Rect area{0, 0, 64, 48};
    BufferSurface surface;
    Animator animator;
};

TEST_F(AnimatorTest, LayerOrderWithTheNewestOnTopAmongEquals)
{
    auto* a = new BoxSprite(5, Rect(0, 0, 4, 4), 1);
    auto* b = new BoxSprite(3, Rect(0, 0, 4, 4), 2);
    auto* c = new BoxSprite(5, Rect(0, 0, 4, 4), 3);
    animator.AddSprite(a, true);
    animator.AddSprite(b, true);
    animator.AddSprite(c, true);
    // b has the lowest layer; a and c share layer 5 and keep the order in which they were added.
    EXPECT_EQ(animator.Sprites(), (std::vector<OvkSprite*>{b, a, c}));
    animator.Update(false);
    animator.Redraw(false);
    EXPECT_EQ(surface.Get(0, 0), 3u);
    EXPECT_EQ(animator.SpriteAt(Point(1, 1), 0, 32000), c);
    c->Hide(0);
    EXPECT_EQ(animator.SpriteAt(Point(1, 1), 0, 32000), a);
    // The two numbers bound the layers searched: up to 4 leaves only b on layer 3, although a lies
    // above it.
    EXPECT_EQ(animator.SpriteAt(Point(1, 1), 0, 4), b);
    EXPECT_EQ(animator.SpriteAt(Point(10, 10), 0, 32000), nullptr);
    // A layer change moves the sprite at the change pass.
    b->SetLayer(9);
    animator.Update(true);
    EXPECT_EQ(animator.Sprites(), (std::vector<OvkSprite*>{a, c, b}));
}

TEST_F(AnimatorTest, StopAndStartAreBounded)
{
    // A new animator is stopped once. The second Start leaves the count at 0, and 32005 stops end
    // at 32000.
    EXPECT_EQ(animator.StopCount(), 1);
    animator.Start();
    animator.Start();
    EXPECT_EQ(animator.StopCount(), 0);
    for (int i = 0; i < 32005; ++i)
        animator.Stop();
    EXPECT_EQ(animator.StopCount(), 32000);
}

TEST_F(AnimatorTest, FarMoveGivesTwoRectanglesAndSmallMoveOne)
{
    auto* s = new BoxSprite(1, Rect(0, 0, 4, 4), 7);
    animator.AddSprite(s, true);
    animator.Update(false);
    animator.Redraw(false);
    s->MoveTo(40, 30);
    animator.Update(false);
    // The two places cover 16 + 16 = 32 pixels, the box around both 44 * 34 = 1496, so they stay
    // apart.
    EXPECT_EQ(animator.DirtyRects(), (std::vector<Rect>{Rect(0, 0, 4, 4), Rect(40, 30, 44, 34)}));
    animator.Redraw(false);
    s->MoveTo(42, 31);
    animator.Update(false);
    // Here the box is 6 * 5 = 30 pixels, less than the 32 of the two places, so they become one.
    EXPECT_EQ(animator.DirtyRects(), (std::vector<Rect>{Rect(40, 30, 46, 35)}));
}

TEST_F(AnimatorTest, CornerRectanglesKeptApartOrCollapsedToTheBox)
{
    // Two small rectangles at opposite corners: summed area below the box, drawn apart.
    animator.Invalidate(Rect(0, 0, 10, 10), Animator::kAnimatorOnly);
    animator.Invalidate(Rect(54, 38, 64, 48), Animator::kAnimatorOnly);
    EXPECT_EQ(animator.DirtyBox(), Rect(0, 0, 64, 48));
    auto* s = new BoxSprite(1, Rect(0, 0, 64, 48), 9);
    animator.AddSprite(s, true);  // adds its own rectangle: the sum reaches the box
    animator.Update(true);
    animator.Redraw(false);
    // This pixel lies between the corners. The areas now add up to 100 + 100 + 3072, more than the
    // 3072 of the box, so the whole box is drawn.
    EXPECT_EQ(surface.Get(30, 20), 9u);
    // Apart: only the corners are drawn.
    BoxSprite* t = new BoxSprite(2, Rect(0, 0, 64, 48), 4);
    Animator apart(&area);
    apart.SetSurface(&surface);
    apart.AddSprite(t, true);
    apart.Update(true);
    apart.Redraw(false);
    t->SetPaletteSlot(3);  // look changed, rectangle the same
    apart.Update(true);
    apart.Redraw(false);
    // Earlier rectangles are used up by now, and on a zeroed surface only what the last Redraw
    // draws can show.
    surface.Bytes().assign(surface.Bytes().size(), 0);
    apart.Invalidate(Rect(0, 0, 10, 10), Animator::kAnimatorOnly);
    apart.Invalidate(Rect(54, 38, 64, 48), Animator::kAnimatorOnly);
    apart.Redraw(false);
    EXPECT_EQ(surface.Get(5, 5), 4u);
    EXPECT_EQ(surface.Get(60, 40), 4u);
    EXPECT_EQ(surface.Get(30, 20), 0u);
}

TEST_F(AnimatorTest, SpriteRemovingItselfInItsTickLeavesAtTheChangePass)
{
    auto* s = new BoxSprite(1, Rect(0, 0, 4, 4), 5);
    auto* other = new BoxSprite(1, Rect(8, 0, 12, 4), 6);
    animator.AddSprite(s, true);
    animator.AddSprite(other, true);
    animator.Update(false);
    animator.Redraw(false);
    // The hook runs inside the sprite's own Tick and is itself a member of the sprite, so deleting
    // the sprite at once would destroy the function while it runs.
    s->onTick = [s](Animator* a) { a->RemoveSprite(s, true); };
    animator.Update(false);
    EXPECT_EQ(animator.Sprites(), (std::vector<OvkSprite*>{other}));
    surface.Bytes().assign(surface.Bytes().size(), 0);
    // Asks for both places again, so that a sprite still being drawn at the first would show.
    animator.Invalidate(Rect(0, 0, 12, 4), Animator::kAnimatorOnly);
    animator.Redraw(false);
    EXPECT_EQ(surface.Get(1, 1), 0u);
    EXPECT_EQ(surface.Get(9, 1), 6u);
}

TEST_F(AnimatorTest, HiddenSpritesDrawNothingAndRemoveLayersDeletesOwned)
{
    auto* s = new BoxSprite(10, Rect(0, 0, 4, 4), 5);
    animator.AddSprite(s, true);
    s->Hide(0);
    animator.Update(false);
    animator.Redraw(false);
    EXPECT_EQ(surface.Get(1, 1), 0u);
    // Hiding leaves the sprite in the list; it goes here because its layer 10 lies between 5 and
    // 20.
    animator.RemoveLayers(5, 20);
    EXPECT_TRUE(animator.Sprites().empty());
}

} // namespace
