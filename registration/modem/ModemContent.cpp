/*
 * Turns the user's private settings and the content folder's text into what the modem logon needs.
 * LoadModemRoad runs the whole path: it finds and parses the settings file, then has
 * LoadModemContent store the access-number tables by name and build the logon script.
 * InstallLogonScript puts the deployment's values into set lines of that script and hands over the
 * scrambling key with it. The named texts live in one map shared by the whole program.
 */
#include "registration/modem/ModemContent.h"

#include "platform/SerialPort.h"
#include "platform/UserFolders.h"
#include "registration/core/Utilities.h"
#include "registration/core/WholeFile.h"
#include "registration/modem/Scramble.h"
#include "registration/modem/X25.h"

#include <cstdlib>
#include <map>
#include <vector>

namespace {

// Built at the first call, so a static initialiser elsewhere can use it. std::less<> lets
// FindTextResource search by string_view without making a string.
std::map<std::string, std::string, std::less<>>& Resources()
{
    static std::map<std::string, std::string, std::less<>> resources;
    return resources;
}

// Places of the deployment's values in the logon script, counted from 1.
constexpr size_t kNuiLine = 2;
constexpr size_t kPasswordLine = 3;
constexpr size_t kAddressLine = 9;
constexpr size_t kGreetingLine = 15;
// InstallLogonScript indexes the lines after sizing them to this count, so every place above must
// stay at or below it.
constexpr size_t kScriptLines = 18;


// Carriage returns go from the end only, which takes care of files with \r\n lines. The result is
// a view into the caller's text.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

} // namespace

void SetTextResource(std::string_view name, std::string_view text)
{
    Resources()[std::string(name)] = std::string(text);
}

// The pointer stays good while other names are added, since map nodes do not move. Setting the
// same name again changes the text behind it, and ClearTextResources ends it.
const std::string* FindTextResource(std::string_view name)
{
    auto it = Resources().find(name);
    return it == Resources().end() ? nullptr : &it->second;
}

void ClearTextResources()
{
    Resources().clear();
}

std::string ModemSettingsPath()
{
    // A variable that is set but empty counts as not set.
    if (const char* path = std::getenv("ZM_MODEM_SETTINGS"); path && *path)
        return path;
    return platform::ConfigFolder() + "/modem.conf";
}

ModemSettingsResult ParseModemSettings(std::string_view text, ModemSettings& settings)
{
    settings = ModemSettings{};
    // Values gather here and reach the caller only after the last line, so a Damaged file leaves
    // the settings empty, not half filled.
    ModemSettings read;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = Trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        // The first '=' divides the line, so a value may hold more of them: "greeting = a=b" gives
        // the value "a=b".
        size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return ModemSettingsResult::Damaged;
        std::string_view name = Trimmed(line.substr(0, equals));
        std::string value(Trimmed(line.substr(equals + 1)));
        // A name given twice keeps its last value, and an unknown name is passed over.
        if (name == "device")
            read.device = value;
        else if (name == "nui")
            read.nui = value;
        else if (name == "password")
            read.password = value;
        else if (name == "address")
            read.address = value;
        else if (name == "greeting")
            read.greeting = value;
        else if (name == "key")
            read.key = value;
    }
    settings = read;
    return ModemSettingsResult::Ok;
}

ModemSettingsResult LoadModemSettings(const std::string& path, ModemSettings& settings)
{
    settings = ModemSettings{};
    std::string text;
    switch (platform::ReadPrivateFile(path, text)) {
    case platform::PrivateFileResult::Ok:
        return ParseModemSettings(text, settings);
    case platform::PrivateFileResult::Missing:
        return ModemSettingsResult::Missing;
    case platform::PrivateFileResult::Exposed:
        return ModemSettingsResult::Exposed;
    case platform::PrivateFileResult::Failed:
        break;
    }
    return ModemSettingsResult::Damaged;
}

void InstallLogonScript(std::string_view fixedLines, const ModemSettings& settings)
{
    std::vector<std::string> lines;
    while (!fixedLines.empty() && lines.size() < kScriptLines) {
        size_t end = fixedLines.find('\n');
        std::string_view line = fixedLines.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        fixedLines = end == std::string_view::npos ? std::string_view{} : fixedLines.substr(end + 1);
    }
    // A 10-line text gets 8 empty lines here, so the places up to 15 exist before they are filled.
    // Whatever the fixed text had in those four places is replaced.
    lines.resize(kScriptLines);
    lines[kNuiLine - 1] = settings.nui;
    lines[kPasswordLine - 1] = settings.password;
    lines[kAddressLine - 1] = settings.address;
    lines[kGreetingLine - 1] = settings.greeting;
    std::string script;
    for (const std::string& line : lines)
        script += line + "\n";
    SetStringResource(X25::kLogonScript, script);
    SetScrambleKey(settings.key);
}

bool LoadModemContent(const std::string& contentFolder, const ModemSettings& settings)
{
    const std::string folder = contentFolder + "/";
    // A table that cannot be read is skipped; only the script decides the result.
    for (const char* name : {"X25NUMS", "X25NUMSFR", "X25NUMSIT"}) {
        std::string text;
        if (ReadWholeTextFile(folder + name + ".txt", text))
            SetTextResource(name, text);
    }
    std::string script;
    if (!ReadWholeTextFile(folder + "LogonScript.txt", script))
        return false;
    InstallLogonScript(script, settings);
    return true;
}

bool LoadModemRoad(const std::string& contentFolder, std::string& trace)
{
    ModemSettings settings;
    const std::string path = ModemSettingsPath();
    bool ready = true;
    switch (LoadModemSettings(path, settings)) {
    case ModemSettingsResult::Ok: break;
    case ModemSettingsResult::Missing:
        trace = "there is no " + path + ": calls through the X.25 network cannot log on";
        ready = false;
        break;
    case ModemSettingsResult::Exposed:
        trace = path + " can be read by others than its owner and is not used (chmod 600 it)";
        ready = false;
        break;
    case ModemSettingsResult::Damaged:
        trace = path + " cannot be read";
        ready = false;
        break;
    }
    // Runs even after a settings failure, with empty values, so the number tables and the script's
    // fixed lines are still installed. A missing script then replaces the earlier reason in trace.
    if (!LoadModemContent(contentFolder, settings)) {
        trace = "the modem's logon script is not in " + contentFolder;
        return false;
    }
    return ready;
}
