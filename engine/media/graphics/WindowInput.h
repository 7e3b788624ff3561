#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/Geometry.h"

#include <cstdint>

// What the display window hands the system's input to: the application. Keys are
// engine key codes with modifier bits; points are in the 640 x 480 picture; buttons
// are 1 left, 2 right, 3 middle.
class WindowInput {
public:
    virtual ~WindowInput() = default;

    // Asked on a close request; the program quits only when it answers true.
    virtual bool QueryClose() = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    virtual bool IsSuspended() const = 0;
    // The application's own key entries. They are not EventHandler::KeyDown/KeyUp,
    // which the application also has as its event manager's first handler.
    virtual ErrorCode WindowKeyDown(int16_t key, uint16_t modifiers) = 0;
    virtual void WindowKeyUp(int16_t key, uint16_t modifiers) = 0;
    virtual void MouseMove(Point point) = 0;
    virtual void MouseDown(Point point, int16_t button, uint16_t modifiers) = 0;
    virtual void MouseUp(Point point, int16_t button) = 0;
};
