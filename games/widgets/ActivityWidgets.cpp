/*
 * Small helpers that change a sprite, control or caption only through its own calls and keep no
 * state. The show and enable helpers look at the current counters first, so callers may repeat a
 * request freely.
 */
#include "games/widgets/ActivityWidgets.h"

#include "engine/core/String.h"
#include "engine/media/graphics/OvkSprite.h"
#include "games/widgets/NumberCaption.h"
#include "shell/controls/Caption.h"
#include "shell/controls/ControlBase.h"

#include <cstdio>

void ShowDrawable(OvkSprite* sprite, bool show)
{
    const bool hidden = sprite->HideCount() != 0;
    if (show && hidden)
        sprite->Show(true);
    else if (!show && !hidden)
        sprite->Hide(1);
}

void EnableControl(ControlBase* control, bool enable)
{
    const bool disabled = control->KeysOffCount() != 0 || control->ClicksOffCount() != 0;
    if (enable && disabled)
        control->Enable();
    else if (!enable && !disabled)
        control->Disable(true);
}

int32_t CaptionNumber(const Caption& caption)
{
    int32_t value = 0;
    if (caption.Text().Length() == 0 || !caption.Text().ToInt(value))
        return -1;
    return value;
}

void SetCaptionNumber(Caption& caption, int32_t number)
{
    // Only -1 means empty; another negative number wraps, so -2 would read 4294967294. Ten digits
    // and the terminator fit the buffer.
    if (number == -1) {
        caption.SetText("");
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(number));
    caption.SetText(text);
}

void AppendDigit(NumberCaption& caption, int32_t digit)
{
    // The digit must be 0 to 9, or the sum gives some other character.
    const char character = static_cast<char>('0' + digit);
    String text;
    if (caption.appendAtEnd) {
        text = caption.Text();
        text.AppendChar(character);
    } else {
        text.AppendChar(character);
        text.Append(caption.Text());
    }
    caption.SetText(text);
}
