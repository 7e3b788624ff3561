#pragma once

#include "registration/controls/VkWind.h"

#include <istream>
#include <string>
#include <vector>

// A page frame of the wizard: a borderless child window ("BASEPAGE") at its script
// rectangle inside the wizard window, with the dialog keys among its controls: Tab and
// Shift+Tab, and Enter for its default button.
class VkBasicDialog : public VkWind {
public:
    // Code, rectangle and a number (kept, not used).
    explicit VkBasicDialog(std::istream& in);

    // A control with a window id other than 0 becomes the button Enter presses.
    void SetDefaultButton(VkWind* control);
    VkWind* DefaultButton() const { return m_default; }
    // Makes the default button the default again and puts the focus on the page's first
    // tab stop, or on the page itself when it has none shown and enabled; the wizard
    // calls it after showing the page.
    void RestoreFocus();
    // Enter on the page: clicks the default button when it is shown and enabled; false
    // when nothing was pressed.
    bool PressDefaultButton();
    int32_t Number() const { return m_number; }

private:
    VkWind* m_default = nullptr;
    int32_t m_number = 0;
};

// A wizard page (PAGE): the page frame, a first-visit flag and the page's rules (RULE).
// Its title becomes its window text, which the wizard shows as its own title, unless it
// begins with '_'.
class VkRegPage : public VkBasicDialog {
public:
    explicit VkRegPage(std::istream& in);

    bool FirstVisit() const { return m_firstVisit; }
    void SetFirstVisit(bool first) { m_firstVisit = first; }
    void AddRule(const std::string& rule) { m_rules.push_back(rule); }
    const std::vector<std::string>& Rules() const { return m_rules; }
    // Called by the wizard just before the page is shown; product pages bring their
    // controls up to date here.
    virtual void OnShowing() {}

private:
    bool m_firstVisit = true;
    std::vector<std::string> m_rules;
};
