#pragma once

#include "registration/status/ReminderRecord.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The reminder records of every product that uses this registration program, in the
// profile's "RegReminders" section: "SchedulesV2" holds the records one after another
// (the settings store keeps the bytes as hexadecimal digits), "TestVals" three numbers
// that shorten the intervals for testing. The reminder scheduler reads and writes the
// same values; a record it tags "VOID" is dropped at the next save here.
class ReminderKeeper {
public:
    static constexpr size_t kMaxRecords = 20;
    static constexpr int kDefaultIntervalMinutes = 20160;

    // Loads at once.
    ReminderKeeper();
    // Saves when changed.
    ~ReminderKeeper();
    ReminderKeeper(const ReminderKeeper&) = delete;
    ReminderKeeper& operator=(const ReminderKeeper&) = delete;

    // Forgets the records in memory and reads both values. The walk takes records of
    // 220 and 352 bytes, skips others by their size, and stops at a record whose tag does
    // not begin "RM", whose size is below 8 (0 included) or runs past the value's end.
    // At most kMaxRecords are kept.
    void Load();
    // Drops the "VOID" records and writes the rest, 352 bytes each.
    bool Save();

    // Makes the record (due `intervalMinutes` after `now`, or after the third "TestVals"
    // number of minutes when that is above 0), reloads, replaces the product's record or
    // appends it (a full table loses its oldest record), and saves.
    bool AddReminder(std::string_view productCode, std::string_view productName, std::string_view programPath,
                     int intervalMinutes, std::string_view language, std::string_view extraText, int64_t now);

    // The interval the cancel dialog offers: 14 days, or the third "TestVals" number when
    // that lies between 1 and 999.
    int CancelIntervalMinutes() const;

    size_t Count() const { return m_records.size(); }
    const ReminderRecord& At(size_t index) const { return m_records[index]; }
    ReminderRecord& MutableAt(size_t index)
    {
        m_changed = true;
        return m_records[index];
    }
    const std::string& TestVals() const { return m_testVals; }
    bool Changed() const { return m_changed; }

    // The walk of Load over a stored value: the records it keeps.
    static std::vector<ReminderRecord> ParseStoredRecords(const std::vector<uint8_t>& bytes);

    // The stored forms, for tests and the scheduler.
    static std::vector<uint8_t> ReadStoredRecords();
    static bool WriteStoredRecords(const std::vector<uint8_t>& bytes);
    static bool WriteTestVals(std::string_view text);

private:
    // The third number of "TestVals", 0 when the text is too short or has none.
    int TestInterval() const;

    std::vector<ReminderRecord> m_records;
    std::string m_testVals;
    bool m_changed = false;
};
