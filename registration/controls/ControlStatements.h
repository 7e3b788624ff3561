#pragma once

#include "registration/controls/VkWind.h"
#include "registration/script/VkFont.h"

#include <istream>
#include <string>
#include <vector>

// Builds controls from the control and font statements of a page script: each control
// becomes a child of the current container (the root, or the group opened last and not
// yet closed by ENDGROUP), and the current script font goes to the controls that take one.
// Statements: PUSHBUTTON, CHECKBOX, RADIOBUTTON, TOGGLEBUTTON, HOVERBUTTON, CLEARBUTTON,
// DATAHOLDER, BASICGROUP, GROUP, CHECKGROUP, MULTIGROUP, ENDGROUP, FONT, USEFONT, SETFONTCOLOR,
// SETFONTWEIGHT.
class ControlTreeBuilder {
public:
    ControlTreeBuilder(VkWind& root, VkFontMgr& fonts);

    // One statement, the stream standing behind its keyword (without the '>'). False for
    // a keyword this builder does not know (the stream is left where it was).
    bool ReadStatement(const std::string& keyword, std::istream& in);
    // Every statement of a text of ">KEYWORD ..." lines; other lines are skipped.
    void ReadAll(std::istream& in);

    VkWind& Current() const { return *m_containers.back(); }
    const VkFont* CurrentFont() const { return m_font; }

private:
    VkWind& Add(std::unique_ptr<VkWind> control, bool takesFont);

    std::vector<VkWind*> m_containers;
    VkFontMgr& m_fonts;
    const VkFont* m_font = nullptr;
};
