// Reads the input as the command lines of the launcher and the uninstaller: the file
// name and parameter words reglaunch takes, and the installation folder the
// uninstaller's "-c" argument names. Arguments are separated by NUL bytes.
#include "setup/reglaunch/CommandLine.h"
#include "setup/uninstall/PlayerRemoval.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments{"reglaunch"};
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\0', start);
        if (end == std::string_view::npos)
            end = text.size();
        arguments.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    std::string line = setup::JoinArguments(static_cast<int>(argv.size()), argv.data());
    setup::LaunchCommand command = setup::SplitAtFirstBlank(line);
    // A name taken as plain never leads out of its folder.
    if (setup::IsPlainFileName(command.fileName) &&
        (command.fileName.find('/') != std::string::npos || command.fileName == ".."))
        std::abort();
    for (const std::string& word : setup::SplitParameterWords(command.parameters)) {
        if (word.size() > command.parameters.size())
            std::abort();
    }

    arguments.erase(arguments.begin());
    if (std::optional<std::string> folder = setup::InstallFolderFromArguments(arguments)) {
        if (folder->empty() || folder->back() != '/')
            std::abort();
    }
    for (const std::string& argument : arguments)
        setup::IsPlayerFileName(argument);
    return 0;
}
