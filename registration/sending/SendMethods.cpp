/*
 * Looks up how a registration is sent and the service's addresses and numbers. Settings of the
 * user's profile win over the built-in defaults, and the phone check takes the direct number from
 * the same lookup.
 */
#include "registration/sending/SendMethods.h"

#include "platform/Settings.h"
#include "registration/core/Profile.h"

#include <cctype>
#include <cstring>

namespace {

struct Default {
    const char* name;
    const char* value;
};

// Used only when the profile has no value or an empty one for the name.
constexpr Default kDefaults[] = {
    {"RegistrationNumber", "18005550199"},
    {"DirectNumber", "5035550199"},
    {"RegistrationMail", "register@quorvane.example"},
    {"FtpLocation", ""},
    {"ModemDevice", "/dev/ttyACM0"},
    {"PostalAddress", "Quorvane Registration\nPO Box 1000\nPortland, OR 97200"},
    {"FaxNumbers", "1-800-555-0198 or 1-503-555-0198"},
};

} // namespace

int GetMethodIndex(std::string_view methodCode)
{
    for (int i = 0; i < kSendMethodCount; ++i)
        if (methodCode == kSendMethods[i].code)
            return i;
    return 0;
}

bool NormalizePhoneNumber(std::string_view number, std::string_view directNumber)
{
    std::string digits;
    // Punctuation is dropped before any test, so the length and the prefixes are judged on digits
    // alone.
    for (char c : number)
        if (std::isdigit(static_cast<unsigned char>(c)) && digits.size() < 40)
            digits += c;
    if (digits.size() <= 7)
        return false;
    // Searched anywhere, so a leading 1 before the direct number still matches. directNumber must
    // itself be digits only, or it can never be found.
    if (!directNumber.empty() && digits.find(directNumber) != std::string::npos)
        return false;
    if (digits.rfind("1800", 0) == 0 || digits.rfind("1888", 0) == 0)
        return false;
    return true;
}

bool NormalizePhoneNumber(std::string_view number)
{
    return NormalizePhoneNumber(number, ServiceSetting("DirectNumber"));
}

std::string ServiceSetting(const char* name)
{
    std::string value;
    if (platform::ReadSettingString(platform::SettingsRoot::User, kProfileKey, name, value) ==
            platform::SettingsResult::Ok &&
        !value.empty())
        return value;
    // Derived from the mail address in force, so "register@..." gives "register.txt"; without an
    // '@' the whole text is used. The inner call asks for another name, so it goes no deeper.
    if (std::strcmp(name, "SavedFileName") == 0) {
        std::string mail = ServiceSetting("RegistrationMail");
        return mail.substr(0, mail.find('@')) + ".txt";
    }
    for (const Default& d : kDefaults)
        if (std::strcmp(d.name, name) == 0)
            return d.value;
    return {};
}
