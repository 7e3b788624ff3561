#include "registration/wizard/DWENRegWind.h"

#include "registration/constraints/Constraint.h"
#include "registration/dialogs/Pages.h"
#include "registration/wizard/ProductPages.h"

namespace {

constexpr uint32_t kConstraintEmailForm = 8;

} // namespace

void DWENRegWind::OnPageEnter(int index)
{
    VkRegPage* page = Page(index);
    if (!page || page->GetCode() != FieldCode("-PER"))
        return;
    const int ageClass = MethodPage::CurrentAgeClass();
    if (ageClass == 1 || ageClass == 3) {
        const bool child = ageClass == 1;
        page->ShowByCode(FieldCode("-PMW"), false);
        page->ShowByCode(FieldCode("-PMC"), child);
        page->ShowByCode(FieldCode("PMAL"), child);
        page->ShowByCode(FieldCode("EMAL"), !child);
        page->ShowByCode(FieldCode("-EMC"), !child);
    }
    if (Constraint* parentMail = FindConstraint("PMAL")) {
        if (ageClass == 3)
            parentMail->SetClearFlags(0, kConstraintEmailForm);
        else
            parentMail->SetClearFlags(kConstraintEmailForm, 0);
    }
}
