// zmsettings: reads and writes values of the settings store, as an installer does when
// it records where the game's data lies ("SourcePath").

#include "platform/Settings.h"
#include "platform/TextEncoding.h"
#include "tools/common/ToolSupport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: zmsettings get <machine|user> <key> <name>\n"
                 "       zmsettings set <machine|user> <key> <name> <value>\n"
                 "       zmsettings delete <machine|user> <key> <name>\n");
    return 2;
}

int Report(platform::SettingsResult result, const std::string& what)
{
    switch (result) {
    case platform::SettingsResult::Ok:
        return 0;
    case platform::SettingsResult::Missing:
        std::fprintf(stderr, "zmsettings: %s: no such value\n", what.c_str());
        return 1;
    case platform::SettingsResult::Damaged:
        std::fprintf(stderr, "zmsettings: %s: the settings file is damaged; it was left as it is (%s)\n", what.c_str(),
                     platform::SettingsProblem().c_str());
        return 1;
    case platform::SettingsResult::Refused:
        std::fprintf(stderr, "zmsettings: %s: a key cannot hold a control character\n", what.c_str());
        return 1;
    case platform::SettingsResult::Failed:
        break;
    }
    std::fprintf(stderr, "zmsettings: %s: the settings file could not be read or written (%s)\n", what.c_str(),
                 platform::SettingsProblem().c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 4)
        return Usage();
    platform::SettingsRoot root;
    if (args[1] == "machine")
        root = platform::SettingsRoot::Machine;
    else if (args[1] == "user")
        root = platform::SettingsRoot::User;
    else
        return Usage();
    // Escaped where Windows-1252 lacks a character, so that keys, names and values
    // (folders above all) in any script are kept as given; text that is not UTF-8
    // would be stored changed, and is refused.
    std::vector<std::string> engine(args.size());
    for (size_t i = 2; i < args.size(); ++i) {
        if (!tools::KeepableText(args[i], engine[i])) {
            std::fprintf(stderr, "zmsettings: %s: not UTF-8 text, which the settings cannot keep\n", args[i].c_str());
            return 1;
        }
    }
    const std::string& key = engine[2];
    const std::string& name = engine[3];
    const std::string what = args[2] + "\\" + args[3];

    if (args[0] == "get" && args.size() == 4) {
        std::string value;
        if (int rc = Report(platform::ReadSettingString(root, key, name, value), what))
            return rc;
        std::printf("%s\n", platform::Cp1252ToUtf8(value).c_str());
        return 0;
    }
    if (args[0] == "set" && args.size() == 5)
        return Report(platform::WriteSettingString(root, key, name, engine[4]), what);
    if (args[0] == "delete" && args.size() == 4)
        return Report(platform::DeleteSetting(root, key, name), what);
    return Usage();
}
