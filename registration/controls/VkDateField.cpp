/*
 * Joins three pop-up buttons into one date and fits the day menu to the chosen month. A choice in
 * a button comes up as 1002 to NotifyParent, where UpdateDays reads the month and year, refills
 * the day menu if its length is wrong and puts the day back, before the notice goes on. Dates go
 * in and out as month/day/year. SetLists must be called before a month or year can be chosen.
 */
#include "registration/controls/VkDateField.h"

#include "registration/core/StringTable.h"
#include "registration/script/ScriptReading.h"

#include <cstdlib>

namespace {

int32_t Decimal(const std::string& text)
{
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// Day entries (the title and the days) of a month; 0 for no month.
int32_t DayEntries(int32_t month, int32_t year)
{
    // A year not yet chosen reads as 0, which passes the leap year test, so February has 30
    // entries, days 1 to 29, until a year is set.
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 32;
    case 4: case 6: case 9: case 11: return 31;
    case 2: return VkDateField::IsLeapYear(year) ? 30 : 29;
    default: return 0;
    }
}

} // namespace

VkDateField::VkDateField(std::istream& in) : VkBasicWindow(in)
{
    uint32_t flags = static_cast<uint32_t>(ReadScriptNumber(in));
    SetFlags(flags | kFlagOneField);
    int32_t height = GetRect().Height();
    const char* codes[] = {"abcd", "abce", "abcf"};
    VkPopup* buttons[3] = {};
    for (int i = 0; i < 3; ++i) {
        WindowRect r{i * kButtonStep, 0, i * kButtonStep + kButtonWidth, height};
        auto button = std::make_unique<VkPopup>(FieldCode(codes[i]), r, i + 1, 1, flags);
        buttons[i] = static_cast<VkPopup*>(&AddChild(std::move(button)));
    }
    m_month = buttons[0];
    m_day = buttons[1];
    m_year = buttons[2];
    // The title and 31 days, the longest month, stand until a month is chosen.
    SetDayCount(32);
}

bool VkDateField::IsLeapYear(int32_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

void VkDateField::SetLists(const VkStringList& months, const VkStringList& years)
{
    // The month counts by its position: entry 0 must be the title and entry 1 January, as
    // DayEntries takes the button's state for the month number.
    m_month->Fill(months);
    m_year->Fill(years);
}

void VkDateField::SetDayCount(int32_t count)
{
    m_days = VkStringList();
    std::string title = LookupLocalString("Day", 1, FieldCode("DFLD"));
    m_days.SetName(title);
    m_days.AddCopy(title);
    for (int32_t day = 1; day < count; ++day)
        m_days.AddCopy(std::to_string(day));
    m_day->Fill(m_days);
}

void VkDateField::UpdateDays()
{
    int32_t month = m_month->GetState();
    int32_t day = Decimal(m_day->GetValue());
    int32_t year = Decimal(m_year->GetValue());
    int32_t wanted = DayEntries(month, year);
    if (wanted == 0)
        return;
    // The caption is saved before a refill can overwrite it. Going from January 31 to February
    // 2023, wanted is 29 and 31 >= 29, so the day becomes 28; day 15 comes back as it was.
    std::string caption = m_day->GetValue();
    if (wanted != m_days.Count())
        SetDayCount(wanted);
    // Refilling shows the title; a day that still exists stays chosen.
    m_day->SetValue(day >= wanted ? std::to_string(wanted - 1) : caption);
}

std::string VkDateField::GetValue() const
{
    return m_month->GetStateText() + "/" + m_day->GetValue() + "/" + m_year->GetValue();
}

std::string VkDateField::GetAnswer() const
{
    const std::string month = m_month->VkControl::GetState() == 0 ? std::string() : m_month->GetStateText();
    const std::string day = m_day->GetValue() == m_day->Title() ? std::string() : m_day->GetValue();
    const std::string year = m_year->GetValue() == m_year->Title() ? std::string() : m_year->GetValue();
    // Nothing chosen gives an empty text, not "//"; day 5 alone gives "/5/", which SetValue can
    // read back.
    if (month.empty() && day.empty() && year.empty())
        return {};
    return month + "/" + day + "/" + year;
}

void VkDateField::SetValue(const std::string& text)
{
    // An empty part is an answer not given (GetAnswer): its button keeps its title.
    size_t first = text.find('/');
    // In "3/15/2024" first is 1 and second is 4, which gives "3", "15" and "2024". Without a slash
    // the whole text is taken as the month.
    if (first != 0 && !text.empty())
        m_month->SetStateText(text.substr(0, first));
    if (first != std::string::npos) {
        size_t second = text.find('/', first + 1);
        const std::string day = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (!day.empty())
            m_day->SetValue(day);
        if (second != std::string::npos && second + 1 < text.size())
            m_year->SetValue(text.substr(second + 1));
    }
    UpdateDays();
}

void VkDateField::SetConstraint(Constraint* constraint)
{
    VkBasicWindow::SetConstraint(constraint);
    for (VkPopup* button : {m_month, m_day, m_year})
        button->SetConstraint(constraint);
}

bool VkDateField::Validate() const
{
    // The first refusal ends the check, so the user gets one message at a time.
    return m_month->Validate() && m_day->Validate() && m_year->Validate();
}

intptr_t VkDateField::NotifyParent(VkWind* source, int32_t command, intptr_t value)
{
    bool fromButton = source == m_month || source == m_day || source == m_year;
    if (fromButton && command == kNoticeStateChanged)
        return 0;
    if (fromButton && command == kNoticeSelectionChanged)
        UpdateDays();
    return VkBasicWindow::NotifyParent(source, command, value);
}

void VkDateField::SetButtonFont(const VkFont* font)
{
    for (VkPopup* button : {m_month, m_day, m_year})
        button->SetFont(font);
}

void VkDateField::EnableAll(bool enable)
{
    Enable(enable);
    for (VkPopup* button : {m_month, m_day, m_year})
        button->Enable(enable);
}
