#pragma once

#include <string>
#include <string_view>

// The modem road's content and deployment settings.
//
// Text resources by name ("X25NUMS", "X25NUMSFR", "X25NUMSIT"), filled from the content
// folder's "Registration" files or by tests.
void SetTextResource(std::string_view name, std::string_view text);
// Null when there is none.
const std::string* FindTextResource(std::string_view name);
void ClearTextResources();

// The deployment's secrets and addresses. They live in "modem.conf" in the user's
// configuration folder (or the file that ZM_MODEM_SETTINGS names), readable by its owner
// only, never in the program or its content; without the file every value is empty.
// Lines "name=value"; blank lines and lines starting with '#' are comments.
//   device    the modem's serial device ("/dev/ttyACM0")
//   nui       the network user identifier, scrambled, as \xHH escapes
//   password  its password, the same way
//   address   the service's X.25 address
//   greeting  the network's greeting text
//   key       the scrambling key
struct ModemSettings {
    std::string device;
    std::string nui;
    std::string password;
    std::string address;
    std::string greeting;
    std::string key;
};

enum class ModemSettingsResult { Ok, Missing, Exposed, Damaged };
std::string ModemSettingsPath();
// Parses the text of a settings file; Damaged for a line without '='.
ModemSettingsResult ParseModemSettings(std::string_view text, ModemSettings& settings);
// A file that group or others can read is refused (Exposed) and gives empty values.
ModemSettingsResult LoadModemSettings(const std::string& path, ModemSettings& settings);

// Installs the logon script (string resource 803) from its fixed lines with the
// settings' identifier, password, address and greeting in their places, and the key.
void InstallLogonScript(std::string_view fixedLines, const ModemSettings& settings);
// Reads the access-number tables and the logon script's fixed lines from the
// registration content folder; false when the script's file is missing.
bool LoadModemContent(const std::string& contentFolder, const ModemSettings& settings);
// What the program does at start: the settings of ModemSettingsPath() (none when the
// file is missing or refused) and the content. False with the reason in `trace` when
// the modem road's X.25 logon cannot be made.
bool LoadModemRoad(const std::string& contentFolder, std::string& trace);
