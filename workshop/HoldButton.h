#pragma once

#include "shell/controls/StdButton.h"

#include <cstdint>

// A push button that reports its press and its release apart, so that its owner can
// act for as long as it is held (the turn buttons of the ship scenes). Its messages go
// to the owner at once, with the button's id in parameter 1:
//   3004, 0  pressed: at the press and each time the pointer comes back on while held;
//   3003, 0  the pointer left it while held;
//   3003, 1  released over it.
// A release off the button sends nothing more, and it never sends a command (type 10).
class HoldButton : public StdButton {
public:
    static constexpr int32_t kMsgHoldPressed = 3004;
    static constexpr int32_t kMsgHoldReleased = 3003;

    using StdButton::StdButton;

    void MouseEnter() override;
    void MouseLeave() override;
    void MouseUp(Point point) override;
    bool Fire() override { return true; }

private:
    void Send(int32_t type);
};
