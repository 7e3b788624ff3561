/*
 * Turns a pressed button into the dialog's end code and, for two of the choices, into stored
 * state. Never writes a status at once, while later first needs a reminder record and an autostart
 * entry.
 */
#include "registration/status/CancelRegMgr.h"

#include "registration/core/FieldCode.h"
#include "registration/core/Messages.h"
#include "registration/status/Installer.h"
#include "registration/status/RegStatus.h"
#include "registration/status/ReminderKeeper.h"

int CancelRegMgr::OnButton(int id, int64_t now)
{
    switch (id) {
    case kIdNever:
        WriteRegStatus(ProductStatusCode(m_setup.productCode), m_setup.overrideLetter ? m_setup.overrideLetter : 'N', now);
        m_result = kNever;
        return kIdCancel;
    case kIdRemindLater:
        OnRemindLater(now);
        m_result = kLater;
        return kIdCancel;
    // Ends with kIdOk although the button is Cancel: CancelOrRemind then returns false and the
    // wizard stays open.
    case kIdCancel:
        m_result = kGoOn;
        return kIdOk;
    case kIdOk:
    default:
        return kIdOk;
    }
}

bool CancelRegMgr::OnRemindLater(int64_t now)
{
    bool recorded = false;
    {
        // The block destroys the keeper before the installer runs. After a failed save its
        // destructor tries once more, but `recorded` stays false.
        ReminderKeeper keeper;
        recorded = keeper.AddReminder(m_setup.productCode, m_setup.productName, m_setup.programPath,
                                      m_setup.intervalMinutes, m_setup.language, m_setup.extraText, now);
    }
    // One scheduler serves every language: it shows each record's reminder in the
    // record's language.
    Installer installer("PROGRAM", "SCHEDULER");
    installer.SetSpecialFolder(SpecialFolder::Startup, kSchedulerEntryName);
    bool installed = installer.Install() == Installer::kInstalled;
    if (!recorded || !installed) {
        ShowRegistrationMessage("Reminder",
                                "The reminder could not be set up, so no reminder will appear. "
                                "You can register at any time by starting the registration program again.");
        return false;
    }
    // Comes last, so that a failed setup leaves the earlier status as it was.
    WriteRegStatus(ProductStatusCode(m_setup.productCode), 'L', now);
    return true;
}
