#include "WizardFixture.h"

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
        EXPECT_EQ((FindConstraint("PMAL")->GetFlags() & 8) != 0, c.emailForm) << c.ageClass;
    }
    MethodPage::SetCurrentAgeClass(0);
}

} // namespace
