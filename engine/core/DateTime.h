#pragma once

#include <cstdint>

namespace platform {
struct CalendarTime;
}

// A calendar date and time to the second, without a time zone of its own: file times
// are in coordinated universal time, SetNow gives local time.
struct DateTime {
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint16_t year = 0;
    uint8_t month = 0;      // 1 to 12
    uint8_t day = 0;        // of the month
    uint8_t dayOfWeek = 0;  // 0 = Sunday

    // Bytes that DateText and TimeText may write, the terminator included.
    static constexpr uint32_t kTextSize = 32;

    void SetNow();
    // Milliseconds are dropped going in and set to 0 coming out.
    void FromSystemTime(const platform::CalendarTime& time);
    void ToSystemTime(platform::CalendarTime& time) const;
    // The date in full in the user's locale, NUL-terminated. The length out counts the
    // characters and the terminator, as written; 0, with an empty text, when the date
    // cannot be written in the space.
    void DateText(char (&buffer)[kTextSize], uint32_t* lengthOut) const;
    // The time without seconds in the user's locale; as DateText.
    void TimeText(char (&buffer)[kTextSize], uint32_t* lengthOut) const;
    // Later by year, month, day, hour, minute and second; equal moments are not.
    bool IsAfter(const DateTime& other) const;
};
