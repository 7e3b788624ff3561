/*
 * Runs a page script: ReadAll picks out the keywords, ReadStatement dispatches them, and each
 * control is built straight from the stream and added to the tree. m_containers works as a stack
 * with the root at the bottom, then the current page if there is one, then the open groups; new
 * controls go into the top entry. Order in the script matters, because lists, fonts and default
 * flags affect only statements that come after them. Containers and page are plain pointers, so
 * those windows must outlive their use here.
 */
#include "registration/controls/ControlStatements.h"

#include "registration/constraints/Constraint.h"
#include "registration/controls/Buttons.h"
#include "registration/controls/EditControls.h"
#include "registration/controls/Groups.h"
#include "registration/controls/ListControls.h"
#include "registration/controls/StaticControls.h"
#include "registration/controls/VkDataHolder.h"
#include "registration/controls/VkDateField.h"
#include "registration/dialogs/Pages.h"
#include "registration/modem/CtryDialerWind.h"
#include "registration/script/ScriptReading.h"

#include <algorithm>
#include <iomanip>

ControlTreeBuilder::ControlTreeBuilder(VkWind& root, VkFontMgr& fonts) : m_containers{&root}, m_fonts(fonts) {}

void ControlTreeBuilder::SetRoot(VkWind& root)
{
    // Also works for a builder made without a root. The page is forgotten with the old stack, as
    // it is no longer among the containers.
    m_containers.assign(1, &root);
    m_page = nullptr;
}

void ControlTreeBuilder::BeginPage(VkRegPage& page)
{
    // Cuts the stack back to the root, which closes the former page and its groups. A root must
    // already be set.
    m_containers.resize(1);
    m_containers.push_back(&page);
    m_page = &page;
    MarkPageStart();
}

// Unlike BeginPage this does not mark a page start, so the next edit gets no tab group flag from
// it.
void ControlTreeBuilder::SetCurrentPage(VkRegPage* page)
{
    m_containers.resize(1);
    if (page)
        m_containers.push_back(page);
    m_page = page;
}

void ControlTreeBuilder::Reset()
{
    // Without a root, resize(1) would add a null container and make HasRoot answer true.
    if (!m_containers.empty())
        m_containers.resize(1);
    m_page = nullptr;
    m_font = nullptr;
    // Pointers and references handed out by FindList and AddList are invalid from here on. The
    // default flags and the language code keep their values.
    m_lists.clear();
}

VkWind& ControlTreeBuilder::Add(std::unique_ptr<VkWind> control, bool takesFont)
{
    // The container takes ownership; callers finish setting up the control through the returned
    // reference.
    VkWind& added = Current().AddChild(std::move(control));
    // m_font is null until a font has been chosen, and is passed on as it is.
    if (takesFont)
        added.SetFont(m_font);
    return added;
}

const VkStringList* ControlTreeBuilder::FindList(const std::string& name) const
{
    // When two lists share a name, the one added first is found.
    for (const auto& list : m_lists) {
        if (list->GetName() == name)
            return list.get();
    }
    return nullptr;
}

VkStringList& ControlTreeBuilder::AddList(std::unique_ptr<VkStringList> list)
{
    // The vector holds pointers, so a list stays at its address when more are added and earlier
    // references remain good.
    m_lists.push_back(std::move(list));
    return *m_lists.back();
}

const VkStringList* ControlTreeBuilder::ReadListName(std::istream& in)
{
    std::string name;
    in >> std::setw(256) >> name;
    const VkStringList* list = FindList(name);
    // Skipping the line here lets the caller make no control and still count the statement as
    // handled.
    if (!list)
        SkipRestOfLine(in);
    return list;
}

uint32_t ControlTreeBuilder::EditFlags()
{
    // Uses up the page-start mark, so it must be called just once per edit: after PAGE the first
    // edit gets kFlagTabGroup on top of the default flags, the second gets the default flags
    // alone.
    uint32_t flags = m_defaultFlags | (m_firstEdit ? kFlagTabGroup : 0);
    m_firstEdit = false;
    return flags;
}

// The statements of the edits, lists, texts and pictures.
bool ControlTreeBuilder::ReadControl(const std::string& keyword, std::istream& in)
{
    if (keyword == "EDIT")
        Add(std::make_unique<VkEdit>(in, EditFlags()), true);
    else if (keyword == "MASKEDIT")
        Add(std::make_unique<VkMaskEdit>(in, EditFlags()), true);
    else if (keyword == "COMBO") {
        // The list name stands before the fields that the combo's constructor reads. If the list
        // is missing, nothing is built.
        if (const VkStringList* list = ReadListName(in)) {
            auto& combo = static_cast<VkCombo&>(Add(std::make_unique<VkCombo>(in, m_defaultFlags), false));
            combo.Fill(*list);
            // Comes after Fill, so that the entries to choose from are there.
            combo.SetInitialChoice();
            combo.SetFont(m_font);
        }
    } else if (keyword == "POPUP") {
        if (const VkStringList* list = ReadListName(in)) {
            // The cast holds because Add returns the very object made here.
            auto& popup = static_cast<VkPopup&>(Add(std::make_unique<VkPopup>(in), false));
            popup.Fill(*list);
            popup.SetFont(m_font);
        }
    } else if (keyword == "DATEFIELD") {
        std::string months, years;
        in >> std::setw(256) >> months >> std::setw(256) >> years;
        auto& date = static_cast<VkDateField&>(Add(std::make_unique<VkDateField>(in), false));
        date.SetButtonFont(m_font);
        // Unlike COMBO, the control is made even if a list is missing; it then gets neither list,
        // as both are needed together.
        const VkStringList* monthList = FindList(months);
        const VkStringList* yearList = FindList(years);
        if (monthList && yearList)
            date.SetLists(*monthList, *yearList);
    } else if (keyword == "COUNTRYDIALER") {
        // The language code is taken at this moment, so SetLanguageCode has to be called before
        // the statement is read.
        auto& dialer = static_cast<CtryDialerWind&>(Add(std::make_unique<CtryDialerWind>(in, m_language), false));
        dialer.SetPartsFont(m_font);
    } else if (keyword == "CAPTION")
        Add(std::make_unique<VkCaption>(in), true);
    else if (keyword == "BOX")
        Add(std::make_unique<VkBox>(in), false);
    else if (keyword == "HORIZRULE")
        Add(std::make_unique<VkHorizRule>(in), false);
    else if (keyword == "GRAPHIC")
        Add(std::make_unique<VkDibWind>(in), false);
    else if (keyword == "CONSTRAINT")
        AddConstraint(std::make_unique<Constraint>(in));
    else if (keyword == "MASK")
        AddConstraint(std::make_unique<MaskConstraint>(in));
    else if (keyword == "SETCONSTRAINT")
        ReadSetConstraint(in);
    else
        return false;
    // A known keyword counts as handled even when no control came of it, which keeps ReadStatement
    // from trying its own keywords.
    return true;
}

void ControlTreeBuilder::ReadSetConstraint(std::istream& in)
{
    FieldCode code = ReadScriptCode(in);
    // Only blanks and tabs are skipped, not the line end, so a missing name does not pull in the
    // next line.
    while (in.peek() == ' ' || in.peek() == '\t')
        in.get();
    std::string name;
    std::getline(in, name);
    // Lines ending in CR LF leave the CR behind after getline, and the name would not match with
    // it.
    if (!name.empty() && name.back() == '\r')
        name.pop_back();
    name.resize(std::min<size_t>(name.size(), kConstraintNameLength));
    Constraint* constraint = FindConstraint(name);
    // The search starts at the root, so the control may be on another page, but an earlier
    // statement must have created it.
    VkWind* control = m_containers.front()->FindByCode(code);
    if (constraint && control)
        control->SetConstraint(constraint);
}

bool ControlTreeBuilder::ReadStatement(const std::string& keyword, std::istream& in)
{
    // Safe to try first, because an unknown keyword returns false before anything is read from the
    // stream.
    if (ReadControl(keyword, in))
        return true;
    if (keyword == "LIST")
        AddList(std::make_unique<VkStringList>(in));
    else if (keyword == "DEFAULTFLAG") {
        // Replaces the former default instead of adding to it; controls already built keep their
        // flags.
        m_defaultFlags = static_cast<uint32_t>(ReadScriptNumber(in));
        SkipRestOfLine(in);
    } else if (keyword == "PUSHBUTTON") {
        VkWind& button = Add(std::make_unique<VkPushButton>(in), true);
        // The flags can be tested only now, since the constructor read them from the stream.
        if ((button.GetFlags() & kFlagDefaultButton) && m_page)
            m_page->SetDefaultButton(&button);
    } else if (keyword == "PAGE") {
        // A page closes what was open and becomes the container of what follows.
        m_containers.resize(1);
        // With the stack already cut, Add puts the page under the root instead of inside the
        // former page; BeginPage then pushes it.
        BeginPage(static_cast<VkRegPage&>(Add(std::make_unique<VkRegPage>(in), false)));
    } else if (keyword == "RULE") {
        // Read even when there is no current page, so that the text does not remain in the stream.
        std::string rule = ReadStatementText(in, StatementText::Rule);
        if (m_page)
            m_page->AddRule(rule);
    } else if (keyword == "CHECKBOX")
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
        // It closes the innermost open group; without one it is refused, since closing
        // the page would put every later control on the window, over every page.
        if (&Current() != m_containers.front() && &Current() != m_page) {
            // Must come before the pop, while Current() is still the group being closed.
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
        // The length test comes first so that a lone ">" is not taken for a statement. Words left
        // over after a handled statement come back through this loop and, lacking the ">", cause
        // the rest of their line to be skipped.
        if (word.size() < 2 || word[0] != '>' || !ReadStatement(word.substr(1), in))
            SkipRestOfLine(in);
    }
}
