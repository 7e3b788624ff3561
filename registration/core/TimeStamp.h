#pragma once

#include <cstdint>

inline constexpr int kTimeStampSize = 11;

// The local time of the time value (seconds since 1970 UTC) as month, day, hour, minute
// and second, two digits each with no separator ("0307090502" for 7 March, 09:05:02):
// ten characters and a terminator into buffer (kTimeStampSize bytes). No year.
char* MakeTimeStamp(int64_t timeValue, char* buffer);
