/*
 * Runs one-line text fields with a selection and a blinking caret, plus variants that click on
 * keys or take numbers, and creates the plain and clicking ones from layout tokens. The selection
 * runs from m_start up to but not including m_end, the two being equal when there is just a caret,
 * and m_anchor is the end that stays put while it is extended. Keys and mouse change this state
 * through SetSelection, InsertText and DeleteSelection, which invalidate the field; Draw then
 * paints it. Typed text must fit the bounds, so nothing scrolls.
 */
#include "shell/controls/EditText.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/SystemUtils.h"
#include "engine/core/Tokenizer.h"
#include "engine/media/MediaServices.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/Raster.h"
#include "shell/app/GameApp.h"
#include "shell/sound/SoundPlayer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr TypeCode kSoundType = MakeTypeCode("SOUN");
constexpr const char* kKeystrokeSound = "ui_keystroke_01";
constexpr int16_t kKeystrokeSoundId = 20000;  // the control scene's id
constexpr uint32_t kNoisyMaxLength = 128;
// Nine characters, sign included, keep any entry within int32_t: 999999999 at most and -99999999
// at least, the same limits SetValue clamps to.
constexpr int32_t kNumericMaxLength = 9;

// Fills in an edge given as 0. Left 20 with a default width of 100 gives right 120; top 10 with a
// line height of 14 gives bottom 26, the extra 2 being spare rows.
Rect FieldRect(Rect rect, Font* font, int16_t defaultWidth)
{
    if (rect.right == 0)
        rect.right = static_cast<int16_t>(rect.left + defaultWidth);
    if (rect.bottom == 0)
        rect.bottom = static_cast<int16_t>(rect.top + (font ? font->LineHeight() : 0) + 2);
    return rect;
}

void PlayKeystroke()
{
    GameApp* app = GameApp::Get();
    if (SoundPlayer* player = app ? app->GetSoundPlayer() : nullptr)
        player->Play(kSoundType, kKeystrokeSound, kKeystrokeSoundId, 0);
}

bool Shifted(uint16_t modifiers)
{
    return (modifiers & kModShift) != 0;
}


} // namespace

EditText::EditText(const Rect& rect, int32_t id, uint16_t focusOrder, Font* font, uint16_t maxLength)
    : ControlBase(FieldRect(rect, font, 100), id, nullptr, focusOrder), m_maxLength(maxLength), m_font(font)
{
    EnableHover();
    if (Scheduler* scheduler = GetAppScheduler()) {
        // The message carries the field's id, which HandleEvent compares before it toggles the
        // caret.
        EventMessage blink(kMsgCaretBlink, id, 0);
        m_blinkTask = scheduler->AddRepeatingTask(kBlinkSeconds, blink, this);
    }
}

EditText::~EditText()
{
    // The repeating task was given this field as its target, so it must not outlive it. Task
    // number 0 means none was added.
    if (m_blinkTask != 0) {
        if (Scheduler* scheduler = GetAppScheduler())
            scheduler->RemoveTask(m_blinkTask);
    }
}

int32_t EditText::TextWidth(uint32_t from, uint32_t count) const
{
    // A start at or past the end measures 0, which also keeps the subtraction below from wrapping.
    // In a text of 5, from 3 with count 10 measures 2 characters.
    if (!m_font || from >= m_text.Length())
        return 0;
    return m_font->TextWidth(m_text.CStr() + from, static_cast<int32_t>(std::min(count, m_text.Length() - from)));
}

// Cuts the text to what fits the width in pixels and puts the caret at its end; without a font
// nothing fits and the field becomes empty. The character limit is not applied here, and no
// command is sent.
void EditText::SetText(const char* text, bool redraw)
{
    const char* source = text ? text : "";
    int32_t fit = m_font ? m_font->CountFittingChars(source, m_bounds.Width(), false) : 0;
    // A negative fit is raised to 0 before the cast, which would otherwise turn it into a huge
    // count.
    uint32_t n = std::min(static_cast<uint32_t>(std::max(fit, 0)), static_cast<uint32_t>(std::strlen(source)));
    m_text = String(source, n);
    m_start = m_end = m_anchor = n;
    if (redraw)
        Invalidate(true, nullptr, true);
}

// Clamps both ends to the text, so callers may pass a position past the end. A reversed pair is
// not swapped but collapses: (4, 2) becomes a caret at 4. A collapsed selection takes the anchor
// with it; otherwise the anchor is kept.
void EditText::SetSelection(uint32_t start, uint32_t end, bool redraw)
{
    uint32_t length = m_text.Length();
    start = std::min(start, length);
    end = std::min(end, length);
    uint32_t anchor = m_anchor;
    if (start > end) {
        end = start;
        anchor = start;
    } else if (start == end) {
        anchor = start;
    }
    if (start == m_start && end == m_end) {
        m_anchor = anchor;
        return;
    }
    // Must be judged before the members change, as it compares the old state with the new.
    bool caretMove = m_start == m_end && start == end;
    // Without the focus neither caret nor selection is drawn, so the state is stored and redraw is
    // ignored.
    if (!m_focused) {
        m_start = start;
        m_end = end;
        m_anchor = anchor;
        return;
    }
    // Both caret calls invalidate the column at the current m_start, so the erase has to come
    // before the move and the draw after it. Swapped, the old column would not be repainted. The
    // caret also shows at once at its new place instead of waiting for a blink.
    if (caretMove) {
        if (redraw)
            EraseCaret();
        m_start = start;
        m_end = end;
        m_anchor = anchor;
        if (redraw)
            DrawCaret();
        return;
    }
    m_start = start;
    m_end = end;
    m_anchor = anchor;
    if (redraw)
        Invalidate(true, nullptr, true);
}

// Replaces the selection with the text, or beeps and changes nothing when the result would be too
// long or too wide. An empty or null text just deletes the selection.
void EditText::InsertText(const char* text, bool redraw)
{
    uint32_t count = text ? static_cast<uint32_t>(std::strlen(text)) : 0;
    if (count > 0) {
        // Judged as if the selection were gone, which a refused insertion keeps.
        uint32_t selected = m_end - m_start;
        int32_t widthLeft = TextWidth(0, m_text.Length()) - TextWidth(m_start, selected);
        int32_t added = m_font ? m_font->TextWidth(text, static_cast<int32_t>(count)) : 0;
        // With a limit of 10, a text of 10 and 3 selected, inserting 4 makes 11 and is refused,
        // while 3 makes 10 and passes.
        if (count + m_text.Length() - selected > m_maxLength || widthLeft + added > m_bounds.Width()) {
            SystemBeep();
        } else {
            // Deleting first leaves m_start as the insertion point; the caret then goes behind the
            // new text.
            DeleteSelection(false);
            m_text.Insert(text, m_start);
            SetSelection(m_start + count, m_start + count, false);
        }
    } else {
        DeleteSelection(false);
    }
    if (redraw)
        Invalidate(true, nullptr, true);
}

void EditText::InsertChar(char c, bool redraw)
{
    char text[2] = {c, 0};
    InsertText(text, redraw);
}

void EditText::DeleteSelection(bool redraw)
{
    // Erase is given the last position to remove, not the one after it: a selection from 2 to 5
    // erases 2 to 4. The test also keeps m_end - 1 from wrapping at 0.
    if (m_end > m_start)
        m_text.Erase(m_start, m_end - 1);
    m_end = m_start;
    m_anchor = m_start;
    if (redraw)
        Invalidate(true, nullptr, true);
}

void EditText::SetTextColor(uint8_t text, uint8_t background, uint8_t selection, bool redraw)
{
    if (text == m_textColour && background == m_backgroundColour && selection == m_selectionColour)
        return;
    m_textColour = text;
    m_backgroundColour = background;
    m_selectionColour = selection;
    if (redraw)
        Invalidate(true, nullptr, true);
}

void EditText::GetText(char* buffer, size_t bufferSize) const
{
    if (!buffer || bufferSize == 0)
        return;
    // One byte is kept for the terminator, so a buffer of 8 gets at most 7 characters.
    size_t n = std::min(static_cast<size_t>(m_text.Length()), bufferSize - 1);
    std::memcpy(buffer, m_text.CStr(), n);
    buffer[n] = 0;
}

bool EditText::HasText() const
{
    // A leading space counts as no text, whatever follows it.
    return m_text.Length() > 0 && m_text.CStr()[0] != ' ';
}

bool EditText::HandleEvent(const EventMessage& message)
{
    if (message.type != kMsgCaretBlink || message.param1 != Id())
        return false;
    // A field that is hidden or lacks the focus skips the toggle but still takes the message,
    // since the id was its own.
    if (m_focused && m_hideCount == 0) {
        if (m_caretShown)
            EraseCaret();
        else
            DrawCaret();
    }
    return true;
}

void EditText::GainFocus()
{
    // Selects the whole text, 32000 being clamped to the length. With the anchor at 0, Shift+Left
    // then shrinks the selection from its right end.
    SetSelection(0, 32000, false);
    m_focused = true;
    m_anchor = 0;
    Invalidate(true, nullptr, true);
}

void EditText::LoseFocus()
{
    // Clearing the flags before the redraw makes Draw paint plain text, with neither caret nor
    // highlight.
    m_focused = false;
    m_caretShown = false;
    Invalidate(true, nullptr, true);
}

// Takes editing keys and characters from 32 up. A key it knows sends the command and returns true
// even if nothing changed, such as Left at position 0; Control combinations and other codes are
// passed up.
bool EditText::KeyDown(int16_t key, uint16_t modifiers)
{
    if (modifiers & kModControl)
        return false;
    bool shift = Shifted(modifiers);
    bool selection = m_end > m_start;
    switch (key) {
    case kKeyLeft:
        if (!shift) {
            // A selection collapses to its left edge without a further step; Right does the same
            // to the right edge.
            if (selection)
                SetSelection(m_start, m_start, true);
            else if (m_start > 0)
                SetSelection(m_start - 1, m_start - 1, true);
        } else if (!selection) {
            if (m_start > 0) {
                // Starts a selection with the anchor at the old caret. From caret 3 this gives 2
                // to 3 with anchor 3; a second Shift+Left gives 1 to 3, and Shift+Right then
                // shrinks it back to 2 to 3.
                uint32_t caret = m_start;
                m_anchor = caret;
                SetSelection(caret - 1, caret, true);
                m_anchor = caret;
            }
        } else if (m_anchor == m_start) {
            SetSelection(m_start, m_end - 1, true);
        } else if (m_start > 0) {
            SetSelection(m_start - 1, m_end, true);
        }
        break;
    case kKeyRight:
        if (!shift) {
            if (selection)
                SetSelection(m_end, m_end, true);
            else
                SetSelection(m_start + 1, m_start + 1, true);
        } else if (!selection) {
            uint32_t caret = m_start;
            m_anchor = caret;
            SetSelection(caret, caret + 1, true);
        } else if (m_anchor == m_end) {
            SetSelection(m_start + 1, m_end, true);
        } else {
            SetSelection(m_start, m_end + 1, true);
        }
        break;
    case kKeyBackspace:
        if (selection) {
            DeleteSelection(true);
        } else if (m_start > 0) {
            // Selects the character before the caret without drawing, so that deleting it costs a
            // single redraw.
            SetSelection(m_start - 1, m_start, false);
            DeleteSelection(true);
        }
        break;
    case kKeyDelete:
        if (selection) {
            DeleteSelection(true);
        } else if (m_start < m_text.Length()) {
            SetSelection(m_start, m_start + 1, false);
            DeleteSelection(true);
        }
        break;
    case kKeyHome:
        SetSelection(0, 0, true);
        break;
    case kKeyEnd:
        SetSelection(m_text.Length(), m_text.Length(), true);
        break;
    default:
        if (key < 32)
            return false;
        InsertChar(static_cast<char>(key), true);
        break;
    }
    // Sent after the change, so the owner reads the new text.
    SendCommand();
    return true;
}

uint32_t EditText::IndexAt(int16_t x) const
{
    if (!m_font)
        return 0;
    // Turns x into a distance from the text's first pixel. Right-justified text starts at right
    // minus its width: with right 200 and a width of 60, a click at 150 is 10 pixels in.
    int32_t offset = m_justification == Font::kJustifyRight ? x - m_bounds.right + TextWidth(0, m_text.Length())
                                                             : x - m_bounds.left;
    return static_cast<uint32_t>(std::max(m_font->CharIndexAt(m_text.CStr(), offset), 0));
}

bool EditText::MouseDown(Point point, int16_t, uint16_t modifiers, int16_t)
{
    // Hover gives way to tracking while the button is held; MouseUp swaps them back.
    DisableHover();
    EnableTracking();
    EventManager* manager = Manager();
    // The click that brings the focus does not place the caret; a later one does.
    if (manager && manager->Focus() != this) {
        manager->SetFocus(this);
        return true;
    }
    uint32_t index = IndexAt(point.x);
    if (Shifted(modifiers)) {
        uint32_t anchor = m_anchor;
        // The ends are sorted because SetSelection collapses a reversed pair. With anchor 6, a
        // Shift+click at 2 selects 2 to 6.
        SetSelection(std::min(index, anchor), std::max(index, anchor), true);
        m_anchor = anchor;
    } else {
        SetSelection(index, index, true);
        m_anchor = index;
    }
    return true;
}

// Selects between the anchor and the pointer, on either side: from anchor 4, dragging to 7 gives 4
// to 7 and dragging to 1 gives 1 to 4.
void EditText::MouseTrack(Point point)
{
    uint32_t index = IndexAt(point.x);
    uint32_t anchor = m_anchor;
    SetSelection(std::min(index, anchor), std::max(index, anchor), true);
    m_anchor = anchor;
}

void EditText::MouseUp(Point)
{
    DisableTracking();
    EnableHover();
    SendCommand();
}

bool EditText::CaretAllowed() const
{
    // No caret during a selection, nor while another event manager than the field's own is
    // current, as under a modal dialog.
    return m_start == m_end && Manager() && Manager() == CurrentManager();
}

bool EditText::CaretColumn(int16_t& base, int16_t& x) const
{
    x = static_cast<int16_t>(TextWidth(0, m_start));
    if (m_justification == Font::kJustifyRight) {
        // The extra 1 keeps a caret at the text's end inside the field: right 200 and width 60
        // give base 139, and x 60 lands on column 199.
        base = static_cast<int16_t>(m_bounds.right - TextWidth(0, m_text.Length()) - 1);
    } else {
        base = m_bounds.left;
        // A caret just past a full field moves back onto its last column: in a width of 100, x 100
        // becomes 99.
        if (x == m_bounds.Width())
            --x;
    }
    return x < m_bounds.Width();
}

void EditText::DrawCaret()
{
    if (!m_focused || !CaretAllowed())
        return;
    // Only the flag changes here; the line itself is painted by Draw once the column has been
    // invalidated.
    m_caretShown = true;
    InvalidateCaret();
}

void EditText::EraseCaret()
{
    if (!CaretAllowed())
        return;
    m_caretShown = false;
    InvalidateCaret();
}

bool EditText::CaretRect(Rect& rect) const
{
    int16_t base = 0;
    int16_t x = 0;
    if (!m_font || !CaretColumn(base, x))
        return false;
    const FontInfo& info = m_font->Info();
    // Centres the caret by the same sum Draw uses for the text, so the two line up. A height of 20
    // with baselineA 10 and metric 4 leaves 3 rows above.
    const auto top = static_cast<int16_t>(m_bounds.top + (m_bounds.Height() - info.baselineA - info.metric) / 2);
    const auto column = static_cast<int16_t>(base + x);
    rect = Rect(column, top, static_cast<int16_t>(column + 1), static_cast<int16_t>(top + info.baselineA + info.metric + 1));
    return true;
}

// The caret is part of the field's picture: its column is drawn again in the next frame,
// on every page of a flip chain, like any other change of the field.
void EditText::InvalidateCaret()
{
    Rect rect;
    if (CaretRect(rect))
        Invalidate(false, &rect, true);
}

void EditText::Draw(const DrawTarget& target, const Rect& clip)
{
    PaletteTable* table = GetAppPaletteTable();
    if (table)
        table->Select(m_paletteSlot);
    Rect area;
    if (!m_font || !IntersectRects(m_bounds, clip, area)) {
        // The slot was already selected above, so this exit has to put slot 0 back too.
        if (table)
            table->Select(0);
        return;
    }
    const FontInfo& info = m_font->Info();
    Point pen(m_bounds.left, static_cast<int16_t>(m_bounds.top + info.baselineA +
                                                    (m_bounds.Height() - info.baselineA - info.metric) / 2));
    if (m_justification == Font::kJustifyRight)
        pen.x = static_cast<int16_t>(m_bounds.right - TextWidth(0, m_text.Length()));
    const char* text = m_text.CStr();
    // Colour 0 leaves the background as it is.
    auto fill = [&](int16_t from, int16_t to, uint8_t colour) {
        if (colour != 0 && to > from)
            FillRect(target, Rect(from, m_bounds.top, to, m_bounds.bottom), colour, &area);
    };
    // Painted in three runs, before, inside and after the selection. The later fills start at
    // pen.x, so they rely on DrawString leaving the pen at the end of the run it drew. Each fill
    // comes before its own run, or it would cover the letters.
    if (m_focused && m_end > m_start) {
        fill(m_bounds.left, static_cast<int16_t>(pen.x + TextWidth(0, m_start)), m_backgroundColour);
        m_font->DrawString(0, target, pen, text, m_textColour, 32, &area, static_cast<int32_t>(m_start));
        fill(pen.x, static_cast<int16_t>(pen.x + TextWidth(m_start, m_end - m_start)), m_selectionColour);
        // Text in the selection's own colour would vanish, so it takes the background colour
        // instead.
        uint8_t selected = m_textColour == m_selectionColour ? m_backgroundColour : m_textColour;
        m_font->DrawString(0, target, pen, text + m_start, selected, 32, &area, static_cast<int32_t>(m_end - m_start));
        fill(pen.x, m_bounds.right, m_backgroundColour);
        m_font->DrawString(0, target, pen, text + m_end, m_textColour, 32, &area,
                           static_cast<int32_t>(m_text.Length() - m_end));
    } else {
        fill(m_bounds.left, m_bounds.right, m_backgroundColour);
        m_font->DrawString(0, target, pen, text, m_textColour, 32, &area, static_cast<int32_t>(m_text.Length()));
    }
    Rect caret;
    if (m_caretShown && m_focused && CaretAllowed() && CaretRect(caret))
        DrawLine(target, Point(caret.left, caret.top), Point(caret.left, static_cast<int16_t>(caret.bottom - 1)),
                 m_textColour, &area);
    if (table)
        table->Select(0);
}

bool NoisyEditText::IsRefused(int16_t key)
{
    // These are the characters Windows does not allow in file names, plus the full stop. The range
    // test matters because strchr narrows to char: 302 would match the full stop. Key 0 is
    // excluded because strchr finds the terminator.
    return key >= 0 && key < 256 && std::strchr("\"*./:<>?\\|", key) != nullptr && key != 0;
}

void NoisyEditText::GainFocus()
{
    EditText::GainFocus();
    PlayKeystroke();
}

bool NoisyEditText::KeyDown(int16_t key, uint16_t modifiers)
{
    // A refused key makes no sound and is passed up; any other clicks before the base class
    // decides whether it takes it.
    if (IsRefused(key))
        return false;
    PlayKeystroke();
    return EditText::KeyDown(key, modifiers);
}

NumericEditText::NumericEditText(const Rect& rect, int32_t id, uint16_t focusOrder, Font* font, bool negatives)
    : EditText(FieldRect(rect, font, static_cast<int16_t>(font ? 3 * font->CharWidth('0') : 0)), id, focusOrder, font,
               kNumericMaxLength),
      m_negatives(negatives)
{
}

void NumericEditText::InsertText(const char* text, bool redraw)
{
    // The whole text is checked before any of it goes in, so "12a" inserts nothing. A minus must
    // come first, at position 0, and not before an existing minus unless a selection is being
    // replaced: "5" can become "-5", but "-5" cannot become "--5".
    for (size_t i = 0; text && text[i]; ++i) {
        char c = text[i];
        bool ok = (c >= '0' && c <= '9') ||
                  (c == '-' && m_negatives && i == 0 && SelectionStart() == 0 &&
                   (SelectionEnd() > SelectionStart() || m_text.Length() == 0 || m_text.CStr()[0] != '-'));
        if (!ok) {
            SystemBeep();
            return;
        }
    }
    EditText::InsertText(text, redraw);
}

bool NumericEditText::KeyDown(int16_t key, uint16_t modifiers)
{
    // Codes below 32 go through for editing. For a minus only the field's setting counts here, not
    // its position.
    if (key < 32 || (key >= '0' && key <= '9') || (key == '-' && m_negatives))
        return EditText::KeyDown(key, modifiers);
    SystemBeep();
    return false;
}

void NumericEditText::SetValue(int32_t value, bool redraw)
{
    value = std::clamp(value, -99999999, 999999999);
    String text;
    text.SetInt(value);
    int32_t fit = GetFont() ? GetFont()->CountFittingChars(text.CStr(), m_bounds.Width(), false) : 0;
    // A number too wide for the field loses its last digits. The text has to be stored before
    // SetSelection, which clamps to its length.
    m_text = String(text.CStr(), std::min(text.Length(), static_cast<uint32_t>(std::max(fit, 0))));
    uint32_t n = m_text.Length();
    SetSelection(n, n, false);
    if (redraw)
        Invalidate(true, nullptr, true);
}

bool AnswerEntryField::KeyDown(int16_t key, uint16_t modifiers)
{
    // Sounds for every key, including those the numeric field then refuses.
    PlayKeystroke();
    return NumericEditText::KeyDown(key, modifiers);
}

namespace {

// Reads text, focus order, font id and a number, in that order, and returns null on a failed read
// or an unknown font. The number is the plain field's character limit; a noisy field must still
// supply it but uses kNoisyMaxLength.
Drawable* CreateField(uint32_t id, const Rect* rect, Tokenizer& tokenizer, bool noisy)
{
    String text;
    uint16_t focusOrder = 0;
    uint32_t fontId = 0;
    uint16_t number = 0;
    if (tokenizer.ReadString(text) != kNoError || tokenizer.ReadUInt16(focusOrder) != kNoError ||
        tokenizer.ReadUInt32(fontId) != kNoError || tokenizer.ReadUInt16(number) != kNoError)
        return nullptr;
    Application* app = Application::Get();
    Font* font = app ? app->FindFont(static_cast<int32_t>(fontId)) : nullptr;
    if (!font)
        return nullptr;
    Rect at = rect ? *rect : Rect();
    EditText* field = noisy ? new NoisyEditText(at, static_cast<int32_t>(id), focusOrder, font, kNoisyMaxLength)
                            : new EditText(at, static_cast<int32_t>(id), focusOrder, font, number);
    field->SetText(text.CStr(), false);
    // Registration comes after the text is set; with no current manager the field is returned
    // unregistered.
    if (EventManager* manager = ControlBase::CurrentManager())
        manager->Register(field);
    return field;
}

} // namespace

Drawable* CreateEditTextItem(uint32_t id, const Rect* rect, Tokenizer& tokenizer)
{
    return CreateField(id, rect, tokenizer, false);
}

Drawable* CreateNoisyEditTextItem(uint32_t id, const Rect* rect, Tokenizer& tokenizer)
{
    return CreateField(id, rect, tokenizer, true);
}
