// Runs only under Xvfb (ZM_XVFB set, see tests/CMakeLists.txt): a real X window, real
// input sent by xdotool.
#include "TestDisplayWindow.h"

#include "engine/core/String.h"
#include "engine/media/graphics/WindowInput.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Writes key presses and clicks down as text, such as "key 67 1" or "down 100,50 1 0", and ignores
// moves and key releases. The modifiers come last; a mouse release has none.
class InputLog : public WindowInput {
public:
    std::vector<std::string> calls;
    bool QueryClose() override { return false; }
    void Suspend() override {}
    void Resume() override {}
    bool IsSuspended() const override { return false; }
    ErrorCode WindowKeyDown(int16_t key, uint16_t modifiers) override
    {
        calls.push_back("key " + std::to_string(key) + " " + std::to_string(modifiers));
        return kNoError;
    }
    void WindowKeyUp(int16_t, uint16_t) override {}
    void MouseMove(Point) override {}
    void MouseDown(Point p, int16_t button, uint16_t modifiers) override
    {
        calls.push_back("down " + std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(button) +
                        " " + std::to_string(modifiers));
    }
    void MouseUp(Point p, int16_t button) override
    {
        calls.push_back("up " + std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(button));
    }
    // Compares whole strings, so position, button and modifiers all have to match.
    bool Has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

TEST(XvfbDisplayWindowTest, KeysAndClicksArriveTranslated)
{
    if (!std::getenv("ZM_XVFB"))
        GTEST_SKIP() << "needs Xvfb";
    // Declared before the display, which holds a pointer to it, so it is destroyed after the
    // display.
    InputLog input;
    TestDisplayWindow display(&input);
    ASSERT_TRUE(display.CreateMainWindow(DisplayMode(640, 480, 16, DisplayMode::kWindowed)));
    // The process id keeps xdotool from finding the window of another test process on the same X
    // server.
    std::string title = "zm-xvfb-input-" + std::to_string(getpid());
    ASSERT_TRUE(display.SetTitle(title.c_str()));

    // The trailing ampersand lets std::system return at once, so the loop below can pump messages
    // while xdotool works. The timeout ends xdotool if the window never turns up.
    std::string command = "timeout 10 xdotool search --sync --onlyvisible --name '^" + title +
                          "$' mousemove --window %1 100 50 sleep 0.1 click 1 key ctrl+c >/dev/null 2>&1 &";
    // Zero only tells that the shell started the command in the background; whether the input
    // arrived shows below.
    ASSERT_EQ(std::system(command.c_str()), 0);

    platform::InputSink unused;
    double deadline = platform::CurrentClock().Now() + 8.0;
    // Waits for the mouse release and the key press, the last events of interest; the button press
    // comes before its release. After eight seconds the loop gives up and the expectations report
    // what is absent.
    while (platform::CurrentClock().Now() < deadline && !(input.Has("up 100,50 1") && input.Has("key 67 1"))) {
        display.PumpMessages(unused);
        // Sleeps for up to 20 ms between rounds instead of spinning.
        platform::WaitForEvents(platform::CurrentClock().Now() + 0.02);
    }
    EXPECT_TRUE(input.Has("down 100,50 1 0"));
    EXPECT_TRUE(input.Has("up 100,50 1"));
    EXPECT_TRUE(input.Has("key 67 1"));  // Control+C
}

} // namespace
