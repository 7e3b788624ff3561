#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ReminderRecord;

// The texts of a reminder dialog ("REMIND_" + language code), Windows-1252.
struct ReminderTexts {
    std::string dialogName;
    std::string title;
    std::string text;  // the product's name already in it
    std::string registerNow;
    std::string remindLater;
    std::string never;
};

// The dialog in the record's language: English, French, German, Italian or Spanish
// (English for any other code), from the layout "REMIND_" + code of the program's dialog
// library (item 100 the text, buttons 1, 4 and 3), or built-in texts when it has none.
ReminderTexts RemindDialogTexts(const std::string& language, const std::string& productName);

enum class ReminderChoice { RegisterNow, RemindLater, Never };

// Shows a reminder and answers the owner's choice (the toolkit's dialog, or a test's).
class ReminderView {
public:
    virtual ~ReminderView() = default;
    virtual ReminderChoice Ask(const ReminderTexts& texts) = 0;
};

// Starts the registration program (posix_spawn, or a test's record).
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    virtual bool Start(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

// The reminder scheduler's one pass at login: for each record whose product is not yet
// registered and whose time has come, the reminder dialog; "Register Now" starts the
// registration program of the record ("/language=xx", "/FLAGS=R") and "Remind Me in Two
// Weeks" moves the record on; "Never Register" tags it "VOID" and writes status N. A
// record of a product already registered or declined is tagged "VOID" unasked.
class ReminderScheduler {
public:
    ReminderScheduler(ReminderView& view, ProgramStarter& starter) : m_view(view), m_starter(starter) {}

    // The number of reminders shown.
    int RunOnce(int64_t now);

    // The registration program when a record holds no path: DWEN beside this program,
    // or the profile's setting "ProgramPath".
    static std::string InstalledProgramPath();
    // The folder of the registration content (the dialogs): the profile's setting
    // "ContentPath", else "Registration" beside this program.
    static std::string ContentFolder();

private:
    ReminderView& m_view;
    ProgramStarter& m_starter;
};
