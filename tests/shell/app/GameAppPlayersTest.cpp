// The game application's players: a player's file and record, the two-player state in
// the preferences, the credits, help mode, printer errors and movies.
#include "shell/app/GameApp.h"

#include "platform/MoviePlayer.h"
#include "shell/app/Preferences.h"
#include "shell/scenes/NewPlayer.h"
#include "shell/scenes/PimScene.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/UserRecord.h"

#include "support/PlayersFolderTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records what the application asks of its scene.
class HelpScene : public PimScene {
public:
    HelpScene() : PimScene(kSceneHub, 0, false, false) {}
    void HelperOn() override { calls += "on "; }
    void HelperOff() override { calls += "off "; }
    void Suspend() override { calls += "suspend "; }
    void Resume() override { calls += "resume "; }
    void InterruptSequence() override { calls += "interrupt "; }
    std::string calls;
};

// The status dialog, recorded instead of shown.
class RecordingApp : public GameApp {
public:
    void ShowStatusDialog(const String& title, const String& message) override
    {
        shown.push_back(std::string(title.CStr()) + "|" + message.CStr());
    }
    std::vector<std::string> shown;
};

// The paths it was asked to play.
class FakeMoviePlayer : public platform::MoviePlayer {
public:
    explicit FakeMoviePlayer(std::vector<std::string>& played) : m_played(played) {}
    bool Start() override { return true; }
    int Play(std::string_view path, platform::MoviePlacement, int volume, platform::MovieStage&) override
    {
        m_played.push_back(std::string(path) + " " + std::to_string(volume));
        return 0;
    }

private:
    std::vector<std::string>& m_played;
};

class GameAppPlayersTest : public PlayersFolderTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PlayersFolderTest::SetUp());
        app = std::make_unique<RecordingApp>();
        app->SetPreferences(std::make_unique<Preferences>(String((dir / "Options.sdb").c_str()), nullptr));
    }
    void TearDown() override
    {
        app.reset();
        PlayersFolderTest::TearDown();
    }

    UserRecord ReadRecord(const char* name)
    {
        // A file never written reads as the defaults.
        PlayerFile file(name);
        UserRecord record;
        record.Read(file);
        return record;
    }

    std::unique_ptr<RecordingApp> app;
};

TEST_F(GameAppPlayersTest, ANewPlayerStartsWithItsDefaults)
{
    // A player file without a record yet: the record's defaults.
    app->SetOnePlayer(true);
    app->OpenPlayer("Blank");
    ASSERT_NE(app->GetPlayerFile(), nullptr);
    EXPECT_STREQ(app->SideName(0).CStr(), "");
    EXPECT_EQ(app->Credits(0), 100);
    for (int side = 1; side < GameApp::kSides; ++side)
        EXPECT_EQ(app->Credits(side), 0) << side;
    for (int side = 0; side < GameApp::kSides; ++side)
        EXPECT_EQ(app->ColourChoice(side), 0) << side;

    // A player the title made: its name and wheel colour.
    ASSERT_EQ(NewPlayer::Create("Newbie", 2), kNoError);
    app->OpenPlayer("Newbie");
    EXPECT_STREQ(app->SideName(0).CStr(), "Newbie");
    EXPECT_EQ(app->Credits(0), 100);
    EXPECT_EQ(app->ColourChoice(0), 2);

    // The first visit writes the record: every level 1, only the hub visited.
    app->RecordActivity(kSceneHub, -1);
    app->ClosePlayer();
    EXPECT_EQ(app->GetPlayerFile(), nullptr);
    const UserRecord record = ReadRecord("Newbie");
    EXPECT_STREQ(record.name, "Newbie");
    EXPECT_EQ(record.lastSceneId, kSceneHub);
    for (int i = 0; i < UserRecord::kScenes; ++i) {
        EXPECT_EQ(record.levels[i], 1) << i;
        EXPECT_EQ(record.visited[i], i == 2 ? 1 : 0) << i;
    }
    EXPECT_EQ(record.counters[0], 100);
    EXPECT_EQ(record.tints[0], 2);
}

// A player file that did not load whole used to be opened without a word; every
// record written from then on was dropped. The player is told in the game's message box
// (which also writes to standard error), the file is kept beside, and what is played
// from then on is saved.
TEST_F(GameAppPlayersTest, APlayerFileThatDidNotLoadIsToldKeptAndSavedAgain)
{
    ASSERT_EQ(NewPlayer::Create("Mia", 2), kNoError);
    const std::string whole = ReadFileBytes(PlayerPath("Mia"));
    struct Case {
        const char* what;
        std::string bytes;  // empty: a folder in the file's place
        const char* told;
    } cases[] = {
        {"cut head", whole.substr(0, 4), "is damaged"},
        {"cut record", whole.substr(0, 200), "is damaged"},
        {"huge length", whole.substr(0, 4) + std::string("\x7f\xff\xff\xf0", 4) + whole.substr(8), "is damaged"},
        {"unreadable", "", "cannot be read"},
    };
    app->SetOnePlayer(true);
    for (const Case& c : cases) {
        std::filesystem::remove_all(PlayerPath("Mia").parent_path());
        std::filesystem::create_directories(PlayerPath("Mia").parent_path());
        if (c.bytes.empty())
            std::filesystem::create_directory(PlayerPath("Mia"));
        else
            std::ofstream(PlayerPath("Mia"), std::ios::binary) << c.bytes;
        testing::internal::CaptureStderr();
        app->OpenPlayer("Mia");
        const std::string told = testing::internal::GetCapturedStderr();
        const std::string kept = PlayerPath("Mia").string() + (c.bytes.empty() ? ".unreadable" : ".damaged");
        EXPECT_NE(told.find("The player file \"" + PlayerPath("Mia").string() + "\" " + c.told), std::string::npos)
            << c.what << ": " << told;
        EXPECT_NE(told.find("kept as \"" + kept + "\""), std::string::npos) << c.what << ": " << told;
        if (!c.bytes.empty())
            EXPECT_EQ(ReadFileBytes(kept), c.bytes) << c.what;
        app->AddCredits(0, 7);
        app->RecordActivity(kSceneHangar, 2);
        app->ClosePlayer();
        PlayerFile again("Mia");
        EXPECT_EQ(again.LoadProblem(), kNoError) << c.what;
        UserRecord record;
        EXPECT_EQ(record.Read(again), kNoError) << c.what;
        EXPECT_EQ(record.visited[3], 1) << c.what << ": the play after the message is saved";
        EXPECT_EQ(record.levels[3], 2) << c.what;
    }
}

// A players folder that cannot be written to (here one that became a file) used to let
// the child play on with nothing saved and nobody told. The first failed save is told,
// once.
TEST_F(GameAppPlayersTest, AFailedSaveIsToldOnce)
{
    ASSERT_EQ(NewPlayer::Create("Mia", 2), kNoError);
    app->SetOnePlayer(true);
    app->OpenPlayer("Mia");
    std::filesystem::remove_all(PlayerPath("Mia").parent_path());
    std::ofstream(PlayerPath("Mia").parent_path()) << "a file where the folder was";
    testing::internal::CaptureStderr();
    app->RecordActivity(kSceneHangar, 2);
    app->RecordActivity(kSceneHub, -1);
    const std::string told = testing::internal::GetCapturedStderr();
    const std::string message = "Progress cannot be saved: \"" + PlayerPath("Mia").string() + "\"";
    const size_t first = told.find(message);
    EXPECT_NE(first, std::string::npos) << told;
    EXPECT_EQ(told.find(message, first + 1), std::string::npos) << "told once: " << told;
    testing::internal::CaptureStderr();
    app->ClosePlayer();
    testing::internal::GetCapturedStderr();
}

TEST_F(GameAppPlayersTest, RecordActivityInOnePlayerMode)
{
    struct Case {
        const char* name;
        int32_t sceneId;
        int32_t level;
        bool recorded;
        uint8_t levelAfter;
    };
    const Case cases[] = {
        {"a visit alone", kSceneDice, -1, true, 1},
        {"a visit with its level", kSceneDice, 2, true, 2},
        {"the last recorded scene", 11999, 0, true, 0},
        {"the credits scene", kSceneCredits, 1, false, 1},
        {"the title", kSceneTitle, 2, false, 1},
        {"the two-player chooser", kSceneTwoPlayerChooser, 2, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerFile::Delete("Ada");
        app->SetOnePlayer(true);
        app->OpenPlayer("Ada");
        app->SetCredits(3, 42);
        app->SetColourChoice(1, 5);
        app->RecordActivity(c.sceneId, c.level);
        app->ClosePlayer();
        const UserRecord record = ReadRecord("Ada");
        const size_t index = static_cast<size_t>(c.sceneId / 1000);
        EXPECT_EQ(record.visited[index], c.recorded ? 1 : 0);
        EXPECT_EQ(record.levels[index], c.levelAfter);
        EXPECT_EQ(record.lastSceneId, c.recorded ? c.sceneId : 0);
        EXPECT_EQ(record.counters[3], c.recorded ? 42 : 0);
        EXPECT_EQ(record.tints[1], c.recorded ? 5 : 0);
    }
    // Without a player file nothing is written anywhere.
    app->SetOnePlayer(true);
    app->RecordActivity(kSceneDice, 2);
    EXPECT_EQ(app->GetPreferences()->levels[kSceneDice / 1000], 1);
}

TEST_F(GameAppPlayersTest, RecordActivityInTwoPlayerModeSavesThePreferences)
{
    app->SetOnePlayer(false);
    app->SetSideName(0, "Ann");
    app->SetSideName(1, "Bo");
    app->SetCredits(0, 7);
    app->SetCredits(1, 9);
    app->SetColourChoice(0, 4);
    app->SetColourChoice(1, 6);
    app->RecordActivity(kSceneRace, 2);
    app->RecordActivity(kSceneDice, -1);
    // Level 0 is a level like the others (only -1 means none).
    app->RecordActivity(kSceneQuadrello, 0);
    Preferences saved(String((dir / "Options.sdb").c_str()), nullptr);
    EXPECT_STREQ(saved.playerName.data(), "Ann");
    EXPECT_STREQ(saved.playerTwoName.data(), "Bo");
    EXPECT_EQ(saved.counterOne, 7);
    EXPECT_EQ(saved.counterTwo, 9);
    EXPECT_EQ(saved.tintOne, 4);
    EXPECT_EQ(saved.tintTwo, 6);
    EXPECT_EQ(saved.levels[kSceneRace / 1000], 2);
    EXPECT_EQ(saved.levels[kSceneDice / 1000], 1);
    EXPECT_EQ(saved.levels[kSceneQuadrello / 1000], 0);

    // And back: two-player mode takes them from the preferences.
    app->SetSideName(0, "");
    app->SetCredits(1, 0);
    app->OpenPlayer(nullptr);
    EXPECT_EQ(app->GetPlayerFile(), nullptr);
    EXPECT_STREQ(app->SideName(0).CStr(), "Ann");
    EXPECT_EQ(app->Credits(1), 9);
    EXPECT_EQ(app->ColourChoice(1), 6);
}

// A name longer than the preferences' 64-byte field used to be copied whole and leave
// the field without its terminator: it is cut to 63 characters and terminated.
TEST_F(GameAppPlayersTest, LongNamesAreCutToFitThePreferences)
{
    const std::string longName(100, 'x');
    const std::string exact(63, 'y');
    app->SetOnePlayer(false);
    app->SetSideName(0, longName.c_str());
    app->SetSideName(1, exact.c_str());
    app->RecordActivity(kSceneRace, -1);
    const Preferences& prefs = *app->GetPreferences();
    EXPECT_EQ(std::string(prefs.playerName.data()), std::string(63, 'x'));
    EXPECT_EQ(prefs.playerName[63], '\0');
    EXPECT_EQ(std::string(prefs.playerTwoName.data()), exact);
    Preferences saved(String((dir / "Options.sdb").c_str()), nullptr);
    EXPECT_EQ(std::string(saved.playerName.data()), std::string(63, 'x'));

    // The same rule for any name put into a field, a shorter one clearing the rest.
    std::array<char, Preferences::kNameBytes> field;
    field.fill('z');
    Preferences::CopyName(field, "Ann");
    EXPECT_STREQ(field.data(), "Ann");
    for (size_t i = 3; i < field.size(); ++i)
        EXPECT_EQ(field[i], '\0') << i;
    Preferences::CopyName(field, nullptr);
    EXPECT_EQ(field[0], '\0');
}

TEST_F(GameAppPlayersTest, AddCreditsCountsForTheSide)
{
    app->AddCredits(3, 10);
    app->AddCredits(3, 5);
    app->AddCredits(0, -2);
    EXPECT_EQ(app->Credits(3), 15);
    EXPECT_EQ(app->Credits(0), -2);
    // The side is taken as an unsigned 16-bit number.
    app->AddCredits(0x10001, 1);
    EXPECT_EQ(app->Credits(1), 1);
}

TEST_F(GameAppPlayersTest, HelpModeSuspendsTheCurrentScene)
{
    auto* scene = new HelpScene;
    app->SetCurrentScene(DeferredPtr<PimScene>(scene));
    app->SetHelpMode(true);
    app->SetHelpMode(true);
    EXPECT_TRUE(app->IsHelpMode());
    EXPECT_EQ(scene->calls, "on suspend ");
    // Outside help mode the help character says nothing and is not made.
    app->SetHelpMode(false);
    app->SetHelpMode(false);
    EXPECT_EQ(scene->calls, "on suspend resume off ");
    app->HelperSay("HD_Lines.str", nullptr);
    EXPECT_EQ(app->GetHelpCharacter(), nullptr);
    EXPECT_FALSE(app->IsHelperTalking());
}

// A press ends help mode; while the scene blocks input a click, or Escape alone among
// the keys, interrupts its sequence when it may be interrupted.
TEST_F(GameAppPlayersTest, PressesEndHelpModeAndInterruptABlockedScene)
{
    struct Case {
        const char* name;
        bool blocked;
        bool interruptible;
        bool click;
        int16_t key;
        const char* calls;
    };
    const Case cases[] = {
        {"a click on a free scene", false, true, true, 0, "on suspend resume off "},
        {"a click on a blocked scene", true, true, true, 0, "on suspend resume off interrupt "},
        {"a click on a blocked scene that may not be interrupted", true, false, true, 0, "on suspend resume off "},
        {"Escape on a blocked scene", true, true, false, 27, "on suspend resume off interrupt "},
        {"another key on a blocked scene", true, true, false, 'a', "on suspend resume off "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* scene = new HelpScene;
        app->SetCurrentScene(DeferredPtr<PimScene>(scene));
        app->SetHelpMode(true);
        if (c.blocked)
            scene->BlockInput();
        scene->SetInterruptible(c.interruptible);
        if (c.click)
            app->MouseDown(Point(10, 10), 1, 0);
        else
            app->WindowKeyDown(c.key, 0);
        EXPECT_FALSE(app->IsHelpMode());
        EXPECT_EQ(scene->calls, c.calls);
        app->SetCurrentScene(DeferredPtr<PimScene>());
    }
}

TEST_F(GameAppPlayersTest, PrinterErrorsShowTheirEntry)
{
    // An application string list with the two printer texts at 38 and 39, found before
    // the players' one.
    Library texts((dir / "texts.dat").c_str());
    ASSERT_EQ(texts.Create(0), kNoError);
    ASSERT_EQ(texts.Open(), kNoError);
    std::string source;
    for (int i = 0; i < 38; ++i)
        source += "\"\",";
    source += "\"no printer\", \"print failed\"";
    std::vector<uint8_t> block;
    CompileStringListBlock(source.data(), static_cast<uint32_t>(source.size()), block);
    ASSERT_EQ(texts.Add(StringList::kType, "Pimsy.str", static_cast<uint32_t>(block.size()), block.data()), kNoError);
    ASSERT_EQ(texts.Close(), kNoError);
    ASSERT_EQ(loader.AddLibrary(texts), kNoError);
    app->SetStringList("Pimsy.str");

    struct Case {
        ErrorCode code;
        const char* shown;
    };
    const Case cases[] = {{kNoError, nullptr}, {-10900, "|no printer"}, {-10903, "|print failed"}, {-1, "|print failed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        app->shown.clear();
        app->ShowPrinterError(c.code);
        if (!c.shown)
            EXPECT_TRUE(app->shown.empty());
        else
            EXPECT_EQ(app->shown, std::vector<std::string>{c.shown});
    }
    app.reset();
    loader.RemoveLibrary(texts);
}

// Movies through the platform's player: nothing without a current scene or without
// the file; a local file plays at the preferences' volume.
TEST_F(GameAppPlayersTest, MoviesPlayOnlyWhenTheFileIsThere)
{
    std::vector<std::string> played;
    app->SetMoviePlayer(std::make_unique<FakeMoviePlayer>(played));
    EXPECT_EQ(app->PlayMovie("Intro.mov", true), kNoError);
    app->SetCurrentScene(MakeDeferred<PimScene>(kSceneHub, 0, false, false));
    EXPECT_EQ(app->PlayMovie("Intro.mov", true), kNoError);
    EXPECT_TRUE(played.empty());

    const auto saved = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::filesystem::create_directories(dir / "Data" / "Movies");
    std::ofstream(dir / "Data" / "Movies" / "Intro.mov") << "movie";
    app->GetPreferences()->soundVolume = 50;
    EXPECT_EQ(app->PlayMovie("Intro.mov", false), kNoError);
    std::filesystem::current_path(saved);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_NE(played[0].find("Intro.mov 128"), std::string::npos) << played[0];
}

} // namespace
