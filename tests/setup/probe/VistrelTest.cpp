/*
 * Tests a shared library in three ways: through its exported symbols, through the name comparison
 * called directly, and through the command-line tool run as a child process. The fixture opens the
 * library and looks up its entry points before each of its tests, so those tests call it as an
 * outside program would. The tool's tests then check how the same answers come back as exit codes
 * and printed text.
 */
#include "setup/probe/Probes.h"

#include "platform/SharedLibrary.h"
#include "platform/TextEncoding.h"
#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace {

using TextProbe = int(const char*);
using PlainProbe = int();

// Asks the kernel's link for the running process, so the expected name stays right when the test
// program is renamed.
std::string OwnProgramName()
{
    return std::filesystem::read_symlink("/proc/self/exe").filename().string();
}

std::string UpperCased(std::string text)
{
    // The cast to unsigned char matters: std::toupper is undefined for negative values other than
    // EOF, and a plain char may be negative.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

class VistrelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_library.Open((BuiltProgramsFolder() / "libVistrel.so").string(), &error)) << error;
        // The casts fix the signatures by hand. Neither compiler nor loader checks them, so a
        // changed export must be changed here too.
        m_scanApp = reinterpret_cast<TextProbe*>(m_library.Symbol("ScanForActiveApp"));
        m_scanTitle = reinterpret_cast<TextProbe*>(m_library.Symbol("ScanForWindowTitle"));
        m_quickTime = reinterpret_cast<PlainProbe*>(m_library.Symbol("CheckForQuickTimeInstalled"));
        m_version = reinterpret_cast<PlainProbe*>(m_library.Symbol("fnVistrel"));
        m_variable = reinterpret_cast<int*>(m_library.Symbol("nVistrel"));
        // A fatal failure in SetUp keeps the test body from running, so the tests may call these
        // pointers without checking them.
        ASSERT_TRUE(m_scanApp && m_scanTitle && m_quickTime && m_version && m_variable);
    }

    platform::SharedLibrary m_library;
    TextProbe* m_scanApp = nullptr;
    TextProbe* m_scanTitle = nullptr;
    PlainProbe* m_quickTime = nullptr;
    PlainProbe* m_version = nullptr;
    int* m_variable = nullptr;
};

// The names an outside program may look up, and nothing of the library's insides.
TEST_F(VistrelTest, ExportsExactlyTheFiveEntryPoints)
{
    std::string library = (BuiltProgramsFolder() / "libVistrel.so").string();
    ProgramRun run = RunProgram("/usr/bin/nm", {"-D", "--defined-only", "--format=posix", library});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::set<std::string> names;
    std::istringstream lines(run.output);
    // In nm's posix format the symbol name comes first and ends at a blank. The set makes the
    // order irrelevant, while one extra export still fails the comparison.
    for (std::string line; std::getline(lines, line);)
        names.insert(line.substr(0, line.find(' ')));
    EXPECT_EQ(names, (std::set<std::string>{"CheckForQuickTimeInstalled", "ScanForActiveApp", "ScanForWindowTitle",
                                            "fnVistrel", "nVistrel"}));
}

TEST_F(VistrelTest, FixedAnswers)
{
    EXPECT_EQ(m_version(), 42);
    EXPECT_EQ(*m_variable, 0);
    // The game's movies play through the build's own player.
    EXPECT_EQ(m_quickTime(), 1);
}

TEST_F(VistrelTest, FindsItsOwnProgramByBareNameOnly)
{
    std::string name = OwnProgramName();
    std::string path = std::filesystem::read_symlink("/proc/self/exe").string();
    // The test process itself is the running program to be found. Dropping the last letter of its
    // name must give 0, which shows that a prefix is no match.
    struct Case {
        std::string name;
        int expected;
    } cases[] = {
        {name, 1},
        {UpperCased(name), 1},
        {path, 0},
        {"./" + name, 0},
        {name.substr(0, name.size() - 1), 0},
        {"no-such-program-for-vistrel", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_scanApp(c.name.c_str()), c.expected) << c.name;
    // Null is tested outside the table because a std::string can't be built from it.
    EXPECT_EQ(m_scanApp(nullptr), 0);
    EXPECT_EQ(m_scanTitle(nullptr), 0);
}

TEST_F(VistrelTest, NoWindowTitleWithoutADisplay)
{
    // Must be constructed before unsetenv, while the variable still has its original value.
    SavedEnvironment saved{"DISPLAY"};
    unsetenv("DISPLAY");
    EXPECT_EQ(m_scanTitle("Zelbrin Math"), 0);
    EXPECT_EQ(m_scanTitle(""), 0);
}

TEST(VistrelNames, CompareWholeNamesInWindows1252LetterCase)
{
    // The list is UTF-8 while the wanted names are Windows-1252. The literals are split after the
    // hex escape because the "c" or "C" that follows is a hex digit and would be read as part of
    // it.
    const std::vector<std::string> names = {"\xC3\xA9" "cole", "Game", std::string(300, 'x')};
    struct Case {
        std::string wanted;  // Windows-1252
        // A listed name is cut to this length before comparing, but the wanted one is not: of the
        // 300 x's, a wanted name of exactly kMaxTitleLength matches and one of all 300 doesn't.
        size_t maxLength;
        bool found;
    } cases[] = {
        {"\xC9" "COLE", std::string::npos, true},  // É is é but for case
        {"GAME", std::string::npos, true},
        {"Gam", std::string::npos, false},
        {"Games", std::string::npos, false},
        {std::string(300, 'X'), std::string::npos, true},
        {std::string(300, 'x'), setup::kMaxTitleLength, false},
        {std::string(setup::kMaxTitleLength, 'x'), setup::kMaxTitleLength, true},
        {"", std::string::npos, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(setup::NameInList(c.wanted, names, c.maxLength), c.found) << c.wanted.substr(0, 20);
}

class VistrelToolTest : public TempFolderTest {
protected:
    VistrelToolTest() : TempFolderTest("vistrel-tool-") {}
    std::string Tool() const { return (BuiltProgramsFolder() / "vistrel").string(); }
};

// An answer of 1 becomes exit code 0 and an answer of 0 becomes 1, as shell conditions expect.
// Wrong usage, including one argument too many, gives 2 and leaves standard output empty.
TEST_F(VistrelToolTest, ExitCodesFollowTheAnswers)
{
    ProgramSetup headless;
    headless.unsetEnv = {"DISPLAY"};
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string output;
    } cases[] = {
        {{"app", "vistrel"}, 0, "1\n"},  // the tool itself is running
        {{"app", Tool()}, 1, "0\n"},
        {{"window", "Zelbrin Math"}, 1, "0\n"},
        {{"quicktime"}, 0, "1\n"},
        {{"version"}, 0, "fnVistrel 42 nVistrel 0\n"},
        {{}, 2, ""},
        {{"app"}, 2, ""},
        {{"version", "extra"}, 2, ""},
        {{"unknown"}, 2, ""},
    };
    for (const Case& c : cases) {
        ProgramRun run = RunProgram(Tool(), c.arguments, headless);
        std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(run.exitCode, c.exitCode) << shown << ": " << run.errors;
        EXPECT_EQ(run.output, c.output) << shown;
    }
}

TEST_F(VistrelToolTest, WithoutItsLibraryTheToolSaysSo)
{
    // Only the executable is copied, so the library is not beside it in the new folder.
    std::filesystem::copy_file(Tool(), dir / "vistrel");
    ProgramRun run = RunProgram((dir / "vistrel").string(), {"version"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.errors.find("libVistrel.so"), std::string::npos) << run.errors;
}

} // namespace
