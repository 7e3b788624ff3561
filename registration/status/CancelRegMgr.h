#pragma once

#include <cstdint>
#include <string>

// The choices of the cancel dialog that the wizard opens when the owner cancels: go on
// registering, be reminded later, or never register. This is the dialog's behaviour;
// the window that shows it (template 2100 or 2102 and its language forms) hands the
// pressed button to OnButton.
class CancelRegMgr {
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdNever = 3;
    static constexpr int kIdRemindLater = 4;

    enum Result { kGoOn = 1, kLater = 2, kNever = 4 };

    struct Setup {
        int templateId = 2100;
        std::string productCode;
        std::string productName;
        int intervalMinutes = 20160;
        std::string language;  // "" for English
        std::string extraText;
        char overrideLetter = 0;  // the letter of a send attempted in this run
        bool options = false;     // opened by the cancel without the options button
        std::string programPath;  // the program the reminder starts again
    };

    explicit CancelRegMgr(Setup setup) : m_setup(std::move(setup)) {}

    // The "Options..." button (2) is hidden when the dialog opens for command 812.
    bool HidesOptionsButton() const { return m_setup.options; }

    // A button (or Escape and the close box, as 2) pressed at `now` (seconds since 1970
    // UTC): the code the dialog ends with, kIdOk or kIdCancel.
    int OnButton(int id, int64_t now);
    // 0 until a button ended the dialog, then a Result.
    int GetResult() const { return m_result; }

    // Writes the reminder record and the scheduler's autostart entry; status L only
    // when both were written, else the owner is told that no reminder will come.
    bool OnRemindLater(int64_t now);

private:
    Setup m_setup;
    int m_result = 0;
};
