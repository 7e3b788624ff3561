#pragma once

#include "registration/controls/VkWind.h"
#include "registration/dialogs/Pages.h"
#include "registration/wizard/ProductPages.h"
#include "registration/wizard/RegWind.h"

#include <gtest/gtest.h>

#include <utility>

// Walks the shipped English pages as an adult owner: the method page with the method of
// that choice of the full list (3 FTP, 4 e-mail), the personal data filled in, and on to
// the sending page (7), each page checked as Next does. Call inside ASSERT_NO_FATAL_FAILURE.
inline void WalkShippedPages(RegWind& window, int32_t methodChoice)
{
    window.ShowPage(1);
    MethodPage& page = *window.GetMethodPage();
    VkWind* age = window.FindByCode(FieldCode("-AGG"));
    ASSERT_NE(age, nullptr);
    age->SetValue("34");
    page.NotifyParent(age, kNoticeFieldLeft, 0);
    static_cast<VkControl*>(window.FindByCode(FieldCode("-RMT")))->SetState(methodChoice);
    page.NotifyParent(nullptr, kCmdPageButtonNext, 0);
    ASSERT_EQ(window.CurrentIndex(), 4);
    for (auto [code, value] : {std::pair{"FNAM", "Ann"}, {"LNAM", "Lee"}, {"ADR1", "1 High St"}, {"CITY", "Oslo"},
                               {"ZIP_", "01234"}, {"EMAL", "ann@example.com"}})
        window.FindByCode(FieldCode(code))->SetValue(value);
    for (int next = 5; next <= 7; ++next) {
        window.ShowPage(next);
        ASSERT_EQ(window.CurrentIndex(), next);
    }
    window.CheckPage(false);
}
