#pragma once

// Small services of the desktop around the game's window.
namespace platform {

// SDL has no beep: the terminal bell on standard error, when that is a terminal.
void Beep();

// The system cursor's show count, as Windows keeps it: the cursor is visible while the
// count is 0 or more. Answers the new count. While SDL's video runs the change is
// applied at once; the display applies it again when it makes its window.
int ChangeSystemCursorShowCount(int delta);
int SystemCursorShowCount();
bool IsSystemCursorVisible();
void ApplySystemCursorVisibility();

// The longest time between the presses of a double click: the SDL hint
// SDL_MOUSE_DOUBLE_CLICK_TIME when it is set, else 500.
int DoubleClickMilliseconds();

} // namespace platform
