/*
 * Drives a DWENRegWind built from small inline scripts and checks which controls it shows and
 * which constraints it changes. The factory has to be set before Parse, because the window is made
 * while the script is read. The age class is static state in MethodPage, so the first test sets it
 * before showing the page and puts it back to 0 at the end. The last test reads the shipped
 * English pages instead and walks them twice in one window.
 */
#include "WizardFixture.h"

#include "support/ShippedWalk.h"

#include "registration/controls/Buttons.h"
#include "registration/wizard/DWENRegWind.h"
#include "registration/wizard/ProductPages.h"

namespace {

const char kScript[] = ">WIND HOLD 0 0 546 405 0x200 Registration\n>CONSTRAINT PMAL 0 0 50\n"
                       ">PAGE PAG0 0 0 546 360 0 _\n"
                       ">PAGE -PER 0 0 546 360 0 Personal\n>CAPTION -PMW 1 1 10 10 Parent or own\n"
                       ">CAPTION -PMC 1 1 10 10 Parent\n>EDIT PMAL 1 1 10 10 _\n"
                       ">CAPTION -EMC 1 1 10 10 Own\n>EDIT EMAL 1 1 10 10 _\n";

using DWENRegWindTest = WizardTest;

TEST_F(DWENRegWindTest, PersonalPageFollowsTheAgeClass)
{
    // Class 1 sees only the parent's address, class 3 only the owner's, and class 2 both. The
    // caption "-PMW" belongs to class 2 alone.
    struct Case {
        int ageClass;
        bool pmw, pmc, pmal, emal, emc;
        bool emailForm;
    } cases[] = {
        {1, false, true, true, false, false, true},
        {2, true, true, true, true, true, true},
        {3, false, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        MethodPage::SetCurrentAgeClass(c.ageClass);
        script = std::make_unique<PageScript>(std::make_unique<std::istringstream>(kScript), "", "EN");
        script->SetWindowFactory(
            [](std::istream& in, PageScript& reader) { return std::make_unique<DWENRegWind>(in, &reader); });
        script->Parse();
        Window().ShowPage(1);
        auto shown = [&](const char* code) { return Window().FindByCode(FieldCode(code))->IsVisible(); };
        EXPECT_EQ(shown("-PMW"), c.pmw) << c.ageClass;
        EXPECT_EQ(shown("-PMC"), c.pmc) << c.ageClass;
        EXPECT_EQ(shown("PMAL"), c.pmal) << c.ageClass;
        EXPECT_EQ(shown("EMAL"), c.emal) << c.ageClass;
        EXPECT_EQ(shown("-EMC"), c.emc) << c.ageClass;
        // Bit 8 of the flags goes with the parent's field: set for classes 1 and 2, clear for
        // class 3, where PMAL is hidden.
        EXPECT_EQ((FindConstraint("PMAL")->GetFlags() & 8) != 0, c.emailForm) << c.ageClass;
    }
    MethodPage::SetCurrentAgeClass(0);
}

} // namespace

namespace {

// In a radio button the text after the caret is the value its group reports, so choosing
// "Either^E" makes NEMA answer "E". Numbers with a plus sign count from the previous control.
const char kContactScript[] =
    ">WIND HOLD 0 0 546 405 0x200 Registration\n>CONSTRAINT NEMA 0 0 50\n>CONSTRAINT CNMA 0 0 50\n"
    ">PAGE PAG0 0 0 546 360 0 _\n"
    ">PAGE -CON 0 0 546 360 0 Contact\n"
    ">GROUP YSNL 10 10 200 20 1 0 news\n>RADIOBUTTON -YS1 0 0 60 18 1 0 2 Yes^Y\n"
    ">RADIOBUTTON -YS0 +70 +0 +0 +0 2 0 2 No^N\n>ENDGROUP\n"
    ">BOX -YSN 10 40 300 60 0 How?\n"
    ">GROUP NEMA 20 60 280 20 3 0 how\n>RADIOBUTTON -NE1 0 0 80 18 3 0 2 Post^P\n"
    ">RADIOBUTTON -NE2 +90 +0 +0 +0 4 0 2 Either^E\n>ENDGROUP\n"
    ">GROUP CNOP 10 110 200 20 5 0 offers\n>RADIOBUTTON -CN1 0 0 60 18 5 0 2 Yes^Y\n"
    ">RADIOBUTTON -CN0 +70 +0 +0 +0 6 0 2 No^N\n>ENDGROUP\n"
    ">BOX -CNO 10 140 300 60 0 How?\n"
    ">GROUP CNMA 20 160 280 20 7 0 how\n>RADIOBUTTON -CM1 0 0 80 18 7 0 2 Post^P\n"
    ">RADIOBUTTON -CM2 +90 +0 +0 +0 8 0 2 Either^E\n>ENDGROUP\n";

TEST_F(DWENRegWindTest, ContactAnswersShowTheirBoxAndRequireTheirChoice)
{
    script = std::make_unique<PageScript>(std::make_unique<std::istringstream>(kContactScript), "", "EN");
    script->SetWindowFactory(
        [](std::istream& in, PageScript& reader) { return std::make_unique<DWENRegWind>(in, &reader); });
    script->Parse();
    RegWind& w = Window();
    w.ShowPage(1);
    // The static_cast checks nothing, so the code must name a state button that exists in this
    // script. The value helper below also takes the code of a group.
    auto click = [&](const char* code) { static_cast<VkStateButton*>(w.FindByCode(FieldCode(code)))->Click(); };
    auto value = [&](const char* code) { return w.FindByCode(FieldCode(code))->GetValue(); };
    // Bit 1 of the constraint flags marks a field as required; the window switches it as the
    // answers change.
    auto required = [&](const char* name) { return (FindConstraint(name)->GetFlags() & 1) != 0; };

    // Yes without a choice: "Either" is chosen for the owner, and a choice is required.
    click("-YS1");
    EXPECT_TRUE(w.FindByCode(FieldCode("-YSN"))->IsVisible());
    EXPECT_EQ(value("NEMA"), "E");
    EXPECT_TRUE(required("NEMA"));
    click("-NE1");
    EXPECT_EQ(value("NEMA"), "P");

    // No: the box goes, the choice is dropped and no longer required.
    click("-YS0");
    EXPECT_FALSE(w.FindByCode(FieldCode("-YSN"))->IsVisible());
    EXPECT_EQ(value("NEMA"), "");
    EXPECT_FALSE(required("NEMA"));

    // The second question on its own.
    click("-CN1");
    EXPECT_TRUE(w.FindByCode(FieldCode("-CNO"))->IsVisible());
    EXPECT_EQ(value("CNMA"), "E");
    EXPECT_TRUE(required("CNMA"));
    click("-CN0");
    EXPECT_EQ(value("CNMA"), "");
    EXPECT_FALSE(required("CNMA"));
}

// The shipped English pages walked with FTP chosen, then back to the method page and
// forward again with e-mail: the send must take the method chosen last.
TEST_F(DWENRegWindTest, MethodChangedOnTheWayBackIsTheOneSent)
{
    const char* source = std::getenv("ZM_TEST_SOURCE_DIR");
    // This stops the test before a null pointer reaches std::string, which must not be built from
    // one.
    ASSERT_NE(source, nullptr);
    Read(ReadFileBytes(std::string(source) + "/../content/Registration/PAGESEN.txt"));
    RegWind& w = Window();
    // A fatal failure inside the helper would only leave the helper; the macro ends this test as
    // well.
    ASSERT_NO_FATAL_FAILURE(WalkShippedPages(w, 3));
    EXPECT_EQ(std::string(w.Fields().GetValue(FieldCode(";MTH")).View()), ";FTP");
    // There is no new Read before this walk: it starts with the fields of the first one, so the
    // stored ";FTP" has to be replaced.
    ASSERT_NO_FATAL_FAILURE(WalkShippedPages(w, 4));
    EXPECT_EQ(std::string(w.Fields().GetValue(FieldCode(";MTH")).View()), ";EMR");
}

} // namespace
