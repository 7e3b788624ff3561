// The SDL display's pages in the frame loop (animator update and redraw, screen update,
// flip) with page flipping and without: what the window shows after every flip, and
// what reaches it.
#include "engine/media/graphics/BufferSurface.h"
#include "engine/media/graphics/SmallScene.h"
#include "support/GoldenPicture.h"
#include "support/WindowDisplayTest.h"

#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/SdlDisplay.h"
#include "platform/DisplayDevice.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int16_t kWidth = 48;
constexpr int16_t kHeight = 32;
constexpr uint16_t kBoxColor = 0xFFFF;

// A solid box (white unless told) that walks one pixel a frame by SetBounds (which
// raises no all-pages flag) for a number of frames, then stands.
class BoxSprite : public OvkSprite {
public:
    BoxSprite(int16_t layer, Rect bounds, int steps, uint16_t color = kBoxColor)
        : OvkSprite(layer), m_steps(steps), m_color(color)
    {
        SetBounds(bounds);
    }
    void Draw(const DrawTarget& target, const Rect& clip) override
    {
        for (int y = clip.top; y < clip.bottom; ++y)
            for (int x = clip.left; x < clip.right; ++x)
                reinterpret_cast<uint16_t*>(target.pixels + static_cast<ptrdiff_t>(y) * target.stride)[x] = m_color;
    }
    void Tick(Animator*) override
    {
        if (m_steps-- <= 0)
            return;
        Rect b = GetBounds();
        b.Offset(1, 1);
        SetBounds(b);
    }

private:
    int m_steps;
    uint16_t m_color;
};

// The walker neither walks nor changes frames.
void StandStill(AnimSprite* walker)
{
    walker->Stop();
    walker->StopMotion();
}

class SdlDisplayFlipTest : public smallscene::Fixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(smallscene::Fixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseScene(kWidth, kHeight));
    }
    void TearDown() override
    {
        m_animator.reset();
        m_display.reset();
        smallscene::Fixture::TearDown();
    }

    // A display in a window, with or without page flipping, and the scene's colours;
    // the animator draws in the scene's area unless told.
    void OpenDisplay(bool flip, const Rect* bounds = nullptr)
    {
        m_animator.reset();
        m_display = std::make_unique<SdlDisplay>(nullptr);
        ASSERT_EQ(m_display->Open(NoInstanceCheck()), kNoError);
        ASSERT_EQ(m_display->SetMode(DisplayMode(640, 480, 16, DisplayMode::kWindowed |
                                                                    (flip ? DisplayMode::kPageFlip : 0))),
                  kNoError);
        ASSERT_TRUE(m_display->Device()->IsSoftware()) << "the dummy driver has no graphics processor";
        PaletteTable& palettes = *m_display->GetPaletteTable();
        std::vector<ColorEntry> colors = smallscene::Colors();
        ASSERT_TRUE(palettes.SetPalette(0, 0, 256, colors.data()));
        palettes.Select(0);
        m_chars.clear();
        for (int i = 0; i < 8; ++i)
            m_chars[palettes.GetPalette(0)->ColorTable()[i]] = ".abABC#?"[i];
        m_chars[kBoxColor] = 'W';
        m_animator = std::make_unique<Animator>(bounds ? bounds : &m_bounds);
        m_animator->SetSurface(m_display->GetBackSurface());
    }

    // One frame as the game's loop steps it.
    void Step()
    {
        m_animator->Update(false);
        m_animator->Redraw(true);
        m_display->UpdateScreen();
        ASSERT_TRUE(m_display->Flip());
    }

    // What the window shows of the scene's area, one character a pixel.
    std::string Shown()
    {
        std::vector<uint16_t> frame;
        EXPECT_TRUE(m_display->Device()->ReadFrame(frame));
        return Picture([&](int x, int y) { return frame.empty() ? uint16_t{0} : frame[y * 640 + x]; });
    }

    // Every layer of the scene drawn afresh.
    std::string Expected()
    {
        BufferSurface full(kWidth, kHeight, 16, ScreenGreenBits());
        DrawTarget target = full.Target();
        m_animator->DrawLayers(target, m_bounds, 0, Animator::kTopLayer);
        return Picture([&](int x, int y) { return static_cast<uint16_t>(full.Get(x, y)); });
    }

    template <typename PixelAt>
    std::string Picture(PixelAt pixelAt)
    {
        std::string out;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                auto it = m_chars.find(pixelAt(x, y));
                out += it == m_chars.end() ? '?' : it->second;
            }
            out += '\n';
        }
        return out;
    }

    const Rect m_bounds{0, 0, kWidth, kHeight};
    std::unique_ptr<SdlDisplay> m_display;
    std::unique_ptr<Animator> m_animator;
    std::map<uint16_t, char> m_chars;
};

// A walker and a box that moves without the all-pages flag leave no trail on either
// page: after every flip the window shows the scene as a full redraw draws it, and
// the last two frames (one of each page) are the golden pictures.
TEST_F(SdlDisplayFlipTest, MovingSpritesLeaveNoTrailOnEitherPage)
{
    for (bool flip : {true, false}) {
        SCOPED_TRACE(flip ? "page flipping" : "no page flipping");
        ASSERT_NO_FATAL_FAILURE(OpenDisplay(flip));
        smallscene::Build(*m_animator, kWidth, kHeight);
        m_animator->AddSprite(new BoxSprite(9, Rect(30, 2, 36, 8), 12), true);
        for (int frame = 0; frame < 16; ++frame) {
            SCOPED_TRACE(frame);
            ASSERT_NO_FATAL_FAILURE(Step());
            if (flip) {
                EXPECT_EQ(m_display->GetPageIndex(), (frame + 1) % 2);
            }
            ASSERT_EQ(Shown(), Expected());
            if (frame >= 14)
                ExpectGoldenPicture("engine/media/graphics", "flipped_scene_" + std::to_string(frame), Shown());
        }
    }
}

// Once the scene stands still, the pages agree: consecutive frames show the same
// picture and, after the first two (one for each page), nothing reaches the window.
TEST_F(SdlDisplayFlipTest, AStillSceneShowsTheSameFrameAndPresentsNothingAfterTwo)
{
    for (bool flip : {true, false}) {
        SCOPED_TRACE(flip ? "page flipping" : "no page flipping");
        ASSERT_NO_FATAL_FAILURE(OpenDisplay(flip));
        StandStill(smallscene::Build(*m_animator, kWidth, kHeight));
        m_animator->AddSprite(new BoxSprite(9, Rect(30, 2, 36, 8), 0), true);
        std::string previous;
        uint32_t presentsAfterTwo = 0;
        for (int frame = 0; frame < 8; ++frame) {
            SCOPED_TRACE(frame);
            ASSERT_NO_FATAL_FAILURE(Step());
            if (frame == 1)
                presentsAfterTwo = m_display->Device()->Presents();
            std::string shown = Shown();
            EXPECT_EQ(shown, Expected());
            if (frame > 0) {
                EXPECT_EQ(shown, previous);
            }
            previous = shown;
        }
        EXPECT_EQ(m_display->Device()->Presents(), presentsAfterTwo);
    }
}

// With page flipping, five moving sprites bring at most twice the pixels to the window
// that they bring without it.
TEST_F(SdlDisplayFlipTest, FlippingPresentsAtMostTwiceTheAreaOfNoFlipping)
{
    uint64_t presented[2] = {};
    for (bool flip : {false, true}) {
        const Rect screen(0, 0, 640, 480);
        ASSERT_NO_FATAL_FAILURE(OpenDisplay(flip, &screen));
        m_animator->AddSprite(new BoxSprite(0, screen, 0, 0x1234), true);
        for (int i = 0; i < 5; ++i) {
            auto x = static_cast<int16_t>(10 + i * 120);
            m_animator->AddSprite(new BoxSprite(1, Rect(x, 100, static_cast<int16_t>(x + 32), 132), 1000), true);
        }
        m_animator->Start();
        for (int frame = 0; frame < 4; ++frame)
            ASSERT_NO_FATAL_FAILURE(Step());
        const uint64_t before = m_display->Device()->PresentedPixels();
        for (int frame = 0; frame < 40; ++frame)
            ASSERT_NO_FATAL_FAILURE(Step());
        presented[flip] = m_display->Device()->PresentedPixels() - before;
    }
    EXPECT_GT(presented[0], 0u);
    EXPECT_LE(presented[1], 2 * presented[0]) << "with flipping " << presented[1] << ", without " << presented[0];
}

// A sprite's move raises the all-pages flag so that it reaches the screen at the next
// update even when its animator redraws without presenting.
TEST_F(SdlDisplayFlipTest, AMoveReachesTheScreenWhenTheRedrawDoesNotPresent)
{
    for (bool flip : {true, false}) {
        SCOPED_TRACE(flip ? "page flipping" : "no page flipping");
        ASSERT_NO_FATAL_FAILURE(OpenDisplay(flip));
        StandStill(smallscene::Build(*m_animator, kWidth, kHeight));
        ASSERT_NO_FATAL_FAILURE(Step());
        ASSERT_NO_FATAL_FAILURE(Step());
        auto* box = new BoxSprite(9, Rect(30, 2, 36, 8), 0);
        m_animator->AddSprite(box, true);
        for (int frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE(frame);
            box->MoveTo(static_cast<int16_t>(4 + 6 * frame), 20);
            m_animator->Update(true);
            m_animator->Redraw(false);
            m_display->UpdateScreen();
            ASSERT_TRUE(m_display->Flip());
            EXPECT_EQ(Shown(), Expected());
        }
    }
}

} // namespace
