#pragma once

#include "registration/scheduler/ReminderScheduler.h"

// The reminder dialog as a Qt message box with the three choices; closing it counts
// as "Remind Me in Two Weeks".
class QtReminderView : public ReminderView {
public:
    ReminderChoice Ask(const ReminderTexts& texts) override;
};

// Starts the registration program through posix_spawn in its own folder, not waiting.
class SpawnProgramStarter : public ProgramStarter {
public:
    bool Start(const std::string& program, const std::vector<std::string>& arguments) override;
};
