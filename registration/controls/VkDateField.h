#pragma once

#include "registration/controls/Groups.h"
#include "registration/controls/ListControls.h"
#include "registration/core/VkStringList.h"

#include <istream>

// A date chosen from three pop-up buttons, month, day and year (DATEFIELD): the month
// and year list names (read by the reader), code, rectangle, window id, flags. It is
// collected as one field (flag 0x100): month index, day and year joined by slashes. The
// day button offers as many days as the month and year allow.
class VkDateField : public VkBasicWindow {
public:
    static constexpr int32_t kButtonWidth = 59;
    static constexpr int32_t kButtonStep = 64;

    explicit VkDateField(std::istream& in);

    // The month button from one list, the year button from the other.
    void SetLists(const VkStringList& months, const VkStringList& years);
    // The day button's list: the day title and the days 1 to count - 1.
    void SetDayCount(int32_t count);
    // The day entries the chosen month and year want; the day chosen is kept below them.
    void UpdateDays();
    // "month/day/year"; missing parts leave their buttons alone.
    void SetValue(const std::string& text) override;
    std::string GetValue() const override;
    // Each part still showing its title reads empty ("3//" for March alone); nothing
    // chosen reads empty.
    std::string GetAnswer() const override;
    void SetConstraint(Constraint* constraint) override;
    bool Validate() const override;
    // 1001 from the buttons stays here; 1002 updates the days, then goes up.
    intptr_t NotifyParent(VkWind* source, int32_t command, intptr_t value) override;
    void SetButtonFont(const VkFont* font);
    void EnableAll(bool enable);

    VkPopup& Month() const { return *m_month; }
    VkPopup& Day() const { return *m_day; }
    VkPopup& Year() const { return *m_year; }
    int32_t DayCount() const { return m_days.Count(); }

    // The Gregorian rule, with year 0 a leap year.
    static bool IsLeapYear(int32_t year);

private:
    VkPopup* m_month = nullptr;
    VkPopup* m_day = nullptr;
    VkPopup* m_year = nullptr;
    VkStringList m_days;
};
