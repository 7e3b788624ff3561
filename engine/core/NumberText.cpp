/*
 * Converts between numbers and decimal text. Both integer writers start from FullIntText, which
 * yields the whole text before it is cut or grouped; FloatToText writes the integer part through
 * IntToText and then draws out the decimals one by one. Both parsers share ParseNumber, which
 * gathers the digits into one integer and, for floats, a divisor to apply afterwards.
 */
#include "engine/core/NumberText.h"

#include <cmath>
#include <limits>

namespace {

// The full text of a value, sign included, into `out` (at least 11 bytes); answers
// its length.
uint32_t FullIntText(int32_t value, char* out)
{
    // Negated as unsigned, since the lowest value has no positive int32_t: -2147483648 gives
    // 2147483648, whose ten digits just fill `reversed`.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char reversed[10];
    uint32_t digits = 0;
    // Runs at least once, so that 0 gives "0" and not an empty text.
    do {
        reversed[digits++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    uint32_t length = 0;
    if (value < 0)
        out[length++] = '-';
    while (digits)
        out[length++] = reversed[--digits];
    return length;
}

// Casting a float outside the int32_t range is undefined, so such values are held at the ends
// first and NaN becomes 0.
int32_t TruncateToInt32(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The sign, the digits into one 32-bit value (wrapping), and with `decimals` the
// divisor that the bytes after the point make.
bool ParseNumber(const char* bytes, uint32_t count, bool decimals, int32_t* valueOut, float* divisorOut)
{
    *valueOut = 0;
    if (count == 0)
        return false;
    uint32_t i = 0;
    bool negative = bytes[0] == '-';
    if (negative) {
        if (count == 1)
            return false;
        ++i;
    }
    uint32_t value = 0;
    float divisor = 1.0f;
    bool inDecimals = false;
    for (; i < count; ++i) {
        char c = bytes[i];
        // Grows before the byte is looked at, but not for the point that starts the decimals:
        // "1.25" gives 125 and a divisor of 100.
        if (inDecimals)
            divisor *= 10.0f;
        if (c >= '0' && c <= '9')
            value = value * 10u + static_cast<uint32_t>(c - '0');
        else if (c == ',')
            continue;
        else if (decimals && c == '.')
            inDecimals = true;
        else
            return false;
    }
    *valueOut = static_cast<int32_t>(negative ? 0u - value : value);
    if (divisorOut)
        *divisorOut = divisor;
    return true;
}

} // namespace

void IntToText(int32_t value, char* buffer, uint32_t* lengthOut, uint32_t maximum)
{
    char full[12];
    uint32_t length = FullIntText(value, full);
    if (length > maximum)
        length = maximum;
    for (uint32_t i = 0; i < length; ++i)
        buffer[i] = full[i];
    buffer[length] = 0;
    if (lengthOut)
        *lengthOut = length;
}

void FloatToText(float value, int32_t decimals, char* buffer, uint32_t* lengthOut, uint32_t maximum)
{
    uint32_t length = 0;
    // The sign is written here because the integer part of -0.5 is 0 and would lose it.
    if (value < 0.0f) {
        if (length < maximum)
            buffer[length++] = '-';
        value = -value;
    }
    uint32_t written = 0;
    IntToText(TruncateToInt32(value), buffer + length, &written, maximum - length);
    length += written;
    if (length < maximum) {
        buffer[length++] = '.';
        for (int32_t d = 0; d < decimals && length < maximum; ++d) {
            // Drops the integer part and brings the next decimal before the point: 2.75 gives 7.5,
            // then 5.0, so "75".
            value = (value - std::trunc(value)) * 10.0f;
            // Infinity less itself is NaN, which has no defined cast to int; its decimals come out
            // as 0.
            int digit = std::isfinite(value) ? static_cast<int>(value) : 0;
            if (digit > 9)
                digit = 9;
            buffer[length++] = static_cast<char>('0' + digit);
        }
    }
    buffer[length] = 0;
    if (lengthOut)
        *lengthOut = length;
}

void IntToTextGrouped(int32_t value, char* buffer, uint32_t* lengthOut)
{
    char full[12];
    uint32_t fullLength = FullIntText(value, full);
    uint32_t length = 0;
    uint32_t start = 0;
    if (value < 0)
        buffer[length++] = full[start++];
    bool grouped = value < -999 || value > 999;
    for (uint32_t i = start; i < fullLength; ++i) {
        buffer[length++] = full[i];
        // A comma follows when the digits left form whole groups: in 1234567, after the 1 (6 left)
        // and after the 4 (3 left).
        uint32_t remaining = fullLength - i - 1;
        if (grouped && remaining != 0 && remaining % 3 == 0)
            buffer[length++] = ',';
    }
    if (lengthOut)
        *lengthOut = length;
}

bool ParseInt(const char* bytes, uint32_t count, int32_t* valueOut)
{
    return ParseNumber(bytes, count, false, valueOut, nullptr);
}

bool ParseFloat(const char* bytes, uint32_t count, float* valueOut)
{
    int32_t digits = 0;
    float divisor = 1.0f;
    *valueOut = 0.0f;
    if (!ParseNumber(bytes, count, true, &digits, &divisor))
        return false;
    *valueOut = static_cast<float>(digits) / divisor;
    return true;
}
