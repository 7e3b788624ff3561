// A new player walked through the opening to the hub, and two players through the
// chooser into each game, on the game's own start-up and content pack, headless: the
// dummy display, a sound device nobody plays and a fake clock. Voice lines end when the
// test says so, as the sound timer would have said.
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/TextCompare.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/StaticSprite.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFkt.h"
#include "games/GameScenes.h"
#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "platform/MoviePlayer.h"
#include "shell/app/GameApp.h"
#include "shell/app/Preferences.h"
#include "shell/controls/Caption.h"
#include "shell/controls/ChosenWheel.h"
#include "shell/controls/EditText.h"
#include "shell/scenes/ActivityChooserScene.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/DatapadStrip.h"
#include "shell/scenes/HubMapScene.h"
#include "shell/scenes/LayerRegistry.h"
#include "shell/scenes/OpeningScene.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/Puppet.h"
#include "shell/scenes/SceneMakers.h"
#include "shell/scenes/ScenePalettes.h"
#include "shell/scenes/ShellScenes.h"
#include "shell/scenes/TwoPlayerRules.h"
#include "workshop/WorkshopScenes.h"
#include "workshop/levels/AsteroidLevelScene.h"

#include "support/RuntimeFolderTest.h"
#include "support/SavedEnvironment.h"
#include "support/ScreenPixels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The movies the game was asked to play; `playing`, when set, sees where each would play.
class RecordingMoviePlayer : public platform::MoviePlayer {
public:
    using Watcher = std::function<void(platform::MoviePlacement)>;
    // Both arguments are kept by reference, so the app can own the player while the test reads the
    // list and sets the watcher later.
    RecordingMoviePlayer(std::vector<std::string>& played, Watcher& playing) : m_played(played), m_playing(playing) {}
    bool Start() override { return true; }
    int Play(std::string_view path, platform::MoviePlacement placement, int, platform::MovieStage&) override
    {
        // The file's name, after the game's "\\" separators.
        const size_t slash = path.find_last_of("\\/");
        // "Data\\Movies\\Good.dat" is kept as "Good.dat"; a path without a separator is kept
        // whole, from position 0.
        m_played.emplace_back(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
        // The watcher runs before Play returns, while the screen still stands as the game prepared
        // it for the movie. An empty watcher is skipped.
        if (m_playing)
            m_playing(placement);
        return 0;
    }

private:
    std::vector<std::string>& m_played;
    Watcher& m_playing;
};

// Counted in a global because the notice is a plain function with no fixture to reach. SetUp
// zeroes it, and a test that counts again must zero it itself.
int g_missingPartNotices = 0;
void CountMissingPart()
{
    ++g_missingPartNotices;
}

// Runs the real app in a temporary folder under a fake clock, with a manual sound device and a
// recording movie player. Tests move time with Frame and end voice lines with SayCurrentLine, so
// nothing depends on real time. Process-wide settings changed in SetUp are put back in TearDown or
// by the environment member.
class NewPlayerWalkTest : public RuntimeFolderTest {
protected:
    NewPlayerWalkTest() : RuntimeFolderTest("zm-walk-") {}

    void SetUp() override
    {
        // A fatal failure in the base set-up ends this one too, before anything is done in the
        // folder.
        ASSERT_NO_FATAL_FAILURE(RuntimeFolderTest::SetUp());
        // Saved before the change below, because TearDown has to leave the folder before the base
        // class finishes with it.
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
        setenv("ZM_MISSING_RESOURCES", (dir / "missing.txt").c_str(), 1);
        unsetenv("ZM_WINDOWED");
        // The manual timer and the device go in before the app is built, so its sound start-up
        // already finds them.
        SFxSndChannel::SetManualTimer(true);
        SFxSndChannel::InstallDevice(std::make_unique<platform::ManualAudioDevice>());
        ClearSceneMakers();
        RegisterGameScenes();
        RegisterWorkshopScenes();
        RegisterShellScenes();
        HubMapScene::SetMissingPartNotice(CountMissingPart);
        g_missingPartNotices = 0;

        app = std::make_unique<GameApp>();
        ASSERT_EQ(app->Init(), kNoError);
        app->SetMoviePlayer(std::make_unique<RecordingMoviePlayer>(movies, moviePlaying));
        // The recording player does not open what it is given, so a word of text will do as a
        // movie.
        const std::filesystem::path movieFolder = dir / "Data" / "Movies";
        std::filesystem::create_directories(movieFolder);
        for (const char* movie : {"Best.dat", "Good.dat", "Better.dat"})
            std::ofstream(movieFolder / movie) << "movie";
        // Init may already have set a control scene; a second one is not put over it.
        if (!app->GetControlScene()) {
            auto control = MakeDeferred<ControlScene>(ControlScene::kLayer, false, false);
            app->SetControlScene(DeferredPtr<PimScene>(control.release()));
            app->GetControlScene()->Activate();
        }
        // Borrowed from the app, which owns the scene. The cast also proves that what Init left is
        // a real ControlScene.
        control = dynamic_cast<ControlScene*>(app->GetControlScene());
        ASSERT_NE(control, nullptr);
    }
    void TearDown() override
    {
        // The app goes first, while the makers, the sound device and the working folder it ran
        // with are still in place.
        app.reset();
        HubMapScene::SetMissingPartNotice(nullptr);
        ClearSceneMakers();
        SFxSndChannel::InstallDevice(nullptr);
        SFxSndChannel::SetManualTimer(false);
        std::filesystem::current_path(oldCwd);
        RuntimeFolderTest::TearDown();
    }

    // The clock moves one frame interval before each step, so every step sees exactly one frame's
    // time gone by. A count of 0 does nothing, which the click test uses.
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            clock.Advance(app->FrameInterval());
            app->FrameStep();
        }
    }
    PimScene* Current() const { return app->GetCurrentScene(); }
    // A new player Walker enters the opening, movies at the lowest quality.
    OpeningScene* StartOpening()
    {
        // With this setting the tests expect "Good.dat" of the three movie files made in SetUp.
        app->GetPreferences()->movieQuality = 2;
        app->OpenPlayer("Walker");
        app->SetOnePlayer(true);
        // The new scene is handed to the app; the pointer answered below is borrowed, and null if
        // another scene is current.
        app->SetScene(new OpeningScene(0, false, false), "TR_IrisOut.amc", nullptr);
        return dynamic_cast<OpeningScene*>(Current());
    }
    // Answers -1 without a scene, so that a comparison with a real id fails instead of reading
    // through null.
    int32_t CurrentId() const { return Current() ? Current()->SceneId() : -1; }

    // The sound playing under that id, null when none is.
    SoundFkt* Playing(int16_t id) const
    {
        SoundChannelPool* pool = app->GetSoundPool();
        // A negative index means that no channel plays the id.
        const int32_t index = pool->FindChannel(id);
        return index < 0 ? nullptr : pool->Channel(index)->Sound();
    }
    // The voice line under way starts and ends, as the sound timer would tell its
    // speaker; answers the line's name.
    std::string SayCurrentLine()
    {
        // Answers an empty string when no line plays, so a broken chain shows up in the caller as
        // a wrong name. The line must have a notify target, as both markers are sent through it.
        SoundFkt* sound = Playing(PimScene::kVoiceId);
        if (!sound)
            return "";
        // Copied into a string before the markers go out, so the name stays good whatever the end
        // marker does to the sound.
        std::string name = sound->GetName() ? sound->GetName() : "";
        // Fetched once, before the first marker; both markers go to the same speaker with the
        // sound's address as second parameter.
        EventHandler* speaker = sound->NotifyTarget();
        speaker->HandleEvent(EventMessage(kMsgSpokenLineEnd, kStartMarker, reinterpret_cast<intptr_t>(sound)));
        // The line ends before the next one has started.
        EXPECT_STREQ(OpeningScene::LastClip(), name.c_str());
        speaker->HandleEvent(EventMessage(kMsgSpokenLineEnd, kEndMarker, reinterpret_cast<intptr_t>(sound)));
        // One frame lets what the end marker posted be handled, such as the next line of the
        // chain.
        Frame();
        return name;
    }
    std::string MissingResources() const
    {
        // A file that does not exist reads as an empty string, so comparing with "" covers both no
        // report and an empty one.
        std::ifstream in(dir / "missing.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void WriteShip(const ShipRecord& ship)
    {
        // Needs an open player, since the file is used without a null check. A failed assertion
        // here leaves this helper but not the test that called it.
        ASSERT_EQ(ship.Write(*app->GetPlayerFile()), kNoError);
    }
    HubMapScene* EnterHub()
    {
        // The new hub is constructed before SetScene is entered, so the old scene is cleared
        // first; otherwise both would exist at once.
        app->SetScene(nullptr, nullptr, nullptr);
        app->SetScene(new HubMapScene(0, false, false), nullptr, nullptr);
        return dynamic_cast<HubMapScene*>(Current());
    }
    // The choice message an icon posts when it is pressed and released on.
    void Choose(HubMapScene& hub, int index)
    {
        // Sent straight to the hub, which skips the pointer handling; the press and release path
        // is tested with MouseDown and MouseUp.
        hub.HandleEvent(EventMessage(kHubChoiceMessage, kHubFirstChoice + index));
    }
    Point IconCentre(HubMapScene& hub, int index)
    {
        const Rect& r = hub.IconSprite(index)->GetBounds();
        // The sum is made in int and narrowed after halving: edges 100 and 141 give 120.
        return Point(static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2));
    }

    // Built before SetUp changes the three variables and destroyed after TearDown, so the old
    // values come back at the very end.
    SavedEnvironment environment{"XDG_DATA_HOME", "ZM_MISSING_RESOURCES", "ZM_WINDOWED"};
    std::filesystem::path oldCwd;
    // Declared before the scoped clock that refers to it, so it is built earlier and destroyed
    // later.
    platform::FakeClock clock;
    platform::ScopedClock scopedClock{clock};
    std::unique_ptr<GameApp> app;
    // This list and the watcher are destroyed before the app by member order, yet the app's movie
    // player refers to them; TearDown therefore has to reset the app itself.
    std::vector<std::string> movies;
    RecordingMoviePlayer::Watcher moviePlaying;
    ControlScene* control = nullptr;
};

TEST_F(NewPlayerWalkTest, TheOpeningMoviePlaysInADrawnScreen)
{
    // The movie played in a black hole over the planet: round its box the opening draws
    // a screen, light against the dark movie.
    double framed = -1;
    // If no movie plays, framed stays at -1 and the last check fails. The assertion inside leaves
    // only this callback, with the same effect.
    moviePlaying = [&](platform::MoviePlacement placement) {
        const platform::PixelRect box = platform::MovieBox(placement, 320, 240);
        ScreenSurface* screen = app->GetDisplay()->GetBackSurface();
        ASSERT_NE(screen, nullptr);
        int width = 0;
        // Reads 14 pixels beyond the box on each side, and the 6 nearest the box are skipped
        // below. With the box's left edge at 100, columns 86 to 93 count and 94 onwards is left
        // out.
        const Rect around(static_cast<int16_t>(box.left - 14), static_cast<int16_t>(box.top - 14),
                          static_cast<int16_t>(box.right + 14), static_cast<int16_t>(box.bottom + 14));
        const std::vector<uint16_t> pixels = screenpixels::Pixels(*screen, around, width);
        int ring = 0, light = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            // Turns the running index back into screen coordinates, using the row width that
            // Pixels filled in. With a width of 348, index 350 is the third pixel of the second
            // row.
            const int x = around.left + static_cast<int>(i) % width, y = around.top + static_cast<int>(i) / width;
            if (x >= box.left - 6 && x < box.right + 6 && y >= box.top - 6 && y < box.bottom + 6)
                continue;
            ++ring;
            // Counts a pixel as light when its contrast against black, value 0, is at least 3.
            light += screenpixels::Contrast(pixels[i], 0) >= 3.0 ? 1 : 0;
        }
        // An empty ring gives 0 instead of a division by zero, and so fails the check.
        framed = ring ? static_cast<double>(light) / ring : 0;
    };
    OpeningScene* opening = StartOpening();
    ASSERT_NE(opening, nullptr);
    // Sixty frames are the limit, so an opening that never reaches the shop fails a check instead
    // of hanging the test.
    for (int i = 0; i < 60 && !opening->IsShopShown(); ++i)
        Frame();
    ASSERT_EQ(movies, std::vector<std::string>{"Good.dat"});
    EXPECT_GE(framed, 0.9) << "of the pixels round the movie stand out from black";
}

TEST_F(NewPlayerWalkTest, TheOpeningWalksEveryStepOfItsVoiceChainToTheHub)
{
    OpeningScene* opening = StartOpening();
    ASSERT_NE(opening, nullptr);
    // Ordinary input is blocked while the scene may still be interrupted; the click test relies on
    // that pair.
    EXPECT_TRUE(opening->IsInputBlocked());
    EXPECT_TRUE(opening->IsInterruptible());

    // The movie waits for the transition in; then the shop, and the first lines.
    for (int i = 0; i < 60 && !opening->IsShopShown(); ++i)
        Frame();
    ASSERT_TRUE(opening->IsShopShown());
    EXPECT_EQ(movies, std::vector<std::string>{"Good.dat"});
    ASSERT_NE(opening->Shopkeeper(), nullptr);
    // One more frame after the shop appears, before the first voice line is looked for.
    Frame();

    // The lines in the order they must come. Each pass ends one line, and that end must start the
    // next, so a missing step stops the test at its clip name.
    const char* const chain[] = {"MEOP001", "MEOP002", "MEOP004", "MEOP006", "MEOP008",
                                 "TVOP009", "TVOP010", "MEOP012", "MEOP014", "MEOP018"};
    for (const char* clip : chain) {
        SCOPED_TRACE(clip);
        ASSERT_EQ(CurrentId(), kSceneOpening);
        std::string said = SayCurrentLine();
        // Compares the first seven characters without regard to case, so whatever follows the clip
        // number, such as a suffix or an extension, does not matter.
        ASSERT_TRUE(TextEqualNoCase(said.substr(0, 7).c_str(), clip)) << said;
        const std::string name = clip;
        // The checks in these branches see the state after the named line has ended and one frame
        // has run, not while it is spoken.
        if (name == "MEOP006") {
            // The strip opens without its buttons, and the host's picture glows.
            EXPECT_TRUE(control->IsPanelShown());
            EXPECT_TRUE(control->Strip()->IsLocked());
            EXPECT_NE(control->Strip()->GetState(), DatapadStrip::kClosed);
            EXPECT_NE(control->GlowSprite(), nullptr);
        } else if (name == "MEOP008") {
            EXPECT_EQ(control->GlowSprite(), nullptr);
            ASSERT_NE(opening->Helper(), nullptr);
            // Its line ends must come to the scene: not spoken as the help character.
            EXPECT_FALSE(opening->Helper()->IsHelpCharacter());
            // From x = -200 to 180 in 20 steps, one a frame; one frame has passed.
            EXPECT_GT(opening->Helper()->GetBounds().left, -200);
            EXPECT_LT(opening->Helper()->GetBounds().left, 180);
            // The walk covers 380 pixels in 20 steps, 19 a frame: from -200 to -181 in the frame
            // already run, then 19 more frames to 180.
            Frame(19);
            EXPECT_EQ(opening->Helper()->GetBounds().left, 180);
        } else if (name == "TVOP010") {
            EXPECT_TRUE(opening->IsMapShown());
            EXPECT_FALSE(control->Strip()->IsLocked());
            // Opening the map comes with a transition, which is still under way after this one
            // frame.
            EXPECT_NE(control->Transition(), nullptr);
        }
    }
    // The last line's end posts the end of the opening: the hub, without transition.
    Frame();
    EXPECT_EQ(CurrentId(), kSceneHub);
    // Every resource asked for on the way must have been found, so the list of missing ones stays
    // empty.
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(NewPlayerWalkTest, AClickSkipsToTheHubAtAnyMoment)
{
    const int waits[] = {0, 3, 40};  // the transition's wait, the shop's first line, later
    for (int wait : waits) {
        SCOPED_TRACE(wait);
        // From the second pass on the opening replaces the hub that the pass before ended in.
        app->SetScene(new OpeningScene(0, false, false), nullptr, nullptr);
        Frame(wait);
        app->MouseDown(Point(300, 200), 1, 0);
        // Checked without a frame in between: the scene changes inside the click's own handling.
        EXPECT_EQ(CurrentId(), kSceneHub);
        // The chain sets the host's glow and the strip's lock along the way, so a skip has to undo
        // both wherever it falls.
        EXPECT_EQ(control->GlowSprite(), nullptr);
        EXPECT_FALSE(control->Strip()->IsLocked());
        // Lets anything the opening had posted be handled while the hub is current, before the
        // next pass begins.
        Frame();
    }
    app->SetScene(new OpeningScene(0, false, false), nullptr, nullptr);
    Frame(3);
    // The Escape key takes the same way out as the click, and the window call must still answer
    // without an error.
    EXPECT_EQ(app->WindowKeyDown(kKeyEscape, 0), kNoError);
    EXPECT_EQ(CurrentId(), kSceneHub);
}

TEST_F(NewPlayerWalkTest, ALineThatCannotStartCountsAsEnded)
{
    app->GetPreferences()->captions = false;
    app->SetScene(new OpeningScene(0, false, false), nullptr, nullptr);
    auto* opening = dynamic_cast<OpeningScene*>(Current());
    for (int i = 0; i < 60 && !opening->IsShopShown(); ++i)
        Frame();
    ASSERT_NE(opening->Shopkeeper(), nullptr);
    // A line of the chain without a sound (and no caption to time it): its end comes
    // at once and the chain goes on.
    EXPECT_EQ(opening->SayVoice("MEOP006_", opening->Shopkeeper(), true, kCaptionDefault), nullptr);
    EXPECT_STREQ(OpeningScene::LastClip(), "MEOP006_");
    Frame();
    // The strip is open and locked, the same state the voice chain reaches after MEOP006 has been
    // heard to its end.
    EXPECT_TRUE(control->Strip()->IsLocked());
    EXPECT_NE(control->Strip()->GetState(), DatapadStrip::kClosed);
}

TEST_F(NewPlayerWalkTest, TheHubsIconsStepAndTheShipDecidesWhatSpaceFlightDoes)
{
    app->OpenPlayer("Pilot");
    // A player is opened first because WriteShip further down needs the player file.
    HubMapScene* hub = EnterHub();
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(app->IsOnePlayer());
    // In one-player mode there is no second side, which is answered as -1.
    EXPECT_EQ(app->SecondSide(), -1);

    // Pointing at the dice opens it: the step is posted, then frames 0 to 5, then the
    // open loop; leaving closes it through frames 13 to 19.
    const Point dice = IconCentre(*hub, 0);
    // Makes sure the centre really hits the icon, so a later failure is about the steps and not
    // the aim.
    ASSERT_TRUE(hub->IconHit(0, dice));
    app->MouseMove(dice);
    // A hide count of 0 means shown; any other value means hidden. The label follows the pointer
    // at once, without waiting for a frame.
    EXPECT_EQ(hub->LabelSprite(0)->HideCount(), 0);
    // Moving the pointer only queues the step; it becomes the current one in the next frame.
    EXPECT_EQ(hub->IconSteps(0).Queued(), HubIconSteps::kOpening);
    Frame();
    EXPECT_EQ(hub->IconSteps(0).Current(), HubIconSteps::kOpening);
    // Twelve frames bound the wait for the opening steps, so a stuck icon fails the next check.
    for (int i = 0; i < 12 && hub->IconSteps(0).Current() != HubIconSteps::kOpen; ++i)
        Frame();
    EXPECT_EQ(hub->IconSteps(0).Current(), HubIconSteps::kOpen);
    // A point clear of the icons, which makes the hub see the pointer leave the dice.
    app->MouseMove(Point(5, 470));
    EXPECT_NE(hub->LabelSprite(0)->HideCount(), 0);
    EXPECT_EQ(hub->IconSteps(0).Queued(), HubIconSteps::kClosing);
    // The closing step may wait for the open loop to reach its end, so more frames are allowed
    // here than for opening.
    for (int i = 0; i < 30 && hub->IconSteps(0).Current() != HubIconSteps::kClosed; ++i)
        Frame();
    EXPECT_EQ(hub->IconSteps(0).Current(), HubIconSteps::kClosed);
    EXPECT_EQ(hub->IconSprite(0)->GetFrame(), 0);

    // Without a ship record: a new ship, no parts and a full tank.
    EXPECT_EQ(hub->Ship().FuelPercent, 100);
    EXPECT_FALSE(hub->ShipReady());
    Choose(*hub, kHubSpaceFlightIcon);
    // The new ship has fuel but no parts, so the missing part is what gets reported.
    EXPECT_EQ(g_missingPartNotices, 1);

    struct Case {
        const char* name;
        bool engine, hull, wing, hyperdrive;
        int32_t fuel;
        FlightCheck expected;
    };
    const Case cases[] = {
        {"every part, no fuel", true, true, true, false, 0, FlightCheck::kNoFuel},
        {"fuel, no wing", true, true, false, false, 50, FlightCheck::kMissingPart},
        {"ready", true, true, true, false, 100, FlightCheck::kReady},
        {"ready with the hyperdrive", true, true, true, true, 100, FlightCheck::kReady},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a new ship and sets one slot each for engine, hull, wing and hyperdrive; the
        // flags become counts of 0 or 1.
        ShipRecord ship = ShipRecord::NewShip(3);
        ship.OwnedCount[1] = c.engine;
        ship.OwnedCount[4] = c.hull;
        ship.OwnedCount[7] = c.wing;
        ship.OwnedCount[ShipRecord::kHyperdrive] = c.hyperdrive;
        ship.FuelPercent = c.fuel;
        WriteShip(ship);
        // The hub is entered again after the record is written, so the hub that answers was built
        // with this case's ship on file.
        hub = EnterHub();
        // Zeroed for each case, so the count below belongs to this choice alone.
        g_missingPartNotices = 0;
        Choose(*hub, kHubSpaceFlightIcon);
        SoundFkt* voice = Playing(PimScene::kVoiceId);
        // The null tests come first, as there may be no voice or no name. Another line under the
        // voice id does not count as the fuel warning.
        const bool toldNoFuel = voice && voice->GetName() && TextEqualNoCase(voice->GetName(), "TVAS062.afc");
        EXPECT_EQ(toldNoFuel, c.expected == FlightCheck::kNoFuel);
        EXPECT_EQ(g_missingPartNotices, c.expected == FlightCheck::kMissingPart ? 1 : 0);
        auto* levels = dynamic_cast<AsteroidLevelScene*>(hub->LevelChooser());
        // The chooser must open exactly when the ship is ready. With no fuel or a missing part the
        // pointer is null and the block below is skipped.
        ASSERT_EQ(levels != nullptr, c.expected == FlightCheck::kReady);
        if (levels) {
            EXPECT_EQ(levels->Hyperdrive(), c.hyperdrive);
            EXPECT_TRUE(LayerRegistry::Get()->Contains(levels));
            // The open chooser keeps the hub's presses.
            EXPECT_FALSE(hub->MouseDown(IconCentre(*hub, 0), 1, 0, 1));
            hub->CloseLevelChooser();
            EXPECT_EQ(hub->LevelChooser(), nullptr);
        }
        // Stops the line by hand, since no sound timer ends it here; otherwise the fuel warning
        // would still be found in the next case.
        app->GetSoundPool()->ReleaseById(PimScene::kVoiceId);
    }

    // Pressing on the dice and releasing on it goes to the dice game with its way in.
    hub = EnterHub();
    const Point on = IconCentre(*hub, 0);
    app->MouseDown(on, 1, 0);
    EXPECT_EQ(hub->PressedIcon(), 0);
    EXPECT_EQ(hub->GlowSprite(0)->HideCount(), 0);
    app->MouseUp(on, 1);
    // Releasing on the icon posts the choice, and the scene changes when this frame handles it.
    Frame();
    EXPECT_EQ(CurrentId(), kSceneDice);
    EXPECT_NE(control->Transition(), nullptr);
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(NewPlayerWalkTest, PressingOnAnIconAndReleasingElsewhereChoosesNothing)
{
    HubMapScene* hub = EnterHub();
    const Point on = IconCentre(*hub, 1);
    app->MouseDown(on, 1, 0);
    app->MouseMove(Point(5, 470));
    // Leaving the pressed icon takes its glow away, the sign that a release now would choose
    // nothing.
    EXPECT_NE(hub->GlowSprite(1)->HideCount(), 0);
    app->MouseUp(Point(5, 470), 1);
    Frame();
    EXPECT_EQ(CurrentId(), kSceneHub);
    // Back on before the release chooses it.
    app->MouseDown(on, 1, 0);
    app->MouseMove(Point(5, 470));
    app->MouseMove(on);
    // The press is remembered while the pointer is away, so coming back lights the icon again
    // without a second press.
    EXPECT_EQ(hub->GlowSprite(1)->HideCount(), 0);
    app->MouseUp(on, 1);
    Frame();
    EXPECT_EQ(CurrentId(), kScenePlaceValue);
}

TEST_F(NewPlayerWalkTest, TheChooserStartsEachGameInTwoPlayerMode)
{
    Preferences& preferences = *app->GetPreferences();
    // The names sit in fixed arrays; snprintf cuts a long one to size and still ends it with a
    // zero.
    std::snprintf(preferences.playerName.data(), preferences.playerName.size(), "Ann");
    std::snprintf(preferences.playerTwoName.data(), preferences.playerTwoName.size(), "Bo");
    preferences.tintOne = 2;
    preferences.tintTwo = 5;
    // Each pair holds a chooser button and the scene it must lead to.
    const int32_t games[][2] = {{kChooserRaceButton, kSceneRace},
                                {kChooserDiceButton, kSceneDice},
                                {kChooserPlaceValueButton, kScenePlaceValue},
                                {kChooserQuadrelloButton, kSceneQuadrello}};
    for (const auto& game : games) {
        SCOPED_TRACE(game[1]);
        // A new chooser for every game, because the pass before left that game as the current
        // scene.
        app->SetScene(new ActivityChooserScene(1, false, false), nullptr, nullptr);
        auto* chooser = dynamic_cast<ActivityChooserScene*>(Current());
        ASSERT_NE(chooser, nullptr);
        EXPECT_FALSE(app->IsOnePlayer());
        // Two-player mode works from the preferences and has no player file open, so code reached
        // from here must expect null.
        EXPECT_EQ(app->GetPlayerFile(), nullptr);
        EXPECT_STREQ(app->SideName(0).CStr(), "Ann");
        // Sides count from 0, so side 1 takes tintTwo.
        EXPECT_EQ(app->ColourChoice(1), 5);
        EXPECT_EQ(chooser->Wheel(0)->GetIndex(), 2);
        // The game starts from the posted message, not inside the button's handling.
        EXPECT_TRUE(chooser->HandleEvent(EventMessage(kMsgControlCommand, game[0])));
        EXPECT_EQ(CurrentId(), kSceneTwoPlayerChooser);
        Frame();
        EXPECT_EQ(CurrentId(), game[1]);
        EXPECT_FALSE(app->IsOnePlayer());
        // The backdrop belongs to the chooser and must be gone once the game has started.
        EXPECT_EQ(app->GetStarfield(), nullptr);
    }
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(NewPlayerWalkTest, ACaseOnlyRenameKeepsTheCreditsAndAnotherNameResetsThem)
{
    Preferences& preferences = *app->GetPreferences();
    std::snprintf(preferences.playerName.data(), preferences.playerName.size(), "Ann");
    preferences.counterOne = 25;
    preferences.counterTwo = 40;
    app->SetScene(new ActivityChooserScene(1, false, false), nullptr, nullptr);
    auto* chooser = dynamic_cast<ActivityChooserScene*>(Current());
    ASSERT_NE(chooser, nullptr);
    EXPECT_STREQ(chooser->CreditCaption(0)->Text().CStr(), "25");

    // The text is set quietly and the command sent by hand, standing in for the field's own report
    // of an edit.
    chooser->NameField(0)->SetText("ANN", false);
    chooser->HandleEvent(EventMessage(kMsgControlCommand, kChooserNameOne));
    EXPECT_EQ(app->Credits(0), 25);
    EXPECT_EQ(app->Credits(1), 40);
    // The stored name keeps its old spelling: a change of case alone is treated as no change at
    // all.
    EXPECT_STREQ(app->SideName(0).CStr(), "Ann");

    chooser->NameField(0)->SetText("Anna", false);
    chooser->HandleEvent(EventMessage(kMsgControlCommand, kChooserNameOne));
    // One new name resets both sides' credits, although the second player is the same.
    EXPECT_EQ(app->Credits(0), 0);
    EXPECT_EQ(app->Credits(1), 0);
    EXPECT_STREQ(chooser->CreditCaption(0)->Text().CStr(), "0");
    EXPECT_STREQ(chooser->CreditCaption(1)->Text().CStr(), "0");
    EXPECT_STREQ(app->SideName(0).CStr(), "Anna");
}

TEST_F(NewPlayerWalkTest, TheWheelsRefuseAColourTheOtherPlayerHas)
{
    Preferences& preferences = *app->GetPreferences();
    preferences.tintOne = 1;
    preferences.tintTwo = 4;
    app->SetScene(new ActivityChooserScene(1, false, false), nullptr, nullptr);
    auto* chooser = dynamic_cast<ActivityChooserScene*>(Current());
    ASSERT_NE(chooser, nullptr);
    // Remembered so that a refused colour can be shown to leave the palette entry alone.
    const ColorEntry tintBefore = SceneTableColour(ActivityChooserScene::kTintOneSlot, ActivityChooserScene::kTintEntry);

    // Turns the wheel first and then reports it, as a real move would. The scene therefore has to
    // turn the wheel back when it refuses the colour.
    auto move = [&](int player, int32_t position) {
        ChosenWheel* wheel = chooser->Wheel(player);
        wheel->SetIndex(position);
        EventMessage moved(kWheelMovedMessage, reinterpret_cast<intptr_t>(wheel), position);
        moved.sender = wheel;
        chooser->HandleEvent(moved);
    };
    // Player one holds 1 and asks for 4, which player two holds: the wheel returns to 1, and
    // neither the choice nor the tint changes.
    move(0, 4);
    EXPECT_EQ(chooser->Wheel(0)->GetIndex(), 1);
    EXPECT_EQ(app->ColourChoice(0), 1);
    EXPECT_EQ(SceneTableColour(ActivityChooserScene::kTintOneSlot, ActivityChooserScene::kTintEntry), tintBefore);

    // The same rule the other way round: player two asks for player one's 1 and stays at 4.
    move(1, 1);
    EXPECT_EQ(chooser->Wheel(1)->GetIndex(), 4);
    EXPECT_EQ(app->ColourChoice(1), 4);

    // Nobody holds 6, so the choice is stored and the tint entry takes colour 6 of the colour
    // table.
    move(0, 6);
    EXPECT_EQ(app->ColourChoice(0), 6);
    EXPECT_EQ(SceneTableColour(ActivityChooserScene::kTintOneSlot, ActivityChooserScene::kTintEntry),
              SceneTableColour(ActivityChooserScene::kColoursSlot, 6));
}

} // namespace
