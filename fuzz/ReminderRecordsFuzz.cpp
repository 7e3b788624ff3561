// Reads the input as the stored reminder records (the value the scheduler walks), with
// the settings store in a scratch folder of this run, and as one record of each stored
// size; rescheduling and saving what was read must hold.
#include "registration/status/ReminderKeeper.h"
#include "registration/status/ReminderRecord.h"

#include "ScratchPath.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The user's settings under this run's scratch folder, no machine settings.
    static const std::string config = FuzzScratchPath("fuzz-reminders-config");
    static const std::string machine = FuzzScratchPath("fuzz-reminders-machine");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("ZM_SYSTEM_SETTINGS_DIR", machine.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (size_t stored : {kOldReminderRecordSize, kReminderRecordSize}) {
        ReminderRecord record;
        if (size >= stored && record.FromStored(data, stored)) {
            record.ProductName();
            record.ProgramPath();
            record.ExtraText();
            record.Due();
            record.Reschedule(1700000000);
        }
    }
    ReminderKeeper::WriteStoredRecords(std::vector<uint8_t>(data, data + size));
    ReminderKeeper keeper;
    if (keeper.Count() > ReminderKeeper::kMaxRecords)
        std::abort();
    keeper.CancelIntervalMinutes();
    if (keeper.Count() > 0)
        keeper.MutableAt(0).SetVoid();
    keeper.Save();
    return 0;
}
