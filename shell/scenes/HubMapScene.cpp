/*
 * Shows the map and turns pointer input into icon animation, glows and a choice. The constructor
 * reads the ship, loads the colour tables and gives each icon a glow, an animated sprite and a
 * label in the scene's animator. Pointer moves feed each icon's step object, and Act carries out
 * its answer; step messages, posted here or sent by the sprite, come back through HandleEvent to
 * StepDue. Press, track and release share m_pressed and the glow's visibility, and a good release
 * posts a choice that Choose turns into a level chooser or a new scene. While the chooser is open,
 * the pointer handlers do nothing.
 */
#include "shell/scenes/HubMapScene.h"

#include "shell/scenes/SpriteShown.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/StringList.h"
#include "engine/core/Trace.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/ResImage.h"
#include "engine/media/graphics/StaticSprite.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "shell/app/GameApp.h"
#include "shell/controls/Caption.h"
#include "shell/dialogs/MessageDialog.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/OptionsScene.h"
#include "shell/scenes/SceneMakers.h"
#include "shell/scenes/ScenePalettes.h"
#include "shell/sound/SoundPlayer.h"

#include <memory>

namespace {

constexpr TypeCode kPicture = MakeTypeCode("BMPC");
constexpr TypeCode kAnimation = MakeTypeCode("ANMC");
constexpr TypeCode kSound = MakeTypeCode("SOUN");
constexpr uint8_t kLabelColour = 9;
constexpr int32_t kLabelPaletteSlot = 1;
constexpr int32_t kLabelJustification = 1;
// The label runs from 30 above the glow's bottom edge to 50 below it: a glow ending at 200 gives a
// label from 170 to 250.
constexpr int16_t kLabelAbove = 30;
constexpr int16_t kLabelBelow = 50;
constexpr int32_t kOkText = 40;
constexpr int16_t kDialogLayer = 16000;

void ShowMissingPartDialog()
{
    auto dialog = std::make_unique<MessageDialog>("SingleCaption.txt", 0, HubMapScene::kMissingPartString, kOkText,
                                                  -1, -1, kDialogLayer);
    dialog->RunModal();
}

// Null selects ShowMissingPartDialog. The value is shared by all hub maps and outlives each of
// them.
HubMapScene::MissingPartNotice g_missingPartNotice = nullptr;



// Null without an application, and also when its control scene is of another class, so callers
// must test the result.
ControlScene* AppControl()
{
    GameApp* app = GameApp::Get();
    return app ? dynamic_cast<ControlScene*>(app->GetControlScene()) : nullptr;
}

} // namespace

void HubMapScene::SetMissingPartNotice(MissingPartNotice notice)
{
    g_missingPartNotice = notice;
}

HubMapScene::HubMapScene(int32_t layer, bool ownedByLayers, bool spare)
    : PimScene(kSceneHub, layer, ownedByLayers, spare)
{
    GameApp* app = GameApp::Get();
    // A new ship's defaults, unless the player's file has its record.
    m_ship = ShipRecord::NewShip(ShipRecord::RandomColourIndex());
    PlaySceneMusic();
    // The labels use the copy this map loads: an older one may belong to the scene
    // being left, which lets it go after this map is made.
    Font* font = nullptr;
    if (app) {
        font = app->LoadFont(kFont);
        m_ship.ReadOver(app->GetPlayerFile());
    }
    // A snapshot for ShipReady; Choose runs CheckFlight again instead of relying on it.
    m_shipReady = CheckFlight(m_ship) == FlightCheck::kReady;

    Drawable::SetBounds(Rect(0, 0, 640, 480));
    if (app) {
        app->SetOnePlayer(true);
        app->SetSecondSide(-1);
    }

    LoadSceneTable(kBackgroundSlot, "MP_background.act");
    LoadSceneTable(kGlowSlot, "MP_Glow.act");
    LoadSceneTable(kPlayerColoursSlot, "HO_Colors.act");
    // A control scene can only come from a live application, so app needs no test of its own
    // inside this block.
    if (ControlScene* control = AppControl()) {
        const ColorEntry tint = SceneTableColour(kPlayerColoursSlot, app->ColourChoice(0));
        const uint8_t bytes[4] = {tint.red, tint.green, tint.blue, tint.flags};
        control->TintPlayerLabels(bytes, nullptr);
        control->LayoutPlayerLabels(0);
    }

    StringList* strings = app ? app->GetStringList() : nullptr;
    for (int i = 0; i < kHubIconCount; ++i) {
        const HubIconInfo& info = HubIcon(i);
        Icon& icon = m_icons[i];
        // Icon i takes slot 103 + i, so the seven icons fill 103 to 109. The destructor releases
        // the whole run from 100 to 109, so a new table must stay inside that range or be released
        // separately.
        LoadSceneTable(kFirstIconSlot + i, info.colorTable);

        auto glow = std::make_unique<StaticSprite>(kPicture, info.glow, nullptr, kGlowLayer, false);
        glow->SetPaletteSlot(kGlowSlot);
        glow->Hide(0);
        // The raw pointer is taken before the move. The animator owns the sprite from then on, and
        // the Icon record only refers to it.
        icon.glow = glow.get();
        GetAnimator()->AddSprite(std::move(glow));

        auto sprite = std::make_unique<AnimSprite>(kAnimation, info.animation, nullptr, kIconLayer);
        sprite->SetPaletteSlot(kFirstIconSlot + i);
        // The sprite's own notification has the same type, index and target as the message
        // PostStep builds, so the end of an animation and a queued start both arrive at StepDue.
        EventMessage& notify = sprite->NotifyMessage();
        notify = EventMessage(kHubStepMessage, 0, i);
        notify.target = AsHandler();
        icon.icon = sprite.get();
        GetAnimator()->AddSprite(std::move(sprite));

        String text;
        if (strings)
            strings->Get(static_cast<uint16_t>(info.labelString), text);
        const Rect& glowRect = icon.glow->GetBounds();
        Rect labelRect(glowRect.left, static_cast<int16_t>(glowRect.bottom - kLabelAbove), glowRect.right,
                       static_cast<int16_t>(glowRect.bottom + kLabelBelow));
        auto* caption = new Caption(text.CStr(), font, labelRect, kLabelJustification, kLabelColour, 0);
        caption->SetPaletteSlot(kLabelPaletteSlot);
        icon.label = GetAnimator()->AddDrawable(caption, true, kLabelLayer);
        icon.label->Hide(0);
    }

    m_background = std::make_unique<ResImage>(kPicture, "MP_background.bmc");
    m_background->SetPaletteSlot(kBackgroundSlot);
    // Clicks and tracking are switched on only while their off count is not zero, so the call is
    // skipped when they are already on.
    if (ClicksOffCount() != 0)
        EnableClicks();
    if (TrackingOffCount() != 0)
        EnableTracking();
    EnableMoveAnywhere();
}

HubMapScene::~HubMapScene()
{
    // Gives back the font that the constructor loaded.
    if (Application* app = Application::Get())
        app->RemoveFont(kFont);
    CloseLevelChooser();
    ReleaseSceneTables(kBackgroundSlot, kFirstIconSlot + kHubIconCount - 1);
    m_background.reset();
}

void HubMapScene::Draw(const DrawTarget& target, const Rect& clip)
{
    if (m_background)
        m_background->DrawAt(target, 0, 0, &clip);
}

// Tests the point against frame 0, whatever frame is showing, then puts the frame back: an icon at
// frame 9 is set to 0, tested and returned to 9. The hit area thus stays the same while the icon
// animates; otherwise a still pointer could count as entering and leaving as the picture changes.
bool HubMapScene::IconHit(int index, Point point)
{
    AnimSprite* sprite = m_icons[index].icon;
    const int32_t frame = sprite->GetFrame();
    sprite->SetFrame(0);
    const bool hit = sprite->HitTest(point);
    sprite->SetFrame(frame);
    return hit;
}

// Takes the first icon in index order that is hit and not yet glowing, and remembers it in
// m_pressed for MouseTrack and MouseUp. False means that the press was not used.
bool HubMapScene::MouseDown(Point point, int16_t, uint16_t, int16_t)
{
    if (m_levelChooser)
        return false;
    for (int i = 0; i < kHubIconCount; ++i) {
        if (!IconHit(i, point) || IsShown(m_icons[i].glow))
            continue;
        SetShown(m_icons[i].glow, true);
        // Draws at once so the glow appears with the press instead of at the next regular frame.
        if (Application* app = Application::Get())
            app->DrawFrameNow();
        m_pressed = i;
        return true;
    }
    return false;
}

// Lets the glow follow the pointer on and off the pressed icon. m_pressed is kept when the pointer
// slides off, so sliding back lights the icon again.
void HubMapScene::MouseTrack(Point point)
{
    if (m_levelChooser || m_pressed < 0)
        return;
    StaticSprite* glow = m_icons[m_pressed].glow;
    const bool over = IconHit(m_pressed, point);
    // Redraws only when the glow has to change, not for every movement.
    if (over == IsShown(glow))
        return;
    SetShown(glow, over);
    if (Application* app = Application::Get())
        app->DrawFrameNow();
}

void HubMapScene::MouseUp(Point point)
{
    if (m_levelChooser)
        return;
    // The glow must still be lit from the last tracking call and the release point itself must hit
    // the icon; sliding off before the release cancels the choice.
    if (m_pressed >= 0 && IsShown(m_icons[m_pressed].glow)) {
        SetShown(m_icons[m_pressed].glow, false);
        if (IconHit(m_pressed, point)) {
            // Icon 3 posts 2500 + 3 = 2503, and Choose subtracts 2500 to get 3 back. Posting
            // leaves the scene change to HandleEvent, outside this mouse handler.
            EventMessage chosen(kHubChoiceMessage, kHubFirstChoice + m_pressed);
            chosen.target = AsHandler();
            if (EventManager* events = GetAppEventManager())
                events->Post(chosen, AsHandler());
        }
    }
    m_pressed = -1;
}

void HubMapScene::PostStep(int index)
{
    EventMessage step(kHubStepMessage, 0, index);
    step.target = AsHandler();
    if (EventManager* events = GetAppEventManager())
        events->Post(step, AsHandler());
}

// Carries out a step object's answer on the sprite. kPostStep moves no frame yet: the animation
// begins when the posted message returns through StepDue and yields another action.
void HubMapScene::Act(int index, const HubIconSteps::Action& action)
{
    AnimSprite* sprite = m_icons[index].icon;
    switch (action.kind) {
    case HubIconSteps::Action::kNothing:
        break;
    case HubIconSteps::Action::kPostStep:
        PostStep(index);
        break;
    case HubIconSteps::Action::kPlay:
        sprite->Play(AnimSprite::kOnce, static_cast<uint32_t>(action.first), static_cast<uint32_t>(action.last), -1,
                     0);
        break;
    case HubIconSteps::Action::kStopAtRest:
        sprite->Stop();
        sprite->SetFrame(0);
        break;
    }
}

void HubMapScene::MouseMovedAnywhere(Point point)
{
    Application* app = Application::Get();
    // A held press also stops hover handling, so icons neither open nor close until the button is
    // released.
    if ((app && app->IsSuspended()) || m_levelChooser || m_pressed >= 0)
        return;
    // With the animator stopped, labels still follow the pointer, but the step objects are not
    // asked, so their state cannot run ahead of sprites that are not moving.
    const bool paused = GetAnimator()->StopCount() != 0;
    const char* sound = nullptr;
    int16_t soundId = 0;
    for (int i = 0; i < kHubIconCount; ++i) {
        Icon& icon = m_icons[i];
        const bool over = IconHit(i, point);
        SetShown(icon.label, over);
        if (paused)
            continue;
        // Icons that are not under the pointer are asked too; that is how an icon learns that the
        // pointer has left it.
        const HubIconSteps::Action action =
            over ? icon.steps.PointerOver(icon.icon->GetFrame()) : icon.steps.PointerAway(icon.icon->GetFrame());
        Act(i, action);
        // Only an answer that queues a step can bring a sound.
        if (action.kind != HubIconSteps::Action::kPostStep)
            continue;
        // A fade-in chosen later in the pass replaces a fade-out.
        if (over) {
            sound = "hub_fadeIn_01";
            soundId = kFadeInSoundId;
        } else if (!sound) {
            // A fade-out never replaces a sound already chosen. Moving from icon 2 to 5 picks the
            // fade-out and then the fade-in; moving from 5 to 2 picks the fade-in first and keeps
            // it. Both ways one fade-in is heard.
            sound = "hub_fadeout_01";
            soundId = kFadeOutSoundId;
        }
    }
    GameApp* game = GameApp::Get();
    SoundPlayer* player = game ? game->GetSoundPlayer() : nullptr;
    // Skips the sound while the same id is still playing, so quick pointer movement does not
    // restart it.
    if (sound && player && !(player->Pool() && player->Pool()->IsPlaying(soundId)))
        player->Play(kSound, sound, soundId, 0);
}

// Asks the icon's step object for its next action. A run of frames started here notifies the scene
// when it ends, which leads back here and keeps an open icon cycling.
void HubMapScene::StepDue(int index)
{
    Act(index, m_icons[index].steps.StepDue());
}

bool HubMapScene::HandleEvent(const EventMessage& message)
{
    // The base class has first refusal; what it takes never reaches the cases below.
    if (PimScene::HandleEvent(message))
        return true;
    switch (message.type) {
    case kHubOptionsMessage: {
        OptionsScene options(OptionsScene::kLayer, 0);
        options.Run();
        return true;
    }
    case kHubStepMessage:
        // StepDue and Act index m_icons without a check, so the range is tested here. An index
        // outside it is dropped, but the message still counts as handled.
        if (message.param2 >= 0 && message.param2 < kHubIconCount)
            StepDue(static_cast<int>(message.param2));
        return true;
    case kHubChoiceMessage:
        Choose(static_cast<int32_t>(message.param1));
        return true;
    default:
        return false;
    }
}

void HubMapScene::Choose(int32_t choice)
{
    GameApp* app = GameApp::Get();
    const int index = choice - kHubFirstChoice;
    if (index < 0 || index >= kHubIconCount) {
        Trace("MS: Got event of type %d(%d, %d)", kHubChoiceMessage, choice, 0);
        Trace("No idea what to do with that...");
        return;
    }
    // Choice 2506 gives index 6, space flight, which stays on this map; the other icons replace
    // the scene.
    if (index == kHubSpaceFlightIcon) {
        // The ship is checked at the moment of choosing, and only a ready one opens the chooser.
        switch (CheckFlight(m_ship)) {
        case FlightCheck::kReady:
            OpenLevelChooser(m_ship.HasHyperdrive());
            break;
        case FlightCheck::kNoFuel:
            if (PimScene* control = app ? app->GetControlScene() : nullptr)
                control->SayVoice("TVAS062", nullptr, true, kCaptionDefault);
            break;
        case FlightCheck::kMissingPart:
            (g_missingPartNotice ? g_missingPartNotice : ShowMissingPartDialog)();
            break;
        }
        return;
    }
    if (!app)
        return;
    const HubIconInfo& info = HubIcon(index);
    // The maker is looked up before the current scene is given up, so an unknown scene id leaves
    // the map in place.
    SceneMaker maker = FindSceneMaker(info.nextScene);
    if (!maker) {
        Trace("Cannot switch to sceneID %d", info.nextScene);
        return;
    }
    // This scene goes first, so the next one can borrow the voice channel it hands back.
    app->SetScene(nullptr, nullptr, nullptr);
    // From here on only locals and the constant icon table are used, because giving up the scene
    // may have ended this map. Don't touch members after that call.
    DeferredPtr<PimScene> next = maker(info.nextLayer, false, false);
    app->SetScene(next.release(), info.transition, nullptr);
}

void HubMapScene::OpenLevelChooser(bool hyperdrive)
{
    LevelChooserMaker maker = FindLevelChooserMaker();
    if (!maker) {
        Trace("HubMapScene: no asteroid level chooser");
        return;
    }
    // An earlier chooser is closed first, so at most one is open.
    CloseLevelChooser();
    m_levelChooser = maker(hyperdrive, kLevelChooserLayer, false, false);
    if (m_levelChooser)
        m_levelChooser->Activate();
}

void HubMapScene::CloseLevelChooser()
{
    if (!m_levelChooser)
        return;
    // Deactivated before the pointer is let go, so the chooser leaves the layer registry while it
    // is still whole.
    m_levelChooser->Deactivate();
    m_levelChooser.reset();
}

void HubMapScene::HelperOn()
{
    if (GameApp* app = GameApp::Get())
        app->HelperSay("MP_Intro.str", nullptr);
}

// True means that the point has help, even when there is no application to say it. Icons are tried
// before the player label.
bool HubMapScene::HoverHelp(Point point)
{
    GameApp* app = GameApp::Get();
    for (int i = 0; i < kHubIconCount; ++i) {
        const char* help = HubIcon(i).hoverHelp;
        // The space flight icon has no help text, so a point on it falls through to the label
        // test.
        if (help && IconHit(i, point)) {
            if (app)
                app->HelperSay(help, nullptr);
            return true;
        }
    }
    ControlScene* control = AppControl();
    if (control && control->PlayerLabelAt(point) == 0) {
        if (app)
            app->HelperSay("HL_HO_PlayerScore.str", nullptr);
        return true;
    }
    return false;
}
