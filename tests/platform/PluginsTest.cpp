/*
 * Loads the plug-in libraries that lie beside the program, looks up their entry points by name,
 * and checks what is said when a library or an export is missing. A library is opened by file name
 * into a SharedLibrary of the caller's, while PluginExport needs only the plug-in and the name.
 */
#include "platform/PluginEntries.h"
#include "platform/Plugins.h"
#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

namespace {

using platform::Plugin;

// Pairs an entry name with the plug-in that must export it. The name also labels a failure, since
// several rows share one plug-in.
struct EntryCase {
    Plugin plugin;
    const char* name;
};

// Every entry point the program looks up, by plug-in.
const EntryCase kEntries[] = {
    {Plugin::Movie, platform::entries::kOpenMovieDecoder},
    {Plugin::Print, platform::entries::kOpenFilePrintDevice},
    {Plugin::Print, platform::entries::kOpenCupsPrintDevice},
    {Plugin::Print, platform::entries::kDefaultPrintDestination},
    {Plugin::Internet, platform::entries::kOpenInternetTransfers},
};

TEST(PluginsTest, EachPluginIsBuiltBesideTheProgramAndLoads)
{
    for (Plugin plugin : {Plugin::Movie, Plugin::Print, Plugin::Internet}) {
        platform::SharedLibrary library;
        std::string message;
        EXPECT_TRUE(platform::OpenLibraryBesideProgram(library, platform::PluginFile(plugin), message)) << message;
    }
}

TEST(PluginsTest, EachEntryPointTheProgramLooksUpIsExported)
{
    for (const EntryCase& entry : kEntries)
        EXPECT_NE(platform::PluginExport(entry.plugin, entry.name), nullptr) << entry.name;
}

TEST(PluginsTest, AnExportThePluginLacksIsNull)
{
    EXPECT_EQ(platform::PluginExport(Plugin::Movie, "NoSuchEntry"), nullptr);
}

TEST(PluginsTest, ALibraryThatCannotLoadIsNamedWithTheReason)
{
    platform::SharedLibrary library;
    std::string message;
    EXPECT_FALSE(platform::OpenLibraryBesideProgram(library, "zm-absent.so", message));
    // The beginning and the system's reason are looked for separately, so whatever stands between
    // them does not matter.
    EXPECT_NE(message.find("cannot load zm-absent.so: "), std::string::npos) << message;
    EXPECT_NE(message.find("No such file"), std::string::npos) << message;
}

TEST(PluginsTest, AMissingPluginSaysWhatGoesMissingAndWhy)
{
    // The caller's reason goes into the brackets unaltered, so no plug-in has to be missing for
    // this check.
    EXPECT_EQ(platform::PluginProblem(Plugin::Movie, "why"), "the movie player cannot be loaded, so no movie plays (why)");
    EXPECT_EQ(platform::PluginProblem(Plugin::Print, "why"),
              "printing cannot be loaded, so nothing can be printed (why)");
    EXPECT_EQ(platform::PluginProblem(Plugin::Internet, "why"),
              "the internet connection cannot be loaded, so nothing can be sent or looked up on the internet (why)");
}

} // namespace
