/*
 * Starts the game, owns its long-lived services and scenes, and passes each frame tick and input
 * event on to them. RunProgram takes the instance lock and calls RunMainFunction, which builds a
 * GameApp, runs Init and, if that succeeds, the frame loop. Init builds the services in dependency
 * order and returns at the first fatal error; the destructor takes down whatever exists. Input
 * handlers pass events to the base class unless a movie or a blocking scene holds them back.
 * MouseMove, FrameTick and HandleEvent share the hover anchor and deadline, and SetScene keeps the
 * control scene in step with the current one.
 */
#include "shell/app/GameApp.h"

#include "engine/core/AppServices.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EventManager.h"
#include "engine/core/File.h"
#include "engine/core/MissingResourceLog.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/String.h"
#include "engine/core/StringList.h"
#include "engine/core/SystemUtils.h"
#include "engine/core/Trace.h"
#include "engine/core/KeyCodes.h"
#include "engine/media/fonts/BlendFont.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "engine/media/graphics/StaticSprite.h"
#include "engine/media/sound/SoundFkt.h"
#include "platform/InstanceLock.h"
#include "platform/MessageBox.h"
#include "platform/MoviePlayer.h"
#include "platform/SystemUi.h"
#include "shell/app/ArchiveSet.h"
#include "shell/app/CursorManager.h"
#include "shell/app/GameItemCreators.h"
#include "shell/app/FileNotice.h"
#include "shell/app/Preferences.h"
#include "shell/app/ProgramStrings.h"
#include "shell/scenes/CaptionBox.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/DatapadStrip.h"
#include "shell/scenes/LineWatch.h"
#include "shell/scenes/LayerRegistry.h"
#include "shell/scenes/PimScene.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/Puppet.h"
#include "shell/scenes/SceneMakers.h"
#include "shell/scenes/StarfieldScene.h"
#include "shell/scenes/TitleScene.h"
#include "shell/scenes/UserRecord.h"
#include "shell/sound/GameSoundList.h"
#include "shell/sound/SoundPlayer.h"
#include "shell/sound/VoiceList.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Developers and the tests under Xvfb run the game in a window.
bool WindowedRequested()
{
    // Only the exact text "1" asks for a window; an unset variable, "0" or "true" all leave the
    // game full screen.
    const char* value = std::getenv("ZM_WINDOWED");
    return value && std::strcmp(value, "1") == 0;
}

// The message of a failed engine start-up; other failures, a second copy's among them,
// end the program silently.
void ReportStartupFailure(ErrorCode err)
{
    // The two single display codes are tested before the range, so they keep their own text even
    // if they lie inside it. A code that matches no branch shows nothing.
    if (err == kErrDisplayVersion)
        ShowFatalError(ProgramString(kStringNeedDirectX));
    else if (err == kErrDisplayDepth)
        platform::ShowMessageBox(platform::MessageKind::Warning, ProgramString(kStringErrorCaption),
                                 ProgramString(kStringNeed16BitColour));
    else if (err >= kErrDisplayNoMemory && err <= -11000)
        ShowFatalError(ProgramString(kStringGraphicsFailure));
    else if (err == kErrSoundSystem)
        ShowFatalError(ProgramString(kStringNoSound));
}

} // namespace

// The title scene that start-up makes current, through the title's maker (the shell's
// own title scene unless another was registered). It is made current without SetScene,
// so the control scene is told here that the title has no back button and no panel.
DeferredPtr<PimScene> GameApp::MakeTitleScene()
{
    // A maker registered before Init is kept, which lets another title scene take the place of
    // TitleScene.
    if (!FindSceneMaker(kSceneTitle))
        RegisterSceneMaker(kSceneTitle, MakeSceneOf<TitleScene>);
    // Relies on Init having made the control scene first; without one the title is still made and
    // these two calls are skipped.
    if (auto* control = dynamic_cast<ControlScene*>(m_controlScene.get())) {
        control->HideBackButton();
        control->HidePanel();
    }
    return MakeScene(kSceneTitle, 1, false, false);
}

// The order of the steps matters: later ones use the loader, display, sound player, string list
// and control scene that earlier ones set up. An early return leaves the rest null or false, and
// the destructor tests for that.
ErrorCode GameApp::Init()
{
    SetPaletteSlotCount(kPaletteSlots);
    // Without page flipping when the marker file is there.
    const bool noFlip = FileExists("NoFlip.txt");
    StartupRequest request;
    // The one marker sets both the display kind here and the page-flip flag of the mode below, so
    // the two agree.
    request.displayKind = noFlip ? 4 : 3;
    request.sound = 1;
    if (ErrorCode err = Startup(request)) {
        ReportStartupFailure(err);
        return err;
    }

    m_archives = std::make_unique<ArchiveSet>(GetLoader());
    m_archives->SetDataFolder();
    if (ErrorCode err = m_archives->ReadSourcePath())
        return err;  // the set showed its own message
    // The archives open before the palettes, fonts, string list and cursors below are asked for by
    // name. The failure text must therefore be available with no archive open.
    if (ErrorCode err = m_archives->OpenAll()) {
        String text = ProgramString(kStringCannotOpenFiles);
        text.Append("\n");
        text.Append(m_archives->GetProblem());
        ShowFatalError(text);
        return err;
    }

    Display* display = GetDisplay();
    DisplayMode mode(640, 480, 16, noFlip ? 0 : DisplayMode::kPageFlip);
    if (WindowedRequested())
        mode.flags |= DisplayMode::kWindowed;
    if (ErrorCode err = display->SetMode(mode)) {
        ShowFatalError(ProgramString(kStringCannotSetMode));
        return err;
    }
    ClearToGreyRamp(*display);

    m_soundPlayer = std::make_unique<SoundPlayer>();
    m_soundPlayer->SetMusicTarget(this);
    // The sound player's own code is dropped and -1 returned; RunMainFunction and RunProgram only
    // compare the result with kNoError.
    if (m_soundPlayer->Init(GetSoundPool(), request.sound) != kNoError) {
        ShowSystemCursor();
        ShowFatalError(ProgramString(kStringNoSound));
        return -1;
    }

    // Whole seconds; the main function seeds again afterwards.
    RandomSeed(static_cast<uint32_t>(static_cast<uint64_t>(GetTimeSeconds())));
    GetScheduler()->SetCapacity(64);
    LoadColourTables(*display);
    SetStringList("Pimsy.str");
    m_appSounds = std::make_unique<GameSoundList>(m_soundPlayer.get(), "DefaultAppSounds.txt", 4);
    for (int32_t font : kStartupFonts)
        LoadFont(font);
    // Tells the destructor to remove the start-up fonts; an Init that ended earlier leaves it
    // false and no font is removed.
    m_fontsLoaded = true;
    if (ErrorCode err = StartMovies())
        return err;

    // The layer registry stands from the constructor on; no space backdrop yet.
    m_starfield.reset();
    // Made and activated before the title, because MakeTitleScene hides the back button and panel
    // through m_controlScene.
    m_controlScene = DeferredPtr<PimScene>(new ControlScene(ControlScene::kLayer, false, false));
    m_controlScene->Activate();
    m_currentScene = MakeTitleScene();
    m_currentScene->Activate();
    // The sound list now holds a plain pointer to the control scene, so the destructor drops the
    // list before that scene.
    m_appSounds->EndMessage().target = m_controlScene.get();

    // In the game's writable data folder, beside the players.
    String optionsPath;
    PlayerFile::DataFolder(optionsPath);
    optionsPath.Append("Options.sdb");
    m_preferences = std::make_unique<Preferences>(optionsPath, GetStringList());
    // A damaged options file is not fatal: the player is told, and start-up goes on with whatever
    // the preferences object holds.
    if (ErrorCode err = m_preferences->LoadProblem())
        TellFileTrouble(FileTrouble::OptionsNotWhole, err, optionsPath);
    ApplyPreferences(*m_preferences);
    // Entries 4 to 9 of the string list set above: side 0 takes entry 4, side 5 takes entry 9.
    for (int side = 0; side < kSides; ++side)
        GetStringList()->Get(static_cast<uint16_t>(4 + side), m_sideNames[static_cast<size_t>(side)]);
    LoadCaptionFrame();
    RegisterGameItemCreators();
    m_creatorsRegistered = true;
    // Comes after LoadColourTables, since the cursor pictures use palette slots 2 and 3.
    MakeCursors();

    m_voiceList = std::make_unique<VoiceList>("Voice.txt");
    SetRunning(true);
    SetFrameRate(kFramesPerSecond);
    return kNoError;
}

// Puts the display into a known state before any scene draws. Entry i gets the grey (i, i, i), so
// entry 128 is (128, 128, 128). The cleared area is marked dirty for every page, so no page of a
// flipping display goes on showing old pixels.
void GameApp::ClearToGreyRamp(Display& display)
{
    std::array<ColorEntry, Display::kEntryCount> greyRamp;
    for (int i = 0; i < Display::kEntryCount; ++i) {
        auto v = static_cast<uint8_t>(i);
        greyRamp[i] = ColorEntry{v, v, v, 0};
    }
    display.SetPalette(0, Display::kEntryCount, greyRamp.data());
    if (PaletteTable* table = display.GetPaletteTable())
        table->Select(0);
    display.SetTitle("Zelbrin Math");
    ScreenSurface* back = display.GetBackSurface();
    back->Clear(0);
    back->AddDirtyRect(Rect(0, 0, 640, 480), ScreenSurface::kEveryPage);
    display.UpdateScreen();
}

// Fills fixed palette slots by number; the cursors and other users name a slot and not a file, so
// renumbering one here means changing its users too. Slots 33 and 34 deliberately hold the same
// file. A display without a palette table loads nothing.
void GameApp::LoadColourTables(Display& display)
{
    struct Table {
        int32_t slot;
        const char* name;
    };
    static const Table kTables[] = {
        {1, "UI_text.act"},          {2, "UI_Cursor.act"},       {3, "UI_Paint_Cursor.act"},
        {4, "HD_Robot.act"},         {5, "Tutorial_glows.act"},  {31, "BP_Paint_Colors.act"},
        {32, "UI_GenericButton.act"}, {33, "UI_GenericCancelBtn.act"}, {34, "UI_GenericCancelBtn.act"},
        {6, "UI_Dialog.act"},
    };
    PaletteTable* palettes = display.GetPaletteTable();
    if (!palettes)
        return;
    for (const Table& table : kTables)
        palettes->LoadPalette(table.slot, table.name);
}

// A player that cannot start ends start-up silently.
ErrorCode GameApp::StartMovies()
{
    // A player put in place earlier through SetMoviePlayer is kept and started instead of the
    // platform's own.
    if (!m_moviePlayer)
        m_moviePlayer = platform::MakeMoviePlayer();
    if (!m_moviePlayer->Start())
        return kErrGeneric;
    m_moviesStarted = true;
    return kNoError;
}

void GameApp::SetMoviePlayer(std::unique_ptr<platform::MoviePlayer> player)
{
    // A player handed in counts as started straight away and Start is not called here; null clears
    // the flag.
    m_moviePlayer = std::move(player);
    m_moviesStarted = m_moviePlayer != nullptr;
}

Font* GameApp::LoadFont(int32_t fontId)
{
    StringList names(StringList::kType, "FontNames.str");
    String name;
    // The range is tested before the cast to 16 bits: otherwise 65537 would become 1 and fetch the
    // wrong font's name. A bad number, a failed lookup and an empty name all end in the same
    // logged miss and a null answer.
    if (fontId < 0 || fontId > 0xFFFF || names.Get(static_cast<uint16_t>(fontId), name) != kNoError || name.IsEmpty()) {
        const std::string missing = "font " + std::to_string(fontId) + " (no name in FontNames.str)";
        RecordMissingResource(MakeTypeCode("FONT"), missing.c_str());
        return nullptr;
    }
    auto* font = new BlendFont(fontId, name.CStr());
    AddFont(font);
    return font;
}

// The layer registry exists from the start, so scenes can be made before Init ends.
GameApp::GameApp()
    : m_layers(std::make_unique<LayerRegistry>()),
      m_voiceVolumeSink([](int32_t volume) { PimScene::SetSharedVoiceVolume(static_cast<int16_t>(volume)); })
{
}

// Members go before the base class, so the archives leave the loader before the engine
// services are destroyed. Only the application's own preferences are saved here.
GameApp::~GameApp()
{
    // These go while the scenes, layers and sound player still exist. The sound list in particular
    // targets the control scene and plays through the sound player, so it cannot outlast them.
    m_helpCharacter.reset();
    m_playerFile.reset();
    m_appSounds.reset();
    // Scenes hand their voice channel back to the pool and their captions to the control
    // scene, so they go while both are there.
    {
        // Both members are emptied before either scene is deleted, so code running during the
        // deletion that asks the application for a scene finds none. The control scene goes last
        // because the others may still hand it captions.
        DeferredPtr<PimScene> current = std::move(m_currentScene);
        DeferredPtr<PimScene> control = std::move(m_controlScene);
        current.reset();
        m_starfield.reset();
        control.reset();
    }
    FreeCaptionFrame();
    // The registry follows the scenes, which are shown through it, and the sound player follows
    // everything that plays through it.
    m_layers.reset();
    m_soundPlayer.reset();
    m_voiceList.reset();
    if (m_fontsLoaded) {
        for (int32_t font : kStartupFonts)
            RemoveFont(font);
    }
    if (m_creatorsRegistered)
        UnregisterGameItemCreators();
    // The display only uses the cursor pictures: it lets go of them before they go.
    if (m_cursorManager) {
        if (Display* display = GetDisplay())
            display->SetCursorImage(nullptr, false);
        for (auto& cursor : m_cursors)
            cursor.reset();
        m_cursorManager.reset();
    }
    // Saved after the scenes have gone, so a change they make on the way out is still written. It
    // is null, and nothing is saved, when Init ended before the preferences were made.
    if (m_preferences)
        m_preferences->Save();
    m_preferences.reset();
}

void GameApp::ApplyPreferences(const Preferences& preferences)
{
    // The source may be a working copy, while targets.application is the application's own object.
    // During Init the two are the same object, so Preferences::Apply has to cope with being its
    // own target.
    PreferenceTargets targets;
    targets.display = GetDisplay();
    targets.pool = GetSoundPool();
    targets.application = m_preferences.get();
    targets.voiceVolume = m_voiceVolumeSink;
    preferences.Apply(targets);
}

GameApp* GameApp::Get()
{
    return dynamic_cast<GameApp*>(Application::Get());
}

void GameApp::SetPlayerFile(std::unique_ptr<PlayerFile> file)
{
    m_playerFile = std::move(file);
}

void GameApp::SetControlScene(DeferredPtr<PimScene> scene)
{
    m_controlScene = std::move(scene);
}

void GameApp::SetCurrentScene(DeferredPtr<PimScene> scene)
{
    // Swaps ownership only: unlike SetScene it neither deactivates, activates nor adapts the
    // control scene.
    m_currentScene = std::move(scene);
}

// The new scene must not be the current one, because the current one is let go, and perhaps
// deleted, before the new one is stored. The new scene is activated only after it is stored, so
// its own activation code already finds it through GetCurrentScene.
void GameApp::SetScene(PimScene* scene, const char* transition, PimScene** old)
{
    // The transition starts first, while the old scene is still on the screen to be frozen.
    auto* control = dynamic_cast<ControlScene*>(m_controlScene.get());
    if (transition && control)
        control->StartTransition(transition);
    if (m_currentScene) {
        // Dropped before the next scene is built: whatever is being said stops with it,
        // the control scene's lines over it too.
        if (!scene)
            m_currentScene->StopVoice(-1);
        const bool ownedByLayers = m_currentScene->OwnedByLayers();
        // The registry deletes an owned scene itself, so the pointer is let go first.
        PimScene* leaving = ownedByLayers ? m_currentScene.release() : m_currentScene.get();
        // For a scene owned by the layers, this call may delete it, so `leaving` is not touched
        // afterwards. Otherwise m_currentScene still owns it, and it is either released to the
        // caller through `old` or deleted.
        leaving->Deactivate();
        if (old)
            *old = ownedByLayers ? nullptr : m_currentScene.release();
        else
            m_currentScene.reset();
    } else if (old) {
        *old = nullptr;
    }
    m_currentScene.reset(scene);
    if (scene)
        NameInMissingResourceLog(scene->SceneId());
    if (!scene) {
        if (control)
            control->Strip()->Reset();
        return;
    }
    scene->Activate();
    if (!control)
        return;
    control->Strip()->AdaptToScene();
    if (scene->ExitDestination() == kSceneNone)
        control->HideBackButton();
    else
        control->ShowBackButton();
    // Styles 6 and 8 are shown without the panel; every other value brings it back, even if the
    // last scene had hidden it.
    const int32_t style = scene->PanelStyle();
    if (style == 8 || style == 6)
        control->HidePanel();
    else
        control->ShowPanel();
}

void GameApp::SetStarfield(DeferredPtr<PimScene> starfield)
{
    m_starfield = std::move(starfield);
}

void GameApp::CreateStarfield()
{
    if (m_starfield)
        return;
    m_starfield = DeferredPtr<PimScene>(new StarfieldScene(0, false, false));
    m_starfield->Activate();
}

void GameApp::DeleteStarfield()
{
    m_starfield.reset();
}

void GameApp::SetPreferences(std::unique_ptr<Preferences> preferences)
{
    m_preferences = std::move(preferences);
}

void GameApp::SetSoundPlayer(std::unique_ptr<SoundPlayer> player)
{
    m_soundPlayer = std::move(player);
}

void GameApp::SetAppSounds(std::unique_ptr<GameSoundList> sounds)
{
    m_appSounds = std::move(sounds);
}

void GameApp::SetVoiceList(std::unique_ptr<VoiceList> list)
{
    m_voiceList = std::move(list);
}

void GameApp::IdleTick()
{
    m_layers->IdleTickAll();
}

void GameApp::FrameTick()
{
    PostHoverWhenDue();
    m_layers->FrameTickAll();
    LineWatch::CountFrame();
}

void GameApp::PostHoverWhenDue()
{
    // The first test also catches the disarmed value -1. A pointer that moved at 12.0 s arms 12.1
    // s, and the first frame tick after that posts the message. The deadline stays set here;
    // HandleEvent clears it when the message arrives.
    if (m_hoverDeadline <= kHoverDelay || GetTimeSeconds() <= m_hoverDeadline)
        return;
    if (EventManager* events = GetAppEventManager()) {
        // Packs x into the high 16 bits and y into the low: (100, 50) becomes 6553650. The
        // unsigned casts stop a negative y from spreading its sign bits over x; HandleEvent casts
        // back to signed.
        const intptr_t anchor = (static_cast<intptr_t>(static_cast<uint16_t>(m_hoverAnchor.x)) << 16) |
                                static_cast<uint16_t>(m_hoverAnchor.y);
        events->Post(EventMessage(kHoverMessage, anchor, 0), this);
    }
}

// A press ends help mode; while the current scene blocks input the press goes no
// further, and a click (or Escape) interrupts its sequence when it may be interrupted.
void GameApp::MouseDown(Point point, int16_t button, uint16_t modifiers)
{
    if (m_moviePlaying) {
        // Once set, the request survives further presses; buttons other than 1 are swallowed
        // without setting it.
        m_movieStopAsked = m_movieStopAsked || button == 1;
        return;
    }
    // Comes before the blocked test, so a press ends help mode even when the scene then swallows
    // it.
    SetHelpMode(false);
    if (m_currentScene && m_currentScene->IsInputBlocked()) {
        Trace("Ate button down 'cause scene inactive.");
        if (m_currentScene->IsInterruptible())
            m_currentScene->InterruptSequence();
        return;
    }
    Application::MouseDown(point, button, modifiers);
}

ErrorCode GameApp::WindowKeyDown(int16_t key, uint16_t modifiers)
{
    if (m_moviePlaying) {
        m_movieStopAsked = true;
        return kNoError;
    }
    SetHelpMode(false);
    // Control+Q asks to quit whatever the scene holds.
    if (m_currentScene && m_currentScene->IsInputBlocked() && !ControlScene::IsQuitKey(key, modifiers)) {
        if (key == kKeyEscape && m_currentScene->IsInterruptible())
            m_currentScene->InterruptSequence();
        return kNoError;
    }
    return Application::WindowKeyDown(key, modifiers);
}

bool GameApp::HandleEvent(const EventMessage& message)
{
    if (message.type != kHoverMessage)
        return Application::HandleEvent(message);
    // Disarmed on arrival, so one rest of the pointer gives one hover; the next needs a move
    // beyond kHoverDistance.
    m_hoverDeadline = -1.0;
    const Point point(static_cast<int16_t>(message.param1 >> 16), static_cast<int16_t>(message.param1 & 0xFFFF));
    // Held as plain pointers through the calls below. A handler may replace a scene meanwhile, and
    // these stay usable because DeferredPtr puts off the deletion until the dispatch ends.
    PimScene* current = m_currentScene.get();
    PimScene* control = m_controlScene.get();
    // The control scene is asked for help only when the current scene is absent or its HoverHelp
    // answers false.
    if (m_helpMode && !(current && current->HoverHelp(point)) && control) {
        control->HoverHelp(point);
        if (m_helpCharacter)
            m_helpCharacter->StopTalking();
    }
    if (current)
        current->AfterHover(point);
    if (control)
        control->AfterHover(point);
    return true;
}

void GameApp::UpdateSprites()
{
    Application::UpdateSprites();
    m_layers->UpdateAll(false);
}

void GameApp::DrawFrame()
{
    m_layers->RedrawAll(true);
    if (Display* display = GetDisplay())
        display->UpdateScreen();
}

void GameApp::MakeCursors()
{
    struct CursorPicture {
        const char* name;
        Point hotSpot;
        int32_t paletteSlot;
    };
    // The index is the cursor's slot number, so this order must match the ids used with
    // SetDefaultCursor, and the table needs as many rows as m_cursors. With {-10, -1} and the
    // pointer at (100, 100), the picture starts at (90, 99), putting its pixel (10, 1) under the
    // pointer.
    static const CursorPicture kPictures[] = {
        {"UI_Hand_Cursor.bmc", {-10, -1}, 2},
        {"UI_Grab_Cursor.bmc", {-10, -1}, 2},
        {"UI_Point_Cursor.bmc", {-10, -1}, 2},
        {"UI_Paint_Cursor.bmc", {0, -30}, 3},
    };
    m_cursorManager = std::make_unique<CursorManager>();
    for (size_t i = 0; i < m_cursors.size(); ++i) {
        const CursorPicture& picture = kPictures[i];
        m_cursors[i] = std::make_unique<StaticSprite>(MakeTypeCode("BMPC"), picture.name, nullptr, 0, false);
        // The picture's point lands on the pointer.
        m_cursors[i]->SetPosition(picture.hotSpot);
        m_cursors[i]->SetPaletteSlot(picture.paletteSlot);
        // The manager gets a plain pointer; m_cursors keeps ownership, so a picture must stay
        // alive while its slot is in use.
        m_cursorManager->SetSlot(static_cast<uint8_t>(i), m_cursors[i].get());
    }
    SetDefaultCursor(CursorManager::kPoint);
}

void GameApp::SetCursorManager(std::unique_ptr<CursorManager> manager)
{
    m_cursorManager = std::move(manager);
}

void GameApp::SetDefaultCursor(uint8_t id)
{
    if (!m_cursorManager)
        return;
    m_cursorManager->SetDefaultId(id);
    m_cursorManager->Update();
}

void GameApp::MouseUp(Point point, int16_t button)
{
    // Unlike a press or a move, a release is passed on even while the scene blocks input, so
    // something pressed before the block still gets its release.
    if (!m_moviePlaying)
        Application::MouseUp(point, button);
}

void GameApp::WindowKeyUp(int16_t key, uint16_t modifiers)
{
    if (!m_moviePlaying)
        Application::WindowKeyUp(key, modifiers);
}

void GameApp::MouseMove(Point point)
{
    if (m_moviePlaying || (m_currentScene && m_currentScene->IsInputBlocked()))
        return;
    // Distance is measured from the anchor, not from the last position. From (100, 100), a move to
    // (110, 100) changes nothing and does not delay an armed hover, while (117, 100) becomes the
    // new anchor. Slow drift therefore adds up until it passes 16 pixels.
    if (PointDistance(point, m_hoverAnchor) > kHoverDistance) {
        m_hoverDeadline = GetTimeSeconds() + kHoverDelay;
        m_hoverAnchor = point;
    }
    Application::MouseMove(point);
    if (!m_cursorManager)
        return;
    m_cursorManager->SetPosition(point);
    m_cursorManager->Update();
}

void GameApp::Run()
{
    HideSystemCursor();
    Application::Run();
}

void GameApp::Suspend()
{
    // Repeated calls do nothing, which keeps hiding and showing paired. The cursor is hidden
    // before the base suspends and shown after it resumes, so both happen while the application is
    // active.
    if (IsSuspended())
        return;
    HideEngineCursor();
    Application::Suspend();
}

void GameApp::Resume()
{
    if (!IsSuspended())
        return;
    Application::Resume();
    ShowEngineCursor();
}

ErrorCode RunMainFunction()
{
    // Owned here, so the destructor, and with it the saving of preferences, runs on return after a
    // failed Init as well as after the loop.
    auto app = std::make_unique<GameApp>();
    ErrorCode err = app->Init();
    // Milliseconds, truncated and kept to their low 32 bits.
    RandomSeed(static_cast<uint32_t>(static_cast<uint64_t>(GetTimeSeconds() * 1000.0)));
    if (err != kNoError)
        return err;
    app->Run();
    return kNoError;
}

int RunProgram()
{
    // A local that lasts for the whole run, so the lock outlives the application created inside
    // RunMainFunction.
    platform::InstanceLock lock;
    if (!lock.Acquire("VelkinMutex")) {
        // Another copy runs: this one ends quietly. A lock that cannot be made is a
        // failed start, and says so.
        if (lock.Problem().empty())
            return 0;
        std::fprintf(stderr, "The game cannot make its instance lock: %s\n", lock.Problem().c_str());
        return 1;
    }
    platform::InstallQuitSignals();
    // A start-up that failed (and said why) is a failed run for whoever started it.
    return RunMainFunction() == kNoError ? 0 : 1;
}
