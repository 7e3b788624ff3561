// The title scene as a child uses it: the game started on the content pack, the logo,
// the new-player dialog, the player list, delete and the questions, headless on the
// null display with a fake clock; and under Xvfb the title in a real window.
#include "engine/core/EventManager.h"
#include "engine/core/Random.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/PaletteTable.h"
#include "platform/Clock.h"
#include "shell/app/GameApp.h"
#include "shell/controls/Caption.h"
#include "shell/controls/ItemContainer.h"
#include "shell/controls/ChosenWheel.h"
#include "shell/controls/EditText.h"
#include "shell/controls/PlayerListBox.h"
#include "shell/controls/StdButton.h"
#include "shell/dialogs/MessageDialog.h"
#include "shell/dialogs/NewPlayerDialog.h"
#include "engine/core/StringList.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/FrameImage.h"
#include "shell/controls/Slider.h"
#include "engine/core/KeyCodes.h"
#include "shell/app/Preferences.h"
#include "engine/media/fonts/Font.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/LineWatch.h"
#include "shell/scenes/NewPlayer.h"
#include "shell/scenes/PlayerFile.h"
#include "engine/media/graphics/SdlDisplay.h"
#include "platform/DisplayDevice.h"
#include "engine/media/graphics/XvfbScreenshot.h"
#include "shell/app/ArchiveSet.h"
#include "shell/scenes/SceneMakers.h"
#include "shell/scenes/TitleScene.h"
#include "shell/scenes/OptionsScene.h"

#include "support/RuntimeFolderTest.h"
#include "support/GoldenPlayer.h"
#include "support/SavedEnvironment.h"
#include "support/WalkApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace {

// The game with its data folder, its runtime folder and the record of missing resources
// in a temporary folder.
using TitleWalkApp = WalkApp;

// A scene the title leads to, standing in for the real one.
template <int32_t Id>
class ArrivalScene : public PimScene {
public:
    ArrivalScene(int32_t layer, bool ownedByLayers, bool spare) : PimScene(Id, layer, ownedByLayers, spare) {}
};

class TitleWalkTest : public RuntimeFolderTest {
protected:
    TitleWalkTest() : RuntimeFolderTest("zm-title-") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RuntimeFolderTest::SetUp());
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        setenv("ZM_MISSING_RESOURCES", (dir / "missing.txt").c_str(), 1);
        setenv("ZM_WINDOWED", "1", 1);
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        TitleScene::ResetRunState();
        if (UseFakeClock())
            clockScope = std::make_unique<platform::ScopedClock>(clock);
        app = std::make_unique<TitleWalkApp>(UseFakeClock() ? &clock : nullptr);
        ASSERT_EQ(app->Init(), kNoError);
        RegisterSceneMaker(kSceneOpening, MakeSceneOf<ArrivalScene<kSceneOpening>>);
        RegisterSceneMaker(kSceneHub, MakeSceneOf<ArrivalScene<kSceneHub>>);
        RegisterSceneMaker(kSceneCredits, MakeSceneOf<ArrivalScene<kSceneCredits>>);
        RegisterSceneMaker(kSceneTwoPlayerChooser, MakeSceneOf<ArrivalScene<kSceneTwoPlayerChooser>>);
    }
    void TearDown() override
    {
        app.reset();
        clockScope.reset();
        ClearSceneMakers();
        TitleScene::ResetRunState();
        std::filesystem::current_path(oldCwd);
        RuntimeFolderTest::TearDown();
    }
    virtual bool UseFakeClock() const { return true; }

    // The title scene the start-up made current, or a new one made current.
    TitleScene* StartTitle()
    {
        if (auto* title = dynamic_cast<TitleScene*>(app->GetCurrentScene()))
            return title;
        app->SetScene(new TitleScene(1, false, false), nullptr, nullptr);
        return dynamic_cast<TitleScene*>(app->GetCurrentScene());
    }
    TitleScene* Title() const { return dynamic_cast<TitleScene*>(app->GetCurrentScene()); }

    // Frame steps until the condition holds, at most `limit`; whether it held.
    bool RunUntil(const std::function<bool()>& condition, int limit = 600)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            app->FrameStep();
            app->WaitForNextStep();
        }
        return condition();
    }

    // The dialog of that class shown now (its manager is the current one), or null.
    template <class D>
    D* ShownDialog() const
    {
        EventManager* events = app->GetEventManager();
        if (!events)
            return nullptr;
        for (EventHandler* handler : events->Handlers())
            if (auto* dialog = dynamic_cast<D*>(handler); dialog && dialog->IsShown())
                return dialog;
        return nullptr;
    }

    void Then(std::function<bool()> ready, std::function<void()> run)
    {
        app->steps.push_back({std::move(ready), std::move(run)});
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            app->WindowKeyDown(static_cast<int16_t>(static_cast<uint8_t>(c)), 0);
    }
    void Click(const Rect& r)
    {
        const Point centre(static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2));
        app->MouseMove(centre);
        app->MouseDown(centre, 1, 0);
        app->MouseUp(centre, 1);
    }
    std::string MissingResources() const
    {
        std::ifstream in(dir / "missing.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::path PlayerPath(const std::string& name) const
    {
        return dir / "data/zelbrin-math/Players" / (name + ".dat");
    }

    SavedEnvironment environment{"XDG_DATA_HOME", "ZM_MISSING_RESOURCES", "ZM_WINDOWED"};
    platform::FakeClock clock;
    std::unique_ptr<platform::ScopedClock> clockScope;
    std::filesystem::path oldCwd;
    std::unique_ptr<TitleWalkApp> app;

    // The question of that string-table text, shown now; null when another or none is.
    MessageDialog* ShownQuestion(uint16_t textId) const
    {
        auto* dialog = ShownDialog<MessageDialog>();
        auto* caption = dialog ? dynamic_cast<Caption*>(dialog->FindItem(3)) : nullptr;
        String text;
        if (!caption || app->GetStringList()->Get(textId, text) != kNoError)
            return nullptr;
        return std::string(caption->Text().CStr()) == text.CStr() ? dialog : nullptr;
    }
    std::string ListEntry(int32_t index) const
    {
        void* data = nullptr;
        int32_t size = 0;
        Title()->List()->GetItem(index, data, size);
        return data ? static_cast<const String*>(data)->CStr() : "";
    }
    bool Enabled(int32_t command) const { return Title()->Button(command)->IsActive(); }
    bool StepsDone() const { return app->steps.empty(); }
};

using TitleSceneTest = TitleWalkTest;

TEST_F(TitleSceneTest, AChildMakesAnnFindsHerListedAndDeletesHer)
{
    TitleScene* title = StartTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->Logo(), nullptr);

    // With no player yet, the new-player dialog opens by itself when the logo ends.
    Then([&] { return ShownDialog<NewPlayerDialog>() != nullptr; },
         [&] {
             NewPlayerDialog* dialog = ShownDialog<NewPlayerDialog>();
             EXPECT_TRUE(TitleScene::IsLogoDone());
             EXPECT_FALSE(dialog->Button(1)->IsActive()) << "OK waits for a name";
             Type("Ann");
             EXPECT_TRUE(dialog->Button(1)->IsActive());
             Click(dialog->Wheel()->Item(6)->GetBounds());
             EXPECT_EQ(dialog->WheelPosition(), 6);
             // The ship's colour is the next number drawn; the backdrop's twinkling
             // draws from the same source, so it goes first (out of the layers at once:
             // its deletion waits for the dispatch under way).
             app->GetStarfield()->Deactivate();
             app->DeleteStarfield();
             RandomSeed(1234);
             app->WindowKeyDown(kKeyReturn, 0);
         });
    ASSERT_TRUE(RunUntil([&] { return StepsDone() && app->GetCurrentScene()->SceneId() == kSceneOpening; }));
    EXPECT_EQ(ReadFileBytes(PlayerPath("Ann")), GoldenAnnFile(6, 5));
    EXPECT_STREQ(app->GetPreferences()->playerName.data(), "Ann");
    ASSERT_NE(app->GetPlayerFile(), nullptr);
    EXPECT_STREQ(app->GetPlayerFile()->Name().CStr(), "Ann");

    // Back at the title: no logo, no dialog, Ann listed and chosen.
    app->SetScene(new TitleScene(1, false, false), nullptr, nullptr);
    title = Title();
    EXPECT_EQ(title->Logo(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return title->List() != nullptr; }, 5));
    RunUntil([] { return false; }, 3);
    EXPECT_EQ(ShownDialog<NewPlayerDialog>(), nullptr);
    ASSERT_EQ(title->List()->GetCount(), 1);
    EXPECT_EQ(ListEntry(0), "Ann");
    EXPECT_EQ(title->Menu().Selection(), 0);
    EXPECT_TRUE(Enabled(TitleMenu::kLoad));
    EXPECT_TRUE(Enabled(TitleMenu::kDelete));

    // Her name again is refused with its question, and Ann stays as she was.
    const std::string ann = ReadFileBytes(PlayerPath("Ann"));
    bool asked = false;
    Then([&] { return ShownDialog<NewPlayerDialog>() != nullptr; },
         [&] {
             Type("Ann");
             app->WindowKeyDown(kKeyReturn, 0);
         });
    Then([&] { return ShownQuestion(TitleMenu::kReplaceQuestion) != nullptr; },
         [&] {
             asked = true;
             app->WindowKeyDown(kKeyEscape, 0);
         });
    Click(title->Button(TitleMenu::kNewPlayer)->GetBounds());
    ASSERT_TRUE(RunUntil([&] { return StepsDone(); }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(ReadFileBytes(PlayerPath("Ann")), ann);
    EXPECT_EQ(Title(), title);

    // Cancel makes nobody, whatever was typed.
    Then([&] { return ShownDialog<NewPlayerDialog>() != nullptr; },
         [&] {
             Type("Bob");
             app->WindowKeyDown(kKeyEscape, 0);
         });
    Click(title->Button(TitleMenu::kNewPlayer)->GetBounds());
    ASSERT_TRUE(RunUntil([&] { return StepsDone(); }));
    EXPECT_FALSE(std::filesystem::exists(PlayerPath("Bob")));
    EXPECT_EQ(Title(), title);
    EXPECT_EQ(title->List()->GetCount(), 1);

    // Delete asks, then Ann goes, and with nobody left load and delete cannot be pressed.
    asked = false;
    Then([&] { return ShownQuestion(TitleMenu::kDeleteQuestion) != nullptr; },
         [&] {
             asked = true;
             app->WindowKeyDown(kKeyReturn, 0);
         });
    Click(title->Button(TitleMenu::kDelete)->GetBounds());
    ASSERT_TRUE(RunUntil([&] { return StepsDone(); }));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(std::filesystem::exists(PlayerPath("Ann")));
    EXPECT_EQ(title->List()->GetCount(), 0);
    EXPECT_FALSE(Enabled(TitleMenu::kLoad));
    EXPECT_FALSE(Enabled(TitleMenu::kDelete));

    EXPECT_EQ(MissingResources(), "");
}

// What the window shows of the new-player field, frame by frame for two seconds: the
// caret blinks there, through the page flips.
TEST_F(TitleSceneTest, TheNameFieldsCaretBlinksOnTheScreen)
{
    auto* display = dynamic_cast<SdlDisplay*>(app->GetDisplay());
    ASSERT_NE(display, nullptr);
    // The field's pictures by whether the field holds its caret shown.
    std::set<std::vector<uint16_t>> pictures[2];
    int frames = 0;
    auto takeField = [&] {
        NewPlayerDialog* dialog = ShownDialog<NewPlayerDialog>();
        std::vector<uint16_t> frame;
        // The dialog settles first.
        if (!dialog || ++frames < 10 || !display->Device() || !display->Device()->ReadFrame(frame))
            return;
        const Rect field = dialog->NameField()->GetBounds();
        std::vector<uint16_t> picture;
        for (int y = field.top; y < field.bottom; ++y)
            for (int x = field.left; x < field.right; ++x)
                picture.push_back(frame[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)]);
        pictures[dialog->NameField()->IsCaretShown() ? 1 : 0].insert(picture);
    };
    Then([&] { return ShownDialog<NewPlayerDialog>() != nullptr; }, takeField);
    for (int i = 0; i < 45; ++i)
        Then(nullptr, takeField);
    Then(nullptr, [&] { app->WindowKeyDown(kKeyEscape, 0); });
    StartTitle();
    ASSERT_TRUE(RunUntil([&] { return StepsDone(); }, 2000));
    ASSERT_FALSE(pictures[0].empty());
    ASSERT_FALSE(pictures[1].empty()) << "the caret was never shown";
    for (const std::vector<uint16_t>& off : pictures[0])
        EXPECT_EQ(pictures[1].count(off), 0u) << "the caret never showed on the screen";
}

// A logo whose end never came (its sprite stopped) kept the cursor hidden and the menu
// away for good; now the menu comes at the latest 2 s after the logo's length.
TEST_F(TitleSceneTest, ALogoThatSendsNoEndShowsTheMenuTwoSecondsAfterItsLength)
{
    ASSERT_EQ(NewPlayer::Create("Ann", 0), kNoError);
    TitleScene* title = StartTitle();
    ASSERT_NE(title->Logo(), nullptr);
    const double length = LineWatch::PlaySeconds(*title->Logo());
    ASSERT_GT(length, 0.5);
    title->Logo()->Stop();
    const double start = clock.Now();
    ASSERT_TRUE(RunUntil([&] { return title->List() != nullptr; })) << "the stopped logo held the menu";
    const double waited = clock.Now() - start;
    EXPECT_GE(waited, length) << "the menu came before its time";
    // The watch counts game frames; the clock can run ahead of them (a frame may wait for
    // its page flip), so the clock may show up to twice the frames' time.
    EXPECT_LE(waited, 2 * (length + LineWatch::kGraceSeconds) + 2 * app->FrameInterval());
}

TEST_F(TitleSceneTest, AClickDuringTheLogoShowsTheMenuAndTheLogoNeverComesBack)
{
    ASSERT_EQ(NewPlayer::Create("Ann", 0), kNoError);
    ASSERT_EQ(NewPlayer::Create("Cleo", 1), kNoError);
    std::snprintf(app->GetPreferences()->playerName.data(), Preferences::kNameBytes, "%s", "CLEO");
    TitleScene* title = StartTitle();
    RunUntil([] { return false; }, 3);
    ASSERT_NE(title->Logo(), nullptr);
    EXPECT_EQ(title->List(), nullptr);

    Click(Rect(100, 100, 101, 101));
    EXPECT_EQ(title->Logo(), nullptr);
    EXPECT_TRUE(TitleScene::IsLogoDone());
    ASSERT_NE(title->List(), nullptr);
    RunUntil([] { return false; }, 3);
    EXPECT_EQ(ShownDialog<NewPlayerDialog>(), nullptr) << "players exist: no dialog";
    ASSERT_EQ(title->List()->GetCount(), 2);
    // The remembered player, whatever the case of its letters.
    EXPECT_EQ(title->Menu().Selection(), 1);
    int32_t selected = -1;
    EXPECT_TRUE(title->List()->GetSelectedIndex(selected));
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(Enabled(TitleMenu::kLoad));
    EXPECT_TRUE(Enabled(TitleMenu::kDelete));

    app->SetScene(new TitleScene(1, false, false), nullptr, nullptr);
    EXPECT_EQ(Title()->Logo(), nullptr);
    EXPECT_TRUE(RunUntil([&] { return Title()->List() != nullptr; }, 5));
    EXPECT_EQ(MissingResources(), "");
}

// Each button's label, where the menu puts it (New Player and Delete off the middle),
// lies within the button's body, clear of its rounded ends.
TEST_F(TitleSceneTest, EveryLabelLiesWithinItsButton)
{
    ASSERT_EQ(NewPlayer::Create("Ann", 0), kNoError);
    TitleScene* title = StartTitle();
    ASSERT_NE(title, nullptr);
    // A click ends the logo and brings the menu.
    Click(Rect(100, 100, 101, 101));
    ASSERT_TRUE(RunUntil([&] { return title->List() != nullptr; }, 5));
    for (int32_t command : {TitleMenu::kChallenge, TitleMenu::kCredits, TitleMenu::kLoad, TitleMenu::kDelete,
                            TitleMenu::kOptions, TitleMenu::kQuit, TitleMenu::kNewPlayer}) {
        StdButton* button = title->Button(command);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->GetFont(), nullptr) << command;
        const String& label = button->GetLabel();
        ASSERT_GT(label.Length(), 0u) << command;
        const Rect bounds = button->GetBounds();
        const int32_t width = button->GetFont()->TextWidth(label.CStr(), static_cast<int32_t>(label.Length()));
        const int32_t left = bounds.left + button->LabelOffset().x + (bounds.Width() - width) / 2;
        const int32_t end = bounds.Height() / 5;
        EXPECT_GE(left, bounds.left + end) << label.CStr();
        EXPECT_LE(left + width, bounds.right - end) << label.CStr();
    }
}

// The load button goes to the hub with the chosen player; the credits button to the
// credits.
TEST_F(TitleSceneTest, LoadAndCreditsLeaveForTheirScenes)
{
    ASSERT_EQ(NewPlayer::Create("Ann", 0), kNoError);
    TitleScene* title = StartTitle();
    Click(Rect(100, 100, 101, 101));
    ASSERT_NE(title->List(), nullptr);
    Click(title->Button(TitleMenu::kLoad)->GetBounds());
    ASSERT_EQ(app->GetCurrentScene()->SceneId(), kSceneHub);
    EXPECT_STREQ(app->GetPlayerFile()->Name().CStr(), "Ann");

    app->SetScene(new TitleScene(1, false, false), nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Title()->List() != nullptr; }, 5));
    Click(Title()->Button(TitleMenu::kCredits)->GetBounds());
    EXPECT_EQ(app->GetCurrentScene()->SceneId(), kSceneCredits);
}

// The options button runs the options panel with the general page only over the title;
// Cancel brings the title's menu back.
TEST_F(TitleSceneTest, OptionsButtonRunsThePanelOverTheTitle)
{
    ASSERT_EQ(NewPlayer::Create("Ann", 0), kNoError);
    TitleScene* title = StartTitle();
    Click(Rect(100, 100, 101, 101));
    ASSERT_NE(title->List(), nullptr);
    EventManager* titleEvents = app->GetEventManager();
    bool shown = false;
    bool generalOnly = false;
    Then([&] { return ShownDialog<OptionsScene>() != nullptr; },
         [&] {
             OptionsScene* options = ShownDialog<OptionsScene>();
             shown = true;
             generalOnly = options->Tab(0) != nullptr && options->Tab(4) == nullptr;
             options->EndModal(Dialog::kResultCancel);
         });
    Click(title->Button(TitleMenu::kOptions)->GetBounds());
    EXPECT_TRUE(shown) << "the options panel ran";
    EXPECT_TRUE(generalOnly);
    EXPECT_TRUE(StepsDone());
    EXPECT_EQ(app->GetEventManager(), titleEvents);
    EXPECT_EQ(app->GetCurrentScene(), title);
    EXPECT_EQ(MissingResources(), "");
}

// Under Xvfb: the title in the game's real window, its picture kept in the test output.
class XvfbTitleSceneTest : public TitleWalkTest {
protected:
    bool UseFakeClock() const override { return false; }
};

TEST_F(XvfbTitleSceneTest, TheTitleIsShownInTheWindow)
{
    const char* shot = std::getenv("ZM_XWINDOW_SHOT");
    if (!std::getenv("ZM_XVFB") || !shot)
        GTEST_SKIP() << "needs Xvfb";
    ASSERT_EQ(NewPlayer::Create("Ann", 3), kNoError);
    TitleScene* title = StartTitle();
    RunUntil([] { return false; }, 5);
    app->WindowKeyDown(' ', 0);
    ASSERT_NE(title->List(), nullptr);
    // The window then shows the back surface alone, without the cursor drawn over it.
    app->HideCursor();
    RunUntil([] { return false; }, 20);
    auto* display = dynamic_cast<SdlDisplay*>(app->GetDisplay());
    ASSERT_NE(display, nullptr);
    // The last frame drawn is the one shown.
    app->DrawFrameNow();
    xvfbshot::ExpectWindowShowsBackSurface(*display, shot, "Zelbrin Math");
    const std::filesystem::path folder = std::filesystem::path(app->GetArchiveSet()->GetSourcePath().CStr()) / "test-output";
    std::filesystem::create_directories(folder);
    const std::string command = std::string(shot) + " 'Zelbrin Math' 5 --size 640x480 --ppm '" + (folder / "TitleScene.ppm").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(MissingResources(), "");
}

} // namespace
