/*
 * Splits a Unix time into local calendar fields and prints five of them as fixed-width digits.
 */
#include "registration/core/TimeStamp.h"

#include "platform/Calendar.h"

#include <cstdio>

namespace {

char* FormatTimeStamp(char* buffer, int month, int day, int hour, int minute, int second)
{
    // The precision .2 pads with zeros, so 9 prints as 09; five pairs and the terminator fill 11
    // bytes.
    std::snprintf(buffer, kTimeStampSize, "%.2hd%.2hd%.2hd%.2hd%.2hd", static_cast<short>(month),
                  static_cast<short>(day), static_cast<short>(hour), static_cast<short>(minute),
                  static_cast<short>(second));
    return buffer;
}

} // namespace

char* MakeTimeStamp(int64_t timeValue, char* buffer)
{
    platform::CalendarTime t = platform::LocalFromUnixSeconds(timeValue);
    return FormatTimeStamp(buffer, t.month, t.day, t.hour, t.minute, t.second);
}
