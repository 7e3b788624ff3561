/*
 * Handles text, selection and focus of edit fields, and the keystrokes of masked ones. A masked
 * field gets its key filter through SetConstraint; before that its value behaves as in a plain
 * edit and typing changes nothing. Key handlers overwrite characters in a copy of the text, store
 * it with SetText and only then place the selection. Positions that are cleared go back to the
 * template's character, so the text is not shortened.
 */
#include "registration/controls/EditControls.h"

#include "registration/constraints/Constraint.h"
#include "registration/core/StringTable.h"
#include "registration/script/ScriptReading.h"

#include <algorithm>

std::string NotSendableNotice()
{
    return LookupLocalText("This letter cannot be sent: the registration takes only the letters of Western European "
                           "languages (Windows-1252).",
                           10, FieldCode("CNST"));
}

VkEdit::VkEdit(std::istream& in, uint32_t flags)
{
    SetCode(ReadScriptCode(in));
    SetRect(WindowRect::Read(in));
    SetId(1);
    Init(flags);
    // Needs the rectangle set above; a height of exactly kMultiLineAbove still gives a single
    // line.
    m_multiLine = GetRect().Height() > kMultiLineAbove;
    SetText(ReadStatementText(in, StatementText::Edit));
}

VkEdit::VkEdit(const FieldCode& code, const WindowRect& rect, int32_t id, uint32_t flags)
{
    SetCode(code);
    SetRect(rect);
    SetId(id);
    Init(flags);
}

void VkEdit::Init(uint32_t flags)
{
    SetFlags(flags);
    SetTabStop(true);
    if (!(flags & kFlagNoBorder))
        AddBorder();
}

void VkEdit::InitPeer(WindowPeer& peer)
{
    VkWind::InitPeer(peer);
    peer.SetSelection(m_selStart, m_selEnd);
}

void VkEdit::SetSelection(int32_t start, int32_t end)
{
    m_selStart = start;
    m_selEnd = end;
    if (WindowPeer* peer = Peer())
        peer->SetSelection(start, end);
}

void VkEdit::SelectText(int32_t start, int32_t end)
{
    const auto length = static_cast<int32_t>(GetText().size());
    // Limits both ends to the text: with five characters, -1 and 99 become 0 and 5.
    SetSelection(std::clamp(start, 0, length), std::clamp(end, 0, length));
}

void VkEdit::OnFocus()
{
    SetSelection(0, static_cast<int32_t>(GetText().size()));
}

void VkEdit::OnKillFocus()
{
    // Cleared before the notice, so a selection made by a receiver of the notice is not wiped out.
    SetSelection(0, 0);
    Broadcast(kNoticeFieldLeft, 0);
}

void VkMaskEdit::SetConstraint(Constraint* constraint)
{
    // A null constraint is ignored, so the former constraint and filter stay in force.
    if (!constraint)
        return;
    std::string mask, emptyForm;
    // A constraint without a mask is still stored below, but leaves any earlier filter in place.
    if (constraint->GetMask(mask, emptyForm))
        m_filter = std::make_unique<KeyFilter>(mask, emptyForm);
    VkEdit::SetConstraint(constraint);
}

std::string VkMaskEdit::GetValue() const
{
    const Constraint* constraint = GetConstraint();
    // An untouched template counts as empty only if the constraint's flag asks for it; otherwise
    // the template text itself is the value.
    if (m_filter && constraint && (constraint->GetFlags() & kConstraintUntouchedEmpty) && GetText() == m_filter->Template())
        return {};
    return VkEdit::GetValue();
}

void VkMaskEdit::SetValue(const std::string& text)
{
    VkEdit::SetValue(text.empty() && m_filter ? m_filter->Template() : text);
}

std::string VkMaskEdit::GetAnswer() const
{
    // Here the untouched template is empty whatever the constraint's flags say, unlike in
    // GetValue.
    if (m_filter && GetText() == m_filter->Template())
        return {};
    return GetValue();
}

char VkMaskEdit::TemplateAt(size_t position) const
{
    // The caller must make sure that a filter exists. A template shorter than the pattern is
    // continued with spaces.
    const std::string& templ = m_filter->Template();
    return position < templ.size() ? templ[position] : ' ';
}

void VkMaskEdit::RestoreTemplate(std::string& text, size_t from, size_t to) const
{
    for (size_t i = from; i < to && i < text.size(); ++i)
        text[i] = TemplateAt(i);
}

void VkMaskEdit::OnChar(char c)
{
    m_blockCaret = true;
    if (WindowPeer* peer = Peer())
        peer->SetBlockCaret(kCaretWidth, kCaretHeight);
    if (!m_filter)
        return;
    std::string text = GetText();
    if (text.empty())
        text = m_filter->Template();
    int32_t n = m_filter->PositionCount();
    if (n <= 0)
        return;
    // The clamp is valid only because n <= 0 has already returned.
    int32_t p = std::clamp(SelectionStart(), 0, n - 1);
    // Fills the text up to n characters so that index p exists: with four positions and the text
    // and template both "__", two spaces are added.
    for (size_t i = text.size(); i < static_cast<size_t>(n); ++i)
        text += TemplateAt(i);

    if (c == kBackspace) {
        // Without a selection the position under the block caret is restored and the caret then
        // steps back: at caret 3, index 3 is restored and the caret goes to 2.
        bool none = SelectionStart() == SelectionEnd();
        size_t from = none ? static_cast<size_t>(p) : static_cast<size_t>(std::max(SelectionStart(), 0));
        size_t to = none ? from + 1 : static_cast<size_t>(std::max(SelectionEnd(), 0));
        RestoreTemplate(text, from, to);
        SetText(text);
        int32_t caret = std::max(p - 1, 0);
        SetSelection(caret, caret);
        return;
    }
    // FilterChar expects the character already in the text, so it is tried on a copy; a refusal
    // leaves the field as it was.
    std::string copy = text;
    copy[static_cast<size_t>(p)] = c;
    int32_t caret = p;
    if (!m_filter->FilterChar(copy, p, n, caret))
        return;
    SetText(copy);
    SetSelection(caret, caret);
}

bool VkMaskEdit::OnKeyDown(Key key)
{
    // Other keys are reported as not handled, while Delete counts as handled even without a
    // filter.
    if (key != Key::Delete)
        return false;
    if (!m_filter)
        return true;
    std::string text = GetText();
    // The selection may run either way: from 5 to 2, indexes 2, 3 and 4 are restored and the caret
    // lands on 2.
    int32_t start = std::max(std::min(SelectionStart(), SelectionEnd()), 0);
    int32_t end = std::max(SelectionStart(), SelectionEnd());
    if (end == start)
        end = start + 1;
    RestoreTemplate(text, static_cast<size_t>(start), static_cast<size_t>(end));
    SetText(text);
    SetSelection(start, start);
    return true;
}
