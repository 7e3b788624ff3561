/*
 * Shows the modem page to different owners and checks which sending methods are offered, which one
 * ends up chosen and which dialling controls can be used. The outcome depends on the static age
 * class and on the parent's address in PMAL on the first page, so the tests set these before
 * ShowPage(1). They then click buttons directly and look at the result. The age class is put back
 * to 0 after each test.
 */
#include "WizardFixture.h"

#include "registration/controls/Buttons.h"
#include "registration/controls/Groups.h"
#include "registration/controls/ListControls.h"
#include "registration/wizard/ProductPages.h"

namespace {

// PAG0 is there to hold PMAL, which makes the modem page index 1. SETPHONES names the number for
// entry 0 of the list Calls first, then the one for entry 1.
const char kScript[] =
    ">WIND HOLD 0 0 546 405 0x200 Registration\n"
    ">LIST Calls\nToll-free\nToll call\n"
    ">PAGE PAG0 0 0 546 360 0 _\n>EDIT PMAL 1 1 100 18 _\n"
    ">MODEMPAGE MDMP 0 0 546 360 0 Modem\n>SETPHONES 18005550100 5550199\n"
    ">GROUP ;MTH 10 10 200 150 5 0 methods\n"
    ">RADIOBUTTON ;FBR 5 5 100 18 1 0 2 Fax^;FBR\n>RADIOBUTTON ;BRR 0 +20 +0 +0 2 0 2 Mail^;BRR\n"
    ">RADIOBUTTON ;EMR 0 +20 +0 +0 3 0 2 E-mail^;EMR\n>RADIOBUTTON ;MDR 0 +20 +0 +0 4 0 2 Modem^;MDR\n"
    ">RADIOBUTTON ;FTP 0 +20 +0 +0 5 0 2 FTP^;FTP\n>ENDGROUP\n"
    ">CAPTION -CPF 220 10 100 18 by FTP\n>CAPTION -CPE 220 30 100 18 by e-mail\n>CAPTION -CPM 220 50 100 18 by modem\n"
    ">CAPTION -CIM 330 10 100 18 i\n>CAPTION -CM8 330 30 100 18 m\n>CAPTION -CFX 330 50 100 18 f\n"
    ">CAPTION -CML 330 70 100 18 l\n"
    ">CHECKBOX ;OTH 10 170 200 18 6 0 0 Other ways\n"
    ">BASICGROUP -HID 10 200 500 100 7 0 dialling\n"
    ">COMBO Calls LOCA 0 0 150 80 8 0 2 _\n>EDIT _CAL 160 0 150 18 _\n>CAPTION -CLT 320 0 100 18 toll\n"
    ">EDIT dlpr 0 30 50 18 _\n>CAPTION -CTD 60 30 100 18 dial\n>ENDGROUP\n";

// The state of the page at one moment. methodsShown and dialEnabled each combine several controls
// and are true only if all of them are, so a single hidden caption makes methodsShown false.
struct Look {
    std::string chosen;
    bool methodsShown;  // ";EMR", ";MDR", ";FTP" and their captions
    bool hidShown;
    bool dialEnabled;
};

class ModemPageTest : public WizardTest {
protected:
    void TearDown() override
    {
        MethodPage::SetCurrentAgeClass(0);
        WizardTest::TearDown();
    }
    ModemPage& Page() { return *static_cast<ModemPage*>(Window().Page(1)); }
    VkWind& Control(const char* code) { return *Window().FindByCode(FieldCode(code)); }
    // A dynamic_cast to a reference throws std::bad_cast if the code names another kind of window,
    // so a wrong code does not go unnoticed.
    VkControl& StateControl(const char* code) { return dynamic_cast<VkControl&>(Control(code)); }
    bool Shown(const char* code) { return Window().FindByCode(FieldCode(code))->IsVisible(); }
    Look Now()
    {
        auto& group = static_cast<VkGroupWindow&>(*Window().FindByCode(FieldCode(";MTH")));
        return Look{group.GetValue(), Shown(";EMR") && Shown(";MDR") && Shown(";FTP") && Shown("-CPF") &&
                                          Shown("-CPE") && Shown("-CPM"),
                    Shown("-HID"), Control("LOCA").IsEnabled() && Control("_CAL").IsEnabled() &&
                                       Control("dlpr").IsEnabled() && Window().FindByCode(FieldCode("-CTD"))->IsEnabled()};
    }
};

TEST_F(ModemPageTest, AgeAndParentsMailDecideWhatMayBeChosen)
{
    struct Case {
        int ageClass;
        const char* parentMail;
        Look expected;
    } cases[] = {
        {1, "mum@example.com", {";FBR", false, false, false}},
        // A teenager without a parent's e-mail address is held to fax or mail.
        {2, "", {";FBR", false, false, false}},
        {2, "mum@example.com", {";MDR", true, true, true}},
        {3, "", {";MDR", true, true, true}},
    };
    for (const Case& c : cases) {
        Read(kScript);
        MethodPage::SetCurrentAgeClass(c.ageClass);
        Window().FindByCode(FieldCode("PMAL"))->SetValue(c.parentMail);
        // With ";OTH" at 0 the page would leave ";MDR" for that reason alone. Setting it to 1
        // makes the outcome depend on the age class and the parent's address.
        StateControl(";OTH").SetState(1);
        Window().ShowPage(1);
        // The click reaches the button even if the page has hidden it. For class 1 the choice must
        // therefore fall back to ";FBR", although a parent's address is given.
        static_cast<VkStateButton&>(Control(";MDR")).Click();
        const Look look = Now();
        EXPECT_EQ(look.chosen, c.expected.chosen) << c.ageClass << " " << c.parentMail;
        EXPECT_EQ(look.methodsShown, c.expected.methodsShown) << c.ageClass << " " << c.parentMail;
        EXPECT_EQ(look.hidShown, c.expected.hidShown) << c.ageClass << " " << c.parentMail;
        EXPECT_EQ(look.dialEnabled, c.expected.dialEnabled) << c.ageClass << " " << c.parentMail;
    }
}

TEST_F(ModemPageTest, CallKindPicksTheNumberAndOtherWaysSwitchToFtp)
{
    Read(kScript);
    MethodPage::SetCurrentAgeClass(3);
    StateControl(";OTH").SetState(1);
    Window().ShowPage(1);
    static_cast<VkStateButton&>(Control(";MDR")).Click();
    // Entry 0, the toll-free call, is in force before anything is picked. Its number is already in
    // _CAL while the field itself stays hidden.
    EXPECT_EQ(Control("_CAL").GetValue(), "18005550100");
    EXPECT_FALSE(Shown("_CAL"));
    EXPECT_FALSE(Shown("-CLT"));

    // Entry 1 brings the second number from SETPHONES and shows the field together with its
    // caption.
    static_cast<VkCombo&>(Control("LOCA")).OnSelChange(1);
    EXPECT_EQ(Control("_CAL").GetValue(), "5550199");
    EXPECT_TRUE(Shown("_CAL"));
    EXPECT_TRUE(Shown("-CLT"));

    // The box stood at 1, so this click clears it and leaves FTP as the only way. The choice moves
    // off ";MDR", and the dialling group disappears with it.
    static_cast<VkStateButton&>(Control(";OTH")).Click();
    EXPECT_EQ(Now().chosen, ";FTP");
    for (const char* code : {";EMR", ";MDR", ";FBR", ";BRR", "-CIM", "-CM8", "-CFX", "-CML"})
        EXPECT_FALSE(Shown(code)) << code;
    EXPECT_TRUE(Shown(";FTP"));
    EXPECT_FALSE(Shown("-HID"));
}

TEST_F(ModemPageTest, RestrictedOwnerWithoutOtherWaysStaysOnFax)
{
    // Restricted, and ";OTH" asks for FTP only: FTP is not offered, so the page stops on
    // fax instead of switching back and forth.
    Read(kScript);
    MethodPage::SetCurrentAgeClass(1);
    Window().ShowPage(1);
    static_cast<VkStateButton&>(Control(";MDR")).Click();
    EXPECT_EQ(Now().chosen, ";FBR");
    EXPECT_FALSE(Shown(";FTP"));
}

} // namespace
