/*
 * Holds a reminder as the very bytes that are stored, with fields read and written at fixed
 * offsets. Both stored sizes are brought into the present form on reading, so later code meets one
 * layout. The due time is kept as a number and as local text, and SetDue writes both. Fill and
 * Reschedule go through it to keep them in step.
 */
#include "registration/status/ReminderRecord.h"

#include "platform/ByteOrder.h"
#include "platform/Calendar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The offsets are the stored format, which the scheduler reads too, so moving one breaks existing
// records. Fields adjoin: the name at 12 with 32 bytes ends at 44, the extra text at 222 with 128
// ends at 350.
constexpr size_t kSizeAt = 0, kTagAt = 4, kCodeAt = 8, kNameAt = 12, kCreatedAt = 44, kDueAt = 48,
                 kIntervalAt = 52, kDueTextAt = 56, kPathAt = 88, kMarkAt = 216, kLanguageAt = 218,
                 kExtraAt = 222, kEndMarkAt = 350;
constexpr size_t kNameSize = 32, kExtraSize = 128;

} // namespace

ReminderRecord::ReminderRecord()
{
    WriteLE32(&m_bytes[kSizeAt], kReminderRecordSize);
    std::memcpy(&m_bytes[kTagAt], "RMD2", 4);
    std::memcpy(&m_bytes[kCodeAt], "    ", 4);
    std::memcpy(&m_bytes[kMarkAt], "ZZ", 2);
    std::memcpy(&m_bytes[kEndMarkAt], "Z2", 2);
}

bool ReminderRecord::FromStored(const uint8_t* bytes, size_t size)
{
    if (size != kReminderRecordSize && size != kOldReminderRecordSize)
        return false;
    *this = ReminderRecord();
    // The 220-byte form ends two bytes into the language field at 218, so the extra text and the
    // end mark keep the fresh record's values.
    std::memcpy(m_bytes.data(), bytes, size);
    // The copy brought in the source's own size and tag; an old record must now state the full
    // size, or the next walk would step wrongly.
    WriteLE32(&m_bytes[kSizeAt], kReminderRecordSize);
    std::memcpy(&m_bytes[kTagAt], "RMD2", 4);
    if (size == kReminderRecordSize && std::memcmp(bytes + kTagAt, "VOID", 4) == 0)
        SetVoid();
    return true;
}

void ReminderRecord::Fill(std::string_view productCode, std::string_view productName, std::string_view programPath,
                          int64_t created, int32_t intervalSeconds, std::string_view language,
                          std::string_view extraText)
{
    std::memcpy(&m_bytes[kCodeAt], "    ", 4);
    if (!productCode.empty())
        std::memcpy(&m_bytes[kCodeAt], productCode.data(), std::min<size_t>(productCode.size(), 4));
    // The name may fill its field without a terminator.
    PutText(kNameAt, kNameSize, productName.substr(0, kNameSize));
    WriteLE32(&m_bytes[kCreatedAt], static_cast<uint32_t>(created));
    WriteLE32(&m_bytes[kIntervalAt], static_cast<uint32_t>(intervalSeconds));
    SetDue(created + intervalSeconds);
    // A path that does not fit with its terminator is stored empty, since a cut one would name
    // another file.
    PutText(kPathAt, kReminderPathSize, programPath.size() < kReminderPathSize ? programPath : std::string_view());
    bool english = language.empty() || language == "EN" || language == "en";
    // English is stored as an empty text; "DE-AT" is cut to "DE".
    PutText(kLanguageAt, 4, english ? std::string_view() : language.substr(0, 2));
    PutText(kExtraAt, kExtraSize, extraText.substr(0, kExtraSize - 1));
}

void ReminderRecord::SetVoid()
{
    std::memcpy(&m_bytes[kTagAt], "VOID", 4);
}

int64_t ReminderRecord::Created() const
{
    return ReadLE32(&m_bytes[kCreatedAt]);
}

int64_t ReminderRecord::Due() const
{
    return ReadLE32(&m_bytes[kDueAt]);
}

int32_t ReminderRecord::IntervalSeconds() const
{
    return static_cast<int32_t>(ReadLE32(&m_bytes[kIntervalAt]));
}

void ReminderRecord::Reschedule(int64_t from)
{
    // Counts from the given time, not from the previous due time, so missed intervals do not pile
    // up.
    SetDue(from + IntervalSeconds());
}

void ReminderRecord::SetDue(int64_t due)
{
    WriteLE32(&m_bytes[kDueAt], static_cast<uint32_t>(due));
    platform::CalendarTime t = platform::LocalFromUnixSeconds(due);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute);
    // Copies the twelve digits without a terminator: 9 March 2005, 08:07 local time is
    // "200503090807".
    std::memcpy(&m_bytes[kDueTextAt], text, 12);
}

std::string ReminderRecord::Text(size_t offset, size_t size) const
{
    const char* p = reinterpret_cast<const char*>(&m_bytes[offset]);
    // Stops at the field's end when there is no zero, so a name of 32 characters does not run into
    // the creation time.
    return std::string(p, strnlen(p, size));
}

void ReminderRecord::PutText(size_t offset, size_t size, std::string_view text)
{
    // Clears the whole field first, so a shorter text leaves no remains of a longer one.
    std::memset(&m_bytes[offset], 0, size);
    if (!text.empty())
        std::memcpy(&m_bytes[offset], text.data(), std::min(text.size(), size));
}
