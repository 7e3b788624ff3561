#include "support/BufferGameApp.h"
#include "support/RuntimeFolderTest.h"

#include "engine/media/graphics/Animator.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "platform/MovieDecoder.h"
#include "platform/MoviePlayer.h"
#include "platform/MovieWriter.h"
#include "shell/app/Preferences.h"
#include "shell/scenes/PimScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFps = 10;
constexpr int kFrames = 10;
// Centred at its own size on the 640 x 480 screen.
constexpr int kLeft = (640 - kWidth) / 2;
constexpr int kTop = (480 - kHeight) / 2;
constexpr uint16_t kSceneColor = 0x07E0;

// Frame n of the test's movie: a colour of its own and a white bar at column 4n, in
// colours that 16 bits hold exactly.
struct Rgb8 {
    uint8_t r, g, b;
};
Rgb8 FramePixel(int frame, int x, int /*y*/)
{
    if (x / 4 == frame)
        return {255, 255, 255};
    return {static_cast<uint8_t>(frame * 24), static_cast<uint8_t>(252 - frame * 20), 128};
}
uint16_t To565(Rgb8 c) { return static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3); }

// The sound of the test's movie: a square wave of this height.
constexpr int16_t kSoundPeak = 8000;

void WriteTestMovie(const std::filesystem::path& path, bool withSound = false)
{
    platform::MovieSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.framesPerSecond = kFps;
    spec.soundRate = withSound ? 22050 : 0;
    std::string problem;
    auto writer = platform::MovieWriter::Create(path.string(), spec, problem);
    ASSERT_TRUE(writer) << problem;
    std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int f = 0; f < kFrames; ++f) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                Rgb8 c = FramePixel(f, x, y);
                uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        ASSERT_TRUE(writer->AddPicture(rgb.data(), kWidth * 3, kWidth, kHeight, problem)) << problem;
        if (withSound) {
            std::vector<int16_t> sound(22050 / kFps * 2);
            for (size_t i = 0; i < sound.size(); ++i)
                sound[i] = (i / 2) % 50 < 25 ? kSoundPeak : -kSoundPeak;
            ASSERT_TRUE(writer->AddSound(sound.data(), sound.size() / 2, problem)) << problem;
        }
    }
    ASSERT_TRUE(writer->Finish(problem)) << problem;
}

// A clock that only moves when waited on, and runs the test's steps as it passes
// their times (input arriving, a look at the screen).
class ScriptedClock final : public platform::Clock {
public:
    static constexpr double kStart = 1000.0;
    double Now() override { return m_now; }
    bool IsReal() const override { return false; }
    void SleepUntil(double deadline) override
    {
        if (deadline > m_now)
            m_now = deadline;
        while (!m_steps.empty() && m_steps.begin()->first <= m_now - kStart + 1e-9) {
            auto step = m_steps.begin()->second;
            m_steps.erase(m_steps.begin());
            step();
        }
    }
    // At that many seconds after the start.
    void At(double seconds, std::function<void()> step) { m_steps.emplace(seconds, std::move(step)); }
    // The machine was busy that long (called from a step).
    void Stall(double seconds) { m_now += seconds; }

private:
    double m_now = kStart;
    std::multimap<double, std::function<void()>> m_steps;
};

// A scene painted in one colour that counts the input it receives.
class CountingScene : public PimScene {
public:
    CountingScene() : PimScene(2000, 0, false, false)
    {
        GetAnimator()->AddSprite(new SolidCursor(Rect(0, 0, 640, 480), kSceneColor), true);
    }
    bool MouseDown(Point, int16_t, uint16_t, int16_t) override
    {
        ++received;
        return true;
    }
    void MouseUp(Point) override { ++received; }
    bool KeyDown(int16_t, uint16_t) override
    {
        ++received;
        return true;
    }
    bool HitTest(Point) override { return true; }
    int received = 0;
};

class GameAppMovieTest : public RuntimeFolderTest {
protected:
    GameAppMovieTest() : RuntimeFolderTest("zm-movie-") {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RuntimeFolderTest::SetUp());
        m_saved = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        std::filesystem::create_directories(dir / "Data" / "Movies");
        ASSERT_EQ(app.Startup(StartupRequest()), kNoError);
        app.SetMoviePlayer(platform::MakeMoviePlayer());
        scene = new CountingScene();
        app.SetCurrentScene(DeferredPtr<PimScene>(scene));
        scene->Activate();
    }
    void TearDown() override
    {
        scene->Deactivate();
        std::filesystem::current_path(m_saved);
        RuntimeFolderTest::TearDown();
    }

    // The screen's box against frame n of the movie.
    ::testing::AssertionResult ScreenShowsFrame(int frame)
    {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint16_t want = To565(FramePixel(frame, x, y));
                const uint16_t got = app.testDisplay->ScreenPixel(kLeft + x, kTop + y);
                if (got != want)
                    return ::testing::AssertionFailure()
                           << "frame " << frame << " at (" << x << ", " << y << "): " << got << " for " << want;
            }
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult ScreenIsScene()
    {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (app.testDisplay->ScreenPixel(x, y) != kSceneColor)
                    return ::testing::AssertionFailure() << "not the scene at (" << x << ", " << y << ")";
        return ::testing::AssertionSuccess();
    }

    ScriptedClock clock;
    platform::ScopedClock scoped{clock};
    BufferGameApp app;
    CountingScene* scene = nullptr;

private:
    std::filesystem::path m_saved;
};

// Each picture is shown at its time: at 0.25 s the third frame (shown at 0.2 s), at
// 0.75 s the eighth; the movie runs its whole second.
TEST_F(GameAppMovieTest, PicturesShowAtTheirTimes)
{
    ASSERT_NO_FATAL_FAILURE(WriteTestMovie(dir / "Data" / "Movies" / "Tiny.dat"));
    bool sawFirst = false, sawSecond = false;
    clock.At(0.25, [&] { sawFirst = ScreenShowsFrame(2); });
    clock.At(0.75, [&] { sawSecond = ScreenShowsFrame(7); });
    EXPECT_EQ(app.PlayMovie("Tiny.dat", true), kNoError);
    EXPECT_TRUE(sawFirst);
    EXPECT_TRUE(sawSecond);
    EXPECT_TRUE(ScreenShowsFrame(kFrames - 1));
    EXPECT_GE(clock.Now() - ScriptedClock::kStart, 1.0);
    EXPECT_EQ(scene->received, 0);
}

// A machine that falls behind drops the pictures whose time has passed and goes on
// with the one due.
TEST_F(GameAppMovieTest, PicturesFallenBehindAreDropped)
{
    ASSERT_NO_FATAL_FAILURE(WriteTestMovie(dir / "Data" / "Movies" / "Tiny.dat"));
    size_t blitsBefore = 0;
    clock.At(0.15, [&] {
        blitsBefore = app.testDisplay->blits.size();
        clock.Stall(0.4);
    });
    bool sawDue = false;
    clock.At(0.56, [&] { sawDue = ScreenShowsFrame(5); });
    EXPECT_EQ(app.PlayMovie("Tiny.dat", true), kNoError);
    EXPECT_EQ(blitsBefore, 2u);
    // Pictures 2, 3 and 4 were not shown.
    EXPECT_EQ(app.testDisplay->blits.size(), static_cast<size_t>(kFrames - 3));
    EXPECT_TRUE(sawDue);
    EXPECT_TRUE(ScreenShowsFrame(kFrames - 1));
}

// A click stops the movie where it is; neither its press nor its release reaches the
// scene, and the next frame draws the scene whole again.
TEST_F(GameAppMovieTest, AClickStopsTheMovieAndReachesNoScene)
{
    ASSERT_NO_FATAL_FAILURE(WriteTestMovie(dir / "Data" / "Movies" / "Tiny.dat"));
    clock.At(0.35, [&] {
        app.MouseDown(Point(320, 240), 1, 0);
        app.MouseUp(Point(320, 240), 1);
    });
    clock.At(0.36, [&] { app.WindowKeyDown('a', 0); });
    EXPECT_EQ(app.PlayMovie("Tiny.dat", true), kNoError);
    EXPECT_TRUE(ScreenShowsFrame(3));
    EXPECT_LT(clock.Now() - ScriptedClock::kStart, 0.5);
    EXPECT_EQ(scene->received, 0);
    EXPECT_FALSE(app.IsMoviePlaying());

    // Input after the movie reaches the scene again.
    clock.SleepUntil(clock.Now() + app.FrameInterval());
    app.FrameStep();
    EXPECT_TRUE(ScreenIsScene());
    app.MouseDown(Point(320, 240), 1, 0);
    EXPECT_GT(scene->received, 0);
}

// A right click does not stop the movie (and does not reach the scene either).
TEST_F(GameAppMovieTest, ARightClickDoesNotStopTheMovie)
{
    ASSERT_NO_FATAL_FAILURE(WriteTestMovie(dir / "Data" / "Movies" / "Tiny.dat"));
    clock.At(0.35, [&] { app.MouseDown(Point(320, 240), 2, 0); });
    EXPECT_EQ(app.PlayMovie("Tiny.dat", true), kNoError);
    EXPECT_GE(clock.Now() - ScriptedClock::kStart, 1.0);
    EXPECT_EQ(scene->received, 0);
}

// The sound goes out through the game's audio device at the preferences' volume: half
// the volume, half the wave's height.
TEST_F(GameAppMovieTest, TheSoundPlaysOnTheGamesDeviceAtThePreferencesVolume)
{
    ASSERT_NO_FATAL_FAILURE(WriteTestMovie(dir / "Data" / "Movies" / "Tiny.dat", true));
    SFxSndChannel::InstallDevice(std::make_unique<platform::ManualAudioDevice>());
    auto* device = static_cast<platform::ManualAudioDevice*>(SFxSndChannel::Device());
    app.SetPreferences(std::make_unique<Preferences>(String((dir / "Options.sdb").c_str()), nullptr));
    app.GetPreferences()->soundVolume = 50;
    int peak = 0;
    clock.At(0.5, [&] {
        device->Advance(0.2);
        for (int16_t sample : device->Output())
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
    });
    EXPECT_EQ(app.PlayMovie("Tiny.dat", true), kNoError);
    SFxSndChannel::InstallDevice(nullptr);
    EXPECT_NEAR(peak, kSoundPeak / 2, kSoundPeak / 50);
}

// A movie in neither folder answers 0 and nothing reaches the screen.
TEST_F(GameAppMovieTest, AMissingMovieAnswersZeroAndDrawsNothing)
{
    EXPECT_EQ(app.PlayMovie("Missing.dat", true), kNoError);
    EXPECT_TRUE(app.testDisplay->blits.empty());
    EXPECT_EQ(app.testDisplay->ScreenPixel(320, 240), 0);
    EXPECT_EQ(clock.Now(), ScriptedClock::kStart);
}

// A file that is no movie answers the player's error, and the scene is drawn whole
// again at the next frame.
TEST_F(GameAppMovieTest, ADamagedMovieAnswersAnErrorAndTheSceneIsRedrawn)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    ASSERT_NO_FATAL_FAILURE(WriteTestMovie(dir / "Good.dat"));
    const std::string good = ReadFileBytes(dir / "Good.dat");
    std::string scrambled = good;
    for (size_t i = 64; i < scrambled.size(); i += 3)
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    const Case cases[] = {
        {"empty", ""},
        {"text", std::string(400, 'x')},
        {"header only", good.substr(0, 40)},
        {"scrambled", scrambled},
    };
    for (const Case& c : cases) {
        WriteFileBytes(dir / "Data" / "Movies" / "Bad.dat", c.bytes);
        const ErrorCode code = app.PlayMovie("Bad.dat", true);
        EXPECT_TRUE(code == platform::kMovieUnreadable || code == platform::kMovieDamaged) << c.what << ": " << code;
        EXPECT_EQ(scene->received, 0) << c.what;
        clock.SleepUntil(clock.Now() + app.FrameInterval());
        app.FrameStep();
        EXPECT_TRUE(ScreenIsScene()) << c.what;
    }
}

} // namespace
