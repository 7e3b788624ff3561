/*
 * Plays the introduction as a chain in which the name of the last clip decides what comes next.
 * FrameTick waits for the transition, then ShowShop runs the movie, reveals the counter and posts
 * the message for the first lines. From there HandleEvent records a clip's name at its start
 * marker and, at an end marker, lets FollowCue act on that name and start the next lines. Lines
 * that have no sound are given an end by Said, so the chain keeps moving. InterruptSequence is the
 * way out to the hub, for a skip and for the last cue alike.
 */
#include "shell/scenes/OpeningScene.h"

#include "shell/scenes/SpriteShown.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Trace.h"
#include "engine/core/TypeCode.h"
#include "engine/media/MediaServices.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/StaticSprite.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFkt.h"
#include "shell/app/GameApp.h"
#include "shell/app/Preferences.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/DatapadStrip.h"
#include "shell/scenes/HubMapScene.h"
#include "shell/scenes/Puppet.h"
#include "shell/scenes/ScenePalettes.h"
#include "shell/sound/SoundPlayer.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr TypeCode kPicture = MakeTypeCode("BMPC");
constexpr TypeCode kAnimation = MakeTypeCode("ANMC");
constexpr int32_t kTableSlot = 253;
constexpr int32_t kTraySlot = 255;
constexpr int32_t kConveyorSlot = 258;
constexpr int32_t kGlideSteps = 20;
const Point kHelperStart(-200, 200);
const Point kHelperStop(180, 200);

// What lasts for the program run: the last clip that started and the bob.
char g_lastClip[OpeningScene::kClipNameBytes] = {};
OpeningBob g_bob;

// Cuts the name to 63 characters and a terminator; a null name leaves an empty text, which leads
// to no cue.
void SetLastClip(const char* name)
{
    std::snprintf(g_lastClip, sizeof g_lastClip, "%s", name ? name : "");
}

// Null when there is no application or its control scene is of another type, so callers test the
// answer.
ControlScene* AppControl()
{
    GameApp* app = GameApp::Get();
    return app ? dynamic_cast<ControlScene*>(app->GetControlScene()) : nullptr;
}


} // namespace

const char* OpeningScene::LastClip()
{
    return g_lastClip;
}

const OpeningBob& OpeningScene::Bob()
{
    return g_bob;
}

OpeningScene::OpeningScene(int32_t layer, bool ownedByLayers, bool spare)
    : PimScene(kSceneOpening, layer, ownedByLayers, spare)
{
    BlockInput();
    SetInterruptible(true);
    Drawable::SetBounds(Rect(0, 0, 640, 480));

    // The destructor releases slots kFirstSlot to kLastSlot, 250 to 258, so a table added here
    // must stay inside that range.
    const struct {
        int32_t slot;
        const char* name;
    } tables[] = {{250, "OP_Slide.act"},     {251, "FD_Background.act"}, {252, "FD_Mebbo.act"},
                  {253, "FD_Table.act"},     {255, "FD_TRAY.act"},       {254, "MP_background.act"},
                  {256, "OP_Frames.act"},    {257, "MP_Space.act"},      {258, "FD_CONVEYER.act"}};
    for (const auto& table : tables)
        LoadSceneTable(table.slot, table.name);
    m_startFrame = std::make_unique<DrawableImage>(kPicture, "OP_Start_Frame.bmc");
    m_startFrame->SetPaletteSlot(256);
    m_endFrame = std::make_unique<DrawableImage>(kPicture, "OP_End_Frame.bmc");
    m_endFrame->SetPaletteSlot(256);
    m_shopBackground = std::make_unique<DrawableImage>(kPicture, "FD_Background.bmc");
    m_shopBackground->SetPaletteSlot(251);
    auto* tableBack = new DrawableImage(kPicture, "FD_TABLE_01.bmc");
    auto* tableFront = new DrawableImage(kPicture, "FD_TABLE_02.bmc");
    tableBack->SetPaletteSlot(kTableSlot);
    tableFront->SetPaletteSlot(kTableSlot);
    auto tray = std::make_unique<AnimSprite>(kAnimation, "FD_TRAY.amc", nullptr, static_cast<int16_t>(layer + 100));
    tray->SetPaletteSlot(kTraySlot);
    auto conveyor = std::make_unique<AnimSprite>(kAnimation, "FD_Conveyer.amc", nullptr, static_cast<int16_t>(layer));
    conveyor->SetPaletteSlot(kConveyorSlot);
    GetAnimator()->Invalidate(Rect(0, 0, 640, 480), 0);
    if (Application* app = Application::Get())
        app->HideCursor();
    if (ControlScene* control = AppControl())
        control->StartTransition("TR_IrisIn.amc");

    m_tableBack = GetAnimator()->AddDrawable(tableBack, true, static_cast<int16_t>(layer + 99));
    m_tableFront = GetAnimator()->AddDrawable(tableFront, true, static_cast<int16_t>(layer + 1));
    m_tray = tray.get();
    m_conveyor = conveyor.get();
    GetAnimator()->AddSprite(std::move(tray));
    GetAnimator()->AddSprite(std::move(conveyor));
    // The counter's sprites stay hidden behind the start frame until ShowShop reveals them.
    for (OvkSprite* sprite : {static_cast<OvkSprite*>(m_tableBack), static_cast<OvkSprite*>(m_tableFront),
                              static_cast<OvkSprite*>(m_tray), static_cast<OvkSprite*>(m_conveyor)})
        SetShown(sprite, false);
}

OpeningScene::~OpeningScene()
{
    ReleaseSceneTables(kFirstSlot, kLastSlot);
    m_startFrame.reset();
    m_endFrame.reset();
    m_shopBackground.reset();
    // Cleared before the puppets go, as it may point at one of them.
    m_timedSpeaker = nullptr;
    m_shopkeeper.reset();
    m_helper.reset();
}

void OpeningScene::Draw(const DrawTarget& target, const Rect& clip)
{
    DrawableImage* picture = m_movieRunning ? m_endFrame.get() : m_shopShown ? m_shopBackground.get()
                                                                             : m_startFrame.get();
    if (picture)
        picture->Draw(target, clip);
}

void OpeningScene::FrameTick()
{
    if (!m_shopShown) {
        // Ticks that arrive while the movie plays stop here, so ShowShop is not entered a second
        // time.
        if (m_movieRunning)
            return;
        ControlScene* control = AppControl();
        if (control && control->Transition())
            return;
        ShowShop();
        return;
    }
    if (!m_shopkeeper)
        return;
    // The two moves together shift the puppet by the difference of the offsets: from counter 12 to
    // 13 the offset goes from (0, 7) to (-1, 7), a net move of one pixel left.
    const OpeningBob::Offset last = g_bob.LastOffset();
    m_shopkeeper->Offset(static_cast<int16_t>(-last.dx), static_cast<int16_t>(-last.dy));
    const OpeningBob::Offset next = g_bob.Next();
    m_shopkeeper->Offset(static_cast<int16_t>(next.dx), static_cast<int16_t>(next.dy));
}

void OpeningScene::ShowShop()
{
    GameApp* app = GameApp::Get();
    m_movieRunning = true;
    if (app && app->GetSoundPlayer())
        app->GetSoundPlayer()->StopMusic();
    // Without preferences the quality is 0, for which there is no movie, and the shop follows
    // directly.
    const int32_t quality = app && app->GetPreferences() ? app->GetPreferences()->movieQuality : 0;
    Trace("Movie Quality = %d", quality);
    if (const char* movie = OpeningMovieFile(quality); movie && app)
        app->PlayMovie(movie, false);

    // The scene's music starts after PlayMovie returns, as the music was stopped for the movie.
    PlaySceneMusic();
    m_movieRunning = false;
    m_shopShown = true;
    for (OvkSprite* sprite : {static_cast<OvkSprite*>(m_tableBack), static_cast<OvkSprite*>(m_tableFront),
                              static_cast<OvkSprite*>(m_tray), static_cast<OvkSprite*>(m_conveyor)})
        SetShown(sprite, true);
    GetAnimator()->Invalidate(Rect(0, 0, 640, 480), 0);
    m_shopkeeper = std::make_unique<Puppet>(this, String("Mebbo.txt"), kShopkeeperSlot, nullptr, 0);
    if (ControlScene* control = AppControl())
        control->StartTransition("TR_IrisOut.amc");
    // The first lines go through the event queue, so they are started by HandleEvent and not from
    // inside this frame tick.
    EventMessage first(kOpeningFirstLinesMessage);
    first.target = AsHandler();
    if (EventManager* events = GetAppEventManager())
        events->Post(first, AsHandler());
}

// Takes the result of the base class's attempt and passes a real sound through untouched. Without
// one it sets the last clip itself, since no start marker will come, and answers null.
SoundFkt* OpeningScene::Said(SoundFkt* sound, const char* voiceName, EventHandler* notify)
{
    if (sound)
        return sound;
    // No sound: the line is the last clip now. Its caption's timer, when there is one,
    // ends it; otherwise it ends at once.
    SetLastClip(voiceName);
    Trace("Sound Start: %s", g_lastClip);
    if (CaptionTimer() != 0) {
        // A speaker other than this scene is remembered, since the timer's end message comes to
        // the scene; a line of the scene's own needs no handing on.
        m_timedSpeaker = notify != AsHandler() ? notify : nullptr;
        return nullptr;
    }
    // The made-up end carries no sound (param2 is 0) and goes to the speaker, or to the scene when
    // nobody asked to be told.
    EventMessage ended(kMsgSpokenLineEnd, kEndMarker, 0);
    EventHandler* target = notify ? notify : AsHandler();
    ended.target = target;
    if (EventManager* events = GetAppEventManager())
        events->Post(ended, target);
    return nullptr;
}

SoundFkt* OpeningScene::SayVoice(const char* voiceName, EventHandler* notify, bool caption, intptr_t placement)
{
    return Said(PimScene::SayVoice(voiceName, notify, caption, placement), voiceName, notify);
}

SoundFkt* OpeningScene::SaySecondVoice(const char* voiceName, EventHandler* notify, bool caption, intptr_t placement)
{
    return Said(PimScene::SaySecondVoice(voiceName, notify, caption, placement), voiceName, notify);
}

bool OpeningScene::HandleEvent(const EventMessage& message)
{
    switch (message.type) {
    case kOpeningEndMessage:
        InterruptSequence();
        return true;
    case kOpeningFirstLinesMessage:
        if (m_shopkeeper) {
            String list("OP_Intro1.str");
            m_shopkeeper->SayLines(&list, false);
        }
        return true;
    case kMsgSpokenLineEnd:
        break;
    default:
        return PimScene::HandleEvent(message);
    }

    if (message.param1 == kStartMarker) {
        // The pool is asked first: a sound it no longer holds is not looked at.
        SoundChannelPool* pool = GetAppSoundPool();
        const auto* sound = reinterpret_cast<const SoundFkt*>(message.param2);
        if (sound && pool && pool->HoldsSound(sound))
            SetLastClip(sound->GetName());
        Trace("Sound Start: %s", g_lastClip);
        return true;
    }
    if (message.param1 != kEndMarker)
        return true;
    // An end sent by the scene itself while a speaker is waiting is taken as the caption timer's.
    if (message.sender == static_cast<const void*>(static_cast<PimScene*>(this)) && m_timedSpeaker) {
        // The caption's time is up: the speaker hears the end, and hands it back here.
        EventHandler* speaker = m_timedSpeaker;
        // Cleared before the call, because the speaker may start another timed line while it
        // handles the end.
        m_timedSpeaker = nullptr;
        EventMessage ended = message;
        // The sender is removed so that the message, when handed back, is not mistaken for another
        // caption timeout.
        ended.sender = nullptr;
        speaker->HandleEvent(ended);
        return true;
    }
    // The base class sees the end before FollowCue, which may say a new line and so change the
    // last clip.
    PimScene::HandleEvent(message);
    Trace("Sound End: %s", g_lastClip);
    FollowCue(OpeningCueForClip(g_lastClip));
    return true;
}

void OpeningScene::FollowCue(OpeningCue cue)
{
    ControlScene* control = AppControl();
    switch (cue) {
    case OpeningCue::kNothing:
        break;
    case OpeningCue::kShopkeeperGestures:
        if (m_shopkeeper)
            m_shopkeeper->PlaySequence("Gesture", false, 0);
        break;
    case OpeningCue::kPresentStrip:
        if (control) {
            control->ShowPanel();
            control->Strip()->SetLocked(true);
            control->Strip()->Open();
        }
        // The end of this line, MEOP008, is itself the cue that brings in the helper.
        if (m_shopkeeper)
            m_shopkeeper->Say(String("MEOP008"), nullptr, true, kCaptionDefault);
        if (control)
            control->SetBackground("HS_GL_Quibb.bmc", kControlPictureLayer);
        break;
    case OpeningCue::kHelperEnters: {
        if (control)
            control->RemoveBackground();
        m_helper = std::make_unique<Puppet>(this, String("HelpRobot.txt"), kHelperSlot, nullptr, kHelperLayerBase);
        m_helper->MoveTo(kHelperStart);
        // Not as the help character: its line ends must reach this scene.
        String list("OP_Intro2.str");
        m_helper->SayLines(&list, false);
        // From x -200 to 180 is 380 pixels, covered in 20 steps, 19 a step on average; the height
        // stays 200.
        m_helper->GlideTo(kHelperStop, kGlideSteps);
        break;
    }
    case OpeningCue::kShowMap: {
        if (control)
            control->StartTransition("TR_IrisOut.amc");
        CloseStrip();
        auto map = std::make_unique<StaticSprite>(kPicture, "MP_background.bmc", nullptr, kMapLayer, false);
        map->SetPaletteSlot(254);
        // The animator takes the sprite; the bare pointer kept here tells IsMapShown that the map
        // is up.
        m_map = map.get();
        GetAnimator()->AddSprite(std::move(map));
        auto space = std::make_unique<AnimSprite>(kAnimation, "MP_Space.amc", nullptr, kSpaceLayer);
        space->SetPaletteSlot(kSpaceSlot);
        GetAnimator()->AddSprite(std::move(space));
        if (m_shopkeeper) {
            String list("OP_Intro3.str");
            m_shopkeeper->SayLines(&list, false);
        }
        break;
    }
    case OpeningCue::kFinish: {
        if (m_shopkeeper)
            m_shopkeeper->StopTalking();
        if (m_helper)
            m_helper->StopTalking();
        // The end is posted, not carried out here, since leaving deletes the scene and the puppets
        // whose line end is being handled.
        EventMessage end(kOpeningEndMessage);
        end.target = AsHandler();
        if (EventManager* events = GetAppEventManager())
            events->Post(end, AsHandler());
        break;
    }
    }
}

void OpeningScene::CloseStrip()
{
    ControlScene* control = AppControl();
    if (!control)
        return;
    // Unlocked first, since FollowCue locked the strip when it opened it.
    control->Strip()->SetLocked(false);
    control->Strip()->Close();
}

void OpeningScene::InterruptSequence()
{
    // Leaving deletes this scene; the deletion waits until the scope closes.
    DispatchScope scope;
    StopVoice(-1);
    // Gives back the cursor the constructor hid, and below it the control picture and the strip,
    // since a skip may come between any two cues.
    if (Application* app = Application::Get())
        app->ShowCursor();
    if (ControlScene* control = AppControl())
        control->RemoveBackground();
    CloseStrip();
    GameApp* app = GameApp::Get();
    if (!app)
        return;
    // The hub scene is built only after the first call has let the opening go, so the two do not
    // overlap as current scene.
    app->SetScene(nullptr, nullptr, nullptr);
    app->SetScene(new HubMapScene(0, false, false), nullptr, nullptr);
}
