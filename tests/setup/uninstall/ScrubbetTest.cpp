/*
 * Tests the removal of saved players during an uninstall, first through the functions that read
 * the arguments, judge file names and sweep the folder, then through the command-line tool. The
 * removal fixture builds a data folder in a temporary place, mixing files that must go with
 * entries that must stay, and tests compare its listing before and after. The tool's fixture
 * builds on it and supplies the answer on standard input instead of through a callback.
 */
#include "setup/uninstall/PlayerRemoval.h"

#include "support/RunProgram.h"
#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>

namespace {

using platform::BoxAnswer;

TEST(ScrubbetFolder, TakenOnlyFromAnArgumentThatBeginsWithDashC)
{
    // The folder is the text after "-c" up to and including the last slash, without quotes, so
    // "-c/opt/zm/uninstall.log" gives "/opt/zm/". The first such argument wins, the letter must be
    // lower case, and text without a slash gives no folder.
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> folder;
    } cases[] = {
        {{"uninst", "-c/opt/zm/uninstall.log"}, "/opt/zm/"},
        {{"uninst", "-c\"/opt/zm game/uninstall.log\""}, "/opt/zm game/"},
        {{"uninst", "-c/opt/zm/"}, "/opt/zm/"},
        {{"uninst", "-c/opt/a/", "-c/opt/b/"}, "/opt/a/"},
        // A "-c" inside another argument names nothing.
        {{"/opt/x-cool/uninst"}, std::nullopt},
        {{"/opt/x-cool/uninst", "-c/games/zm/uninstall.log"}, "/games/zm/"},
        {{"uninst", "--c/opt/zm/"}, std::nullopt},
        {{"uninst", "-C/opt/zm/uninstall.log"}, std::nullopt},
        {{"uninst", "-cuninstall.log"}, std::nullopt},
        {{"uninst"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += a + " ";
        EXPECT_EQ(setup::InstallFolderFromArguments(c.arguments), c.folder) << shown;
    }
}

TEST(ScrubbetFolder, PlayerFilesEndInDatOrSdb)
{
    // Only the last three letters count, in either letter case, and no dot is required:
    // "playerdat" and even "dat" pass. "at" and the empty name cover names shorter than the
    // ending.
    struct Case {
        const char* name;
        bool player;
    } cases[] = {
        {"Options.sdb", true}, {"Alice.dat", true}, {"BOB.DAT", true}, {"carol.Sdb", true},
        {"playerdat", true},   {"dat", true},       {"notes.txt", false}, {"data", false},
        {"x.dat.bak", false},  {"at", false},       {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(setup::IsPlayerFileName(c.name), c.player) << c.name;
}

// An installation folder, and the game's data folder with saved players and things that
// must stay.
class ScrubbetRemovalTest : public TempFolderTest {
protected:
    ScrubbetRemovalTest() : TempFolderTest("scrubbet-") {}

    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the lines below would go on without a proper temporary folder.
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        // Sends the game's data folder into the temporary one, so the tests never delete the real
        // saved players of whoever runs them. It must be set before any removal starts, and the
        // tool's process sees it as well.
        setenv("XDG_DATA_HOME", PathOf("data").c_str(), 1);
        for (const char* name : kPlayerFiles)
            WriteBytes(kPlayers + name, "player");
        for (const char* name : kKeptFiles)
            WriteBytes(kPlayers + name, "keep");
        WriteBytes("outside.dat", "outside");
        // The link's name fits the player file rule, so only its being a link can spare it.
        std::filesystem::create_symlink(dir / "outside.dat", dir / kPlayers / "Link.dat");
        WriteBytes("elsewhere/Stranger.dat", "stranger");
        // The installation's own folder of that name is not where the game keeps them.
        WriteBytes("game/Players/Install.dat", "install");
    }

    // The log file is never created: only the folder part of its path is used.
    std::vector<std::string> Arguments() const { return {"uninst", "-c" + (dir / "game/uninstall.log").string()}; }

    std::vector<std::string> PlayersLeft() const
    {
        std::vector<std::string> names;
        // The recursive walk lists folders as well as their contents, so both "Old.dat" and
        // "Old.dat/Inner.dat" appear. Directory order is unspecified, hence the sort.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / kPlayers))
            names.push_back(entry.path().lexically_relative(dir / kPlayers).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> AllEntries() const
    {
        // These two are in neither name list: the link is made separately, and the folder
        // "Old.dat" comes into being when "Inner.dat" is written inside it.
        std::vector<std::string> names = {"Link.dat", "Old.dat"};
        for (const char* name : kPlayerFiles)
            names.push_back(name);
        for (const char* name : kKeptFiles)
            names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
    }

    // As a member it is constructed before SetUp runs, so it meets the variable before the fixture
    // changes it.
    SavedEnvironment environment{"XDG_DATA_HOME"};
    // A std::string rather than a char pointer, so that + can append the names below. The trailing
    // slash is needed for that too.
    inline static const std::string kPlayers = "data/zelbrin-math/Players/";
    static constexpr const char* kPlayerFiles[] = {"Options.sdb", "Alice.dat", "BOB.DAT", "playerdat"};
    static constexpr const char* kKeptFiles[] = {"notes.txt", "Old.dat/Inner.dat", "Alice.dat.bak"};
};

TEST_F(ScrubbetRemovalTest, YesRemovesExactlyThePlayerFiles)
{
    int asked = 0;
    setup::UninstallOutcome outcome = setup::AskAndRemovePlayers(Arguments(), [&] {
        ++asked;
        return BoxAnswer::Yes;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(outcome.result, setup::kUninstallGoOn);
    // Stops the test here if no sweep took place, since the lines below dereference it.
    ASSERT_TRUE(outcome.sweep);
    std::vector<std::string> removed = outcome.sweep->removed;
    // The sweep reports files in directory order, which is unspecified. Sorting by byte value puts
    // the capitals before "playerdat".
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{"Alice.dat", "BOB.DAT", "Options.sdb", "playerdat"}));
    EXPECT_TRUE(outcome.sweep->failed.empty());
    // The sub-folder, its file, the link and the link's target stay.
    EXPECT_EQ(PlayersLeft(), (std::vector<std::string>{"Alice.dat.bak", "Link.dat", "Old.dat", "Old.dat/Inner.dat",
                                                       "notes.txt"}));
    EXPECT_EQ(ReadBytes("outside.dat"), "outside");
    EXPECT_EQ(ReadBytes("elsewhere/Stranger.dat"), "stranger");
    EXPECT_EQ(ReadBytes("game/Players/Install.dat"), "install");
}

TEST_F(ScrubbetRemovalTest, NoAndCancelRemoveNothing)
{
    // Both answers leave the sweep unset and differ only in the result: No lets the uninstall
    // continue, Cancel reports it as cancelled.
    struct Case {
        BoxAnswer answer;
        int result;
    } cases[] = {{BoxAnswer::No, setup::kUninstallGoOn}, {BoxAnswer::Cancel, setup::kUninstallCancelled}};
    for (const Case& c : cases) {
        setup::UninstallOutcome outcome = setup::AskAndRemovePlayers(Arguments(), [&] { return c.answer; });
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_FALSE(outcome.sweep);
        EXPECT_EQ(PlayersLeft(), AllEntries());
    }
}

TEST_F(ScrubbetRemovalTest, ACommandLineWithoutDashCRemovesNothing)
{
    // Read from the "-c" inside "x-cool/", the text "ool/" would name a folder relative
    // to the current one, and there are players in it.
    WriteBytes("ool/Players/Someone.dat", "player");
    std::filesystem::path before = std::filesystem::current_path();
    // The planted folder can be reached by its relative name only from here. The current folder
    // belongs to the whole process, so it is put back before the checks, any of which might fail.
    std::filesystem::current_path(dir);
    setup::UninstallOutcome outcome = setup::AskAndRemovePlayers({"uninst", "x-cool/"}, [] { return BoxAnswer::Yes; });
    std::filesystem::current_path(before);
    EXPECT_EQ(outcome.result, setup::kUninstallGoOn);
    EXPECT_FALSE(outcome.installFolder);
    EXPECT_FALSE(outcome.sweep);
    EXPECT_EQ(ReadBytes("ool/Players/Someone.dat"), "player");
    EXPECT_EQ(PlayersLeft(), AllEntries());
}

TEST_F(ScrubbetRemovalTest, APlayersFolderThatIsALinkIsNotFollowed)
{
    std::filesystem::remove_all(dir / kPlayers);
    // The path is spelled out without the slash that ends kPlayers, because a link can't be
    // created under a name that ends in one.
    std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "data/zelbrin-math/Players");
    setup::UninstallOutcome outcome = setup::AskAndRemovePlayers(Arguments(), [] { return BoxAnswer::Yes; });
    ASSERT_TRUE(outcome.sweep);
    // The sweep exists because the answer was Yes, but it stopped at the folder itself, before
    // looking at a single file.
    EXPECT_FALSE(outcome.sweep->folderOpened);
    EXPECT_TRUE(outcome.sweep->removed.empty());
    EXPECT_EQ(ReadBytes("elsewhere/Stranger.dat"), "stranger");
}

// The tool beside the library, as the uninstaller would run it: no display, so the
// question is answered on standard input.
class ScrubbetToolTest : public ScrubbetRemovalTest {
protected:
    ProgramRun Run(const std::vector<std::string>& arguments, const std::string& input,
                   const std::string& tool = (BuiltProgramsFolder() / "scrubbet").string())
    {
        ProgramSetup setup;
        setup.unsetEnv = {"DISPLAY"};
        setup.input = input;
        return RunProgram(tool, arguments, setup);
    }
};

TEST_F(ScrubbetToolTest, ExitCodesAndRemovalByAnswer)
{
    std::string installArgument = "-c" + (dir / "game/uninstall.log").string();
    // The cases share one data folder and run in order. The one that removes files must stay last,
    // because the others expect the listing to be complete. In it, "maybe" is passed over and the
    // next line, in capitals, counts as yes.
    struct Case {
        std::vector<std::string> arguments;
        std::string input;
        int exitCode;
        bool removes;
    } cases[] = {
        {{installArgument}, "n\n", 0, false},
        {{installArgument}, "cancel\n", 1, false},
        {{installArgument}, "", 1, false},  // no answer at all cancels
        {{"/x-cool/Players"}, "y\n", 0, false},
        {{"--verbose", installArgument}, "maybe\nYES\n", 0, true},
    };
    for (const Case& c : cases) {
        ProgramRun run = Run(c.arguments, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.input << run.errors;
        EXPECT_NE(run.errors.find(setup::kRemovePlayersQuestion), std::string::npos) << run.errors;
        EXPECT_EQ(PlayersLeft() != AllEntries(), c.removes) << c.input;
    }
    // Relies on the last case above having removed the players already: a second yes finds none
    // and reports 0.
    EXPECT_NE(Run({installArgument}, "y\n").errors.find("Removed 0 player files"), std::string::npos);
}

TEST_F(ScrubbetToolTest, ReportsHowManyWereRemoved)
{
    // The four are the names in kPlayerFiles. "Link.dat" and the folder "Old.dat" fit the name
    // rule but are not counted.
    ProgramRun run = Run({"-c" + (dir / "game/uninstall.log").string()}, "y\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.errors.find("Removed 4 player files from " + (dir / "data/zelbrin-math/Players").string()),
              std::string::npos)
        << run.errors;
}

// "--help" asked the delete-players question, and a "y" on standard input removed them.
TEST_F(ScrubbetToolTest, HelpExplainsAndAsksNothing)
{
    // The "y" is there on purpose: if the question were asked after all, the players would be gone
    // and the last check would fail.
    ProgramRun run = Run({"--help"}, "y\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("Usage: scrubbet"), std::string::npos) << run.output;
    EXPECT_EQ(run.errors.find(setup::kRemovePlayersQuestion), std::string::npos) << run.errors;
    EXPECT_EQ(PlayersLeft(), AllEntries());
}

TEST_F(ScrubbetToolTest, WithoutItsLibraryTheToolSaysSo)
{
    std::filesystem::copy_file(BuiltProgramsFolder() / "scrubbet", dir / "scrubbet");
    // The answer is yes, so the untouched players show that the tool ended before any removal.
    ProgramRun run = Run({"-c" + (dir / "game/uninstall.log").string()}, "y\n", (dir / "scrubbet").string());
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(PlayersLeft(), AllEntries());
}

TEST(ScrubbetExports, ExactlyTheTwoEntryPoints)
{
    std::string library = (BuiltProgramsFolder() / "libScrubbet.so").string();
    ProgramRun run = RunProgram("/usr/bin/nm", {"-D", "--defined-only", "--format=posix", library});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // A sorted vector, unlike a set, would also show a name that is listed twice.
    std::vector<std::string> names;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(0, line.find(' ')));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"UninstInitialize", "UninstUnInitialize"}));
}

} // namespace
