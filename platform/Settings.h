#pragma once

#include <string>
#include <string_view>

// The settings store that stands in for the registry. Each root is one text file in
// the form of a registry export:
//
//   [Software\Quorvane\Zelbrin Math\1.0]
//   "SourcePath"="/opt/zelbrin-math/"
//
// Keys and value names compare without regard to letter case (Utf8NamesEqualNoCase). A string is written in
// double quotes with \\, \" and \xHH (for control bytes) escaped; blank lines and lines
// starting with ";" or "#" are comments. The file is UTF-8; names and values cross this
// interface as Windows-1252, the engine's text; values read that it cannot hold come
// escaped (Utf8ToCp1252Escaped), as folders named in any script must.
//
// Where the files are:
// - the machine root: the system file "$ZM_SYSTEM_SETTINGS_DIR/machine.settings"
//   (default /etc/zelbrin-math), overlaid by the per-user file "machine.settings" in
//   the user folder below, so that an install without root works; writes go to the
//   per-user file;
// - the user root: "user.settings" in "$XDG_CONFIG_HOME/zelbrin-math" (default
//   ~/.config/zelbrin-math).
// Writes take an exclusive lock on "<file>.lock", read the file afresh, and replace it
// with a complete new one under the one replace rule (FileReplace.h: temporary file
// beside it, flush, rename), so a reader sees the old or the new file, never a part;
// temporary files that killed writers left are removed by a later write.
namespace platform {

enum class SettingsRoot { Machine, User };

enum class SettingsResult {
    Ok,
    Missing,  // no such key or value (a missing file holds nothing)
    Damaged,  // a file that is not in the form above; it is never written over
    Failed,   // the file could not be read or written
    Refused,  // a key the file cannot hold (one with a control character); nothing written
};

SettingsResult ReadSettingString(SettingsRoot root, std::string_view key, std::string_view name, std::string& value);
SettingsResult WriteSettingString(SettingsRoot root, std::string_view key, std::string_view name,
                                  std::string_view value);
// Missing when there was no such value.
SettingsResult DeleteSetting(SettingsRoot root, std::string_view key, std::string_view name);

// What went wrong in this thread's last Damaged or Failed answer: the file, and what is
// wrong with it ("line 3 is not ...") or the system's reason.
std::string SettingsProblem();

// The text of a well-formed settings file as a write would store it; false for a text
// that is not in the form above.
bool NormalizeSettingsText(std::string_view text, std::string& normalized);

// The file a root is written to (for the machine root, the per-user overlay).
std::string SettingsFilePath(SettingsRoot root);
std::string SystemSettingsFilePath();

} // namespace platform
