/*
 * Lets a displayer append to an edit field by working on the field's whole text and its selection.
 */
#include "registration/display/VkEditTarget.h"

#include "registration/controls/EditControls.h"

#include <algorithm>

size_t VkEditTarget::TextLength() const
{
    return m_edit.GetText().size();
}

void VkEditTarget::SetSelection(size_t start, size_t end)
{
    size_t length = TextLength();
    start = std::min(start, length);
    // The start is the lower bound, so a reversed range becomes empty: 8 to 3 in a text of 10
    // gives 8 to 8.
    end = std::clamp(end, start, length);
    m_edit.SetSelection(static_cast<int32_t>(start), static_cast<int32_t>(end));
}

void VkEditTarget::ReplaceSelection(std::string_view text)
{
    std::string all = m_edit.GetText();
    // Negative positions become 0 before the cast, which would otherwise turn them into huge ones.
    size_t start = std::min(static_cast<size_t>(std::max(0, m_edit.SelectionStart())), all.size());
    size_t end = std::clamp(static_cast<size_t>(std::max(0, m_edit.SelectionEnd())), start, all.size());
    all.replace(start, end - start, text);
    m_edit.SetText(all);
    size_t caret = start + text.size();
    m_edit.SetSelection(static_cast<int32_t>(caret), static_cast<int32_t>(caret));
}

void VkEditTarget::SetEditText(std::string_view text)
{
    m_edit.SetText(std::string(text));
    m_edit.SetSelection(0, 0);
}
