#include "registration/controls/ControlStatements.h"

#include "registration/controls/Buttons.h"
#include "registration/controls/Groups.h"
#include "registration/controls/VkDataHolder.h"
#include "registration/core/VkStringList.h"

#include <iomanip>

ControlTreeBuilder::ControlTreeBuilder(VkWind& root, VkFontMgr& fonts) : m_containers{&root}, m_fonts(fonts) {}

VkWind& ControlTreeBuilder::Add(std::unique_ptr<VkWind> control, bool takesFont)
{
    VkWind& added = Current().AddChild(std::move(control));
    if (takesFont)
        added.SetFont(m_font);
    return added;
}

bool ControlTreeBuilder::ReadStatement(const std::string& keyword, std::istream& in)
{
    if (keyword == "PUSHBUTTON")
        Add(std::make_unique<VkPushButton>(in), true);
    else if (keyword == "CHECKBOX")
        Add(std::make_unique<VkStateButton>(in, VkStateButton::kCheckBox), true);
    else if (keyword == "RADIOBUTTON")
        Add(std::make_unique<VkStateButton>(in, VkStateButton::kRadioButton), true);
    else if (keyword == "TOGGLEBUTTON")
        Add(std::make_unique<VkToggleButton>(in), false);
    else if (keyword == "HOVERBUTTON")
        Add(std::make_unique<CHoverButton>(in), false);
    else if (keyword == "DATAHOLDER")
        Add(std::make_unique<VkDataHolder>(in), false);
    else if (keyword == "CLEARBUTTON")
        Add(std::make_unique<VkClearButton>(in), true);
    else if (keyword == "BASICGROUP")
        m_containers.push_back(&Add(std::make_unique<VkBasicGroup>(in), false));
    else if (keyword == "GROUP")
        m_containers.push_back(&Add(std::make_unique<VkGroupWindow>(in), false));
    else if (keyword == "CHECKGROUP")
        m_containers.push_back(&Add(std::make_unique<VkChkGroupWindow>(in), false));
    else if (keyword == "MULTIGROUP")
        m_containers.push_back(&Add(std::make_unique<VkMultiGroup>(in), false));
    else if (keyword == "ENDGROUP") {
        // An ENDGROUP without an open group closes nothing.
        if (m_containers.size() > 1) {
            Current().EndGroup();
            m_containers.pop_back();
        }
        SkipRestOfLine(in);
    } else if (keyword == "FONT")
        m_font = &m_fonts.CreateFont(in);
    else if (keyword == "USEFONT") {
        std::string name;
        in >> std::setw(256) >> name;
        m_font = m_fonts.FindByName(name);
    } else if (keyword == "SETFONTCOLOR")
        m_fonts.ReadFontColor(in);
    else if (keyword == "SETFONTWEIGHT")
        m_fonts.ReadFontWeight(in);
    else
        return false;
    return true;
}

void ControlTreeBuilder::ReadAll(std::istream& in)
{
    std::string word;
    while (in >> word) {
        if (word.size() < 2 || word[0] != '>' || !ReadStatement(word.substr(1), in))
            SkipRestOfLine(in);
    }
}
