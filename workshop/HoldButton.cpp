#include "workshop/HoldButton.h"

void HoldButton::Send(int32_t type)
{
    Command().type = type;
    SendCommand();
}

void HoldButton::MouseEnter()
{
    StdButton::MouseEnter();
    Send(kMsgHoldPressed);
}

void HoldButton::MouseLeave()
{
    StdButton::MouseLeave();
    Send(kMsgHoldReleased);
}

void HoldButton::MouseUp(Point point)
{
    // The base ends the hover, whose leave (while the pointer is on the button) carries
    // the release mark.
    Command().param2 = 1;
    StdButton::MouseUp(point);
    Command().param2 = 0;
}
