#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/String.h"
#include "shell/controls/ControlBase.h"

#include <cstdint>

class Font;
class Tokenizer;

// The one-line text field: a text in one font, a selection (the caret when empty)
// with an anchor for Shift and drags, a caret blinking every half second while the
// field has the focus, printable keys, arrows, Home, End, Backspace and Delete. Input
// that would pass the maximum length or the width beeps and changes nothing but the
// selection it replaced. It has no owner: its commands, sent after every key it
// handles and every release, go to whoever takes them.
class EditText : public ControlBase {
public:
    static constexpr double kBlinkSeconds = 0.5;

    EditText(const Rect& rect, int32_t id, uint16_t focusOrder, Font* font, uint16_t maxLength);
    ~EditText() override;

    void Draw(const DrawTarget& target, const Rect& clip) override;

    virtual void CopyText(void* buffer, uint32_t* lengthOut) const { m_text.CopyBytes(buffer, lengthOut); }
    // Cut to fit the buffer with its terminator.
    virtual void GetText(char* buffer, size_t bufferSize) const;
    virtual void GetText(String& out) const { out = m_text; }
    virtual uint32_t GetLength() const { return m_text.Length(); }
    // Keeps the characters that fit the width; the caret after them.
    virtual void SetText(const char* text, bool redraw);
    virtual void SetSelection(uint32_t start, uint32_t end, bool redraw);
    virtual void InsertText(const char* text, bool redraw);
    virtual void InsertChar(char c, bool redraw);
    virtual void DeleteSelection(bool redraw);
    virtual void SetJustification(int32_t justification) { m_justification = justification; }

    void SetTextColor(uint8_t text, uint8_t background, uint8_t selection, bool redraw);
    // Input that would make the text longer is refused from then on.
    void SetMaxLength(uint16_t maxLength) { m_maxLength = maxLength; }
    // Not empty and not beginning with a space.
    bool HasText() const;

    bool HandleEvent(const EventMessage& message) override;
    void GainFocus() override;
    void LoseFocus() override;
    bool KeyDown(int16_t key, uint16_t modifiers) override;
    bool KeyUp(int16_t, uint16_t) override { return false; }
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;
    void MouseUp(Point point) override;
    void MouseTrack(Point point) override;

    const String& Text() const { return m_text; }
    uint32_t SelectionStart() const { return m_start; }
    uint32_t SelectionEnd() const { return m_end; }
    uint32_t Anchor() const { return m_anchor; }
    bool IsFocused() const { return m_focused; }
    bool IsCaretShown() const { return m_caretShown; }
    uint32_t MaxLength() const { return m_maxLength; }
    TaskId BlinkTask() const { return m_blinkTask; }
    Font* GetFont() const { return m_font; }

protected:
    // Shows or hides the caret with the next frame, unless another event manager than
    // the field's is current.
    void DrawCaret();
    void EraseCaret();
    // The character under x (a screen column).
    uint32_t IndexAt(int16_t x) const;
    int32_t TextWidth(uint32_t from, uint32_t count) const;

    String m_text;

private:
    bool CaretAllowed() const;
    // The caret's column relative to the base, and the base; false when outside.
    bool CaretColumn(int16_t& base, int16_t& x) const;
    // The caret's one-pixel column on the screen; false when it lies outside the field.
    bool CaretRect(Rect& rect) const;
    void InvalidateCaret();

    int32_t m_justification = 0;
    uint32_t m_start = 0;
    uint32_t m_end = 0;
    uint32_t m_anchor = 0;
    uint32_t m_maxLength;
    bool m_focused = false;
    bool m_caretShown = false;
    uint8_t m_textColour = 255;
    uint8_t m_backgroundColour = 0;
    uint8_t m_selectionColour = 255;
    Font* m_font;
    TaskId m_blinkTask = 0;
};

// The player's name field: each key clicks, and the characters a file name cannot
// hold are refused silently.
class NoisyEditText : public EditText {
public:
    using EditText::EditText;
    void GainFocus() override;
    bool KeyDown(int16_t key, uint16_t modifiers) override;
    static bool IsRefused(int16_t key);
};

// Digits only, and a leading "-" when negatives are allowed; read and written as a
// number of at most nine characters.
class NumericEditText : public EditText {
public:
    NumericEditText(const Rect& rect, int32_t id, uint16_t focusOrder, Font* font, bool negatives);

    void InsertText(const char* text, bool redraw) override;
    bool KeyDown(int16_t key, uint16_t modifiers) override;

    bool GetValue(int32_t& out) const { return m_text.ToInt(out); }
    // Clamped to -99,999,999 ... 999,999,999 and cut to the characters that fit.
    void SetValue(int32_t value, bool redraw);

private:
    bool m_negatives;
};

// The card scenes' answer field: a numeric field that clicks on every key.
class AnswerEntryField : public NumericEditText {
public:
    using NumericEditText::NumericEditText;
    bool KeyDown(int16_t key, uint16_t modifiers) override;
};

// Item creators: "EditText" (text, focus order, font id, maximum length) and
// "NoisyEditText" (text, focus order, font id, a number not used; maximum 128).
Drawable* CreateEditTextItem(uint32_t id, const Rect* rect, Tokenizer& tokenizer);
Drawable* CreateNoisyEditTextItem(uint32_t id, const Rect* rect, Tokenizer& tokenizer);
