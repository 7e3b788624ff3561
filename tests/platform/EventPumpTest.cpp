/*
 * Pushes made-up SDL events into SDL's queue, pumps them, and compares the sink calls that come
 * out as text. The fixture opens a hidden window whose id the key, text, button and window events
 * carry. The sink appends calls in arrival order, so comparing the whole list also catches extra,
 * missing or reordered calls. Nothing pushed reaches the sink before a pump, and the sink must be
 * cleared between cases or earlier calls would spoil the comparison.
 */
#include "platform/EventPump.h"

#include "platform/Video.h"
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Every call the pump makes, as text.
class RecordingSink : public platform::InputSink {
public:
    // In order of arrival; cleared by the tests, never by the sink itself.
    std::vector<std::string> calls;

    void OnCloseRequest() override { calls.push_back("close"); }
    void OnKeyDown(int16_t key, uint16_t modifiers) override { Add("down", key, modifiers); }
    void OnKeyUp(int16_t key, uint16_t modifiers) override { Add("up", key, modifiers); }
    void OnMouseMove(int32_t x, int32_t y) override { Add("move", x, y); }
    void OnMouseDown(int32_t x, int32_t y, int16_t button, uint16_t modifiers) override
    {
        // Position, then b and the engine's button number, then m and the modifier bits. A release
        // has no m part because its callback gets no modifiers.
        calls.push_back("press " + std::to_string(x) + "," + std::to_string(y) + " b" + std::to_string(button) +
                        " m" + std::to_string(modifiers));
    }
    void OnMouseUp(int32_t x, int32_t y, int16_t button) override
    {
        calls.push_back("release " + std::to_string(x) + "," + std::to_string(y) + " b" + std::to_string(button));
    }
    void OnFocusLost() override { calls.push_back("focus lost"); }
    void OnFocusGained() override { calls.push_back("focus gained"); }
    void OnExpose() override { calls.push_back("expose"); }
    void OnDeviceReset() override { calls.push_back("reset"); }

private:
    // The 16-bit and 32-bit callback arguments both widen to int here, so a key code prints as a
    // number and not as a character.
    void Add(const char* what, int a, int b)
    {
        calls.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
    }
};

class EventPumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal check, since the window below cannot be opened without video.
        ASSERT_TRUE(platform::InitVideo());
        platform::Window::Options options;
        options.shown = false;
        window = platform::Window::Open(options);
        // The push helpers dereference the window for its id, so a test must not go on without
        // one.
        ASSERT_TRUE(window);
        // SDL's modifier state belongs to the whole process, so it is reset here and again in
        // TearDown; a test that stops early then leaves no Control or Shift for the next one.
        SDL_SetModState(KMOD_NONE);
        // Opening a window can queue events of its own. They are drained and their calls dropped,
        // so a test sees only what it pushed.
        Pump();
        sink.calls.clear();
    }
    void TearDown() override { SDL_SetModState(KMOD_NONE); }

    void Pump() { platform::PumpEvents(sink); }

    // The modifiers travel inside the event while SDL's own state stays untouched. The 12 expected
    // for Tab with Shift can therefore come only from the event.
    void Key(bool down, SDL_Keycode key, Uint16 mod)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = window->Id();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    void Text(const char* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = window->Id();
        // Cuts a text too long for the event's fixed array and always ends it with a null.
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    // SDL's button event has no modifier field, so a test that wants modifiers sets SDL's global
    // state before pumping.
    void Button(bool down, Uint8 button, int x, int y)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = window->Id();
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    void WindowEvent(Uint8 event)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window->Id();
        e.window.event = event;
        SDL_PushEvent(&e);
    }

    // Opened anew for each test, since gtest builds a fixture object per test.
    std::unique_ptr<platform::Window> window;
    RecordingSink sink;
};

using Calls = std::vector<std::string>;

// Key events and text events must combine into one call per typed character. A plain letter's key
// event alone reports nothing and its text supplies the code, while for Control+C the key event
// reports and the text that follows is dropped.
TEST_F(EventPumpTest, KeysArriveAsEngineCodesWithModifierBits)
{
    struct Case {
        const char* name;
        bool down;
        SDL_Keycode key;
        Uint16 mod;
        const char* text;  // a text event the system sends after the key, or null
        Calls expected;
    };
    // Modifier bits add up: Control 1, Alt 2, either Shift 12, Caps Lock 16, so Control+Shift is
    // 13. Function keys count from 15, so F10 is 15 + 9 = 24. Most Control combinations give the
    // control character plus 64: a line feed is 10 + 64 = 74 and Escape 27 + 64 = 91. Presses and
    // releases use different codes: a typed "a" goes down as 97 but up as 65, and 97 going up is
    // keypad 1.
    const Case cases[] = {
        {"Control+C is the capital's code with bit 1", true, SDLK_c, KMOD_LCTRL, "c", {"down 67 1"}},
        {"Control+Shift+A", true, SDLK_a, KMOD_RCTRL | KMOD_LSHIFT, nullptr, {"down 65 13"}},
        {"F10 reaches the game as 24", true, SDLK_F10, KMOD_NONE, nullptr, {"down 24 0"}},
        {"F10 released", false, SDLK_F10, KMOD_NONE, nullptr, {"up 24 0"}},
        {"F1", true, SDLK_F1, KMOD_NONE, nullptr, {"down 15 0"}},
        {"F12 with Caps Lock", true, SDLK_F12, KMOD_CAPS, nullptr, {"down 26 16"}},
        {"Home", true, SDLK_HOME, KMOD_NONE, nullptr, {"down 1 0"}},
        {"End", true, SDLK_END, KMOD_NONE, nullptr, {"down 4 0"}},
        {"Delete", true, SDLK_DELETE, KMOD_NONE, nullptr, {"down 10 0"}},
        {"Page Up", true, SDLK_PAGEUP, KMOD_NONE, nullptr, {"down 11 0"}},
        {"Page Down", true, SDLK_PAGEDOWN, KMOD_NONE, nullptr, {"down 12 0"}},
        {"Left", true, SDLK_LEFT, KMOD_NONE, nullptr, {"down 28 0"}},
        {"Right", true, SDLK_RIGHT, KMOD_NONE, nullptr, {"down 29 0"}},
        {"Up with Alt is a system key, eaten", true, SDLK_UP, KMOD_LALT, nullptr, {}},
        {"Home with the right Alt, eaten", true, SDLK_HOME, KMOD_RALT, nullptr, {}},
        {"Up released with Alt, not reported", false, SDLK_UP, KMOD_LALT, nullptr, {}},
        {"A released with Alt, not reported", false, SDLK_a, KMOD_LALT, nullptr, {}},
        {"Alt released, not reported", false, SDLK_LALT, KMOD_NONE, nullptr, {}},
        {"F10 with Alt still arrives", true, SDLK_F10, KMOD_LALT, nullptr, {"down 24 2"}},
        {"F10 released with Alt", false, SDLK_F10, KMOD_LALT, nullptr, {"up 24 2"}},
        {"Control+Alt+Up is no system key", true, SDLK_UP, KMOD_LCTRL | KMOD_LALT, nullptr, {"down 30 3"}},
        {"Alt+Return types 13 with bit 2", true, SDLK_RETURN, KMOD_LALT, nullptr, {"down 13 2"}},
        {"Control+Return types a line feed, 74", true, SDLK_RETURN, KMOD_LCTRL, nullptr, {"down 74 1"}},
        {"Control+Backspace types 127", true, SDLK_BACKSPACE, KMOD_RCTRL, nullptr, {"down 127 1"}},
        {"Control+[ types Escape, 91", true, SDLK_LEFTBRACKET, KMOD_LCTRL, nullptr, {"down 91 1"}},
        {"Down with Shift", true, SDLK_DOWN, KMOD_RSHIFT, nullptr, {"down 31 12"}},
        {"Return types 13", true, SDLK_RETURN, KMOD_NONE, nullptr, {"down 13 0"}},
        {"Escape types 27", true, SDLK_ESCAPE, KMOD_NONE, nullptr, {"down 27 0"}},
        {"Backspace types 8", true, SDLK_BACKSPACE, KMOD_NONE, nullptr, {"down 8 0"}},
        {"Tab with Shift", true, SDLK_TAB, KMOD_LSHIFT, nullptr, {"down 9 12"}},
        {"a letter comes as its text", true, SDLK_a, KMOD_NONE, "a", {"down 97 0"}},
        {"a shifted letter as its text", true, SDLK_a, KMOD_LSHIFT, "A", {"down 65 0"}},
        {"Alt+Space is swallowed", true, SDLK_SPACE, KMOD_LALT, " ", {}},
        {"Alt+X types x with bit 2", true, SDLK_x, KMOD_LALT, "x", {"down 120 2"}},
        {"A released is 65", false, SDLK_a, KMOD_NONE, nullptr, {"up 65 0"}},
        {"A released with Shift is 65", false, SDLK_a, KMOD_LSHIFT, nullptr, {"up 65 12"}},
        {"A released with Caps Lock is 65", false, SDLK_a, KMOD_CAPS, nullptr, {"up 65 16"}},
        {"Return released", false, SDLK_RETURN, KMOD_NONE, nullptr, {"up 13 0"}},
        {"5 released", false, SDLK_5, KMOD_NONE, nullptr, {"up 53 0"}},
        {"keypad 1 released is 0x61", false, SDLK_KP_1, KMOD_NONE, nullptr, {"up 97 0"}},
        {"keypad 0 released is 0x60", false, SDLK_KP_0, KMOD_NONE, nullptr, {"up 96 0"}},
        {"Shift released", false, SDLK_LSHIFT, KMOD_NONE, nullptr, {"up 16 0"}},
        {"Shift pressed types nothing", true, SDLK_LSHIFT, KMOD_LSHIFT, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.calls.clear();
        Key(c.down, c.key, c.mod);
        // Queued after the key, the order in which the system delivers them; the pump sees both in
        // one call.
        if (c.text)
            Text(c.text);
        Pump();
        EXPECT_EQ(sink.calls, c.expected);
    }
}

// Text without a key event before it still becomes key presses, one per character. The codes are
// Windows-1252 and not Unicode: the euro sign is U+20AC but arrives as 128. A character outside
// that set gives no call at all.
TEST_F(EventPumpTest, TypedTextArrivesAsWindows1252Characters)
{
    struct Case {
        const char* utf8;
        Calls expected;
    };
    const Case cases[] = {
        {"\xC3\xA9", {"down 233 0"}},                  // e acute
        {"\xE2\x82\xAC", {"down 128 0"}},              // the euro sign
        {"ab", {"down 97 0", "down 98 0"}},            // one event, two keys
        {"\xE4\xB8\xAD", {}},                          // no Windows-1252 character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        sink.calls.clear();
        Text(c.utf8);
        Pump();
        EXPECT_EQ(sink.calls, c.expected);
    }
}

// SDL numbers the middle button 2 and the right one 3, while the sink expects right as 2 and
// middle as 3. The extra X1 button is ignored for both press and release.
TEST_F(EventPumpTest, ButtonsAreRemappedAndCarryTheModifiers)
{
    struct Case {
        Uint8 sdlButton;
        Uint16 mod;
        Calls expected;
    };
    const Case cases[] = {
        {SDL_BUTTON_LEFT, KMOD_NONE, {"press 10,20 b1 m0", "release 10,20 b1"}},
        {SDL_BUTTON_RIGHT, KMOD_LCTRL, {"press 10,20 b2 m1", "release 10,20 b2"}},
        {SDL_BUTTON_MIDDLE, KMOD_LSHIFT, {"press 10,20 b3 m12", "release 10,20 b3"}},
        {SDL_BUTTON_X1, KMOD_NONE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sdlButton));
        sink.calls.clear();
        // Must be set before the pump, which is when the modifiers are read.
        SDL_SetModState(static_cast<SDL_Keymod>(c.mod));
        Button(true, c.sdlButton, 10, 20);
        Button(false, c.sdlButton, 10, 20);
        Pump();
        EXPECT_EQ(sink.calls, c.expected);
    }
}

// The calls must come in the order the events were queued. The device reset is a separate SDL
// event type that names no window.
TEST_F(EventPumpTest, WindowEventsBecomeFocusCloseAndExpose)
{
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    WindowEvent(SDL_WINDOWEVENT_EXPOSED);
    WindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&reset);
    Pump();
    EXPECT_EQ(sink.calls, (Calls{"focus lost", "focus gained", "expose", "close", "reset"}));
}

TEST_F(EventPumpTest, PostQuitEndsThePumpOnce)
{
    platform::PostQuit();
    // False means quit was asked for. Reporting it uses it up, so the next pump returns true
    // again.
    EXPECT_FALSE(platform::PumpEvents(sink));
    EXPECT_TRUE(platform::PumpEvents(sink));
}

TEST_F(EventPumpTest, PointsAreInTheLetterboxedLogicalPicture)
{
    struct Case {
        int windowWidth, windowHeight, x, y, logicalX, logicalY;
    };
    // At 1920x1080 the picture is scaled by 1080 / 480 = 2.25 and starts at x 240. So 1679 gives
    // 1439 / 2.25 = 639.6, rounded down to 639. One pixel inside the left bar gives -1 / 2.25 =
    // -0.44, which must round down to -1; cutting off the fraction would put the click on column 0
    // of the picture.
    const Case cases[] = {
        {640, 480, 639, 479, 639, 479},
        {1280, 960, 641, 479, 320, 239},
        {1920, 1080, 240, 0, 0, 0},     // the left bar ends at 240
        {1920, 1080, 239, 1079, -1, 479},
        {1920, 1080, 1679, 540, 639, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight));
        SDL_SetWindowSize(window->Handle(), c.windowWidth, c.windowHeight);
        int w = 0;
        int h = 0;
        window->Size(w, h);
        // A window system may refuse or alter a size, and the expected points hold only for the
        // asked one.
        ASSERT_EQ(w, c.windowWidth);
        Pump();  // a new size is an expose
        sink.calls.clear();
        Button(true, SDL_BUTTON_LEFT, c.x, c.y);
        Button(false, SDL_BUTTON_LEFT, c.x, c.y);
        Pump();
        std::string at = std::to_string(c.logicalX) + "," + std::to_string(c.logicalY);
        EXPECT_EQ(sink.calls, (Calls{"press " + at + " b1 m0", "release " + at + " b1"}));
    }
}

TEST(LetterboxViewportTest, FitsAndCentres)
{
    struct Case {
        int w, h;
        platform::Viewport expected;
    };
    // The picture keeps its 4:3 shape and the spare space is halved. 1920x1080 allows a width of
    // 1440, leaving 480 and so 240 on each side; 1280x1024 allows a height of 960, leaving 64 and
    // so 32 above. A window of no size gives an empty viewport.
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1920, 1080, {240, 0, 1440, 1080}},
        {1280, 1024, {0, 32, 1280, 960}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::LetterboxViewport(c.w, c.h, 640, 480), c.expected) << c.w << "x" << c.h;
}

} // namespace
