#pragma once

#include "shell/controls/Caption.h"

#include <cstdint>

// A caption for a number being typed: AppendDigit puts new digits at its end or front,
// and while blinking an underline three pixels wide shows along its bottom edge for ten
// draws and hides for ten. Its class path is the caption's.
class NumberCaption : public Caption {
public:
    static constexpr uint8_t kUnderlineColour = 211;

    // Counter 0, blink off, text on, digits appended at the end.
    NumberCaption(const char* text, Font* font, const Rect& rect, int32_t justification, uint8_t colour,
                  uint8_t fillColour);

    void Draw(const DrawTarget& target, const Rect& clip) override;

    // The fields the activities set directly.
    int32_t drawCount = 0;
    bool blink = false;
    bool drawText = true;
    bool appendAtEnd = true;
};
