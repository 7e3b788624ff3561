#pragma once

#include <string>

// Folders of the current user, as the game's writable data and the settings store
// use them.
namespace platform {

// The program's folder name under the user's data and configuration folders.
inline constexpr char kProgramFolderName[] = "zelbrin-math";

// "$XDG_DATA_HOME/zelbrin-math/" (default ~/.local/share/zelbrin-math/) as
// Windows-1252 text (escaped where needed) with a trailing "/": where player files, preferences and screen
// dumps are written. The folder is not created here.
std::string WritableDataFolder();
// The registration program's folder under the user's data folder: it holds what the
// registration program keeps where Windows would use the Windows folder (its data file,
// the copy the launcher starts).
inline constexpr char kRegistrationFolderName[] = "kestrane";
// "$XDG_DATA_HOME/kestrane/" (default ~/.local/share/kestrane/), Windows-1252 (escaped
// where needed) with a trailing "/"; not created here.
std::string RegistrationDataFolder();
// "$XDG_CONFIG_HOME/zelbrin-math" (default ~/.config/zelbrin-math), UTF-8, without a
// trailing separator.
std::string ConfigFolder();
// "$XDG_CONFIG_HOME/autostart" (default ~/.config/autostart), where the desktop looks for
// the entries of programs to start at the next login; Windows-1252 (escaped where needed),
// without a trailing separator; not created here.
std::string AutostartFolder();
// The user's documents folder as the desktop names it: XDG_DOCUMENTS_DIR of
// "$XDG_CONFIG_HOME/user-dirs.dirs" ("$HOME/..." or an absolute path), else ~/Documents,
// else the home folder; only a folder that exists is answered. Windows-1252 (escaped
// where needed), without a trailing separator.
std::string DocumentsFolder();

} // namespace platform
