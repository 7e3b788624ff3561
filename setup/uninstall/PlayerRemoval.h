#pragma once

#include "platform/FolderSweep.h"
#include "platform/PlainMessageBox.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What libScrubbet.so does before the game is uninstalled: ask whether the saved
// players go too, and on Yes delete the player files in the "Players" folder where the
// game keeps them (under its writable data folder, not in the installation).
namespace setup {

inline constexpr char kRemovePlayersQuestion[] = "Do you want to remove your Players folder and all saved players?";
inline constexpr char kRemovePlayersCaption[] = "UnInstall Player Files?";
inline constexpr char kPlayersFolderName[] = "Players";

// UninstInitialize's answers.
inline constexpr int kUninstallGoOn = 0;
inline constexpr int kUninstallCancelled = -1;

// The installation folder named by the uninstaller's command line: the first argument
// that begins with "-c" names a path (one leading and one trailing double quote
// dropped); the folder is that path up to and including its last "/". None when no
// argument begins with "-c" or its path holds no "/".
std::optional<std::string> InstallFolderFromArguments(const std::vector<std::string>& arguments);

// A saved player's file: a name ending in "dat" or "sdb", letter case aside.
bool IsPlayerFileName(std::string_view name);

// The game's "Players" folder: "$XDG_DATA_HOME/zelbrin-math/Players", UTF-8.
std::string GamePlayersFolder();
// Deletes the player files directly inside GamePlayersFolder() (see
// platform::DeleteFilesInFolder for what is never touched).
platform::FolderSweepReport RemovePlayerFiles();

struct UninstallOutcome {
    int result = kUninstallGoOn;
    std::optional<std::string> installFolder;        // when the command line named one
    std::optional<platform::FolderSweepReport> sweep;  // when files were looked for
};

// The whole question: `ask` answers it; Cancel answers kUninstallCancelled and touches
// nothing; No goes on without deleting; Yes deletes the game's player files when the
// arguments name the installation (as the uninstaller's do). What was removed, and what could not be, is
// reported on standard error, and files that could not be removed also in a warning box.
UninstallOutcome AskAndRemovePlayers(const std::vector<std::string>& arguments,
                                     const std::function<platform::BoxAnswer()>& ask);

} // namespace setup
