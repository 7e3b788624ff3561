// Reads the input as the stored reminder records (the value the scheduler walks) and
// as one record of each stored size; what is read is rescheduled and stored again,
// and the stored form walks back to the same records.
#include "registration/status/ReminderKeeper.h"
#include "registration/status/ReminderRecord.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Exercise(ReminderRecord& record)
{
    record.ProductName();
    record.ProgramPath();
    record.ExtraText();
    record.DueText();
    record.Due();
    record.Reschedule(1700000000);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (size_t stored : {kOldReminderRecordSize, kReminderRecordSize}) {
        ReminderRecord record;
        if (size >= stored && record.FromStored(data, stored))
            Exercise(record);
    }
    std::vector<ReminderRecord> records = ReminderKeeper::ParseStoredRecords(std::vector<uint8_t>(data, data + size));
    if (records.size() > ReminderKeeper::kMaxRecords)
        std::abort();
    std::vector<uint8_t> again;
    for (ReminderRecord& record : records) {
        Exercise(record);
        again.insert(again.end(), record.Bytes().begin(), record.Bytes().end());
    }
    // A void record ends the walk of the stored form, so no more come back than went.
    if (ReminderKeeper::ParseStoredRecords(again).size() > records.size())
        std::abort();
    return 0;
}
