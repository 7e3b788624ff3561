/*
 * Keeps the reminder table in memory between a load and a save of one hexadecimal settings value.
 * Loading decodes the digits and walks the records by their size fields; saving joins the records
 * and encodes them again. The changed flag links the two: edits set it, a successful save clears
 * it, and the destructor saves while it is set. AddReminder does the whole round itself, reloading
 * just before it edits.
 */
#include "registration/status/ReminderKeeper.h"

#include "platform/ByteOrder.h"
#include "platform/Settings.h"
#include "registration/core/Profile.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr char kRecordsName[] = "SchedulesV2";
constexpr char kTestValsName[] = "TestVals";

std::string RemindersKey()
{
    return std::string(kProfileKey) + "\\RegReminders";
}

// Takes both letter cases, though WriteStoredRecords writes capitals; -1 marks any other
// character.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

ReminderKeeper::ReminderKeeper()
{
    Load();
}

ReminderKeeper::~ReminderKeeper()
{
    if (m_changed)
        Save();
}

// Two digits make a byte, and a single digit left at the end is dropped: "524D5" gives 0x52 and
// 0x4D.
std::vector<uint8_t> ReminderKeeper::ReadStoredRecords()
{
    std::string text;
    platform::ReadSettingString(platform::SettingsRoot::User, RemindersKey(), kRecordsName, text);
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    // A damaged value gives the bytes before the damage.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int high = HexValue(text[i]), low = HexValue(text[i + 1]);
        if (high < 0 || low < 0)
            break;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return bytes;
}

bool ReminderKeeper::WriteStoredRecords(const std::vector<uint8_t>& bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return platform::WriteSettingString(platform::SettingsRoot::User, RemindersKey(), kRecordsName, text) ==
           platform::SettingsResult::Ok;
}

bool ReminderKeeper::WriteTestVals(std::string_view text)
{
    return platform::WriteSettingString(platform::SettingsRoot::User, RemindersKey(), kTestValsName, text) ==
           platform::SettingsResult::Ok;
}

// Replaces the records in memory, so changes made through MutableAt and not yet saved are lost.
void ReminderKeeper::Load()
{
    m_records.clear();
    platform::ReadSettingString(platform::SettingsRoot::User, RemindersKey(), kTestValsName, m_testVals);
    m_records = ParseStoredRecords(ReadStoredRecords());
    m_changed = false;
}

std::vector<ReminderRecord> ReminderKeeper::ParseStoredRecords(const std::vector<uint8_t>& bytes)
{
    std::vector<ReminderRecord> records;
    size_t at = 0;
    while (at + 8 <= bytes.size()) {
        uint32_t size = ReadLE32(&bytes[at]);
        // The loop condition keeps the subtraction from wrapping, and the minimum of 8 makes every
        // step move forward; a size of 0 would otherwise repeat the same record without end.
        if (bytes[at + 4] != 'R' || bytes[at + 5] != 'M' || size < 8 || size > bytes.size() - at)
            break;
        ReminderRecord record;
        // A record of another size is refused here but still stepped over. With 220 bytes at 0 and
        // 352 at 220, the walk ends at 572.
        if (record.FromStored(&bytes[at], size) && records.size() < kMaxRecords)
            records.push_back(record);
        at += size;
    }
    return records;
}

bool ReminderKeeper::Save()
{
    auto voided = std::remove_if(m_records.begin(), m_records.end(), [](const ReminderRecord& r) { return r.IsVoid(); });
    m_records.erase(voided, m_records.end());
    std::vector<uint8_t> bytes;
    for (const ReminderRecord& record : m_records)
        bytes.insert(bytes.end(), record.Bytes().begin(), record.Bytes().end());
    bool written = WriteStoredRecords(bytes);
    // After a failed write the flag stays as it was, so a pending change is tried again later.
    if (written)
        m_changed = false;
    return written;
}

int ReminderKeeper::TestInterval() const
{
    if (m_testVals.size() <= 2)
        return 0;
    int first = 0, second = 0, third = 0;
    // All three numbers must parse: "10 20 30" gives 30, "10 20" gives 0. A negative third number
    // is returned as it is.
    if (std::sscanf(m_testVals.c_str(), "%d %d %d", &first, &second, &third) != 3)
        return 0;
    return third;
}

int ReminderKeeper::CancelIntervalMinutes() const
{
    int test = TestInterval();
    // 45 is taken as 45 minutes; 0, -5 and 1000 give the default of 20160.
    return test >= 1 && test <= 999 ? test : kDefaultIntervalMinutes;
}

bool ReminderKeeper::AddReminder(std::string_view productCode, std::string_view productName,
                                 std::string_view programPath, int intervalMinutes, std::string_view language,
                                 std::string_view extraText, int64_t now)
{
    // Uses the test values from the previous load, as the reload comes further down. There is no
    // upper limit here: with a third number of 1500 the dialog is given 20160, but the record gets
    // 1500.
    if (TestInterval() > 0)
        intervalMinutes = TestInterval();
    ReminderRecord record;
    // The record counts in seconds: 20160 minutes become 1209600.
    record.Fill(productCode, productName, programPath, now, intervalMinutes * 60, language, extraText);
    // Picks up what the scheduler may have written since the constructor ran; saving the older
    // copy would undo it.
    Load();
    auto same = std::find_if(m_records.begin(), m_records.end(), [&](const ReminderRecord& r) {
        // Compares with the filled record and not the parameter, which can be longer or shorter
        // than the four stored characters.
        return r.ProductCode() == record.ProductCode();
    });
    if (same != m_records.end()) {
        *same = record;
    } else {
        if (m_records.size() >= kMaxRecords) {
            // Of several records with the same oldest time, the first in the table goes.
            auto oldest = std::min_element(m_records.begin(), m_records.end(),
                                           [](const ReminderRecord& a, const ReminderRecord& b) {
                                               return a.Created() < b.Created();
                                           });
            m_records.erase(oldest);
        }
        m_records.push_back(record);
    }
    m_changed = true;
    return Save();
}
