#pragma once

#include "registration/constraints/KeyFilter.h"
#include "registration/controls/VkWind.h"

#include <istream>
#include <memory>
#include <string>

// The note shown beside a field that refused letters the registration cannot carry (the
// service takes Windows-1252 text), in the wizard's language: "CNST" message 10.
std::string NotSendableNotice();

// An edit field (EDIT): code, rectangle, initial text ("_" alone for none). Its flags
// are the script's default flags (plus 0x4000 when the reader makes it the first edit of
// a page); taller than 24 pixels it is multi-line. Its value is its text.
class VkEdit : public VkWind {
public:
    static constexpr int32_t kMultiLineAbove = 24;

    VkEdit(std::istream& in, uint32_t flags);
    // The country dialer's number: single-line, scrolling, a tab stop with a border
    // unless flag 0x2000.
    VkEdit(const FieldCode& code, const WindowRect& rect, int32_t id, uint32_t flags);

    bool IsMultiLine() const { return m_multiLine; }
    bool StartsTabGroup() const { return (GetFlags() & kFlagTabGroup) != 0; }

    // The selection from start to end (the caret at end), as the widget reports it or
    // the field sets it.
    void SetSelection(int32_t start, int32_t end);
    // The selection cut to the text's length.
    void SelectText(int32_t start, int32_t end) override;
    int32_t SelectionStart() const { return m_selStart; }
    int32_t SelectionEnd() const { return m_selEnd; }
    // The user typed into a field that edits itself: its text as it now stands.
    void OnEditText(const std::string& text) { SetText(text); }

    // Gaining the focus selects the whole text; losing it moves the selection to the
    // start and broadcasts 1007.
    void OnFocus() override;
    void OnKillFocus();

    // Whether the widget hands typed characters and keys to the model first.
    virtual bool FiltersKeys() const { return false; }

protected:
    WindowKind PeerKind() const override { return m_multiLine ? WindowKind::MultiLineEdit : WindowKind::Edit; }
    void InitPeer(WindowPeer& peer) override;

private:
    void Init(uint32_t flags);

    bool m_multiLine = false;
    int32_t m_selStart = 0;
    int32_t m_selEnd = 0;
};

// A masked edit field (MASKEDIT), read as EDIT. It takes no characters until a mask
// constraint is attached; then every typed character, Backspace and Delete go through
// its key filter over the mask's template.
class VkMaskEdit : public VkEdit {
public:
    static constexpr int32_t kCaretWidth = 7;
    static constexpr int32_t kCaretHeight = 14;
    static constexpr char kBackspace = 8;

    VkMaskEdit(std::istream& in, uint32_t flags) : VkEdit(in, flags) {}

    // A mask constraint replaces the key filter with one of its mask and template; a
    // constraint without a mask is kept, the filter stays as it was; none changes nothing.
    void SetConstraint(Constraint* constraint) override;
    // The text, but empty for an untouched field (exactly the template) when the
    // constraint has flag 0x20000.
    std::string GetValue() const override;
    // Empty while the text is exactly the template, whatever the constraint's flags.
    std::string GetAnswer() const override;
    // An empty value (an answer not given) shows the template again.
    void SetValue(const std::string& text) override;

    // A typed character (Backspace is character 8) at the selection.
    void OnChar(char c);
    // Delete puts the template back in the selection or at the caret; other keys are the
    // widget's own (false).
    enum class Key { Delete, Other };
    bool OnKeyDown(Key key);

    bool FiltersKeys() const override { return true; }
    const KeyFilter* Filter() const { return m_filter.get(); }
    bool BlockCaretShown() const { return m_blockCaret; }

private:
    // The template's character at a position; a blank past its end.
    char TemplateAt(size_t position) const;
    void RestoreTemplate(std::string& text, size_t from, size_t to) const;

    std::unique_ptr<KeyFilter> m_filter;
    bool m_blockCaret = false;
};
