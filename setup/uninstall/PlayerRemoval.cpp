/*
 * Carries the uninstaller's question about saved players through to the deletion and its report.
 * AskAndRemovePlayers drives it: the answer comes first, then the installation folder from the
 * arguments, then the sweep. That folder only decides whether deletion may start; the files
 * deleted are those in the game's own data folder. Paths and names are handled in UTF-8 and turned
 * into Windows-1252 for the message box.
 */
#include "setup/uninstall/PlayerRemoval.h"

#include "platform/TextEncoding.h"
#include "platform/UserFolders.h"

#include <cstdio>

namespace setup {

namespace {

constexpr std::string_view kFolderSwitch = "-c";

// The suffixes are plain letters, so the name's last bytes are compared as they are.
bool EndsWithNoCase(std::string_view name, std::string_view suffix)
{
    // The length is tested first, since the subtraction would wrap around for a name shorter than
    // the suffix.
    return name.size() >= suffix.size() &&
           platform::Utf8NamesEqualNoCase(name.substr(name.size() - suffix.size()), suffix);
}

void Report(const std::string& playersFolder, const platform::FolderSweepReport& sweep)
{
    if (!sweep.folderOpened) {
        std::fprintf(stderr, "No player files removed: %s cannot be opened as a folder (errno %d)\n",
                     playersFolder.c_str(), sweep.folderError);
        return;
    }
    std::fprintf(stderr, "Removed %zu player file%s from %s\n", sweep.removed.size(),
                 sweep.removed.size() == 1 ? "" : "s", playersFolder.c_str());
    // The box appears only for files that stayed behind; a full success is told on standard error
    // alone.
    if (sweep.failed.empty())
        return;
    std::string list;
    for (const std::string& name : sweep.failed)
        list += "\n" + name;
    platform::ShowPlainMessageBox(platform::MessageKind::Warning, platform::BoxButtons::Ok, kRemovePlayersCaption,
                                  platform::Utf8ToCp1252("These player files could not be removed:" + list));
}

} // namespace

std::optional<std::string> InstallFolderFromArguments(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments) {
        if (argument.compare(0, kFolderSwitch.size(), kFolderSwitch) != 0)
            continue;
        // For example, -c"/opt/game/uninstall.log" loses its quotes and gives "/opt/game/".
        std::string path = argument.substr(kFolderSwitch.size());
        if (!path.empty() && path.front() == '"')
            path.erase(0, 1);
        if (!path.empty() && path.back() == '"')
            path.pop_back();
        size_t slash = path.rfind('/');
        // The first argument with the switch decides: when its path has no "/", later ones are not
        // tried.
        if (slash == std::string::npos)
            return std::nullopt;
        return path.substr(0, slash + 1);
    }
    return std::nullopt;
}

bool IsPlayerFileName(std::string_view name)
{
    // No dot is asked for, so "ANNA.DAT" and "mydat" both count.
    return EndsWithNoCase(name, "dat") || EndsWithNoCase(name, "sdb");
}

std::string GamePlayersFolder()
{
    // No separator is added here, so the data folder's text has to end with its own "/".
    return platform::Cp1252ToUtf8(platform::WritableDataFolder()) + kPlayersFolderName;
}

platform::FolderSweepReport RemovePlayerFiles()
{
    return platform::DeleteFilesInFolder(GamePlayersFolder(), IsPlayerFileName);
}

UninstallOutcome AskAndRemovePlayers(const std::vector<std::string>& arguments,
                                     const std::function<platform::BoxAnswer()>& ask)
{
    UninstallOutcome outcome;
    platform::BoxAnswer answer = ask();
    if (answer == platform::BoxAnswer::Cancel) {
        outcome.result = kUninstallCancelled;
        return outcome;
    }
    // Filled in for No as well, so the caller learns the folder even when nothing is deleted.
    outcome.installFolder = InstallFolderFromArguments(arguments);
    if (answer != platform::BoxAnswer::Yes)
        return outcome;
    if (!outcome.installFolder) {
        std::fputs("No player files removed: the command line names no installation folder (-c<path>)\n", stderr);
        return outcome;
    }
    outcome.sweep = RemovePlayerFiles();
    Report(GamePlayersFolder(), *outcome.sweep);
    return outcome;
}

} // namespace setup
