/*
 * Follows an age from the edit field to its effects on the method page: the age class, the list in
 * the combo, the web address, the method code and the page Next leads to. The tests speak to the
 * page through NotifyParent, as its controls would: a field-left notice makes it take the age, and
 * the Next command makes it act on the choice. The age class and the address opener are static and
 * outlive a window, so both are reset after each test.
 */
#include "WizardFixture.h"

#include "registration/controls/ListControls.h"
#include "registration/dialogs/Pages.h"
#include "registration/wizard/ProductPages.h"

namespace {

// The page numbers in the tests follow the order here: MTHP 0, WAIT 1, PRNT 2, -PER 3. The web
// address is picked by age class, so class 2 opens the one ending in 2 and class 3 the one ending
// in 3.
const char kScript[] =
    ">WIND HOLD 0 0 546 405 0x200 Registration\n"
    ">LIST RegMethodKids\nPrint and fax\nPrint and mail\n"
    ">LIST RegMethod\nPrint and fax\nPrint and mail\nWeb\nFTP\nE-mail\nModem\n"
    ">METHODPAGE MTHP 0 0 546 360 0 Method\n>EDIT -AGG 10 10 50 18 _\n"
    ">COMBO RegMethodKids -RMT 10 40 150 100 5 0 0 Method\n"
    ">WEBREGSITE http://localhost/0\n>WEBREGSITE http://localhost/1\n>WEBREGSITE http://localhost/2\n"
    ">WEBREGSITE http://localhost/3\n"
    ">PAGE WAIT 0 0 546 360 0 Browser\n>PAGE PRNT 0 0 546 360 0 Parent\n>PAGE -PER 0 0 546 360 0 Personal\n";

class MethodPageTest : public WizardTest {
protected:
    void TearDown() override
    {
        // The opener of the first test refers to a vector that lives for one pass of its loop, so
        // it must be gone before a later test could call it.
        MethodPage::SetUrlOpener({});
        MethodPage::SetCurrentAgeClass(0);
        WizardTest::TearDown();
    }
};

TEST_F(MethodPageTest, AgeChoosesTheListTheTableAndTheJump)
{
    // The choice is an index into the list that the age leads to: in the full list 2 is Web and 5
    // is Modem. Age 13 still goes to the page for a parent, 14 no longer does.
    struct Case {
        const char* age;
        int ageClass;
        size_t choices;
        int32_t choice;
        int page;
        std::string opened;
        const char* method;
    } cases[] = {
        {"13", 1, 2, 1, 2, "", ";BRR"},
        {"14", 2, 6, 0, 3, "", ";FMR"},
        {"18", 3, 6, 5, 3, "", ";MDR"},
        {"18", 3, 6, 2, 1, "http://localhost/3", ";INT"},
        {"15", 2, 6, 2, 1, "http://localhost/2", ";INT"},
        // No number: the short list, whose two entries mean the same in the full table.
        {"abc", 2, 2, 1, 3, "", ";BRR"},
    };
    for (const Case& c : cases) {
        Read(kScript);
        std::vector<std::string> opened;
        MethodPage::SetUrlOpener([&](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        RegWind& w = Window();
        MethodPage& page = *w.GetMethodPage();
        VkWind* age = w.FindByCode(FieldCode("-AGG"));
        age->SetValue(c.age);
        // The notice has to come before SetState, because it swaps the list: the script gives the
        // combo the two entries of RegMethodKids, where choice 5 does not exist.
        page.NotifyParent(age, kNoticeFieldLeft, 0);
        EXPECT_EQ(MethodPage::CurrentAgeClass(), c.ageClass) << c.age;
        auto* combo = static_cast<VkCombo*>(w.FindByCode(FieldCode("-RMT")));
        EXPECT_EQ(combo->Items().size(), c.choices) << c.age;
        combo->SetState(c.choice);
        page.NotifyParent(nullptr, kCmdPageButtonNext, 0);
        EXPECT_EQ(w.CurrentIndex(), c.page) << c.age << " " << c.choice;
        if (c.ageClass != 1) {
            std::string code;
            page.GetMethodCode(code);
            EXPECT_EQ(code, c.method) << c.age << " " << c.choice;
        }
        EXPECT_EQ(opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
        if (c.page != 0) {
            std::string code;
            page.GetMethodCode(code);
            EXPECT_EQ(std::string(w.Fields().GetValue(FieldCode(";MTH")).View()), code);
        }
    }
}

// Enter in the age field pressed Next before the field was left: a child of 10 went on
// with the class the empty field gave, past the page for a parent to the teenager's layout.
TEST_F(MethodPageTest, NextTakesAnAgeTypedSinceTheFieldWasEntered)
{
    // "34" is taken as class 3, but the page stays at 0 with the full list now in the combo. "10"
    // keeps the short list and moves on to the parent's page.
    struct Case {
        const char* age;
        int page;  // where Next leads
        int ageClass;
        size_t choices;
    } cases[] = {{"10", 2, 1, 2}, {"34", 0, 3, 6}, {"", 3, 2, 2}};
    for (const Case& c : cases) {
        Read(kScript);
        RegWind& w = Window();
        w.ShowPage(0);
        // The empty age field already gives class 2 here, and no field-left notice follows, so
        // Next itself has to read the new age.
        ASSERT_EQ(MethodPage::CurrentAgeClass(), 2);
        w.FindByCode(FieldCode("-AGG"))->SetValue(c.age);
        w.GetMethodPage()->NotifyParent(nullptr, kCmdPageButtonNext, 0);
        EXPECT_EQ(w.CurrentIndex(), c.page) << c.age;
        EXPECT_EQ(MethodPage::CurrentAgeClass(), c.ageClass) << c.age;
        EXPECT_EQ(static_cast<VkCombo*>(w.FindByCode(FieldCode("-RMT")))->Items().size(), c.choices) << c.age;
    }
}

// Without a desktop opener the wizard stayed silent and turned to the page saying that
// the browser is opening.
TEST_F(MethodPageTest, WebAddressThatCannotBeOpenedKeepsThePageAndSaysWhereToGo)
{
    Read(kScript);
    MethodPage::SetUrlOpener([](const std::string&) { return false; });
    RegWind& w = Window();
    MethodPage& page = *w.GetMethodPage();
    VkWind* age = w.FindByCode(FieldCode("-AGG"));
    age->SetValue("18");
    page.NotifyParent(age, kNoticeFieldLeft, 0);
    // Index 2 is Web only in the full list, which the notice for age 18 has just brought in.
    static_cast<VkCombo*>(w.FindByCode(FieldCode("-RMT")))->SetState(2);
    page.NotifyParent(nullptr, kCmdPageButtonNext, 0);
    EXPECT_EQ(w.CurrentIndex(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("http://localhost/3"), std::string::npos) << messages[0];
}

} // namespace
