#pragma once

#include <cstdint>

namespace platform {

// The engine's modifier bits and the codes of the keys that type no character, as the
// pump delivers them. Shift sets both of its bits.
inline constexpr uint16_t kInputModControl = 1;
inline constexpr uint16_t kInputModAlt = 2;
inline constexpr uint16_t kInputModShift = 12;
inline constexpr uint16_t kInputModCapsLock = 16;
inline constexpr int16_t kInputKeyF10 = 24;

// Receives what the system tells the program between frames: the window procedure of
// the display. Keys are engine key codes: Home 1, End 4, Delete 10, Page Up 11, Page
// Down 12, F1 to F12 15 to 26, the arrows 28 to 31 (left, right, up, down), and every
// other key as the Windows-1252 character it types (Return 13, Backspace 8, Tab 9,
// Escape 27; a control character typed with Control held arrives raised by 64, so
// Control+C is 67 and Control+Return, a line feed, 74; Control+Backspace is 127). A
// key release reports those codes for the keys that type nothing and the Windows
// virtual-key code of the others (the release of A is 65 in any shift state). With
// Alt held and Control not, a key arrives only as the character it types: the keys
// that type nothing (but F10) are not reported, nor any release. Points are in the window's logical picture (640 x 480 for the game's
// window), outside it while the mouse is captured; buttons are 1 left, 2 right, 3
// middle.
class InputSink {
public:
    virtual ~InputSink() = default;
    // The user asked to close the window; the receiver decides, and calls PostQuit()
    // when the program should end.
    virtual void OnCloseRequest() {}
    virtual void OnKeyDown(int16_t /*key*/, uint16_t /*modifiers*/) {}
    virtual void OnKeyUp(int16_t /*key*/, uint16_t /*modifiers*/) {}
    virtual void OnMouseMove(int32_t /*x*/, int32_t /*y*/) {}
    // The mouse stays captured by the window while any button is down.
    virtual void OnMouseDown(int32_t /*x*/, int32_t /*y*/, int16_t /*button*/, uint16_t /*modifiers*/) {}
    virtual void OnMouseUp(int32_t /*x*/, int32_t /*y*/, int16_t /*button*/) {}
    virtual void OnFocusLost() {}
    virtual void OnFocusGained() {}
    // The window's contents were lost or its size changed: everything must be shown
    // again.
    virtual void OnExpose() {}
    // The renderer lost its device or its textures; they must be made again.
    virtual void OnDeviceReset() {}
};

// Hands every waiting system event to the sink. Answers false when the program has
// been asked to quit (PostQuit, SIGINT or SIGTERM); the request is consumed.
bool PumpEvents(InputSink& sink);

// Asks the program to quit at the next PumpEvents. Safe from any thread.
void PostQuit();

// SIGINT and SIGTERM become a quit request instead of killing the process, except
// while a modal wait is on (ModalWait).
void InstallQuitSignals();

// While one lives, a modal box holds the main thread and no frame loop would see a quit
// request: SIGINT and SIGTERM end the process at once, as they would without
// InstallQuitSignals.
class ModalWait {
public:
    ModalWait();
    ~ModalWait();
    ModalWait(const ModalWait&) = delete;
    ModalWait& operator=(const ModalWait&) = delete;
};

// Waits until the current clock reaches the deadline or a system event arrives. With a
// clock that only moves when told to (tests), it moves that clock to the deadline.
void WaitForEvents(double deadline);

// The engine's modifier bits for the keyboard state right now.
uint16_t CurrentModifiers();

} // namespace platform
