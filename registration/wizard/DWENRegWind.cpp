/*
 * Fits two wizard pages to what the owner has answered, by showing or hiding controls and by
 * changing constraint flags. The personal page is adjusted once on entry; the contact page on
 * entry and again at each group choice, so its update works from the present choices and can be
 * repeated.
 */
#include "registration/wizard/DWENRegWind.h"

#include "registration/constraints/Constraint.h"
#include "registration/controls/Groups.h"
#include "registration/dialogs/Pages.h"
#include "registration/wizard/ProductPages.h"

namespace {


// One yes-or-no question: its group, the box shown on yes, the choice that means yes, and the
// group of contact methods, whose code is also the name of its constraint.
struct ContactQuestion {
    const char* group;
    const char* box;
    const char* yes;
    const char* methods;
};
constexpr ContactQuestion kContactQuestions[] = {
    {"YSNL", "-YSN", "-YS1", "NEMA"},
    {"CNOP", "-CNO", "-CN1", "CNMA"},
};

} // namespace

void DWENRegWind::OnPageEnter(int index)
{
    VkRegPage* page = Page(index);
    // The update looks at the current page, not at index, so the entered page must already be
    // current here.
    if (page && page->GetCode() == FieldCode("-CON"))
        UpdateContactPage();
    if (!page || page->GetCode() != FieldCode("-PER"))
        return;
    const int ageClass = MethodPage::CurrentAgeClass();
    // Classes other than 1 and 3 leave the visibility as it stands.
    if (ageClass == 1 || ageClass == 3) {
        const bool child = ageClass == 1;
        page->ShowByCode(FieldCode("-PMW"), false);
        page->ShowByCode(FieldCode("-PMC"), child);
        page->ShowByCode(FieldCode("PMAL"), child);
        page->ShowByCode(FieldCode("EMAL"), !child);
        page->ShowByCode(FieldCode("-EMC"), !child);
    }
    // The first argument of SetClearFlags holds the flags to set, the second those to clear.
    if (Constraint* parentMail = FindConstraint("PMAL")) {
        if (ageClass == 3)
            parentMail->SetClearFlags(0, kConstraintEmail);
        else
            parentMail->SetClearFlags(kConstraintEmail, 0);
    }
}

intptr_t DWENRegWind::OnControlCommand(VkWind* source, int32_t command, intptr_t value)
{
    if (command == kNoticeGroupChoice) {
        UpdateContactPage();
        return 0;
    }
    return RegWind::OnControlCommand(source, command, value);
}

void DWENRegWind::UpdateContactPage()
{
    VkRegPage* page = CurrentPage();
    if (!page || page->GetCode() != FieldCode("-CON"))
        return;
    for (const ContactQuestion& question : kContactQuestions) {
        auto* group = dynamic_cast<VkGroupWindow*>(page->FindByCode(FieldCode(question.group)));
        // A missing group or a group without a choice counts as "no".
        const bool yes = group && group->Chosen() && group->Chosen()->GetCode() == FieldCode(question.yes);
        page->ShowByCode(FieldCode(question.box), yes);
        auto* methods = dynamic_cast<VkGroupWindow*>(page->FindByCode(FieldCode(question.methods)));
        auto* chosen = methods ? dynamic_cast<VkControl*>(methods->Chosen()) : nullptr;
        // A choice already made is kept; "Either" is set only when there is none, so a repeated
        // update does not overwrite the owner's method.
        if (yes) {
            if (chosen)
                chosen->SetState(1);
            else if (methods)
                methods->SetValue("Either");
        } else if (chosen)
            chosen->SetState(0);
        if (Constraint* constraint = FindConstraint(question.methods)) {
            if (yes)
                constraint->SetClearFlags(kConstraintRequired, 0);
            else
                constraint->SetClearFlags(0, kConstraintRequired);
        }
    }
}
