#include "support/BufferGameApp.h"

#include "engine/core/ArchiveFixture.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/media/graphics/ImageWriter.h"
#include "engine/media/graphics/TransitionSprite.h"
#include "platform/Clock.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/LineWatch.h"
#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int32_t kCell = 16;  // the golden picture shows one pixel of each 16 x 16 cell

// Mask values: 1 shows the picture of the old screen, 33 the new scene, 17 their mean.
constexpr uint8_t kOld = 1;
constexpr uint8_t kMean = 17;
constexpr uint8_t kNew = 33;

// A scene that paints the screen in one colour with a square of another, without a
// back button or panel over it.
class PaintedScene : public PimScene {
public:
    PaintedScene(int32_t sceneId, uint16_t ground, uint16_t square, const Rect& squareRect)
        : PimScene(sceneId, 0, false, false), m_ground(ground), m_square(square), m_squareRect(squareRect)
    {
        Drawable::SetBounds(Rect(0, 0, kWidth, kHeight));
    }
    int32_t ExitDestination() override { return kSceneNone; }
    int32_t PanelStyle() override { return 8; }
    void Draw(const DrawTarget& target, const Rect& clip) override
    {
        for (int32_t y = clip.top; y < clip.bottom; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(target.pixels + static_cast<ptrdiff_t>(y) * target.stride);
            for (int32_t x = clip.left; x < clip.right; ++x)
                row[x] = Colour(x, y);
        }
    }
    uint16_t Colour(int32_t x, int32_t y) const
    {
        return PointInRect(Point(static_cast<int16_t>(x), static_cast<int16_t>(y)), m_squareRect) ? m_square : m_ground;
    }

private:
    uint16_t m_ground;
    uint16_t m_square;
    Rect m_squareRect;
};

// A wipe of three full-screen frames: the old screen, then thirds of old, mean and new,
// then the new scene.
std::string WipeAnimation()
{
    std::vector<AnimationFrame> frames(3);
    for (size_t f = 0; f < frames.size(); ++f) {
        IndexedPicture& picture = frames[f].picture;
        picture = IndexedPicture{kWidth, kHeight, std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight)};
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                uint8_t value = f == 0 ? kOld : kNew;
                if (f == 1)
                    value = x < 208 ? kOld : x < 432 ? kMean : kNew;
                picture.pixels[static_cast<size_t>(y) * kWidth + x] = value;
            }
        }
    }
    std::vector<uint8_t> bytes = WriteAnimation(frames, 0, 0);
    return std::string(bytes.begin(), bytes.end());
}

class SceneTransitionTest : public ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ArchiveFolderTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(MakeArchive("Scenes.dat", {{"ANMC", "TR_Wipe.amc", WipeAnimation()}}));
        ASSERT_EQ(app.Startup(StartupRequest()), kNoError);
        m_library = std::make_unique<Library>(PathOf("Scenes.dat").c_str());
        ASSERT_EQ(app.GetLoader()->AddLibrary(*m_library), kNoError);
        auto control = MakeDeferred<ControlScene>(ControlScene::kLayer, false, false);
        scene = control.get();
        app.SetControlScene(DeferredPtr<PimScene>(control.release()));
        scene->Activate();
    }
    void TearDown() override
    {
        app.SetScene(nullptr, nullptr, nullptr);
        app.SetControlScene(nullptr);
        app.GetLoader()->RemoveLibrary(*m_library);
        ArchiveFolderTest::TearDown();
    }

    void Step()
    {
        clock.Advance(app.FrameInterval());
        app.FrameStep();
    }

    // The screen, one character for each cell's middle pixel.
    std::string Screen() const
    {
        std::string out;
        for (int32_t y = kCell / 2; y < kHeight; y += kCell) {
            for (int32_t x = kCell / 2; x < kWidth; x += kCell) {
                auto it = m_chars.find(app.testDisplay->ScreenPixel(x, y));
                out += it == m_chars.end() ? '+' : it->second;
            }
            out += '\n';
        }
        return out;
    }

    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
    BufferGameApp app;
    ControlScene* scene = nullptr;
    const std::map<uint16_t, char> m_chars{{0x001F, 'o'}, {0xFFE0, 'O'}, {0x07E0, 'n'}, {0xF800, 'N'}, {0, '.'}};

private:
    std::unique_ptr<Library> m_library;
};

// The new scene appears through the wipe frame by frame over the frozen picture of the
// old one; when the wipe ends the transition goes and the new scene alone is on screen.
TEST_F(SceneTransitionTest, ATransitionWipesFromTheOldSceneToTheNew)
{
    app.SetScene(new PaintedScene(kSceneHub, 0x001F, 0xFFE0, Rect(64, 64, 256, 224)), nullptr, nullptr);
    Step();
    std::string frames = "old scene\n" + Screen();

    auto* next = new PaintedScene(kSceneHangar, 0x07E0, 0xF800, Rect(320, 192, 576, 416));
    app.SetScene(next, "TR_Wipe.amc", nullptr);
    ASSERT_NE(scene->Transition(), nullptr);
    int frame = 0;
    for (; frame < 8 && scene->Transition(); ++frame) {
        Step();
        frames += "frame " + std::to_string(frame) + "\n" + Screen();
    }
    // Three mask frames, the one on which the animation ends, and then no transition.
    EXPECT_EQ(frame, 4);
    EXPECT_EQ(scene->Transition(), nullptr);
    Step();
    frames += "after\n" + Screen();
    ExpectGoldenPicture("shell/scenes", "scene_transition", frames);

    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x)
            ASSERT_EQ(app.testDisplay->ScreenPixel(x, y), next->Colour(x, y)) << x << "," << y;
    }
}

// A wipe whose end never came (its sprite stopped) kept the scene behind it for good;
// now the transition goes at the latest 2 s after the wipe's length.
TEST_F(SceneTransitionTest, AWipeThatSendsNoEndGoesTwoSecondsAfterItsLength)
{
    app.SetScene(new PaintedScene(kSceneHub, 0x001F, 0xFFE0, Rect(64, 64, 256, 224)), nullptr, nullptr);
    Step();
    app.SetScene(new PaintedScene(kSceneHangar, 0x07E0, 0xF800, Rect(320, 192, 576, 416)), "TR_Wipe.amc", nullptr);
    ASSERT_NE(scene->Transition(), nullptr);
    const double length = LineWatch::PlaySeconds(*scene->Transition());
    EXPECT_DOUBLE_EQ(length, 3 * app.FrameInterval());
    scene->Transition()->Stop();
    const int within = static_cast<int>((length + LineWatch::kGraceSeconds) / app.FrameInterval()) + 2;
    int frame = 0;
    for (; frame < within + 10 && scene->Transition(); ++frame)
        Step();
    EXPECT_EQ(scene->Transition(), nullptr) << "the stopped wipe stayed";
    EXPECT_LE(frame, within);
    EXPECT_GE(frame, within - 4) << "gone before its time";
}

} // namespace
