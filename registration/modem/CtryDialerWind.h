#pragma once

#include "registration/controls/Groups.h"
#include "registration/modem/CountryDialer.h"

#include <istream>
#include <memory>
#include <string_view>

class VkCombo;
class VkEdit;

// The country dialer control (COUNTRYDIALER): code, rectangle, window id, flags. Three
// drop-down lists (code "CtMn", ids 1 to 3: countries, cities, numbers) and an edit field
// (code "-Fnl", id 4) that shows the chosen number and can be changed. A choice in one
// list refills the lists after it. The control's value is the edit field's.
class CtryDialerWind : public VkBasicWindow {
public:
    static constexpr int32_t kListTops[3] = {0, 26, 52};
    static constexpr int32_t kDropHeight = 120;
    static constexpr int32_t kEditTop = 122;
    static constexpr int32_t kEditBottom = 142;

    // The language's table ("FR", "IT"; empty or "EN" for English).
    CtryDialerWind(std::istream& in, std::string_view language);
    CtryDialerWind(const FieldCode& code, const WindowRect& rect, int32_t id, uint32_t flags, std::string_view language);
    ~CtryDialerWind() override;

    // Refills from a level: 0 the cities and numbers, 1 the numbers, 2 nothing; each
    // refilled list shows its first entry, a refilled number list puts it into the edit.
    void FillCombos(int level);
    std::string GetValue() const override;
    void SetValue(const std::string&) override {}
    // 1002 of list 1, 2 or 3 refills from level 0, 1 or 2; their 1001 stays here.
    intptr_t NotifyParent(VkWind* source, int32_t command, intptr_t value) override;
    void EnableAll(bool enable);
    void SetPartsFont(const VkFont* font);

    // List 1, 2 or 3.
    VkCombo& List(int id) const { return *m_lists[id - 1]; }
    VkEdit& Edit() const { return *m_edit; }

private:
    void Build(std::string_view language);
    // Puts the choices' lists from index first on into the combo boxes.
    void ShowLists(int first);

    std::unique_ptr<DialerChoice> m_choice;
    VkCombo* m_lists[3] = {};
    VkEdit* m_edit = nullptr;
};
