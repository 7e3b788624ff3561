#include "platform/EventPump.h"

#include "platform/Clock.h"
#include "platform/TextEncoding.h"
#include "platform/Video.h"
#include "platform/Window.h"

#include <SDL.h>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<bool> g_quitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets this flag");
// Modal waits in progress; the signal handler reads it.
std::atomic<int> g_modalWaits{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads this count");

// Pump state; main thread only.
// The character of the last key press was delivered from the key itself, so the text
// event that the system may send for the same press is dropped.
bool g_skipNextText = false;
// Engine buttons held down, as bits 1 << button; the mouse is captured while any is.
uint32_t g_buttonsDown = 0;

// Sends the signal to the children of the main thread: SDL shows its message box in a
// child process of its own, which would stay on the screen (and hold what the game
// held open) after the game ended. Only system calls, as a signal handler may make.
void SignalChildren(int signal)
{
    char path[64] = "/proc/self/task/";
    size_t at = std::strlen(path);
    char digits[16];
    int count = 0;
    for (pid_t pid = ::getpid(); pid > 0 && count < 15; pid /= 10)
        digits[count++] = static_cast<char>('0' + pid % 10);
    while (count > 0)
        path[at++] = digits[--count];
    std::memcpy(path + at, "/children", sizeof "/children");
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char text[512];
    ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    pid_t child = 0;
    for (ssize_t i = 0; i < got; ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            child = child * 10 + (text[i] - '0');
        } else {
            if (child > 0)
                ::kill(child, signal);
            child = 0;
        }
    }
    if (child > 0)
        ::kill(child, signal);
}

void OnQuitSignal(int signal)
{
    if (g_modalWaits.load(std::memory_order_relaxed) > 0) {
        SignalChildren(signal);
        // The default action, so that the process ends as killed by the signal.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    g_quitRequested.store(true, std::memory_order_relaxed);
}

uint16_t ModifiersOf(SDL_Keymod mod)
{
    uint16_t bits = 0;
    if (mod & KMOD_CTRL)
        bits |= kInputModControl;
    if (mod & KMOD_ALT)
        bits |= kInputModAlt;
    if (mod & KMOD_SHIFT)
        bits |= kInputModShift;
    if (mod & KMOD_CAPS)
        bits |= kInputModCapsLock;
    return bits;
}

// The keys that type nothing and have engine codes of their own; 0 for the others.
int16_t EngineKeyOf(SDL_Keycode key)
{
    switch (key) {
    case SDLK_HOME: return 1;
    case SDLK_END: return 4;
    case SDLK_DELETE: return 10;
    case SDLK_PAGEUP: return 11;
    case SDLK_PAGEDOWN: return 12;
    case SDLK_LEFT: return 28;
    case SDLK_RIGHT: return 29;
    case SDLK_UP: return 30;
    case SDLK_DOWN: return 31;
    default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<int16_t>(15 + (key - SDLK_F1));
    return 0;
}

// The Windows virtual-key code of a key, as its release reports it; 0 when the key
// has none.
int16_t VirtualKeyOf(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<int16_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<int16_t>(key);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return static_cast<int16_t>(0x61 + (key - SDLK_KP_1));
    switch (key) {
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 0x0D;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 0x11;
    case SDLK_LALT:
    case SDLK_RALT: return 0x12;
    case SDLK_PAUSE: return 0x13;
    case SDLK_CAPSLOCK: return 0x14;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_SPACE: return 0x20;
    case SDLK_PRINTSCREEN: return 0x2C;
    case SDLK_INSERT: return 0x2D;
    case SDLK_KP_0: return 0x60;
    case SDLK_KP_MULTIPLY: return 0x6A;
    case SDLK_KP_PLUS: return 0x6B;
    case SDLK_KP_MINUS: return 0x6D;
    case SDLK_KP_PERIOD: return 0x6E;
    case SDLK_KP_DIVIDE: return 0x6F;
    case SDLK_NUMLOCKCLEAR: return 0x90;
    case SDLK_SCROLLLOCK: return 0x91;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: return 0;
    }
}

// The control character that a key types by itself (the system sends no text for
// it); 0 for the others. With Control, Return types a line feed and Backspace the
// delete character, as on Windows.
int ControlCharacterOf(SDL_Keycode key, SDL_Keymod mod)
{
    bool control = (mod & KMOD_CTRL) != 0;
    switch (key) {
    case SDLK_BACKSPACE: return control ? 127 : 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return control ? 10 : 13;
    case SDLK_ESCAPE: return 27;
    default: return 0;
    }
}

// Alt without Control makes a key a system key on Windows: the window eats its press
// and is told nothing of its release, so only the character it types arrives. The
// Alt keys' own release is one too. F10 is handed to the game before the system sees
// it, so it arrives whatever the modifiers.
bool IsSystemKey(SDL_Keycode key, SDL_Keymod mod)
{
    if (key == SDLK_F10 || (mod & KMOD_CTRL))
        return false;
    return (mod & KMOD_ALT) || key == SDLK_LALT || key == SDLK_RALT;
}

// The character a press types while Control or Alt is held, when text events do not
// carry it: letters by the Shift and Caps Lock state (Control turns them into control
// characters 1 to 26), other keys as their unshifted character.
int ChordCharacterOf(SDL_Keycode key, SDL_Keymod mod)
{
    bool control = (mod & KMOD_CTRL) != 0;
    if (key >= SDLK_a && key <= SDLK_z) {
        if (control)
            return 1 + (key - SDLK_a);
        bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
        return upper ? 'A' + (key - SDLK_a) : static_cast<int>(key);
    }
    if (control) {
        switch (key) {
        case SDLK_LEFTBRACKET: return 27;
        case SDLK_BACKSLASH: return 28;
        case SDLK_RIGHTBRACKET: return 29;
        case SDLK_SPACE: return ' ';
        default: return 0;
        }
    }
    if (key >= 32 && key < 127)
        return static_cast<int>(key);
    return 0;
}

void DeliverCharacter(InputSink& sink, int character, uint16_t modifiers)
{
    if (character < 32 && (modifiers & kInputModControl))
        character += 64;
    sink.OnKeyDown(static_cast<int16_t>(character), modifiers);
}

void HandleKeyDown(InputSink& sink, const SDL_KeyboardEvent& e)
{
    g_skipNextText = false;
    SDL_Keycode key = e.keysym.sym;
    SDL_Keymod mod = static_cast<SDL_Keymod>(e.keysym.mod);
    uint16_t modifiers = ModifiersOf(mod);
    if (int16_t engineKey = EngineKeyOf(key)) {
        if (!IsSystemKey(key, mod))
            sink.OnKeyDown(engineKey, modifiers);
        return;
    }
    if (int character = ControlCharacterOf(key, mod)) {
        DeliverCharacter(sink, character, modifiers);
        return;
    }
    // AltGr (right Alt alone) types characters of its own, which arrive as text.
    bool chord = (mod & KMOD_CTRL) || (mod & KMOD_LALT);
    if (!chord)
        return;
    g_skipNextText = true;
    // Alt+Space opens the system menu on Windows; the game never sees it.
    if (key == SDLK_SPACE && !(mod & KMOD_CTRL))
        return;
    if (int character = ChordCharacterOf(key, mod))
        DeliverCharacter(sink, character, modifiers);
}

void HandleKeyUp(InputSink& sink, const SDL_KeyboardEvent& e)
{
    SDL_Keycode key = e.keysym.sym;
    SDL_Keymod mod = static_cast<SDL_Keymod>(e.keysym.mod);
    if (IsSystemKey(key, mod))
        return;
    uint16_t modifiers = ModifiersOf(mod);
    int16_t code = EngineKeyOf(key);
    if (code == 0)
        code = VirtualKeyOf(key);
    if (code != 0)
        sink.OnKeyUp(code, modifiers);
}

// The next code point of UTF-8 text, advancing `at`; 0xFFFD for a malformed sequence.
char32_t NextCodePoint(const unsigned char*& at)
{
    unsigned char lead = *at++;
    if (lead < 0x80)
        return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    char32_t cp = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((*at & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (*at++ & 0x3F);
    }
    return cp;
}

void HandleText(InputSink& sink, const SDL_TextInputEvent& e)
{
    if (g_skipNextText) {
        g_skipNextText = false;
        return;
    }
    uint16_t modifiers = CurrentModifiers();
    const auto* at = reinterpret_cast<const unsigned char*>(e.text);
    while (*at) {
        // Characters that Windows-1252 cannot hold are not typed at all; control
        // characters never come as text.
        uint8_t byte = CodePointToCp1252(NextCodePoint(at));
        if (byte >= 32)
            sink.OnKeyDown(static_cast<int16_t>(byte), modifiers);
    }
}

int16_t EngineButtonOf(uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
    }
}

void ToLogical(uint32_t windowId, int x, int y, int& lx, int& ly)
{
    if (const Window* w = Window::FromId(windowId)) {
        w->ToLogical(x, y, lx, ly);
    } else {
        lx = x;
        ly = y;
    }
}

void HandleButton(InputSink& sink, const SDL_MouseButtonEvent& e, bool down)
{
    int16_t button = EngineButtonOf(e.button);
    if (button == 0)
        return;
    int x = 0;
    int y = 0;
    ToLogical(e.windowID, e.x, e.y, x, y);
    uint32_t bit = 1u << button;
    if (down) {
        if (g_buttonsDown == 0)
            SDL_CaptureMouse(SDL_TRUE);
        g_buttonsDown |= bit;
        sink.OnMouseDown(x, y, button, CurrentModifiers());
    } else {
        g_buttonsDown &= ~bit;
        if (g_buttonsDown == 0)
            SDL_CaptureMouse(SDL_FALSE);
        sink.OnMouseUp(x, y, button);
    }
}

void HandleWindowEvent(InputSink& sink, const SDL_WindowEvent& e)
{
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        sink.OnCloseRequest();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        sink.OnFocusLost();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        sink.OnFocusGained();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        sink.OnExpose();
        break;
    default:
        break;
    }
}

void Dispatch(InputSink& sink, const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT:
        sink.OnCloseRequest();
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(sink, e.window);
        break;
    case SDL_KEYDOWN:
        HandleKeyDown(sink, e.key);
        break;
    case SDL_KEYUP:
        HandleKeyUp(sink, e.key);
        break;
    case SDL_TEXTINPUT:
        HandleText(sink, e.text);
        break;
    case SDL_MOUSEMOTION: {
        int x = 0;
        int y = 0;
        ToLogical(e.motion.windowID, e.motion.x, e.motion.y, x, y);
        sink.OnMouseMove(x, y);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        HandleButton(sink, e.button, true);
        break;
    case SDL_MOUSEBUTTONUP:
        HandleButton(sink, e.button, false);
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        sink.OnDeviceReset();
        break;
    default:
        break;
    }
}

} // namespace

uint16_t CurrentModifiers()
{
    return IsVideoStarted() ? ModifiersOf(SDL_GetModState()) : 0;
}

void PostQuit()
{
    g_quitRequested.store(true, std::memory_order_release);
}

void InstallQuitSignals()
{
    struct sigaction sa{};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

ModalWait::ModalWait()
{
    g_modalWaits.fetch_add(1, std::memory_order_relaxed);
}

ModalWait::~ModalWait()
{
    g_modalWaits.fetch_sub(1, std::memory_order_relaxed);
}

bool PumpEvents(InputSink& sink)
{
    if (IsVideoStarted()) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            Dispatch(sink, e);
    }
    return !g_quitRequested.exchange(false, std::memory_order_acq_rel);
}

void WaitForEvents(double deadline)
{
    Clock& clock = CurrentClock();
    if (!clock.IsReal()) {
        clock.SleepUntil(deadline);
        return;
    }
    double left = deadline - clock.Now();
    if (left <= 0 || g_quitRequested.load(std::memory_order_acquire))
        return;
    if (IsVideoStarted()) {
        // Rounded up so that the wake-up is never just before the deadline.
        int ms = static_cast<int>(left * 1000.0) + 1;
        SDL_WaitEventTimeout(nullptr, ms);
    } else {
        clock.SleepUntil(deadline);
    }
}

} // namespace platform
