/*
 * Drives the options panel through its messages and checks its pages, its live effects and what
 * reaches the disk. The fixture starts the application over an archive it writes itself, and the
 * frame step runs a script in place of the game. A test makes a scene current, builds the panel,
 * then sends it commands directly or enters its modal run, where the script acts and gives the
 * answer that ends it. The file, the application's preferences and the panel's working copy are
 * separate states, and the tests compare them.
 */
#include "shell/scenes/OptionsScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/StringList.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/StaticSprite.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/ImageWriter.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/TestDisplayWindow.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "shell/app/GameApp.h"
#include "shell/app/Preferences.h"
#include "shell/controls/Caption.h"
#include "shell/controls/RadioButton.h"
#include "shell/controls/ScrollingTextBox.h"
#include "shell/controls/Slider.h"
#include "shell/controls/StdButton.h"
#include "shell/dialogs/MovieQualityDialog.h"
#include "shell/dialogs/PanelHost.h"
#include "shell/scenes/HubMapScene.h"
#include "shell/scenes/HubMapTable.h"
#include "shell/scenes/PimScene.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/UserRecord.h"
#include "shell/sound/SoundPlayer.h"

#include "support/BlockFont.h"
#include "support/SavedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr TypeCode kFont = MakeTypeCode("FONT");
constexpr TypeCode kItems = MakeTypeCode("ITM#");
constexpr int32_t kDialogId = 100;
constexpr int16_t kLayer = OptionsScene::kLayer;

// The game's application on a buffer-backed display, whose frame step runs a script
// instead of the game.
class OptionsApp : public GameApp {
public:
    ErrorCode CreateDisplay(const StartupRequest&) override
    {
        auto display = std::make_unique<TestDisplayWindow>(this);
        DisplayConfig config;
        config.instanceMode = 2;
        // EXPECT and not ASSERT, because the fatal macros return without a value and this function
        // must return an ErrorCode.
        EXPECT_EQ(display->Open(config), kNoError);
        display->SetMode(DisplayMode(640, 480, 16, 0));
        SetDisplay(std::move(display));
        return kNoError;
    }
    // Counts before calling, so the first step is 1 once a test has set steps to 0. A script may
    // start a nested run that enters this again before the outer call returns; the number is
    // passed by value, so the outer script keeps its own.
    void FrameStep() override
    {
        ++steps;
        // No script is set until a test assigns one, and calling an empty std::function throws.
        if (script)
            script(steps);
    }
    std::function<void(int)> script;
    int steps = 0;
};

// The control scene with a panel and a back button that only remember whether they show.
class ControlStub : public PimScene, public PanelHost {
public:
    ControlStub() : PimScene(kSceneControl, 31000, false, false) {}
    bool IsPanelShown() const override { return panel; }
    void SetPanelShown(bool shown) override { panel = shown; }
    bool IsBackButtonShown() const override { return back; }
    void SetBackButtonShown(bool shown) override { back = shown; }
    void HelpModeOff() override {}
    bool panel = true;
    bool back = true;
};

// Four frames of 20 x 20 at (0, 0), every pixel drawn.
std::string Animation()
{
    // Pixels of frame f have the value 10 + f, so the four frames differ: 10, 11, 12 and 13. The
    // 400 bytes are 20 x 20, one for each pixel.
    std::vector<AnimationFrame> frames;
    for (uint8_t f = 0; f < 4; ++f) {
        AnimationFrame frame;
        frame.picture = IndexedPicture{20, 20, std::vector<uint8_t>(400, static_cast<uint8_t>(10 + f))};
        frame.layout = {2, 1, 0, 0, 20, 20, 0};
        frames.push_back(frame);
    }
    std::vector<uint8_t> bytes = WriteAnimation(frames, 0, 0);
    return std::string(bytes.begin(), bytes.end());
}

// Sixty words of five characters with their space make 300 characters, more than the nine lines of
// the description box. The spaces give the line breaker its places to break.
std::string LongText()
{
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "word ";
    return text;
}

// Stands for a press on one of the panel's controls, so no mouse position is needed. Id 100 + page
// opens that page, as 103 opens page 3. Answers go another way: there the answer is the message
// type and kDialogId the id.
EventMessage Command(int32_t id)
{
    return EventMessage(10, id);
}

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The game started on the test display with sound, over an archive of the options'
// layout, strings and fonts (none of its pictures: they draw as nothing), with the
// preferences saved in a temporary folder and a control scene stand-in.
class OptionsSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zm-options-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs the writable buffer, and the
        // folder is taken from the string afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // Set before Startup, so that what the application looks up through this variable lies
        // inside the temporary folder.
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        // The manual timer and the device are in place before Startup turns sound on. TearDown
        // takes them away once the application is gone.
        SFxSndChannel::SetManualTimer(true);
        SFxSndChannel::InstallDevice(std::make_unique<platform::ManualAudioDevice>());
        SetPaletteSlotCount(350);
        app = std::make_unique<OptionsApp>();
        StartupRequest request;
        request.instanceMode = 2;
        request.sound = 1;
        ASSERT_EQ(app->Startup(request), kNoError);
        app->SetRunning(true);

        // The archive is filled while open and closed before the loader takes it. The string list
        // is selected after that, since it is one of the entries added here.
        library = std::make_unique<Library>((folder / "Options.dat").string().c_str());
        ASSERT_EQ(library->Create(0), 0);
        ASSERT_EQ(library->Open(), 0);
        // The literal gives strings 0 to 2 and the loop 3 to 199, so string 156 reads S156 and a
        // test can tell from a text which number was asked for. Number 138 is the long text that
        // the dice page shows as its description.
        std::string strings = "\"Zelbrin Math\", \"Players/\", \"^0.dat\"";
        for (int i = 3; i < 200; ++i)
            strings += ", \"" + (i == 138 ? LongText() : "S" + std::to_string(i)) + "\"";
        AddList("Pimsy.str", strings);
        // Makes 53 names: 0 to 47 are empty and 48 to 52 are the block font. Font 50, which the
        // scrolling test looks up, is therefore this font.
        std::string fonts;
        for (int i = 0; i <= 52; ++i)
            fonts += std::string(i ? ", " : "") + (i >= 48 ? "\"Fixed\"" : "\"\"");
        AddList("FontNames.str", fonts);
        // The scrolling test's pixel counts rest on this 16 as the height of a line.
        std::vector<uint8_t> font = BlockFontBytes(16);
        Add(kFont, "Fixed", std::string(font.begin(), font.end()));
        Add(kItems, "Options.txt", "{0, 0, 640, 480},");
        for (const char* name : {"OP_Easy.amc", "OP_Medium.amc", "OP_Hard.amc", "OP_PrintNo.amc", "OP_PrintYes.amc",
                                 "OP_SubtitleNo.amc", "OP_SubtitleYes.amc"})
            Add(MakeTypeCode("ANMC"), name, Animation());
        std::vector<ColorEntry> colours(256, ColorEntry{40, 80, 120, 0});
        std::vector<uint8_t> act = WritePaletteAct(colours.data(), colours.size());
        IndexedPicture marker{60, 20, std::vector<uint8_t>(60 * 20, 5)};
        std::vector<uint8_t> markerBytes = WritePicture(marker, PictureLayout{});
        Add(MakeTypeCode("BMPC"), "UI_MovieQ_Sel.bmc", std::string(markerBytes.begin(), markerBytes.end()));
        for (const char* name : {"OP_Background.act", "OP_Slider.act", "UI_MovieQ_Sel.act"})
            Add(MakeTypeCode("PALX"), name, std::string(act.begin(), act.end()));
        Add(kItems, "SingleCaption.txt", "{100, 80, 540, 380},");
        ASSERT_EQ(library->Close(), 0);
        ASSERT_EQ(app->GetLoader()->AddLibrary(*library), 0);
        app->SetStringList("Pimsy.str");

        auto player = std::make_unique<SoundPlayer>();
        ASSERT_EQ(player->Init(app->GetSoundPool(), 1), 0);
        app->SetSoundPlayer(std::move(player));
        // The three values differ from those the tests set, so a saved change and a restored value
        // can't be confused. Saving before the hand-over makes the file and the application's copy
        // agree at the start.
        auto preferences = std::make_unique<Preferences>(String((folder / "Options.sdb").c_str()), nullptr);
        preferences->brightness = 90;
        preferences->soundVolume = 60;
        preferences->voiceVolume = 70;
        ASSERT_EQ(preferences->Save(), kNoError);
        app->SetPreferences(std::move(preferences));
        // The sink writes to the fixture through this, so the fixture must outlive the
        // application; TearDown destroys the application first.
        app->SetVoiceVolumeSink([this](int32_t volume) { voiceVolume = volume; });
        auto control = std::make_unique<ControlStub>();
        // The plain pointer is taken before release gives up ownership. It is for looking at the
        // stub and holds as long as the application keeps that scene.
        controlStub = control.get();
        app->SetControlScene(DeferredPtr<PimScene>(control.release()));
    }
    void TearDown() override
    {
        // The library leaves the loader while the application that holds the loader still exists.
        // The palette, device and timer settings go back after the application, and the folder
        // goes last.
        app->GetLoader()->RemoveLibrary(*library);
        app.reset();
        SetPaletteSlotCount(128);
        SFxSndChannel::InstallDevice(nullptr);
        SFxSndChannel::SetManualTimer(false);
        std::filesystem::remove_all(folder);
    }
    void Add(TypeCode type, const char* name, const std::string& data)
    {
        ASSERT_EQ(library->Add(type, name, static_cast<uint32_t>(data.size()), data.data()), 0);
    }
    void AddList(const char* name, const std::string& source)
    {
        std::vector<uint8_t> block;
        CompileStringListBlock(source.data(), static_cast<uint32_t>(source.size()), block);
        ASSERT_EQ(library->Add(StringList::kType, name, static_cast<uint32_t>(block.size()), block.data()), kNoError);
    }
    PimScene* EnterScene(int32_t sceneId)
    {
        // The application gets the scene; the pointer returned to the test is for checks and must
        // not be deleted.
        auto* scene = new PimScene(sceneId, 0, false, false);
        app->SetScene(scene, nullptr, nullptr);
        return scene;
    }
    // One player with a player file whose every level is 1.
    void OnePlayer()
    {
        // The player file has to be set before the write, which goes through the application's own
        // file object. The default UserRecord supplies the levels.
        app->SetOnePlayer(true);
        app->SetPlayerFile(std::make_unique<PlayerFile>("Ann"));
        UserRecord user;
        ASSERT_EQ(user.Write(*app->GetPlayerFile()), kNoError);
    }
    // Runs the panel; at the first frame step the actions, then the answer.
    int32_t RunWith(OptionsScene& options, const std::function<void()>& actions, int32_t answer)
    {
        app->steps = 0;
        // The lambda refers to the panel and the actions by reference, which holds because Run
        // returns before they go out of scope. It stays in the application afterwards, so a later
        // run needs a script of its own. Steps after the first do nothing, as the answer has been
        // given by then.
        app->script = [&, answer](int step) {
            if (step != 1)
                return;
            actions();
            options.HandleEvent(EventMessage(answer, kDialogId));
        };
        return options.Run();
    }
    // Builds a new object from the file, so it shows what was saved and not what the application
    // holds in memory.
    Preferences Stored() const { return Preferences(String((folder / "Options.sdb").c_str()), nullptr); }

    // Built with the fixture, before SetUp changes the variable, and destroyed after the members
    // declared below it.
    SavedEnvironment savedEnvironment{"XDG_DATA_HOME"};
    platform::FakeClock clock;
    // Declared after the clock it refers to, so that it is destroyed before it.
    platform::ScopedClock clockScope{clock};
    std::filesystem::path folder;
    std::unique_ptr<Library> library;
    std::unique_ptr<OptionsApp> app;
    ControlStub* controlStub = nullptr;
    // Stays at -1 until the sink is first called.
    int32_t voiceVolume = -1;
};

// In the rows below the first page has the same number as the kind. A game's panel has the general
// page 0 and that game's own page, while kind 0 depends on the scene: one tab over the title, five
// over the hub.
struct PageCase {
    const char* name;
    int32_t kind;
    int32_t sceneId;
    std::vector<int32_t> tabs;
    int32_t firstPage;
};

const PageCase kPageCases[] = {
    {"FromTheTitle", 0, kSceneTitle, {0}, 0},
    {"OverTheHub", 0, kSceneHub, {0, 1, 2, 3, 4}, 0},
    {"PlaceValueGame", 1, kScenePlaceValue, {0, 1}, 1},
    {"DiceGame", 3, kSceneDice, {0, 3}, 3},
    {"Race", 4, kSceneRace, {0, 4}, 4},
};

class PageTable : public OptionsSceneTest, public testing::WithParamInterface<PageCase> {};

// The kind and the scene under the panel fix its tabs and its first page; the first
// page's tab is inactive and lies above the others.
TEST_P(PageTable, TabsAndFirstPage)
{
    const PageCase& c = GetParam();
    // The scene goes first: tabs and first page are checked straight after construction, so the
    // panel must find its scene current when it is made.
    EnterScene(c.sceneId);
    OptionsScene options(kLayer, c.kind);
    EXPECT_EQ(options.CurrentPage(), c.firstPage);
    // A page without a tab gives null, so collecting the others yields the set of tabs in rising
    // order, ready to compare with the row.
    std::vector<int32_t> tabs;
    for (int32_t page = 0; page < OptionsScene::kPageCount; ++page)
        if (options.Tab(page))
            tabs.push_back(page);
    EXPECT_EQ(tabs, c.tabs);
    for (int32_t page : c.tabs) {
        const bool current = page == c.firstPage;
        EXPECT_EQ(options.IsTabDeactivated(page), current) << page;
        EXPECT_EQ(options.TabLayer(page), kLayer + (current ? 2 : 1)) << page;
        // Keys count from 1 and pages from 0, so page 3 answers to the key 4.
        EXPECT_EQ(options.Tab(page)->GetActivationKey(), '1' + page);
    }
    if (c.firstPage > 0) {
        // Indexed by page, with entry 0 as a filler: page 1 expects string 158, which reads S158.
        // The general page has no level to edit, so there the level pointer is null.
        const int32_t titles[] = {0, 158, 157, 156, 159};
        EXPECT_EQ(options.Title()->Text().CStr(), "S" + std::to_string(titles[c.firstPage]));
        ASSERT_NE(options.LevelByte(), nullptr);
    } else {
        EXPECT_EQ(options.LevelByte(), nullptr);
    }
    // The stub's panel and back button both start shown, so these checks see Show take them away
    // and Hide bring them back.
    options.Show(true);
    EXPECT_TRUE(options.IsPageShown(c.firstPage));
    EXPECT_FALSE(controlStub->panel);
    EXPECT_FALSE(controlStub->back);
    options.Hide(1);
    EXPECT_TRUE(controlStub->panel);
    EXPECT_TRUE(controlStub->back);
}

// The row's name ends the test's name, as in Kinds/PageTable.TabsAndFirstPage/DiceGame. GoogleTest
// needs these names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Kinds, PageTable, testing::ValuesIn(kPageCases),
                         [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST_F(OptionsSceneTest, TheDiceTabOverTheHubShowsTheDicePageAndItsLevel)
{
    OnePlayer();
    EnterScene(kSceneHub);
    // Replaces the record before the panel is made. Level 2 differs from the default of 1, so the
    // marked choice must come from the record. Levels are indexed by scene id / 1000.
    UserRecord user;
    user.levels[kSceneDice / 1000] = 2;
    ASSERT_EQ(user.Write(*app->GetPlayerFile()), kNoError);
    OptionsScene options(kLayer, 0);
    options.Show(true);
    options.HandleEvent(Command(103));
    EXPECT_EQ(options.CurrentPage(), 3);
    EXPECT_TRUE(options.IsPageShown(3));
    EXPECT_FALSE(options.IsPageShown(0));
    EXPECT_STREQ(options.Title()->Text().CStr(), "S156");
    EXPECT_EQ(options.Description()->Text().CStr(), LongText());
    // This compares addresses: the level byte lies inside the panel's working record, so a choice
    // changes that copy and not the player file.
    EXPECT_EQ(options.LevelByte(), &options.WorkingUser().levels[kSceneDice / 1000]);
    // One choice out of three may be on, and its label shows frame 1 while the other labels show
    // frame 0.
    for (int32_t level = 0; level < 3; ++level) {
        EXPECT_EQ(options.LevelChoice(level)->GetState(), level == 2) << level;
        EXPECT_EQ(options.LevelLabel(level)->GetFrame(), level == 2 ? 1 : 0) << level;
    }
    EXPECT_TRUE(options.IsTabDeactivated(3));
    EXPECT_FALSE(options.IsTabDeactivated(0));
    EXPECT_EQ(options.TabLayer(3), kLayer + 2);
    EXPECT_EQ(options.TabLayer(0), kLayer + 1);

    // kFirstLevel + n chooses level n, so this is level 0. The label of the level left behind must
    // fall back to frame 0.
    options.HandleEvent(Command(OptionsScene::kFirstLevel));
    EXPECT_EQ(*options.LevelByte(), 0);
    EXPECT_EQ(options.LevelLabel(0)->GetFrame(), 1);
    EXPECT_EQ(options.LevelLabel(2)->GetFrame(), 0);
    options.Hide(1);
}

// The description scrolls by whole lines up to its hidden lines, and a short one not
// at all.
TEST_F(OptionsSceneTest, TheScrollingTextBoxRange)
{
    EnterScene(kSceneHub);
    OptionsScene options(kLayer, 0);
    // Page 4 has a short description that fits in the box, which gives the case without any
    // scrolling first.
    options.HandleEvent(Command(104));
    ScrollingTextBox& box = *options.Description();
    const Rect& b = box.Box();
    // 159 / 16 is 9 with 15 pixels over, so the height becomes 9 x 16 = 144 and no line is cut at
    // the lower edge.
    EXPECT_EQ(b.Height() % 16, 0);
    EXPECT_EQ(b.Height(), 144) << "159 high, lowered to nine whole lines";
    EXPECT_EQ(box.Overflow(), 0);
    // The maximum is one past the last position. With a maximum of 1 the sole position is 0, and
    // the 5 set next is cut back to it.
    EXPECT_EQ(options.Arrows()->GetMaximum(), 1);
    options.Arrows()->SetValue(5);
    EXPECT_EQ(options.Arrows()->GetValue(), 0) << "a short text cannot scroll";
    options.HandleEvent(Command(OptionsScene::kScrollArrows));
    EXPECT_EQ(box.TextRect().top, b.top);

    options.HandleEvent(Command(103));
    Font* font = app->FindFont(50);
    ASSERT_NE(font, nullptr);
    // Breaks the same text with the same font at the box's width, so the expected line count needs
    // no fixed number here.
    const int32_t lines = font->BreakLines(LongText().c_str(), b.Width(), 1000, nullptr);
    ASSERT_GT(lines, 9);
    // With 12 lines, for example, 12 x 16 - 144 = 48 pixels are hidden and the arrows' maximum is
    // 12 - 9 + 1 = 4, which gives the positions 0 to 3.
    EXPECT_EQ(box.Overflow(), lines * 16 - 144);
    EXPECT_EQ(options.Arrows()->GetMaximum(), lines - 9 + 1);
    EXPECT_EQ(box.TextRect().Height(), lines * 16);
    // Position 2 moves the text up by 2 x 16 = 32 pixels. The value is set first, since the panel
    // reads it when the arrows' message arrives.
    options.Arrows()->SetValue(2);
    options.HandleEvent(Command(OptionsScene::kScrollArrows));
    EXPECT_EQ(box.TextRect().top, b.top - 32);
    EXPECT_EQ(box.TextRect().left, b.left);
    // Past the end it stops at the overflow.
    box.ScrollToLine(100);
    EXPECT_EQ(box.TextRect().top, b.top - box.Overflow());
}

TEST_F(OptionsSceneTest, OkInOnePlayerModeWritesTheUserRecordAndTheScenesLevel)
{
    OnePlayer();
    PimScene* scene = EnterScene(kSceneDice);
    // Read before the run, because the last check is that OK leaves this stored level as it was.
    const uint8_t twoPlayerLevel = Stored().levels[kSceneDice / 1000];
    OptionsScene options(kLayer, 3);
    const int32_t result = RunWith(
        options,
        [&] {
            options.HandleEvent(Command(OptionsScene::kFirstLevel + 2));
            // Goes back to page 0 before the sound slider moves, so one OK has to store a level
            // and a volume changed on different pages.
            options.HandleEvent(Command(100));
            options.Slider(1)->SetValue(40);
            options.HandleEvent(Command(OptionsScene::kSoundSlider));
        },
        Dialog::kResultOk);
    EXPECT_EQ(result, Dialog::kResultOk);
    // OK also changes the scene that is running, not just the player's record. The place value
    // level staying at 1 shows that one entry changed and not the whole array.
    EXPECT_EQ(scene->Level(), 2);
    UserRecord written;
    ASSERT_EQ(written.Read(*app->GetPlayerFile()), kNoError);
    EXPECT_EQ(written.levels[kSceneDice / 1000], 2);
    EXPECT_EQ(written.levels[kScenePlaceValue / 1000], 1);
    EXPECT_EQ(app->GetPreferences()->soundVolume, 40);
    EXPECT_EQ(Stored().soundVolume, 40);
    EXPECT_EQ(Stored().levels[kSceneDice / 1000], twoPlayerLevel) << "one player's levels stay out of the preferences";
}

TEST_F(OptionsSceneTest, OkInTwoPlayerModeSavesTheLevelsWithThePreferences)
{
    PimScene* scene = EnterScene(kSceneHub);
    OptionsScene options(kLayer, 0);
    const int32_t result = RunWith(
        options,
        [&] {
            // Two pages are edited in one run, so the level chosen on page 4 must survive the
            // switch to page 2. Without a call to OnePlayer the levels belong to the preferences.
            options.HandleEvent(Command(104));
            options.HandleEvent(Command(OptionsScene::kFirstLevel + 2));
            options.HandleEvent(Command(102));
            options.HandleEvent(Command(OptionsScene::kFirstLevel + 1));
        },
        Dialog::kResultOk);
    EXPECT_EQ(result, Dialog::kResultOk);
    EXPECT_EQ(Stored().levels[kSceneRace / 1000], 2);
    EXPECT_EQ(Stored().levels[kSceneQuadrello / 1000], 1);
    EXPECT_EQ(app->GetPreferences()->levels[kSceneRace / 1000], 2);
    // The scene under the panel is the hub, so it takes the hub's own entry and not the level
    // chosen last.
    EXPECT_EQ(scene->Level(), app->GetPreferences()->levels[kSceneHub / 1000]);
}

TEST_F(OptionsSceneTest, CancelLeavesTheFileAsItWasAndRestoresBrightnessAndVolumes)
{
    EnterScene(kSceneHub);
    // Comparing the whole file also catches a change in a field that no check here reads.
    const std::string before = FileBytes(folder / "Options.sdb");
    ASSERT_FALSE(before.empty());
    Display& display = *app->GetDisplay();
    SoundChannelPool& pool = *app->GetSoundPool();
    {
        // The inner block ends the panel before the last checks, since the borrowed channel goes
        // back when the panel is destroyed.
        OptionsScene options(kLayer, 0);
        const int32_t result = RunWith(
            options,
            [&] {
                // The slider's 0 to 100 stands for brightness 50 to 150, and gamma is brightness /
                // 100: 0 gives 50 and 0.5, 100 gives 150 and 1.5.
                options.Slider(0)->SetValue(0);
                options.HandleEvent(Command(OptionsScene::kBrightnessSlider));
                EXPECT_DOUBLE_EQ(display.GetGamma(), 0.5);
                EXPECT_EQ(options.WorkingPreferences().brightness, 50);
                // The slider's top gives the brightest picture.
                options.Slider(0)->SetValue(100);
                options.HandleEvent(Command(OptionsScene::kBrightnessSlider));
                EXPECT_DOUBLE_EQ(display.GetGamma(), 1.5);
                EXPECT_EQ(options.WorkingPreferences().brightness, 150);
                options.Slider(1)->SetValue(10);
                options.HandleEvent(Command(OptionsScene::kSoundSlider));
                // The new volume reaches a live channel before any answer is given, so Cancel has
                // more to undo than the working copy.
                EXPECT_EQ(pool.Channel(0)->ChannelVolume(), 10);
                options.Slider(2)->SetValue(20);
                options.HandleEvent(Command(OptionsScene::kVoiceSlider));
                EXPECT_EQ(app->GetCurrentScene()->GetVoiceVolume(), 20);
                EXPECT_NE(options.BorrowedChannel(), nullptr);
                options.HandleEvent(Command(OptionsScene::kPrintSwitch));
                options.HandleEvent(Command(OptionsScene::kCaptionsSwitch));
                // Print starts on and captions off, so one press each leaves the print indicator
                // at frame 0 and the captions indicator at frame 1.
                EXPECT_EQ(options.Indicator(1)->GetFrame(), 0);
                EXPECT_EQ(options.Indicator(0)->GetFrame(), 1);
                EXPECT_STREQ(options.PrintCaption()->Text().CStr(), "S187");
                EXPECT_STREQ(options.CaptionsCaption()->Text().CStr(), "S160");
            },
            Dialog::kResultCancel);
        EXPECT_EQ(result, Dialog::kResultCancel);
        // These are the values SetUp saved: brightness 90 gives gamma 0.9, and the volumes are 60
        // and 70. They are back while the panel still exists, so the answer restores them and not
        // the destructor.
        EXPECT_DOUBLE_EQ(display.GetGamma(), 0.9);
        EXPECT_EQ(pool.Channel(0)->ChannelVolume(), 60);
        EXPECT_EQ(voiceVolume, 70);
    }
    EXPECT_EQ(voiceVolume, 70);
    EXPECT_EQ(FileBytes(folder / "Options.sdb"), before);
    // The switches changed the working copy alone; the application's preferences still have print
    // on and captions off.
    EXPECT_TRUE(app->GetPreferences()->printOption);
    EXPECT_FALSE(app->GetPreferences()->captions);
    // The borrowed channel went back with the application's sound volume.
    for (int32_t i = 0; i < pool.Count(); ++i)
        EXPECT_EQ(pool.Channel(i)->ChannelVolume(), 60) << i;
}

// Three sliders each took the sliders' colour table; the panel gives every reference back.
TEST_F(OptionsSceneTest, TheSlidersColourTableIsReleased)
{
    PaletteTable& table = *GetAppPaletteTable();
    EnterScene(kSceneTitle);
    // Counted before the panel exists, so the test measures the panel's own references whatever
    // the slot held already.
    const uint32_t before = table.ReferenceCount(SliderHilite::kPaletteSlot);
    {
        OptionsScene options(kLayer, 0);
        EXPECT_EQ(table.ReferenceCount(SliderHilite::kPaletteSlot), before + 3);
        EXPECT_EQ(table.ReferenceCount(11), 1u);
    }
    EXPECT_EQ(table.ReferenceCount(SliderHilite::kPaletteSlot), before);
    for (int32_t slot : {7, 11, 20, 24, 25, 26})
        EXPECT_EQ(table.ReferenceCount(slot), 0u) << slot;
}

// The marker's colour table goes once: a table that another holder still uses stays.
TEST_F(OptionsSceneTest, EscapeInTheMovieQualityDialogChoosesQualityTwo)
{
    PaletteTable& table = *GetAppPaletteTable();
    EnterScene(kSceneTitle);
    // The test holds one reference of its own. A count of 1 at the end shows that the dialog gave
    // back what it took and no more; 0 would mean that it had released the test's table.
    ASSERT_TRUE(table.LoadPalette(MovieQualityDialog::kMarkerPaletteSlot, "UI_MovieQ_Sel.act"));
    ASSERT_EQ(table.ReferenceCount(MovieQualityDialog::kMarkerPaletteSlot), 1u);
    // Starts at 1, so a 2 at the end must come from Escape.
    app->GetPreferences()->movieQuality = 1;
    OptionsScene options(kLayer, 0);
    ASSERT_EQ(options.WorkingPreferences().movieQuality, 1);
    app->steps = 0;
    // Step 1 opens the dialog from inside the panel's run, and that command does not return until
    // the dialog closes. Step 2 therefore happens in the nested run, where Escape goes to the
    // dialog, and step 3 is back in the panel.
    app->script = [&](int step) {
        if (step == 1)
            options.HandleEvent(Command(OptionsScene::kMovieQuality));
        else if (step == 2)
            GetAppEventManager()->KeyDown(kKeyEscape, 0);
        else if (step == 3)
            options.HandleEvent(EventMessage(Dialog::kResultCancel, kDialogId));
    };
    options.Run();
    EXPECT_EQ(options.WorkingPreferences().movieQuality, 2);
    EXPECT_EQ(table.ReferenceCount(MovieQualityDialog::kMarkerPaletteSlot), 1u);
}

TEST_F(OptionsSceneTest, EachAnswerOfTheMovieQualityDialog)
{
    EnterScene(kSceneTitle);
    for (int32_t answer = 1; answer <= 3; ++answer) {
        // Starts from a quality other than the answer, 3 for answer 1 and 1 for the rest, so a
        // dialog that changed nothing would fail.
        MovieQualityDialog dialog(answer == 1 ? 3 : 1);
        ASSERT_NE(dialog.Marker(), nullptr);
        // Indexed by quality, with entry 0 as a filler. Starting at quality 3 puts the marker's
        // centre at x = 325, starting at 1 puts it at 443.
        const int16_t places[] = {0, 443, 202, 325};
        const Rect& marker = dialog.Marker()->GetBounds();
        EXPECT_EQ((marker.left + marker.right) / 2, places[answer == 1 ? 3 : 1]);
        app->steps = 0;
        // Answers 1, 2 and 3 arrive as the message types 40, 41 and 42. Whichever it is, the run
        // ends with OK and the choice is read from the dialog.
        app->script = [&](int step) {
            if (step == 1)
                dialog.HandleEvent(EventMessage(answer + 39, kDialogId));
        };
        EXPECT_EQ(dialog.RunModal(), Dialog::kResultOk);
        EXPECT_EQ(dialog.ChosenQuality(), answer);
    }
}

TEST_F(OptionsSceneTest, TheHubsOptionsButtonRunsThePanelOverTheHub)
{
    app->SetScene(new HubMapScene(0, false, false), nullptr, nullptr);
    PimScene* hub = app->GetCurrentScene();
    ASSERT_NE(dynamic_cast<HubMapScene*>(hub), nullptr);
    // Kept to check that the previous event manager is back after the panel's run.
    EventManager* hubEvents = GetAppServices().events;
    // These three are filled in while the panel runs. Afterwards shown is compared with null but
    // not followed, since the panel need not exist any more.
    OptionsScene* shown = nullptr;
    bool allTabs = false;
    int32_t layer = 0;
    app->steps = 0;
    app->script = [&](int step) {
        if (step != 1)
            return;
        // The panel's own event manager is the application's while it runs.
        for (EventHandler* handler : GetAppServices().events->Handlers())
            if (auto* options = dynamic_cast<OptionsScene*>(handler))
                shown = options;
        if (!shown)
            return;
        allTabs = shown->Tab(0) && shown->Tab(4);
        layer = shown->Layer();
        shown->HandleEvent(EventMessage(Dialog::kResultCancel, kDialogId));
    };
    // Returns after the script's Cancel has ended the panel's run, so the checks below see the
    // state that the run left behind.
    EXPECT_TRUE(hub->HandleEvent(EventMessage(kHubOptionsMessage, 0)));
    ASSERT_NE(shown, nullptr) << "the options panel ran";
    EXPECT_EQ(layer, OptionsScene::kLayer);
    EXPECT_TRUE(allTabs) << "over the hub the panel has the general and every activity page";
    EXPECT_EQ(app->steps, 1) << "Cancel ended the panel's run";
    EXPECT_EQ(GetAppServices().events, hubEvents);
    EXPECT_EQ(app->GetCurrentScene(), hub);
}

} // namespace
