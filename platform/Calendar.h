#pragma once

#include <cstdint>
#include <string>

// Calendar dates and times from the system, and their texts in the user's locale.
namespace platform {

struct CalendarTime {
    int year = 1970;
    int month = 1;      // 1 to 12
    int dayOfWeek = 4;  // 0 = Sunday
    int day = 1;        // of the month
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

CalendarTime LocalTimeNow();
// Seconds since 1970-01-01 00:00 UTC and back, without any time zone.
CalendarTime UtcFromUnixSeconds(int64_t seconds);
// Seconds since 1970-01-01 00:00 UTC as the local time of the user's time zone.
CalendarTime LocalFromUnixSeconds(int64_t seconds);
// The day of the week is not read.
int64_t UnixSecondsFromUtc(const CalendarTime& time);

// The date written out in full ("Tuesday, March 14, 2000") and the time without
// seconds ("3:07 PM" or "15:07"), in the order and language of the user's LC_TIME
// locale, as Windows-1252 text; "" when the text cannot be made.
std::string LongDateText(const CalendarTime& time);
std::string ShortTimeText(const CalendarTime& time);

} // namespace platform
