/*
 * Formats, stores and reads one short text per product in the user's settings. Callers pass a
 * product code through ProductStatusCode first, so that writing and reading use the same value
 * name.
 */
#include "registration/status/RegStatus.h"

#include "platform/Settings.h"
#include "registration/core/Profile.h"

#include <cstdio>
#include <ctime>

namespace {

std::string StatusKey()
{
    return std::string(kProfileKey) + "\\RegStatus";
}

std::string ProductName(const FieldCode& product)
{
    // Takes four characters, so padding blanks remain part of the value name.
    return std::string(product.Data(), 4);
}

} // namespace

std::string FormatRegStatus(char letter, const platform::CalendarTime& local)
{
    char text[32];
    // 9 March 2005, 08:07 with the letter L gives "L 0503090807".
    std::snprintf(text, sizeof text, "%c %02d%02d%02d%02d%02d", letter, local.year % 100, local.month,
                  local.day, local.hour, local.minute);
    return text;
}

bool WriteRegStatus(const FieldCode& product, char letter, std::optional<int64_t> time)
{
    // Tests whether a time was given, not its value, so 0 stands for 1970 and not for now.
    int64_t when = time ? *time : static_cast<int64_t>(std::time(nullptr));
    std::string value = FormatRegStatus(letter, platform::LocalFromUnixSeconds(when));
    return platform::WriteSettingString(platform::SettingsRoot::User, StatusKey(), ProductName(product), value) ==
           platform::SettingsResult::Ok;
}

std::string ReadRegStatus(const FieldCode& product)
{
    std::string value;
    platform::ReadSettingString(platform::SettingsRoot::User, StatusKey(), ProductName(product), value);
    return value;
}

FieldCode ProductStatusCode(std::string_view productCode)
{
    // "AB" becomes "AB" and two blanks, "ABCDE" becomes "ABCD"; codes alike in their first four
    // characters share one status.
    char text[5] = {' ', ' ', ' ', ' ', 0};
    for (size_t i = 0; i < productCode.size() && i < 4; ++i)
        text[i] = productCode[i];
    return FieldCode(text);
}
