// A new player walks the game on its own content pack as a child would: the title and
// the new-player dialog, the opening, the hub with every icon pointed at, the help robot
// from the datapad strip, the options, the two-player chooser and the credits. Every
// button click, rollover, switch and panel opening is heard in the mixer's output, every
// screen reads (labels fit, text stands out from what is under it, no two controls
// overlap) and the missing-resource log stays empty; a picture of each screen goes into
// <build>/test-output/walk. A copy of the pack with a font, a sound and a sound list
// spoiled and a sound silenced makes the same walk name each.
#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Library.h"
#include "engine/core/MissingResourceLog.h"
#include "engine/core/ResourceBlock.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "engine/media/graphics/StaticSprite.h"
#include "engine/media/print/ScreenDump.h"
#include "engine/media/sound/QIRAEncoder.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "games/GameScenes.h"
#include "platform/AudioDevice.h"
#include "shell/controls/Caption.h"
#include "shell/controls/StdButton.h"
#include "shell/dialogs/NewPlayerDialog.h"
#include "shell/controls/ChosenWheel.h"
#include "shell/scenes/ActivityChooserScene.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/CreditsRoll.h"
#include "shell/scenes/CreditsScene.h"
#include "shell/scenes/DatapadStrip.h"
#include "shell/scenes/HubMapScene.h"
#include "shell/scenes/LayerRegistry.h"
#include "shell/scenes/OptionsScene.h"
#include "shell/scenes/Puppet.h"
#include "shell/scenes/SceneMakers.h"
#include "shell/scenes/ShellScenes.h"
#include "shell/scenes/TitleMenu.h"
#include "shell/scenes/TitleScene.h"
#include "workshop/WorkshopScenes.h"

#include "support/RuntimeFolderTest.h"
#include "support/ScreenChecks.h"
#include "support/SavedEnvironment.h"
#include "support/ScreenPixels.h"
#include "support/WalkApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool Overlap(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class SceneWalkTest : public RuntimeFolderTest {
protected:
    SceneWalkTest() : RuntimeFolderTest("zm-scenewalk-") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RuntimeFolderTest::SetUp());
        oldCwd = fs::current_path();
        fs::current_path(dir);
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        setenv("ZM_MISSING_RESOURCES", (dir / "missing.txt").c_str(), 1);
        setenv("ZM_WINDOWED", "1", 1);
        SetMissingResourceScene(nullptr);
        TitleScene::ResetRunState();
        // Sounds play until the test says otherwise, so a click's sound is there to find.
        SFxSndChannel::SetManualTimer(true);
        SFxSndChannel::InstallDevice(std::make_unique<platform::ManualAudioDevice>());
        ClearSceneMakers();
        RegisterGameScenes();
        RegisterWorkshopScenes();
        RegisterShellScenes();
    }
    void TearDown() override
    {
        app.reset();
        ClearSceneMakers();
        SFxSndChannel::InstallDevice(nullptr);
        SFxSndChannel::SetManualTimer(false);
        TitleScene::ResetRunState();
        fs::current_path(oldCwd);
        RuntimeFolderTest::TearDown();
    }

    void StartGame()
    {
        app = std::make_unique<WalkApp>(&clock);
        ASSERT_EQ(app->Init(), kNoError);
    }

    bool RunUntil(const std::function<bool()>& condition, int limit = 600)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            app->FrameStep();
        }
        return condition();
    }
    void Frames(int count) { RunUntil([] { return false; }, count); }
    void Then(std::function<bool()> ready, std::function<void()> run)
    {
        app->steps.push_back({std::move(ready), std::move(run)});
    }
    bool StepsDone() const { return app->steps.empty(); }
    int32_t CurrentId() const { return app->GetCurrentScene() ? app->GetCurrentScene()->SceneId() : -1; }
    ControlScene* Control() const { return dynamic_cast<ControlScene*>(app->GetControlScene()); }

    template <class D>
    D* ShownDialog() const
    {
        for (EventHandler* handler : app->GetEventManager()->Handlers())
            if (auto* dialog = dynamic_cast<D*>(handler); dialog && dialog->IsShown())
                return dialog;
        return nullptr;
    }

    static Point Centre(const Rect& r)
    {
        return Point(static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2));
    }
    void Click(const Rect& where)
    {
        const Point at = Centre(where);
        app->MouseMove(at);
        app->MouseDown(at, 1, 0);
        app->MouseUp(at, 1);
    }

    // What the walk found wrong, as a sentence each.
    void Fault(const std::string& what) { faults.push_back(what); }

    // The interface's own sounds, which the pool owns, are let go, so that channels are
    // free and a sound found playing is the one the next action started. (The music is
    // the sound player's to end.)
    void ReleaseInterfaceSounds()
    {
        SoundChannelPool* pool = app->GetSoundPool();
        for (int16_t id : {1, 1501, 1502, 1505, 1506, 1507, 1508, 1509, 1510, 1511, 2000, 2001, 20000})
            pool->ReleaseById(id);
    }

    // A click on the control as a child gives it, which must be heard as the sound of that id.
    void Heard(const Rect& where, int16_t sound, const std::string& what)
    {
        ReleaseInterfaceSounds();
        Click(where);
        Sounds(sound, what);
    }

    // The sound of that id plays, and what leaves the mixer while it plays alone is loud
    // enough to hear: every other channel's buffer is silenced for the time and given its
    // volume and place back after, so a silent or empty sound is not covered by the
    // music, and the others are not moved on.
    void Sounds(int16_t sound, const std::string& what)
    {
        SoundChannelPool* pool = app->GetSoundPool();
        const int32_t index = pool->FindChannel(sound);
        if (index < 0) {
            Fault(what + " is not heard");
            return;
        }
        auto* device = dynamic_cast<platform::ManualAudioDevice*>(SFxSndChannel::Device());
        ASSERT_NE(device, nullptr);
        struct Silenced {
            platform::SoundBuffer* buffer;
            int32_t volume;
            uint32_t position;
        };
        std::vector<Silenced> silenced;
        for (int32_t i = 0; i < pool->Count(); ++i)
            if (SFxSndChannel* channel = pool->Channel(i); i != index && channel && channel->Buffer()) {
                platform::SoundBuffer* buffer = channel->Buffer();
                silenced.push_back({buffer, buffer->Volume(), buffer->GetPosition()});
                buffer->SetVolume(-10000);
            }
        device->ClearOutput();
        device->Advance(kListenSeconds);
        for (const Silenced& other : silenced) {
            other.buffer->SetVolume(other.volume);
            other.buffer->SetPosition(other.position);
        }
        int loudest = 0;
        for (int16_t sample : device->Output())
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        if (loudest < kHeardPeak)
            Fault(what + " is silent in the mixed output (its loudest sample " + std::to_string(loudest) + ")");
    }
    static constexpr double kListenSeconds = 0.25;
    // A 32nd of full scale: far above what a silenced buffer leaves, far below any
    // effect of the pack.
    static constexpr int kHeardPeak = 1024;

    // The control of the current event manager with that id.
    ControlBase* ShownControl(int32_t id) const
    {
        for (EventHandler* handler : GetAppEventManager()->Handlers())
            if (auto* control = dynamic_cast<ControlBase*>(handler); control && control->Id() == id)
                return control;
        return nullptr;
    }

    // The button of the current event manager that sends messages of that type.
    StdButton* ShownButton(int32_t messageType) const
    {
        for (EventHandler* handler : GetAppEventManager()->Handlers())
            if (auto* button = dynamic_cast<StdButton*>(handler); button && button->Command().type == messageType)
                return button;
        return nullptr;
    }

    std::string MissingResources() const
    {
        std::ifstream in(dir / "missing.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The screen as it is now, into the walk's pictures, and the screen's checks.
    void Screen(const std::string& name)
    {
        SCOPED_TRACE(name);
        ScreenSurface* screen = app->GetDisplay()->GetBackSurface();
        ASSERT_NE(screen, nullptr);
        // Every text drawn afresh and recorded: each in its box, visible and readable.
        app->GetLayerRegistry()->InvalidateAll(Rect(0, 0, 640, 480), Animator::kAnimatorOnly);
        {
            ScreenTexts texts(*screen);
            app->DrawFrameNow();
            for (const std::string& fault : texts.Faults())
                Fault(name + ": " + fault);
        }
        if (!pictures.empty()) {
            fs::create_directories(pictures);
            SaveImageAsBmp((pictures / name).string().c_str(), *screen);
        }
        CheckControls(*screen);
        CheckPlayerLabels(*screen);
    }

    // The counters of the player labels that the scene shows stand out from their labels,
    // whatever the players' tints.
    void CheckPlayerLabels(ScreenSurface& screen)
    {
        ControlScene* control = Control();
        PimScene* scene = app->GetCurrentScene();
        // A dialog over the scene hides the strip and the labels with it.
        if (!control || !scene || !control->IsPanelShown())
            return;
        std::array<Point, 2> places;
        const int32_t count = control->LabelPlaces(scene->StatusPlacement(), places);
        for (int32_t i = 0; i < count; ++i) {
            const Point at = places[static_cast<size_t>(i)];
            const Rect counter(static_cast<int16_t>(at.x + 20), static_cast<int16_t>(at.y + 30),
                               static_cast<int16_t>(at.x + 80), static_cast<int16_t>(at.y + 48));
            CheckContrast(screen, counter, 1, ControlScene::kCounterColour, "the counter of player label " + std::to_string(i));
        }
    }

    // Over every control that shows: a label fits its button, text stands out from the
    // picture under it, and no two controls overlap.
    void CheckControls(ScreenSurface& screen)
    {
        std::vector<std::pair<std::string, Rect>> shown;
        for (EventHandler* handler : GetAppEventManager()->Handlers()) {
            auto* control = dynamic_cast<ControlBase*>(handler);
            if (!control || control->HideCount() != 0)
                continue;
            const Rect bounds = control->GetBounds();
            std::string what = "control " + std::to_string(control->Id()) + " at " + Describe(bounds);
            if (auto* button = dynamic_cast<StdButton*>(control); button && button->GetFont() &&
                                                                    !button->GetLabel().IsEmpty()) {
                const char* label = button->GetLabel().CStr();
                what += " \"" + std::string(label) + "\"";
                const int32_t width = button->GetFont()->TextWidth(label, static_cast<int32_t>(std::strlen(label)));
                if (width + 4 > bounds.Width())
                    Fault(what + " does not fit its button");
                CheckContrast(screen, bounds, button->LabelPaletteSlot(), button->LabelColour(), what);
            }
            shown.emplace_back(what, bounds);
        }
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                if (Overlap(shown[i].second, shown[j].second) && !Meant(shown[i].first, shown[j].first))
                    Fault(shown[i].first + " overlaps " + shown[j].first);
    }

    // Controls that lie over one another on purpose: the player list's scroll bar
    // inside the list.
    static bool Meant(const std::string& a, const std::string& b)
    {
        auto is = [](const std::string& what, int32_t id) { return what.rfind("control " + std::to_string(id) + " ", 0) == 0; };
        return (is(a, 1507) && is(b, 1508)) || (is(a, 1508) && is(b, 1507));
    }

    // A caption's text fits its place and stands out from what is under it.
    void CheckCaption(Caption* caption, int32_t slot, const std::string& what)
    {
        if (!caption || caption->HideCount() != 0 || caption->Text().IsEmpty())
            return;
        const std::string described = what + " \"" + caption->Text().CStr() + "\"";
        if (caption->GetFont() &&
            caption->GetFont()->TextWidth(caption->Text().CStr(), static_cast<int32_t>(caption->Text().Length())) >
                caption->GetBounds().Width())
            Fault(described + " is wider than its place");
        CheckContrast(*app->GetDisplay()->GetBackSurface(), caption->GetBounds(), slot, caption->Color(), described);
    }

    // The text colour of the table against what lies around its letters, its shadow
    // colour aside.
    void CheckContrast(ScreenSurface& screen, const Rect& area, int32_t slot, uint8_t colour, const std::string& what)
    {
        PaletteTable* table = GetAppPaletteTable();
        Palette* palette = table ? table->GetPalette(slot) : nullptr;
        if (!palette || !palette->ColorTable())
            return;
        const std::string fault = ContrastFault(screen, area, palette->ColorTable()[colour],
                                                {palette->ColorTable()[StdButton::kShadowColour]},
                                                what + ": text colour " + std::to_string(colour) + " of table " +
                                                    std::to_string(slot));
        if (!fault.empty())
            Fault(fault);
    }

    // The walk; the checks of each screen fail the test where they find a fault.
    void Walk()
    {
        ASSERT_NO_FATAL_FAILURE(StartGame());
        auto* title = dynamic_cast<TitleScene*>(app->GetCurrentScene());
        ASSERT_NE(title, nullptr);

        // With no player yet the new-player dialog opens by itself after the logo.
        int dialogFor = 0;
        Then([&] { return ShownDialog<NewPlayerDialog>() != nullptr && ++dialogFor > 5; },
             [&] {
                 NewPlayerDialog* dialog = ShownDialog<NewPlayerDialog>();
                 for (char c : std::string("Walker"))
                     app->WindowKeyDown(static_cast<int16_t>(c), 0);
                 Screen("01-new-player");
                 Heard(dialog->Button(1)->GetBounds(), 1505, "the new player's OK");
             });
        ASSERT_TRUE(RunUntil([&] { return StepsDone() && CurrentId() == kSceneOpening; }));
        Frames(40);
        Screen("02-opening");

        // A click skips the opening to the hub; each icon shows its name when pointed at.
        app->MouseDown(Point(300, 200), 1, 0);
        app->MouseUp(Point(300, 200), 1);
        ASSERT_EQ(CurrentId(), kSceneHub);
        auto* hub = dynamic_cast<HubMapScene*>(app->GetCurrentScene());
        ASSERT_NE(hub, nullptr);
        Frames(5);
        Screen("03-hub");
        for (int i = 0; i < kHubIconCount; ++i) {
            SCOPED_TRACE(i);
            app->MouseMove(Centre(hub->IconSprite(i)->GetBounds()));
            Frames(8);
            if (hub->LabelSprite(i)->HideCount() != 0)
                Fault("the hub's icon " + std::to_string(i) + " shows no name");
            Screen("04-hub-icon-" + std::to_string(i));
            CheckContrast(*app->GetDisplay()->GetBackSurface(), hub->LabelSprite(i)->GetBounds(), 1, 9,
                          "the hub's icon name " + std::to_string(i));
            app->MouseMove(Point(320, 5));
            Frames(12);
        }

        // The strip opens under the pointer and keeps its buttons while the pointer goes
        // to them; its help button brings the help robot.
        ControlScene* control = Control();
        ASSERT_NE(control, nullptr);
        ReleaseInterfaceSounds();
        app->MouseMove(Point(20, 420));
        ASSERT_TRUE(RunUntil([&] { return control->Strip()->GetState() == DatapadStrip::kOpen; }, 30));
        Sounds(20000, "the strip's opening");
        StaticSprite* help = control->Strip()->SlotSprite(DatapadStrip::kHelpSlot);
        ASSERT_EQ(help->HideCount(), 0);
        app->MouseMove(Centre(help->GetBounds()));
        Frames(10);
        if (control->Strip()->GetState() != DatapadStrip::kOpen)
            Fault("the strip closes on the way to its buttons");
        Screen("05-datapad-strip");
        Heard(help->GetBounds(), 1, "the help button");
        Frames(10);
        if (!app->IsHelpMode() || !app->GetHelpCharacter())
            Fault("the help button brings no help robot");
        Screen("06-help-robot");
        app->SetHelpMode(false);
        app->MouseMove(Point(320, 200));
        Frames(10);

        // The strip's level button opens the options over the hub with a page for each
        // activity; each tab is clicked and each page looked at, then Cancel.
        app->MouseMove(Point(20, 420));
        ASSERT_TRUE(RunUntil([&] { return control->Strip()->GetState() == DatapadStrip::kOpen; }, 30));
        StaticSprite* level = control->Strip()->SlotSprite(DatapadStrip::kDifficultySlot);
        auto shownFor = [this](int frames) {
            return [this, frames, count = 0]() mutable {
                return ShownDialog<OptionsScene>() != nullptr && ++count > frames;
            };
        };
        for (int32_t page = 0; page < OptionsScene::kPageCount; ++page) {
            Then(shownFor(page == 0 ? 3 : 6), [this, page] {
                OptionsScene* options = ShownDialog<OptionsScene>();
                Screen("12-hub-options-" + std::to_string(page));
                CheckCaption(options->Title(), 1, "the activity's title");
                // The level labels' words (colour 11) over their pictures, the chosen one lit.
                for (int32_t level = 0; page > 0 && level < 3; ++level)
                    if (AnimSprite* label = options->LevelLabel(level); label && label->HideCount() == 0)
                        CheckContrast(*app->GetDisplay()->GetBackSurface(), label->GetBounds(), 1, 11,
                                      "the level label " + std::to_string(level));
                if (page + 1 < OptionsScene::kPageCount) {
                    StdButton* tab = options->Tab(page + 1);
                    if (!tab) {
                        Fault("the options over the hub have no tab " + std::to_string(page + 1));
                        app->WindowKeyDown(kKeyEscape, 0);
                        return;
                    }
                    Heard(tab->GetBounds(), 1501, "the options' tab " + std::to_string(page + 1));
                } else if (StdButton* cancel = ShownButton(kMsgDialogCancel)) {
                    Heard(cancel->GetBounds(), 1506, "the options' Cancel over the hub");
                } else {
                    Fault("the options over the hub have no Cancel");
                    app->WindowKeyDown(kKeyEscape, 0);
                }
            });
        }
        app->MouseMove(Centre(level->GetBounds()));
        Frames(3);
        Click(level->GetBounds());
        ASSERT_TRUE(RunUntil([&] { return StepsDone(); }));
        app->MouseMove(Point(320, 200));
        Frames(10);

        // Back leads to the title.
        Heard(control->BackSprite()->GetBounds(), 1, "the back button");
        ASSERT_TRUE(RunUntil([&] { return CurrentId() == kSceneTitle; }, 30));
        title = dynamic_cast<TitleScene*>(app->GetCurrentScene());
        ASSERT_TRUE(RunUntil([&] { return title->List() != nullptr; }, 30));
        Frames(20);
        Screen("07-title");
        ReleaseInterfaceSounds();
        app->MouseMove(Centre(title->Button(TitleMenu::kCredits)->GetBounds()));
        Frames(2);
        Sounds(1502, "the title's rollover");

        // The options over the title, and Cancel.
        // The options run modally inside the click: their button's sound is looked for
        // from inside them.
        Then(shownFor(3),
             [&] {
                 Sounds(1501, "the options button");
                 Sounds(1511, "the options' opening");
                 Screen("08-options");
                 OptionsScene* options = ShownDialog<OptionsScene>();
                 CheckCaption(options->PrintCaption(), 1, "the print caption");
                 CheckCaption(options->CaptionsCaption(), 1, "the captions caption");
                 CheckCaption(options->Title(), 1, "the activity's title");
                 // The captions switch sounds one way, then the other; Cancel undoes both.
                 if (ControlBase* captions = ShownControl(OptionsScene::kCaptionsSwitch)) {
                     std::vector<int16_t> heard;
                     for (int turn = 0; turn < 2; ++turn) {
                         ReleaseInterfaceSounds();
                         Click(captions->GetBounds());
                         const int16_t sound = app->GetSoundPool()->FindChannel(1508) >= 0 ? 1508 : 1510;
                         heard.push_back(sound);
                         Sounds(sound, "the captions switch");
                         Screen("08-options-captions-" + std::to_string(turn));
                         CheckCaption(options->CaptionsCaption(), 1, "the captions caption");
                     }
                     if (heard[0] == heard[1])
                         Fault("the captions switch sounds the same both ways");
                 } else {
                     Fault("the options have no captions switch");
                 }
                 StdButton* cancel = ShownButton(kMsgDialogCancel);
                 if (!cancel) {
                     Fault("the options have no Cancel");
                     app->WindowKeyDown(kKeyEscape, 0);
                     return;
                 }
                 Heard(cancel->GetBounds(), 1506, "the options' Cancel");
             });
        Click(title->Button(TitleMenu::kOptions)->GetBounds());
        ASSERT_TRUE(RunUntil([&] { return StepsDone(); }));
        Frames(3);

        // The two-player chooser, and back.
        Heard(title->Button(TitleMenu::kChallenge)->GetBounds(), 1501, "the challenge button");
        ASSERT_TRUE(RunUntil([&] { return CurrentId() == kSceneTwoPlayerChooser; }, 30));
        // The picture once the iris has opened on the whole chooser.
        ASSERT_TRUE(RunUntil([&] { return control->Transition() == nullptr; }, 60));
        Frames(2);
        Screen("09-chooser");
        // Player one's wheel takes a free colour with one sound and refuses player two's
        // with another.
        if (auto* chooser = dynamic_cast<ActivityChooserScene*>(app->GetCurrentScene())) {
            const int32_t own = chooser->Wheel(0)->GetIndex();
            const int32_t other = chooser->Wheel(1)->GetIndex();
            int32_t free = 0;
            while (free == own || free == other)
                ++free;
            Heard(chooser->Wheel(0)->Item(free)->GetBounds(), 1505, "the colour wheel taking a colour");
            Heard(chooser->Wheel(0)->Item(other)->GetBounds(), 1506, "the colour wheel refusing a colour");
        } else {
            Fault("the chooser is not shown");
        }
        Heard(control->BackSprite()->GetBounds(), 1, "the chooser's back button");
        ASSERT_TRUE(RunUntil([&] { return CurrentId() == kSceneTitle; }, 30));
        title = dynamic_cast<TitleScene*>(app->GetCurrentScene());
        ASSERT_TRUE(RunUntil([&] { return title->List() != nullptr; }, 30));

        // The credits roll a few pages.
        Heard(title->Button(TitleMenu::kCredits)->GetBounds(), 1501, "the credits button");
        ASSERT_TRUE(RunUntil([&] { return CurrentId() == kSceneCredits; }, 30));
        Frames(40);
        Screen("10-credits");
        if (auto* credits = dynamic_cast<CreditsScene*>(app->GetCurrentScene()))
            CheckContrast(*app->GetDisplay()->GetBackSurface(), credits->Roll()->GetBounds(), 1,
                          CreditsRoll::kTextColour, "the credits' text");
        Frames(89);
        Screen("11-credits");
    }

    SavedEnvironment environment{"XDG_DATA_HOME", "ZM_MISSING_RESOURCES", "ZM_WINDOWED", "ZM_SYSTEM_SETTINGS_DIR"};
    platform::FakeClock clock;
    platform::ScopedClock scopedClock{clock};
    fs::path oldCwd;
    fs::path pictures;
    std::vector<std::string> faults;
    std::unique_ptr<WalkApp> app;
};

// The build folder: where the tests' settings say the pack is.
fs::path BuildFolder()
{
    const char* settings = std::getenv("ZM_SYSTEM_SETTINGS_DIR");
    return settings ? fs::path(settings).parent_path().parent_path() : fs::path();
}

TEST_F(SceneWalkTest, ANewPlayerWalksEveryScreenAndNothingIsMissing)
{
    ASSERT_FALSE(BuildFolder().empty());
    pictures = BuildFolder() / "test-output" / "walk";
    fs::remove_all(pictures);
    ASSERT_NO_FATAL_FAILURE(Walk());
    EXPECT_EQ(Lines(faults), "");
    EXPECT_EQ(MissingResources(), "");
}

// The same walk in the game's real window under Xvfb; its pictures go beside the
// headless walk's.
using XvfbSceneWalkTest = SceneWalkTest;

TEST_F(XvfbSceneWalkTest, ANewPlayerWalksEveryScreenInTheWindow)
{
    if (!std::getenv("ZM_XVFB"))
        GTEST_SKIP() << "needs Xvfb";
    ASSERT_FALSE(BuildFolder().empty());
    pictures = BuildFolder() / "test-output" / "walk-xvfb";
    fs::remove_all(pictures);
    ASSERT_NO_FATAL_FAILURE(Walk());
    EXPECT_EQ(Lines(faults), "");
    EXPECT_EQ(MissingResources(), "");
}

// A copy of the pack whose "FontNames.str" names a font that is not there, whose
// application sound list names a missing click, whose control scene's list is written
// with blanks and whose cancel sound is silence: the walk's log names the first three,
// the clicks are not heard and the cancel is silent.
TEST_F(SceneWalkTest, ASpoiledCopyOfThePackIsNamedByTheWalk)
{
    const fs::path pack = BuildFolder() / "Data";
    const fs::path copy = dir / "pack";
    fs::create_directories(copy / "Data");
    for (const char* archive : {"Main.dat", "MainCD.dat", "Lang.dat", "LangCD.dat"})
        fs::copy_file(pack / archive, copy / "Data" / archive);

    // Spoils an entry of the copy's Main archive by replacing a piece of its bytes.
    auto spoil = [&](TypeCode type, const char* name, const std::string& from, const std::string& to) {
        Library main((copy / "Data" / "Main.dat").c_str());
        ASSERT_EQ(main.Open(), 0);
        uint32_t size = 0;
        ASSERT_EQ(main.Find(type, name, &size, nullptr), 0) << name;
        std::string bytes(size, '\0');
        ASSERT_EQ(main.Read(type, name, size, bytes.data()), 0);
        const size_t at = bytes.find(from);
        ASSERT_NE(at, std::string::npos) << name << " has no " << from;
        bytes.replace(at, from.size(), to);
        ASSERT_EQ(main.Add(type, name, static_cast<uint32_t>(bytes.size()), bytes.data()), 0);
        ASSERT_EQ(main.Close(), 0);
    };
    // Names keep their length inside the compiled string list.
    ASSERT_NO_FATAL_FAILURE(spoil(MakeTypeCode("STR#"), "FontNames.str", "MP_Names.fnt", "MP_Nomes.fnt"));
    ASSERT_NO_FATAL_FAILURE(spoil(MakeTypeCode("SND#"), "DefaultAppSounds.txt", "UI_Click,", "UI_Clack,"));
    ASSERT_NO_FATAL_FAILURE(spoil(MakeTypeCode("SND#"), "ControlScene.txt", "UI_Click, 1, 128", "UI_Click 1 128"));
    {
        // A cancel sound that is there and plays, but silence.
        QIRASource silence;
        silence.samples.assign(11025, 0);
        const std::vector<uint8_t> bytes = EncodeQIRAFile(silence);
        Library main((copy / "Data" / "Main.dat").c_str());
        ASSERT_EQ(main.Open(), 0);
        ASSERT_EQ(main.Find(MakeTypeCode("SOUN"), "UI_Cancel.afc", nullptr, nullptr), 0);
        ASSERT_EQ(main.Add(MakeTypeCode("SOUN"), "UI_Cancel.afc", static_cast<uint32_t>(bytes.size()), bytes.data()), 0);
        ASSERT_EQ(main.Close(), 0);
    }
    const fs::path system = dir / "system";
    fs::create_directories(system);
    std::ofstream(system / "machine.settings")
        << "[Software\\Quorvane\\Zelbrin Math\\1.0]\n\"SourcePath\"=\"" << copy.string() << "/\"\n";
    setenv("ZM_SYSTEM_SETTINGS_DIR", system.c_str(), 1);

    ASSERT_NO_FATAL_FAILURE(Walk());
    const std::string log = MissingResources();
    EXPECT_NE(log.find("FONT\tMP_Nomes.fnt\t"), std::string::npos) << log;
    EXPECT_NE(log.find("SOUN\tUI_Clack.afc\t"), std::string::npos) << log;
    EXPECT_NE(log.find("SND#\tControlScene.txt\t"), std::string::npos) << log;
    EXPECT_NE(log.find("does not parse at line 1"), std::string::npos) << log;
    const std::string found = Lines(faults);
    EXPECT_NE(found.find("the help button is not heard"), std::string::npos) << found;
    EXPECT_NE(found.find("the options button is not heard"), std::string::npos) << found;
    EXPECT_NE(found.find("the options' Cancel is silent in the mixed output"), std::string::npos) << found;
}

} // namespace
