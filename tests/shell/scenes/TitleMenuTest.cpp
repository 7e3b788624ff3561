/*
 * Tests what the title menu does with each command, without a real scene or dialog. The menu calls
 * out through TitleHost; FakeHost answers from values set beforehand and records the calls, so a
 * test sets the answers, sends a command and then compares the records. Player files are real ones
 * in the test's own folder, so creating, replacing and deleting are checked on disk. The list
 * given to Fill is separate from those files, and a test that deletes must set up both.
 */
#include "shell/scenes/TitleMenu.h"

#include "shell/scenes/PlayerFile.h"

#include "engine/core/Random.h"

#include "support/PlayersFolderTest.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Answers questions and the new-player dialog from queues, and records where the menu
// went.
class FakeHost : public TitleHost {
public:
    bool Ask(int textId) override
    {
        asked.push_back(textId);
        // With no answer queued the reply is no, so an unexpected question cannot confirm a
        // deletion or a replacement. The question is recorded either way.
        bool yes = answers.empty() ? false : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return yes;
    }
    bool RunNewPlayerDialog(std::string& name, uint8_t& wheelPosition) override
    {
        ++dialogs;
        // The name and wheel position are filled in even when the dialog is cancelled, so the menu
        // has to go by the returned value and not by the name.
        name = typedName;
        wheelPosition = wheel;
        return confirm;
    }
    void EnterHub(const std::string& player, bool irisOut) override { went.push_back("hub " + player + (irisOut ? " iris" : "")); }
    void EnterOpening(const std::string& player) override { went.push_back("opening " + player); }
    void EnterChallenge() override { went.push_back("challenge"); }
    void EnterCredits() override { went.push_back("credits"); }
    void RunOptions() override { went.push_back("options"); }
    void Quit() override { went.push_back("quit"); }
    void PlaySound(int soundId) override { sounds.push_back(soundId); }

    std::deque<bool> answers;
    std::vector<int> asked;
    std::string typedName;
    uint8_t wheel = 0;
    bool confirm = true;
    int dialogs = 0;
    std::vector<std::string> went;
    std::vector<int> sounds;
};

class TitleMenuTest : public PlayersFolderTest {
protected:
    // The host comes before the menu because members are built in order of declaration and the
    // menu is constructed with the host.
    FakeHost host;
    TitleMenu menu{host};
};

TEST_F(TitleMenuTest, FirstStartOpensTheNewPlayerDialogOnlyWhenTheLogoEndedNow)
{
    // Fill returns whether the new-player dialog should open, which takes both an empty list and
    // true as the last argument.
    EXPECT_TRUE(menu.Fill({}, "", true));
    EXPECT_FALSE(menu.LoadEnabled());
    EXPECT_FALSE(menu.DeleteEnabled());
    EXPECT_FALSE(menu.Fill({}, "", false));
    EXPECT_FALSE(menu.Fill({"Ann"}, "", true));
    EXPECT_TRUE(menu.LoadEnabled());
    EXPECT_TRUE(menu.DeleteEnabled());
}

TEST_F(TitleMenuTest, NewPlayerAnnIsWrittenAndTheOpeningEntered)
{
    host.typedName = "Ann";
    host.wheel = 3;
    RandomSeed(1234);
    EXPECT_TRUE(menu.OnCommand(TitleMenu::kNewPlayer));
    EXPECT_TRUE(PlayerFile::Exists("Ann"));
    EXPECT_EQ(ReadFileBytes(PlayerPath("Ann")).size(), 380u);
    EXPECT_EQ(host.went, std::vector<std::string>({"opening Ann"}));
    // No player had this name, so nothing had to be asked.
    EXPECT_TRUE(host.asked.empty());
}

TEST_F(TitleMenuTest, CancelOrAnUnconfirmableNameCreatesNothing)
{
    struct Case {
        const char* name;
        bool confirm;
    };
    // The three cases are a good name that is cancelled, an empty name and a name with a leading
    // space. Even the Players folder must not appear.
    for (const Case& c : {Case{"Ann", false}, Case{"", true}, Case{" Ann", true}}) {
        host.typedName = c.name;
        host.confirm = c.confirm;
        menu.OnCommand(TitleMenu::kNewPlayer);
        EXPECT_FALSE(std::filesystem::exists(dir / "data/zelbrin-math/Players"))
            << c.name;
    }
    EXPECT_TRUE(host.went.empty());
}

// With a file named "Players" where the folder belongs, the dialog closed on OK and
// nothing happened, with no word.
TEST_F(TitleMenuTest, ANewPlayerThatCannotBeMadeIsTold)
{
    std::filesystem::create_directories(dir / "data/zelbrin-math");
    std::ofstream(dir / "data/zelbrin-math/Players") << "not a folder";
    host.typedName = "Ann";
    testing::internal::CaptureStderr();
    // Only this command runs while stderr is captured, so the message found must come from it.
    menu.OnCommand(TitleMenu::kNewPlayer);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("The new player cannot be made: \"" + PlayerPath("Ann").string() + "\""), std::string::npos)
        << told;
    EXPECT_TRUE(host.went.empty());
}

TEST_F(TitleMenuTest, AnExistingNameIsReplacedOnlyAfterTheQuestion)
{
    {
        // The extra record makes this file recognisable: a refused replacement must leave its
        // bytes exactly the same. The block ends the PlayerFile's life before the bytes are read.
        PlayerFile file("Ann");
        ASSERT_EQ(file.WriteRecord(MakeTypeCode("NOTE"), "x", 1), kNoError);
    }
    const std::string before = ReadFileBytes(PlayerPath("Ann"));
    host.typedName = "Ann";
    host.answers = {false};
    menu.OnCommand(TitleMenu::kNewPlayer);
    EXPECT_EQ(host.asked, std::vector<int>({TitleMenu::kReplaceQuestion}));
    EXPECT_EQ(ReadFileBytes(PlayerPath("Ann")), before);
    EXPECT_TRUE(host.went.empty());

    // The same name is asked about again, and this time the yes lets the opening be entered.
    host.answers = {true};
    menu.OnCommand(TitleMenu::kNewPlayer);
    EXPECT_EQ(host.went, std::vector<std::string>({"opening Ann"}));
}

TEST_F(TitleMenuTest, DeleteAsksAndTheLastDeletionDisablesLoadAndDelete)
{
    // Constructing a PlayerFile is enough to put the player on disk.
    for (const char* name : {"Ann", "Bob"})
        PlayerFile file(name);
    // The remembered name matches whatever the case of its letters, so "BOB" selects Bob at index
    // 1.
    menu.Fill({"Ann", "Bob"}, "BOB", false);
    EXPECT_EQ(menu.Selection(), 1);

    host.answers = {false};
    menu.OnCommand(TitleMenu::kDelete);
    EXPECT_TRUE(PlayerFile::Exists("Bob"));
    EXPECT_EQ(menu.Entries().size(), 2u);

    // One yes for each of the two deletions that follow. When Bob at index 1 goes, the selection
    // moves to 0, so the second command deletes Ann without a new Select.
    host.answers = {true, true};
    menu.OnCommand(TitleMenu::kDelete);
    EXPECT_FALSE(PlayerFile::Exists("Bob"));
    EXPECT_EQ(menu.Entries(), std::vector<std::string>({"Ann"}));
    EXPECT_EQ(menu.Selection(), 0);
    EXPECT_TRUE(menu.LoadEnabled());
    menu.OnCommand(TitleMenu::kDelete);
    EXPECT_FALSE(PlayerFile::Exists("Ann"));
    EXPECT_TRUE(menu.Entries().empty());
    EXPECT_FALSE(menu.LoadEnabled());
    EXPECT_FALSE(menu.DeleteEnabled());
    // One refused and two accepted deletions make three questions.
    EXPECT_EQ(host.asked, std::vector<int>(3, TitleMenu::kDeleteQuestion));

    // Load and delete do nothing on an empty list.
    menu.OnCommand(TitleMenu::kLoad);
    menu.OnCommand(TitleMenu::kDelete);
    EXPECT_EQ(host.asked.size(), 3u);
    EXPECT_TRUE(host.went.empty());
}

TEST_F(TitleMenuTest, SelectingEnablesLoadAndDeleteAndLoadingGoesToTheHub)
{
    // A remembered name that is not in the list falls back to the first entry.
    menu.Fill({"Ann", "Bob"}, "nobody", false);
    EXPECT_EQ(menu.Selection(), 0);
    menu.Select(1);
    EXPECT_EQ(host.sounds, std::vector<int>({TitleMenu::kSelectSound}));
    menu.OnCommand(TitleMenu::kLoad);
    menu.DoubleClick();
    // Both ways load the selected Bob, but only the double click asks for the iris.
    EXPECT_EQ(host.went, std::vector<std::string>({"hub Bob", "hub Bob iris"}));
    EXPECT_EQ(host.sounds.back(), TitleMenu::kChooseSound);
}

TEST_F(TitleMenuTest, OtherCommandsLeadWhereTheirButtonsSay)
{
    // Quit is sent twice but recorded once, because a no to its question keeps the player in the
    // menu. The five commands therefore leave four entries, and each still counts as handled.
    host.answers = {false, true};
    for (int32_t id : {TitleMenu::kChallenge, TitleMenu::kCredits, TitleMenu::kOptions, TitleMenu::kQuit,
                       TitleMenu::kQuit})
        EXPECT_TRUE(menu.OnCommand(id));
    // An id that is none of the menu's commands is reported as not handled and leads nowhere.
    EXPECT_FALSE(menu.OnCommand(1600));
    EXPECT_EQ(host.went, std::vector<std::string>({"challenge", "credits", "options", "quit"}));
}

}  // namespace
