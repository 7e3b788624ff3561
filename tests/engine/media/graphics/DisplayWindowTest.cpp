/*
 * Exercises a display window without a real screen: palette fades, gamma, focus changes, expose
 * and the refusal of a second display. TestDisplayWindow keeps what the code under test sent
 * (paletteCalls, blits, raised), and the tests compare those records with the entries the window
 * ends up holding. The fade tests run on a fake clock, so the time stamps in the records show the
 * pacing. RecordingInput stands on the other side and turns the window's callbacks into lines of
 * text. State outside a window, such as the gamma and the instance mark, is tested by ending one
 * window's scope and looking again.
 */
#include "TestDisplayWindow.h"

#include "engine/core/String.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/WindowInput.h"
#include "platform/Clock.h"
#include "platform/Window.h"

#include "support/RuntimeFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The colour the tests expect in an entry that nothing has changed. Red and blue start at 255 and
// green at 0, so a fade to black moves two channels and must leave the third alone.
constexpr ColorEntry kMagenta{255, 0, 255, 0};

class FadeTest : public ::testing::Test {
protected:
    platform::FakeClock clock;
    // Members are built in order and destroyed in reverse, so scoped must come after the clock it
    // takes and before display, whose whole life then falls within it.
    platform::ScopedClock scoped{clock};
    TestDisplayWindow display;
    // Thirty steps a second: a fade of 1.0 s has 30 of them.
    static constexpr double kStep = 1.0 / 30.0;

    // Each call at least one step after the one before.
    void ExpectPaced()
    {
        // The tolerance absorbs the rounding of times added up in doubles. With no call or a
        // single one there is no pair to compare, and the check passes.
        for (size_t i = 1; i < display.paletteCalls.size(); ++i)
            EXPECT_GE(display.paletteCalls[i].time - display.paletteCalls[i - 1].time, kStep - 1e-9) << i;
    }
    void ExpectEnds(ColorEntry expected)
    {
        // Holds only after a fade over the full table: entries 0 and 255 must still be magenta
        // while 1 to 254 have reached the colour.
        EXPECT_EQ(display.Entries()[0], kMagenta);
        EXPECT_EQ(display.Entries()[255], kMagenta);
        for (int i = 1; i < 255; ++i)
            ASSERT_EQ(display.Entries()[i], expected) << i;
    }
};

TEST_F(FadeTest, ColorFadeOfOneSecondSendsThirtyRangesEndingAtTheColor)
{
    // The flags of 7 are there to be dropped: the entries expected below carry 0.
    const ColorEntry black{0, 0, 0, 7};
    EXPECT_TRUE(display.FadeToColor(0, 256, black, 1.0));
    // An assertion that stops the test, since elements 0 and 29 are read below.
    ASSERT_EQ(display.paletteCalls.size(), 30u);
    for (const auto& call : display.paletteCalls) {
        EXPECT_EQ(call.first, 1);
        EXPECT_EQ(call.entries.size(), 254u);
    }
    // 255 + (0 - 255) x 1 / 30, truncated toward zero.
    EXPECT_EQ(display.paletteCalls[0].entries[0], (ColorEntry{247, 0, 247, 0}));
    // Ranges start at entry 1, so element 253 is entry 254, the last one a fade may touch.
    EXPECT_EQ(display.paletteCalls[29].entries[253], (ColorEntry{0, 0, 0, 0}));
    ExpectPaced();
    ExpectEnds(ColorEntry{0, 0, 0, 0});
}

TEST_F(FadeTest, PaletteFadeOfOneSecondSendsTwentyNineStepsAndTheTarget)
{
    std::vector<ColorEntry> target(256);
    // A grey ramp gives each entry its own value, so a range shifted by one entry would not match.
    for (int i = 0; i < 256; ++i)
        target[i] = ColorEntry{static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 9};
    EXPECT_TRUE(display.FadeToPalette(0, 256, target.data(), 1.0));
    ASSERT_EQ(display.paletteCalls.size(), 30u);
    // The range starts at entry 1 with the target's second element.
    EXPECT_EQ(display.paletteCalls[0].first, 1);
    // Steps on the way carry flags 0, although the target has 9.
    EXPECT_EQ(display.paletteCalls[0].entries[9].flags, 0);
    // Entry 10: 255 + (10 - 255) x 1 / 30 = 247, 0 + 10 x 1 / 30 = 0.
    EXPECT_EQ(display.paletteCalls[0].entries[9], (ColorEntry{247, 0, 247, 0}));
    // The last call sends the target's own elements 1 to 254 instead of a computed step, so no
    // rounding is left over.
    EXPECT_EQ(display.paletteCalls[29].entries, std::vector<ColorEntry>(target.begin() + 1, target.end() - 1));
    ExpectPaced();
    EXPECT_EQ(display.Entries()[0], kMagenta);
    EXPECT_EQ(display.Entries()[255], kMagenta);
    EXPECT_EQ(display.Entries()[128], target[128]);
}

TEST_F(FadeTest, ShortFades)
{
    struct Case {
        const char* name;
        bool palette;
        double seconds;
        size_t calls;
    };
    // Whole steps decide the count: 0.05 s is 1.5 steps and gives one, 0.02 s is 0.6 of a step and
    // gives none. A colour fade then sends nothing, while a palette fade still sends its target,
    // even at 0 s.
    const Case cases[] = {
        {"a palette fade of 0.05 s sets the target at once", true, 0.05, 1},
        {"a colour fade of 0.05 s is one step", false, 0.05, 1},
        {"a colour fade of 0.02 s changes nothing", false, 0.02, 0},
        {"a palette fade of 0 s sets the target", true, 0.0, 1},
    };
    const ColorEntry grey{128, 128, 128, 0};
    std::vector<ColorEntry> target(256, grey);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, because the check below relies on entry 100 starting as
        // magenta.
        TestDisplayWindow d;
        if (c.palette)
            d.FadeToPalette(0, 256, target.data(), c.seconds);
        else
            d.FadeToColor(0, 256, grey, c.seconds);
        EXPECT_EQ(d.paletteCalls.size(), c.calls);
        EXPECT_EQ(d.Entries()[100], c.calls ? grey : kMagenta);
    }
}

TEST_F(FadeTest, RangesPastEntry254AreCut)
{
    // 250 + 10 would run to entry 259; the cut leaves 250 to 254, five entries. At 0.05 s the fade
    // is a single call.
    EXPECT_TRUE(display.FadeToColor(250, 10, ColorEntry{1, 2, 3, 0}, 0.05));
    ASSERT_EQ(display.paletteCalls.size(), 1u);
    EXPECT_EQ(display.paletteCalls[0].first, 250);
    EXPECT_EQ(display.paletteCalls[0].entries.size(), 5u);
    display.paletteCalls.clear();
    // With 0 and 255 excluded, these ranges are empty. The fade still answers true, makes no call
    // and does not count as a failure.
    EXPECT_TRUE(display.FadeToColor(255, 1, ColorEntry{1, 2, 3, 0}, 1.0));
    EXPECT_TRUE(display.FadeToColor(0, 1, ColorEntry{1, 2, 3, 0}, 1.0));
    EXPECT_TRUE(display.paletteCalls.empty());
    EXPECT_EQ(display.Entries()[255], kMagenta);
}

TEST(DisplayWindowTest, GammaCorrection)
{
    TestDisplayWindow display;
    // Until a gamma is set, values map to themselves.
    EXPECT_EQ(display.GammaCorrect(0), 0);
    EXPECT_EQ(display.GammaCorrect(255), 255);
    EXPECT_EQ(display.GammaCorrect(128), 128);
    display.SetGamma(2.0);
    // 256 x sqrt(64 / 256) = 128.
    EXPECT_EQ(display.GammaCorrect(64), 128);
    // Setting the gamma sends every entry again (0 and 255 stay out of it).
    ASSERT_EQ(display.paletteCalls.size(), 1u);
    // The recorded call spans the whole table from 0, unlike a fade, whose ranges begin at 1 or
    // later.
    EXPECT_EQ(display.paletteCalls[0].first, 0);
    EXPECT_EQ(display.paletteCalls[0].entries.size(), 256u);
}

// Regression: the palettes kept the gamma of a display that was gone.
TEST(DisplayWindowTest, TheDisplaysGammaGoesWithIt)
{
    {
        // The inner block destroys the window before the last check. GetDisplayGamma is a free
        // function, so it can still be asked afterwards and must answer the neutral 1.0.
        TestDisplayWindow display;
        display.SetGamma(2.0);
        EXPECT_DOUBLE_EQ(GetDisplayGamma(), 2.0);
    }
    EXPECT_DOUBLE_EQ(GetDisplayGamma(), 1.0);
}

// Every call the display window makes on the application.
class RecordingInput : public WindowInput {
public:
    std::vector<std::string> calls;
    // Set by Suspend, cleared by Resume and returned by IsSuspended, so a window that asks sees
    // the state its own calls produced.
    bool suspended = false;
    bool allowClose = false;

    bool QueryClose() override
    {
        calls.push_back("query close");
        return allowClose;
    }
    void Suspend() override
    {
        suspended = true;
        calls.push_back("suspend");
    }
    void Resume() override
    {
        suspended = false;
        calls.push_back("resume");
    }
    bool IsSuspended() const override { return suspended; }
    ErrorCode WindowKeyDown(int16_t key, uint16_t modifiers) override
    {
        // Tests compare whole strings, so the format is part of the contract: key 13 with
        // modifiers 2 reads "key 13 2".
        calls.push_back("key " + std::to_string(key) + " " + std::to_string(modifiers));
        return kNoError;
    }
    void WindowKeyUp(int16_t key, uint16_t modifiers) override
    {
        calls.push_back("key up " + std::to_string(key) + " " + std::to_string(modifiers));
    }
    void MouseMove(Point point) override { calls.push_back("move " + Text(point)); }
    void MouseDown(Point point, int16_t button, uint16_t modifiers) override
    {
        calls.push_back("down " + Text(point) + " " + std::to_string(button) + " " + std::to_string(modifiers));
    }
    void MouseUp(Point point, int16_t button) override
    {
        calls.push_back("up " + Text(point) + " " + std::to_string(button));
    }

private:
    static std::string Text(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
};

TEST(DisplayWindowTest, FocusSuspendsAndResumesOnlyOnChange)
{
    // Declared before the display, which receives its address, so that it is destroyed after it.
    RecordingInput input;
    TestDisplayWindow display(&input);
    display.OnFocusLost();
    display.OnFocusLost();
    display.OnFocusGained();
    display.OnFocusGained();
    // Four notifications leave two calls: the repeated loss and the repeated gain must not reach
    // the application.
    EXPECT_EQ(input.calls, (std::vector<std::string>{"suspend", "resume"}));
}

TEST(DisplayWindowTest, ExposeShowsTheWholeBackSurfaceAgain)
{
    RecordingInput input;
    TestDisplayWindow display(&input);
    display.OnExpose();  // no back surface yet
    EXPECT_TRUE(display.blits.empty());
    ASSERT_EQ(display.SetMode(DisplayMode(640, 480, 16, 0)), kNoError);
    display.OnExpose();
    ASSERT_EQ(display.blits.size(), 1u);
    EXPECT_EQ(display.blits[0].dest, Rect(0, 0, 640, 480));
}

class InstanceTest : public RuntimeFolderTest {
protected:
    InstanceTest() : RuntimeFolderTest("zm-display-window-") {}
    static DisplayConfig Config(int32_t instanceMode)
    {
        DisplayConfig config;
        config.instanceMode = instanceMode;
        return config;
    }
};

TEST_F(InstanceTest, ASecondDisplayIsRefused)
{
    // Stays open through all the cases, so every second display meets a running one.
    TestDisplayWindow first;
    ASSERT_EQ(first.Open(Config(0)), kNoError);
    struct Case {
        int32_t mode;
        ErrorCode expected;
        int raised;
    };
    // With a display already open, mode 1 refuses the newcomer, mode 0 refuses it and also raises
    // the first window, and mode 2 lets both run.
    const Case cases[] = {{1, kErrDisplayOtherCopy, 0}, {0, kErrDisplayOtherCopy, 1}, {2, kNoError, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        first.raised = 0;
        TestDisplayWindow second;
        EXPECT_EQ(second.Open(Config(c.mode)), c.expected);
        platform::InputSink unused;
        // The first window handles the request to come forward while pumping its messages, so
        // raised may be read only after this call.
        first.PumpMessages(unused);
        EXPECT_EQ(first.raised, c.raised);
    }
}

TEST_F(InstanceTest, TheMarkGoesWithTheDisplay)
{
    {
        TestDisplayWindow first;
        ASSERT_EQ(first.Open(Config(1)), kNoError);
    }
    TestDisplayWindow next;
    // Mode 1 is refused while another display is open, so success here shows that the first one's
    // mark went with it.
    EXPECT_EQ(next.Open(Config(1)), kNoError);
}

} // namespace
