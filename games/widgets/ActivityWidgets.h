#pragma once

#include "engine/core/Geometry.h"

#include <cstdint>

class Caption;
class ControlBase;
class OvkSprite;
class NumberCaption;

// The small operations that the race, its cards, the dice game and the place-value game
// share.

// The hit test of a scene that takes every click: true for any point. A scene's
// EventHandler part answers it from its HitTest override.
inline bool AcceptEveryPoint(Point)
{
    return true;
}

// Shows a hidden sprite or hides a shown one, redrawing it; asking for the state it is
// already in changes nothing, so its hide count never runs away.
void ShowDrawable(OvkSprite* sprite, bool show);

// Enables a control only when one of its two disable counters is not 0, and disables it
// only when both are 0: repeated calls leave the counters alone. Either way its picture
// is marked for the next frame, so a disabled button never goes on looking pressable.
void EnableControl(ControlBase* control, bool enable);

// The caption's text as a signed decimal number, commas ignored; -1 when the text is
// empty or not a number.
int32_t CaptionNumber(const Caption& caption);

// The number as unsigned decimal text ("%u"); -1 empties the caption.
void SetCaptionNumber(Caption& caption, int32_t number);

// The digit's character at the end of the text (the caption's append flag set) or at
// its front.
void AppendDigit(NumberCaption& caption, int32_t digit);
