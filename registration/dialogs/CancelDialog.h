#pragma once

#include "registration/dialogs/BetterDialog.h"
#include "registration/status/CancelOrRemind.h"

class CancelRegMgr;

// The cancel dialog's window (layout 2100, 2102 or the script's REMINDID, in the
// language's form): its buttons go to the dialog's behaviour, which says how it ends;
// the "Options..." button (2) is hidden when the behaviour asks for it.
class CancelDialog : public BetterDialog {
public:
    CancelDialog(int32_t templateId, VkWind* parent, CancelRegMgr& behaviour);

    // Buttons 1 to 4; Escape and the close box come as 2.
    void OnCommand(int32_t id) override;

protected:
    void OnInitDialog() override;
    void OnOK() override { OnCommand(kIdOk); }
    void OnCancel() override { OnCommand(kIdCancel); }

private:
    CancelRegMgr& m_behaviour;
};

// Runs the cancel dialog through the program's dialogs, owned by the wizard window. A
// dialog that cannot be shown (no layout, no window) lets the wizard go on.
class DialogCancelRunner : public CancelDialogRunner {
public:
    explicit DialogCancelRunner(VkWind* parent) : m_parent(parent) {}
    int Run(int templateId, CancelRegMgr& behaviour) override;

private:
    VkWind* m_parent;
};
