/*
 * Shows the cancel dialog and lets a CancelRegMgr decide how it ends. The runner picks a layout
 * and runs the dialog; a button press goes to the behaviour with the current time, and the answer
 * becomes the end code, which the runner reduces to two values.
 */
#include "registration/dialogs/CancelDialog.h"

#include "registration/core/LanguageSetter.h"
#include "registration/status/CancelRegMgr.h"

#include <ctime>

CancelDialog::CancelDialog(int32_t templateId, VkWind* parent, CancelRegMgr& behaviour)
    : BetterDialog(std::to_string(templateId), parent), m_behaviour(behaviour)
{
    SetBringToFront(true);
}

void CancelDialog::OnInitDialog()
{
    BetterDialog::OnInitDialog();
    if (m_behaviour.HidesOptionsButton())
        ShowItem(CancelRegMgr::kIdCancel, false);
}

void CancelDialog::OnCommand(int32_t id)
{
    // Other commands stop here and do not reach BetterDialog.
    if (id < CancelRegMgr::kIdOk || id > CancelRegMgr::kIdRemindLater)
        return;
    EndDialog(m_behaviour.OnButton(id, static_cast<int64_t>(std::time(nullptr))));
}

namespace {

constexpr int kCancelTemplates[] = {2100, 2102};
constexpr int16_t kLanguageCount = (sizeof LanguageSetter::kTable - 1) / 2;

// A language without its own cancel layouts gets the English one.
int AvailableTemplate(int templateId)
{
    const DialogLibrary& library = DialogLibrary::Program();
    if (library.Find(templateId))
        return templateId;
    // Looks for the base layout behind a missing number: were a language's offset 10, 2112 would
    // lead to 2102. With no match the number is returned unchanged.
    for (int16_t index = 1; index < kLanguageCount; ++index) {
        const int offset = LanguageSetter().SetLanguageIndex(index);
        for (int base : kCancelTemplates)
            if (templateId == base + offset && library.Find(base))
                return base;
    }
    return templateId;
}

} // namespace

int DialogCancelRunner::Run(int templateId, CancelRegMgr& behaviour)
{
    CancelDialog dialog(AvailableTemplate(templateId), m_parent, behaviour);
    const int code = dialog.DoModal();
    // Any end code but kIdCancel counts as kIdOk.
    return code == CancelRegMgr::kIdCancel ? CancelRegMgr::kIdCancel : CancelRegMgr::kIdOk;
}
