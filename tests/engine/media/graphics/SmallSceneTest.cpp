/*
 * Plays a small animated scene for 16 frames on a 16-bit memory surface and compares it, as text
 * of one character a pixel, with stored pictures after the first and the last frame. The fixture
 * installs an application-wide palette table, whose slot 0 colours key the map that turns pixels
 * into characters. Afterwards a second surface takes one full draw of the layers and must read the
 * same as the one updated piece by piece.
 */
#include "engine/media/graphics/BufferSurface.h"
#include "engine/media/graphics/SmallScene.h"
#include "support/GoldenPicture.h"

#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

constexpr int16_t kWidth = 48;
constexpr int16_t kHeight = 32;

class SmallSceneTest : public smallscene::Fixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(smallscene::Fixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseScene(kWidth, kHeight));
        SetAppPaletteTable(&m_palettes);
        std::vector<ColorEntry> colors = smallscene::Colors();
        ASSERT_TRUE(m_palettes.SetPalette(0, 0, 256, colors.data()));
        m_palettes.Select(0);
        // Index 7 shares '?' with colours missing from the map, so the two look alike in a
        // picture.
        for (int i = 0; i < 8; ++i)
            m_chars[m_palettes.GetPalette(0)->ColorTable()[i]] = ".abABC#?"[i];
    }
    void TearDown() override
    {
        // The global pointer refers to a member of this fixture, so it is cleared before the
        // fixture goes away.
        SetAppPaletteTable(nullptr);
        smallscene::Fixture::TearDown();
    }

    // One character a pixel: the index whose colour it is.
    std::string Picture(const BufferSurface& surface)
    {
        std::string out;
        for (int32_t y = 0; y < surface.Height(); ++y) {
            for (int32_t x = 0; x < surface.Width(); ++x) {
                auto it = m_chars.find(static_cast<uint16_t>(surface.Get(x, y)));
                out += it == m_chars.end() ? '?' : it->second;
            }
            out += '\n';
        }
        return out;
    }

    PaletteTable m_palettes{4};
    std::map<uint16_t, char> m_chars;
};

// Ticked frame by frame and redrawn by dirty rectangles only, the scene ends as its
// golden picture, and as a full redraw of every layer.
TEST_F(SmallSceneTest, DirtyRectanglesRedrawTheSceneAsItsGoldenPicture)
{
    const Rect bounds(0, 0, kWidth, kHeight);
    BufferSurface back(kWidth, kHeight, 16, ScreenGreenBits());
    Animator animator(&bounds);
    animator.SetSurface(&back);
    AnimSprite* walker = smallscene::Build(animator, kWidth, kHeight);
    // Marks the whole surface for the first Redraw; in later frames the box left by Update must
    // stay under 144 pixels.
    animator.Invalidate(bounds, Animator::kAnimatorOnly);
    for (int frame = 0; frame < 16; ++frame) {
        animator.Update(false);
        // After the first frame only the walker's old and new places are redrawn.
        if (frame > 0)
            EXPECT_LT(animator.DirtyBox().Width() * animator.DirtyBox().Height(), 12 * 12) << frame;
        animator.Redraw(false);
        if (frame == 0)
            ExpectGoldenPicture("engine/media/graphics", "small_scene_0", Picture(back));
    }
    EXPECT_EQ(walker->GetFrame(), 0);
    ExpectGoldenPicture("engine/media/graphics", "small_scene_16", Picture(back));

    BufferSurface full(kWidth, kHeight, 16, ScreenGreenBits());
    {
        DrawTarget target = full.Target();
        animator.DrawLayers(target, bounds, 0, Animator::kTopLayer);
    }
    EXPECT_EQ(Picture(full), Picture(back));
}

} // namespace
