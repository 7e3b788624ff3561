#pragma once

#include "registration/display/DisplayTargets.h"

class VkEdit;

// A page's edit field as a displayer's target (the trace window's edit control): the
// field's text and selection, clamped to the text as an edit control clamps them.
class VkEditTarget : public EditTarget {
public:
    explicit VkEditTarget(VkEdit& edit) : m_edit(edit) {}
    size_t TextLength() const override;
    void SetSelection(size_t start, size_t end) override;
    void ReplaceSelection(std::string_view text) override;
    void ScrollCaretIntoView() override {}
    void SetEditText(std::string_view text) override;

private:
    VkEdit& m_edit;
};
