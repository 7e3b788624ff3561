/*
 * Turns the owner's age and chosen way of registering into page moves, and keeps the modem page's
 * controls consistent with each other. MethodPage reads "-AGG", picks the script list and index
 * table that go with the age, and translates the choice in "-RMT" into a method number; its
 * notices then become relative jumps sent to the parent window. The age class is process-wide
 * because ModemPage needs it too: until MethodPage has taken an age, or SetCurrentAgeClass is
 * called, it is 0 and ModemPage restricts nothing.
 */
#include "registration/wizard/ProductPages.h"

#include "registration/controls/Groups.h"
#include "registration/controls/ListControls.h"
#include "registration/core/Messages.h"
#include "registration/core/StringTable.h"
#include "registration/modem/CtryDialerWind.h"
#include "registration/wizard/PageScript.h"
#include "registration/wizard/RegWind.h"

#include <utility>

namespace {

constexpr int32_t kCmdMethodChosen = 822;
constexpr int kMethodWeb = 4;
constexpr int kNoBrowserMessage = 13;
constexpr char kNoBrowser[] = "The web browser could not be opened. Please visit %s to register.";
// "-RMT"'s choice to the method index: the children's table and the full one.
constexpr int kKidsTable[] = {3, 2};
// The subscript is the position in the combo, the value a subscript of kMethodCodes: position 2
// gives 4, ";INT". The script's list must keep this order, or a choice stores another method.
constexpr int kFullTable[] = {3, 2, 4, 5, 1, 0};

int g_ageClass = 0;
// Tells StoreMethod which table to read. UpdateAgeClass sets it along with g_ageClass;
// SetCurrentAgeClass leaves it alone.
bool g_kidsTable = false;
MethodPage::UrlOpener g_opener;

} // namespace

const char* const MethodPage::kMethodCodes[kMethodCount] = {";MDR", ";EMR", ";BRR", ";FMR", ";INT", ";FTP"};

void MethodPage::AddWebRegSite(const std::string& url)
{
    if (m_webSites.size() < kMaxWebSites)
        m_webSites.push_back(url);
}

int MethodPage::GetMethodCode(std::string& code) const
{
    // A method outside 0 to 5 gives an empty code, but the number itself is still returned.
    code = m_method >= 0 && m_method < kMethodCount ? kMethodCodes[m_method] : "";
    return m_method;
}

int MethodPage::AgeClassOf(int32_t age)
{
    // 13 gives 1, 14 and 17 give 2, 18 gives 3. Zero and negative numbers also end up in class 2.
    if (age >= 1 && age <= 13)
        return 1;
    return age >= 18 ? 3 : 2;
}

int MethodPage::CurrentAgeClass()
{
    return g_ageClass;
}

void MethodPage::SetCurrentAgeClass(int ageClass)
{
    g_ageClass = ageClass;
}

void MethodPage::SetUrlOpener(UrlOpener opener)
{
    g_opener = std::move(opener);
}

void MethodPage::UpdateAgeClass()
{
    VkWind* age = FindByCode(FieldCode("-AGG"));
    // Without an age field the class, the table and the list of methods all stay as they were.
    if (!age)
        return;
    const int32_t number = age->GetNumber();
    g_ageClass = AgeClassOf(number);
    g_kidsTable = g_ageClass == 1;
    auto* window = dynamic_cast<RegWind*>(Parent());
    PageScript* script = window ? window->Script() : nullptr;
    const VkStringList* list = script ? script->FindList(number > 13 ? "RegMethod" : "RegMethodKids") : nullptr;
    if (auto* combo = dynamic_cast<VkCombo*>(FindByCode(FieldCode("-RMT"))); combo && list)
        combo->Fill(*list);
    // The page keeps a copy of its own, which AgeClassChanged compares with the field to notice an
    // age typed since the last update.
    m_ageClass = g_ageClass;
}

bool MethodPage::AgeClassChanged()
{
    VkWind* age = FindByCode(FieldCode("-AGG"));
    return age && AgeClassOf(age->GetNumber()) != m_ageClass;
}

void MethodPage::StoreMethod(bool take)
{
    auto* combo = dynamic_cast<VkCombo*>(FindByCode(FieldCode("-RMT")));
    if (!take || !combo)
        return;
    // The qualified call takes VkControl's own state, whatever VkCombo may override. An index
    // outside the table, such as -1, leaves the earlier method in place.
    const int32_t index = combo->VkControl::GetState();
    if (g_kidsTable) {
        if (index >= 0 && index < static_cast<int32_t>(std::size(kKidsTable)))
            m_method = kKidsTable[index];
    } else if (index >= 0 && index < static_cast<int32_t>(std::size(kFullTable)))
        m_method = kFullTable[index];
}

intptr_t MethodPage::NotifyParent(VkWind* source, int32_t command, intptr_t value)
{
    if (command == kNoticeGroupChoice) {
        UpdateAgeClass();
        return 0;
    }
    if (command == kCmdPageButtonNext && AgeClassChanged()) {
        // Enter in the age field presses Next before the field is left: the class is
        // taken afresh. A child goes on to the page for a parent; anyone else first sees
        // the list of ways that the new age offers.
        UpdateAgeClass();
        if (m_ageClass != 1)
            return 0;
    }
    // A child's method choice is not stored here; the jump passes over the next page.
    if (command == kCmdPageButtonNext && m_ageClass == 1)
        return VkWind::NotifyParent(this, kCmdForward2, value);
    if (command == kCmdMethodChosen || command == kCmdPageButtonNext) {
        StoreMethod(true);
        if (m_method != kMethodWeb)
            return VkWind::NotifyParent(this, kCmdForward3, value);
        // The age class is the subscript, so an adult (3) gets the fourth WEBREGSITE address and
        // class 1 the second. The order of those statements in the script therefore matters.
        const auto slot = static_cast<size_t>(m_ageClass);
        const std::string site = slot < m_webSites.size() ? m_webSites[slot] : std::string();
        // With no address for the class nothing is opened and the wizard simply moves on. With an
        // address but no opener set, the message appears just as when opening fails.
        if (!site.empty() && !(g_opener && g_opener(site))) {
            ShowRegistrationMessage("", FormatTextMessage(LookupLocalString(kNoBrowser, kNoBrowserMessage,
                                                                            FieldCode("RGWN")), site));
            return 0;
        }
        VkWind::NotifyParent(this, kCmdNext, 0);
        return 0;
    }
    if (source && source->GetCode() == FieldCode("-AGG"))
        UpdateAgeClass();
    return VkWind::NotifyParent(source, command, value);
}

namespace {

constexpr int kMostUpdatePasses = 4;

void ShowIf(VkWind* control, bool show)
{
    if (control)
        control->Show(show);
}

void EnableIf(VkWind* control, bool enable)
{
    // The casts give null for a null control, so callers may pass the result of a failed search. A
    // dialer has its parts switched by EnableAll before the window itself.
    if (auto* dialer = dynamic_cast<CtryDialerWind*>(control))
        dialer->EnableAll(enable);
    if (control)
        control->Enable(enable);
}

void ShowAgain(VkWind* control)
{
    if (control) {
        control->Show(false);
        control->Show(true);
    }
}

int32_t StateOf(VkWind* control)
{
    // A missing control, or one that is not a VkControl, counts as state 0.
    auto* asControl = dynamic_cast<VkControl*>(control);
    return asControl ? asControl->GetState() : 0;
}

void Choose(VkWind* button)
{
    if (auto* control = dynamic_cast<VkControl*>(button))
        control->SetState(1);
}

} // namespace

bool ModemPage::Restricted()
{
    const int ageClass = MethodPage::CurrentAgeClass();
    if (ageClass == 1)
        return true;
    if (ageClass != 2)
        return false;
    // The search starts at the parent window so that "PMAL" can be found on another page; a page
    // without a parent searches itself.
    VkWind* window = Parent() ? Parent() : this;
    VkWind* parentMail = window->FindByCode(FieldCode("PMAL"));
    return !parentMail || parentMail->GetValue().empty();
}

void ModemPage::Update()
{
    // Choosing a button below can send a notice that calls Update again. The nested call only
    // leaves a mark, and the loop makes another pass, so UpdateOnce never runs inside itself.
    if (m_updating) {
        m_changedWhileUpdating = true;
        return;
    }
    m_updating = true;
    // The limit ends the loop even if two rules keep undoing each other's choice.
    for (int pass = 0; pass < kMostUpdatePasses; ++pass) {
        m_changedWhileUpdating = false;
        UpdateOnce();
        if (!m_changedWhileUpdating)
            break;
    }
    m_updating = false;
}

void ModemPage::UpdateOnce()
{
    auto find = [this](const char* code) { return FindByCode(FieldCode(code)); };
    VkWind* location = find("LOCA");
    VkWind* number = find("_CAL");
    VkWind* hidden = find("-HID");
    if (location && number) {
        // State 0 of "LOCA" selects the first SETPHONES number and hides the number field; any
        // other state selects and shows the second.
        const bool tollFree = StateOf(location) == 0;
        number->SetValue(tollFree ? m_first : m_second);
        ShowIf(number, !tollFree);
        ShowIf(find("-CLT"), !tollFree);
        if (tollFree)
            ShowAgain(hidden);
    }

    auto* methods = dynamic_cast<VkGroupWindow*>(find(";MTH"));
    if (methods) {
        const bool modem = methods->Chosen() && methods->Chosen()->GetCode() == FieldCode(";MDR");
        // This must follow the block above, where ShowAgain may have left "-HID" visible: the
        // chosen method has the last word.
        ShowIf(hidden, modem);
        for (const char* code : {"LOCA", "dlpr", "_CAL", "-CTD"})
            EnableIf(find(code), modem);
    }

    const bool restricted = Restricted();
    // The choice moves to ";FBR" before the refused buttons are hidden, so that a hidden button
    // does not stay chosen.
    if (restricted && methods && methods->Chosen()) {
        const FieldCode chosen = methods->Chosen()->GetCode();
        if (chosen == FieldCode(";EMR") || chosen == FieldCode(";MDR") || chosen == FieldCode(";FTP"))
            Choose(find(";FBR"));
    }
    for (const char* code : {";FTP", ";EMR", ";MDR", "-CPF", "-CPE", "-CPM"})
        ShowIf(find(code), !restricted);

    if (VkWind* other = find(";OTH")) {
        // While ";OTH" is announcing a change its stored state is still the old one, so the
        // announced value takes precedence.
        const bool others = m_otherComing.value_or(StateOf(other) != 0);
        // A restricted owner cannot send by FTP: choosing it would only be undone above.
        if (!others && !restricted)
            Choose(find(";FTP"));
        for (const char* code : {";EMR", ";MDR", ";FBR", ";BRR", "-CIM", "-CM8", "-CFX", "-CML"})
            ShowIf(find(code), others);
        ShowAgain(methods);
    }
}

intptr_t ModemPage::NotifyParent(VkWind* source, int32_t command, intptr_t value)
{
    if (command == kNoticeStateChanged) {
        if (source && source->GetCode() == FieldCode(";OTH")) {
            // A state set from outside is told (as 0 or 1) before it is stored; a
            // click stores it first.
            if ((value == 0 || value == 1) && value != StateOf(source))
                m_otherComing = value != 0;
            Update();
            m_otherComing.reset();
        }
        return 0;
    }
    if (command == kNoticeSelectionChanged || command == kNoticeGroupChoice) {
        Update();
        return 0;
    }
    return VkWind::NotifyParent(source, command, value);
}
