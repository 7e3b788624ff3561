#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A multi-line edit control as a displayer uses it: its text, a selection and the caret.
// Positions are byte offsets into the text; a position past the end means the end.
class EditTarget {
public:
    virtual ~EditTarget() = default;
    virtual size_t TextLength() const = 0;
    virtual void SetSelection(size_t start, size_t end) = 0;
    // The selection becomes the text; the caret stands after it.
    virtual void ReplaceSelection(std::string_view text) = 0;
    virtual void ScrollCaretIntoView() = 0;
    virtual void SetEditText(std::string_view text) = 0;
};

// A window whose items are found by their id each time they are wanted (a dialog).
class ItemWindow {
public:
    virtual ~ItemWindow() = default;
    // False when there is no such item.
    virtual bool SetItemText(int32_t id, std::string_view text) = 0;
    // The edit control with the id, or none.
    virtual EditTarget* FindEdit(int32_t id) = 0;
};
