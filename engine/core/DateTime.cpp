/*
 * Converts between the compact DateTime fields and the platform's calendar structure, which does
 * the work of reading the clock and wording dates. Both text methods fill a CalendarTime through
 * ToSystemTime and pass the platform's text to CopyOut, which fits it into the caller's fixed
 * buffer.
 */
#include "engine/core/DateTime.h"

#include "platform/Calendar.h"

#include <cstring>
#include <string>
#include <tuple>

namespace {

void CopyOut(const std::string& text, char (&buffer)[DateTime::kTextSize], uint32_t* lengthOut)
{
    uint32_t length = 0;
    // The strict comparison keeps a byte for the terminator: 31 bytes of text fit and report 32,
    // while 32 bytes give an empty text and 0 rather than a cut one.
    if (!text.empty() && text.size() < DateTime::kTextSize) {
        std::memcpy(buffer, text.data(), text.size());
        length = static_cast<uint32_t>(text.size()) + 1;
        buffer[text.size()] = 0;
    } else {
        buffer[0] = 0;
    }
    if (lengthOut)
        *lengthOut = length;
}

} // namespace

void DateTime::SetNow()
{
    FromSystemTime(platform::LocalTimeNow());
}

void DateTime::FromSystemTime(const platform::CalendarTime& time)
{
    hour = static_cast<uint8_t>(time.hour);
    minute = static_cast<uint8_t>(time.minute);
    second = static_cast<uint8_t>(time.second);
    year = static_cast<uint16_t>(time.year);
    month = static_cast<uint8_t>(time.month);
    day = static_cast<uint8_t>(time.day);
    dayOfWeek = static_cast<uint8_t>(time.dayOfWeek);
}

void DateTime::ToSystemTime(platform::CalendarTime& time) const
{
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    time.year = year;
    time.month = month;
    time.day = day;
    time.dayOfWeek = dayOfWeek;
    time.millisecond = 0;
}

void DateTime::DateText(char (&buffer)[kTextSize], uint32_t* lengthOut) const
{
    platform::CalendarTime time;
    ToSystemTime(time);
    CopyOut(platform::LongDateText(time), buffer, lengthOut);
}

void DateTime::TimeText(char (&buffer)[kTextSize], uint32_t* lengthOut) const
{
    platform::CalendarTime time;
    ToSystemTime(time);
    CopyOut(platform::ShortTimeText(time), buffer, lengthOut);
}

bool DateTime::IsAfter(const DateTime& other) const
{
    // The tuples compare from the year down, so a later field counts only when those before it are
    // equal. The day of the week takes no part, and both times must be in the same zone for the
    // answer to mean anything.
    return std::tie(year, month, day, hour, minute, second) >
           std::tie(other.year, other.month, other.day, other.hour, other.minute, other.second);
}
