#pragma once

#include <string>
#include <string_view>

// The ways a registration is sent, by the method code the wizard keeps in ";MTH".
enum class SendRoad { Modem, Mail, PrintMailing, PrintFax, None, Ftp };

struct SendMethod {
    const char* code;
    SendRoad road;
    char successLetter;  // the status letter written when the road succeeds
};

inline constexpr int kSendMethodCount = 7;
inline constexpr SendMethod kSendMethods[kSendMethodCount] = {
    {";MDR", SendRoad::Modem, 'M'},        {";EMR", SendRoad::Mail, 'E'}, {";BRR", SendRoad::PrintMailing, 'B'},
    {";FMR", SendRoad::PrintFax, 'B'},     {";INT", SendRoad::None, 'F'}, {";FTP", SendRoad::Ftp, 'T'},
    {";LID", SendRoad::None, 'F'},
};

// The index of the method code in kSendMethods; a missing or unlisted code is 0 (modem).
int GetMethodIndex(std::string_view methodCode);

// Whether a call to the number needs the X.25 logon: not for seven digits or fewer,
// toll-free numbers ("1800", "1888"), or numbers holding the service's own direct
// ten-digit number. Only the digits count, at most 40 of them.
bool NormalizePhoneNumber(std::string_view number, std::string_view directNumber);
// The same with the direct number of the settings ("DirectNumber" of the profile).
bool NormalizePhoneNumber(std::string_view number);

// The service's addresses and numbers, settings of the registration profile with these
// defaults: "RegistrationNumber", "DirectNumber", "RegistrationMail" and
// "SavedFileName" (the mail address's name with ".txt" when not set), and the modem's
// serial device "ModemDevice" (/dev/ttyACM0).
std::string ServiceSetting(const char* name);
