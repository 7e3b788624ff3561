/*
 * Carries a cancel request into the dialog's setup, runs the dialog through the runner and turns
 * its end code into quit or stay. The dialog object outlives the run, because its result is asked
 * for afterwards.
 */
#include "registration/status/CancelOrRemind.h"

#include "registration/core/Utilities.h"
#include "registration/status/CancelRegMgr.h"
#include "registration/status/ReminderKeeper.h"

namespace {

constexpr int kCleanupNever = 2;
constexpr int kCancelTemplate = 2100;

} // namespace

void CancelDialogRunner::RemoveProgramAfterNever()
{
    DeleteSelfAtRestart();
}

bool CancelOrRemind(const CancelRequest& request, CancelDialogRunner& runner)
{
    int interval = ReminderKeeper().CancelIntervalMinutes();
    CancelRegMgr::Setup setup;
    // A template set by the script is taken as it stands, without the language offset.
    setup.templateId = request.remindTemplate ? request.remindTemplate : kCancelTemplate + request.languageOffset;
    setup.productCode = request.productCode;
    setup.productName = request.productName.substr(0, 255);
    setup.intervalMinutes = interval;
    setup.language = request.language;
    setup.extraText = request.extraText.substr(0, 255);
    setup.overrideLetter = request.lastResultLetter;
    setup.options = request.options;
    setup.programPath = request.programPath;
    CancelRegMgr dialog(setup);
    int ended = runner.Run(setup.templateId, dialog);
    // Tests the N bit by itself: a mask of 6 removes the program, a mask of 5 does not.
    if (dialog.GetResult() == CancelRegMgr::kNever && (request.cleanupMask & kCleanupNever))
        runner.RemoveProgramAfterNever();
    return ended != CancelRegMgr::kIdOk;
}
