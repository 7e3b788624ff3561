/*
 * Goes through the stored reminder records once, asks the owner about those that are due and acts
 * on each answer. For each live record RunOnce first reads the product's registration status, then
 * compares the due time, then builds the dialog texts and asks through the view. Records are
 * voided or rescheduled in the keeper and saved together at the end. Dialogs and program starts go
 * through the view and starter given to the scheduler, so this logic needs no Qt.
 */
#include "registration/scheduler/ReminderScheduler.h"

#include "registration/app/ContentFolder.h"

#include "platform/ProgramFile.h"
#include "platform/Settings.h"
#include "registration/core/FieldCode.h"
#include "registration/core/Profile.h"
#include "registration/dialogs/DialogTemplate.h"
#include "registration/status/RegStatus.h"
#include "registration/status/ReminderKeeper.h"

namespace {

// Item numbers under which a dialog layout holds its text and its three buttons; a layout that
// numbers them differently gets the built-in texts.
constexpr int32_t kTextItem = 100;
constexpr int32_t kRegisterNowButton = 1;
constexpr int32_t kRemindLaterButton = 4;
constexpr int32_t kNeverButton = 3;

// One language's built-in texts. The text carries a %s for the product name, and the first row of
// the table serves every language without a row of its own.
struct LanguageTexts {
    const char* code;
    const char* title;
    const char* text;
    const char* registerNow;
    const char* remindLater;
    const char* never;
};

// Windows-1252 text.
constexpr LanguageTexts kTexts[] = {
    {"", "Registration Reminder", "It is time to register %s.", "Register Now", "Remind Me in Two Weeks",
     "Never Register"},
    {"FR", "Rappel d'enregistrement", "Il est temps d'enregistrer %s.", "Enregistrer maintenant",
     "Me le rappeler dans deux semaines", "Ne jamais enregistrer"},
    {"DE", "Registrierungserinnerung", "Es ist Zeit, %s zu registrieren.", "Jetzt registrieren",
     "In zwei Wochen erinnern", "Nie registrieren"},
    {"IT", "Promemoria di registrazione", "\xC8 ora di registrare %s.", "Registra ora",
     "Ricordamelo tra due settimane", "Non registrare mai"},
    {"ES", "Recordatorio de registro", "Es hora de registrar %s.", "Registrar ahora",
     "Record\xE1rmelo en dos semanas", "No registrar nunca"},
};

// Only the first character counts, and a product with no status is not done.
bool IsDone(const std::string& status)
{
    // Registered by some road, or declined for good.
    return !status.empty() && std::string("MEBTN").find(status[0]) != std::string::npos;
}

// The fallback applies item by item, so a layout that lacks one button still supplies its other
// texts.
std::string ItemText(const DialogTemplate& layout, int32_t id, const char* fallback)
{
    const DialogItem* item = layout.Find(id);
    return item ? item->text : fallback;
}

} // namespace

ReminderTexts RemindDialogTexts(const std::string& language, const std::string& productName)
{
    // The match is exact: "DE" finds German and the layout name REMIND_DE, while "de" or an
    // unlisted code stays with the English first row.
    const LanguageTexts* chosen = &kTexts[0];
    for (const LanguageTexts& t : kTexts)
        if (language == t.code)
            chosen = &t;
    ReminderTexts texts;
    texts.dialogName = std::string("REMIND_") + chosen->code;
    // The content's layout of the language when the program has it, else the built-in
    // texts.
    if (const DialogTemplate* layout = DialogLibrary::Program().Find(texts.dialogName)) {
        texts.title = layout->caption;
        texts.text = ItemText(*layout, kTextItem, chosen->text);
        texts.registerNow = ItemText(*layout, kRegisterNowButton, chosen->registerNow);
        texts.remindLater = ItemText(*layout, kRemindLaterButton, chosen->remindLater);
        texts.never = ItemText(*layout, kNeverButton, chosen->never);
    } else {
        texts.title = chosen->title;
        texts.text = chosen->text;
        texts.registerNow = chosen->registerNow;
        texts.remindLater = chosen->remindLater;
        texts.never = chosen->never;
    }
    // The name is the product's, so it is put in, never used as a format.
    const size_t at = texts.text.find("%s");
    // Only the first %s is replaced, and a text without one stays as it is. A percent sign in the
    // product name does no harm, as nothing formats the result.
    if (at != std::string::npos)
        texts.text.replace(at, 2, productName.empty() ? std::string("this product") : productName);
    return texts;
}

std::string ReminderScheduler::InstalledProgramPath()
{
    std::string path;
    // The setting counts only when it was read successfully and is not empty.
    if (platform::ReadSettingString(platform::SettingsRoot::User, kProfileKey, "ProgramPath", path) ==
            platform::SettingsResult::Ok &&
        !path.empty())
        return path;
    std::string own = platform::ProgramFilePath();
    size_t slash = own.find_last_of('/');
    // A scheduler at "/opt/app/scheduler" gives "/opt/app/DWEN", the program beside it.
    return (slash == std::string::npos ? std::string(".") : own.substr(0, slash)) + "/DWEN";
}

std::string ReminderScheduler::ContentFolder()
{
    return RegistrationContentFolder();
}

// Returns how many reminders were put to the owner, not how many records changed.
int ReminderScheduler::RunOnce(int64_t now)
{
    ReminderKeeper keeper;
    int shown = 0;
    for (size_t i = 0; i < keeper.Count(); ++i) {
        const ReminderRecord& record = keeper.At(i);
        if (record.IsVoid())
            continue;
        FieldCode product = ProductStatusCode(record.ProductCode());
        // Tested before the due time, so the record of a finished product is retired at once and
        // without a question, even if it is not due yet.
        if (IsDone(ReadRegStatus(product))) {
            keeper.MutableAt(i).SetVoid();
            continue;
        }
        // A record is due from its exact second on: with a due time of 1000 it is skipped at 999
        // and shown at 1000.
        if (record.Due() > now)
            continue;
        ++shown;
        switch (m_view.Ask(RemindDialogTexts(record.Language(), record.ProductName()))) {
        case ReminderChoice::RegisterNow: {
            // The record's own program path comes first; the installed program is looked up only
            // when it has none.
            std::string program = record.ProgramPath().empty() ? InstalledProgramPath() : record.ProgramPath();
            m_starter.Start(program, {"/language=" + record.Language(), "/FLAGS=R"});
            // Should the owner stop before sending, the reminder comes again.
            keeper.MutableAt(i).Reschedule(now);
            break;
        }
        case ReminderChoice::RemindLater:
            keeper.MutableAt(i).Reschedule(now);
            break;
        case ReminderChoice::Never:
            keeper.MutableAt(i).SetVoid();
            // IsDone accepts this N, so other records of the same product are voided without
            // asking again.
            WriteRegStatus(product, 'N', now);
            break;
        }
    }
    // Saving waits until the loop is over, and a run that changed nothing writes nothing.
    if (keeper.Changed())
        keeper.Save();
    return shown;
}
