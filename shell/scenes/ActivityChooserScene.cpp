/*
 * Runs the screen on which two players enter names, pick colours and start a game. The constructor
 * switches the application to two-player mode, loads the colour tables and builds the buttons,
 * fields, captions and wheels. The scene paints the background and tints itself, while the
 * animator shows the controls as sprites. Input returns through HandleEvent, which passes name
 * edits to NameChanged and wheel moves to WheelMoved; both check against the values held by the
 * application before storing new ones there. A game button posts a message back to the scene, and
 * handling that message puts the game's scene in its place.
 */
#include "shell/scenes/ActivityChooserScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Trace.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/StaticSprite.h"
#include "shell/app/GameApp.h"
#include "shell/controls/Caption.h"
#include "shell/controls/ChosenWheel.h"
#include "shell/controls/EditText.h"
#include "shell/controls/StdButton.h"
#include "shell/scenes/SceneMakers.h"
#include "shell/scenes/ScenePalettes.h"
#include "shell/scenes/TwoPlayerRules.h"
#include "shell/sound/GameSoundList.h"

#include <cstdio>

namespace {

constexpr TypeCode kPicture = MakeTypeCode("BMPC");
constexpr TypeCode kAnimation = MakeTypeCode("ANMC");
constexpr uint16_t kNameLimit = 128;
constexpr uint8_t kNameColour = 94;
constexpr uint8_t kSelectionColour = 46;
constexpr uint8_t kCreditColour = 75;
constexpr int16_t kClickSound = 1501;
constexpr int16_t kRolloverSound = 1502;
constexpr int32_t kTextSlot = 1;

struct ButtonInfo {
    int32_t id;
    const char* animation;
    int32_t slot;
};
// Each slot is the one where the constructor loads the table of the same name: CH_LF.act is entry
// 4 of kTables, so it lands in 100 + 4 = 104. Reordering kTables means changing these numbers too.
constexpr ButtonInfo kButtons[4] = {
    {kChooserRaceButton, "CH_LF.amc", 104},
    {kChooserDiceButton, "CH_PG.amc", 105},
    {kChooserPlaceValueButton, "CH_DG.amc", 102},
    {kChooserQuadrelloButton, "CH_HO.amc", 103},
};
// Entry i goes to slot kFirstSlot + i, so the nine entries fill 100 to 108 and must agree with the
// slot constants in the header. The tint table is loaded twice because Recolour rewrites a
// separate copy for each player.
constexpr const char* kTables[] = {"CH_Background.act", "TS_Stars.act", "CH_DG.act", "CH_HO.act", "CH_LF.act",
                                   "CH_PG.act", "UI_PlayerTint.act", "UI_PlayerTint.act", "HO_Colors.act"};

const Rect kNameRects[2] = {Rect(217, 272, 363, 303), Rect(277, 385, 423, 416)};
const Rect kCreditRects[2] = {Rect(270, 310, 420, 335), Rect(240, 420, 385, 445)};
constexpr int32_t kCreditJustification[2] = {0, 2};
const Point kWheelPlaces[2] = {Point(366, 261), Point(152, 353)};

String Digits(int32_t value)
{
    // Long enough for the lowest value, -2147483648, which takes 11 characters and the final zero.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return String(text);
}

} // namespace

ActivityChooserScene::ActivityChooserScene(int32_t layer, bool ownedByLayers, bool spare)
    : PimScene(kSceneTwoPlayerChooser, layer, ownedByLayers, spare)
{
    GameApp* app = GameApp::Get();
    PlaySceneMusic();
    if (app)
        app->CreateStarfield();
    Drawable::SetBounds(Rect(0, 0, 640, 480));
    if (app) {
        // Must come before the FindFont below; the destructor removes the font again.
        app->LoadFont(kFont);
        app->SetOnePlayer(false);
        app->SetSecondSide(1);
        app->OpenPlayer(nullptr);
    }

    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kTables)); ++i)
        LoadSceneTable(kFirstSlot + i, kTables[i]);
    m_background = std::make_unique<DrawableImage>(kPicture, "CH_Background.bmc");
    m_background->SetPaletteSlot(kFirstSlot);
    m_tints[0] = std::make_unique<DrawableImage>(kPicture, "UI_Player1Tint.bmc");
    m_tints[0]->SetPaletteSlot(kTintOneSlot);
    m_tints[1] = std::make_unique<DrawableImage>(kPicture, "UI_Player2Tint.bmc");
    m_tints[1]->SetPaletteSlot(kTintTwoSlot);

    EventManager* events = GetAppEventManager();
    GameSoundList* sounds = app ? app->GetAppSounds() : nullptr;
    for (int i = 0; i < 4; ++i) {
        auto button = std::make_unique<StdButton>(kButtons[i].id, AsHandler(), 0, kAnimation, kButtons[i].animation);
        button->SetPaletteSlot(kButtons[i].slot);
        if (sounds)
            button->SetSounds(sounds, 0, 0, kClickSound, kRolloverSound);
        if (events)
            events->Register(button.get());
        GetAnimator()->AddControl(button.get(), false, kControlLayer);
        // The scene owns the button. The event manager and the animator were given its plain
        // address, which stays valid because the move transfers ownership without moving the
        // button itself.
        m_buttons[i] = std::move(button);
    }

    Font* font = app ? app->FindFont(kFont) : nullptr;
    for (int player = 0; player < 2; ++player) {
        // HandleEvent tells the fields apart by kChooserNameOne and kChooserNameTwo, so the second
        // id must be the first plus 1.
        auto field = std::make_unique<NoisyEditText>(kNameRects[player], kChooserNameOne + player, 1, font, kNameLimit);
        field->SetOwner(AsHandler());
        field->SetPaletteSlot(kTextSlot);
        field->SetTextColor(kNameColour, 0, kSelectionColour, false);
        if (player == 0)
            field->SetJustification(2);
        field->SetText(app ? app->SideName(player).CStr() : "", false);
        if (events)
            events->Register(field.get());
        GetAnimator()->AddControl(field.get(), false, kControlLayer);
        m_names[player] = std::move(field);
    }
    for (int player = 0; player < 2; ++player) {
        String credits = Digits(app ? app->Credits(player) : 0);
        // Unlike the fields and wheels, the caption is handed over to the animator; m_credits only
        // points to it so that NameChanged can replace the text.
        auto* caption = new Caption(credits.CStr(), font, kCreditRects[player], kCreditJustification[player],
                                    kCreditColour, 0);
        caption->SetPaletteSlot(kTextSlot);
        GetAnimator()->AddDrawable(caption, true, kControlLayer);
        m_credits[player] = caption;
    }
    for (int player = 0; player < 2; ++player) {
        // Without the application the players get 0 and 3, two different colours. The Recolour
        // loop below uses the same fallback, so wheels and tints agree.
        const uint8_t tint = app ? app->ColourChoice(player) : static_cast<uint8_t>(player * 3);
        auto wheel = std::make_unique<ChosenWheel>(kWheelPlaces[player], tint, AsHandler());
        if (events)
            events->Register(wheel.get());
        GetAnimator()->AddDrawable(wheel.get(), false, kWheelLayer);
        m_wheels[player] = std::move(wheel);
    }

    for (int player = 0; player < 2; ++player)
        Recolour(player, app ? app->ColourChoice(player) : player * 3);
    if (ClicksOffCount() != 0)
        EnableClicks();
}

ActivityChooserScene::~ActivityChooserScene()
{
    if (Application* app = Application::Get())
        app->RemoveFont(kFont);
    // The sprites that show the controls go before the controls.
    for (OvkSprite* sprite : GetAnimator()->Sprites())
        GetAnimator()->RemoveSprite(sprite, false);
    for (auto& wheel : m_wheels)
        wheel.reset();
    ReleaseSceneTables(kFirstSlot, kColoursSlot);
    m_background.reset();
    m_tints[0].reset();
    m_tints[1].reset();
}

void ActivityChooserScene::Draw(const DrawTarget& target, const Rect& clip)
{
    if (m_background)
        m_background->Draw(target, clip);
    for (auto& tint : m_tints) {
        if (tint)
            tint->Draw(target, clip);
    }
}

void ActivityChooserScene::Recolour(int player, int32_t colour)
{
    // Only this player's tint table is rewritten, so the other figure keeps its colour. The
    // pictures are not redrawn by that, hence the invalidation of the whole screen.
    RecolorPaletteRangeFromEntry(player == 0 ? kTintOneSlot : kTintTwoSlot, 0, 255, kTintEntry,
                                 SceneTableColour(kColoursSlot, colour));
    GetAnimator()->Invalidate(Rect(0, 0, 640, 480), 0);
}

bool ActivityChooserScene::HitTest(Point point)
{
    for (auto& wheel : m_wheels) {
        if (wheel && static_cast<EventHandler&>(*wheel).HitTest(point))
            return true;
    }
    return false;
}

bool ActivityChooserScene::MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount)
{
    // HitTest tells only that one of the wheels was hit, so the search is repeated here to find
    // which one gets the press.
    for (auto& wheel : m_wheels) {
        if (wheel && static_cast<EventHandler&>(*wheel).HitTest(point))
            return wheel->MouseDown(point, button, modifiers, clickCount);
    }
    return false;
}

bool ActivityChooserScene::HandleEvent(const EventMessage& message)
{
    GameApp* app = GameApp::Get();
    const auto id = static_cast<int32_t>(message.param1);
    if (message.type == kMsgControlCommand && ChooserGameScene(id) != 0) {
        // The game starts from the posted message, not inside the button's own handling.
        EventMessage play(kChooserPlayMessage, id);
        play.target = AsHandler();
        // The button id travels in the message, so the later call can look up the game again.
        // Without an event manager nothing is posted, yet the press still counts as handled.
        if (EventManager* events = GetAppEventManager())
            events->Post(play, AsHandler());
        return true;
    }
    if (message.type == kMsgControlCommand && (id == kChooserNameOne || id == kChooserNameTwo)) {
        NameChanged(id == kChooserNameOne ? 0 : 1);
        return true;
    }
    if (message.type == kChooserPlayMessage) {
        SceneMaker maker = FindSceneMaker(ChooserGameScene(id));
        if (!maker || !app)
            return true;
        // Reached only with both a maker and the application at hand; otherwise this scene stays
        // up with the starfield its constructor asked for.
        app->DeleteStarfield();
        DeferredPtr<PimScene> game = maker(0, false, false);
        app->SetScene(game.release(), nullptr, nullptr);
        return true;
    }
    if (message.type == kWheelMovedMessage) {
        WheelMoved(message.sender, static_cast<int32_t>(message.param2));
        return true;
    }
    Trace("Got event of type %d(%d, %d)", message.type, static_cast<int>(message.param1),
          static_cast<int>(message.param2));
    Trace("No idea what to do with that...");
    return false;
}

void ActivityChooserScene::NameChanged(int player)
{
    GameApp* app = GameApp::Get();
    if (!app)
        return;
    String typed;
    m_names[player]->GetText(typed);
    // When the rule asks for no reset, the typed name is not stored either, and the next edit is
    // again compared with the old one.
    if (!NameChangeResetsCredits(app->SideName(player).CStr(), typed.CStr()))
        return;
    // Both sides lose their credits, whichever name changed, and the captions are set along with
    // them so the screen matches the application.
    for (int side = 0; side < 2; ++side) {
        app->SetCredits(side, 0);
        m_credits[side]->SetText("0");
    }
    app->SetSideName(player, typed.CStr());
}

void ActivityChooserScene::WheelMoved(const void* sender, int32_t position)
{
    GameApp* app = GameApp::Get();
    const int player = sender == static_cast<const void*>(m_wheels[1].get()) ? 1 : 0;
    const int32_t own = app ? app->ColourChoice(player) : 0;
    const int32_t other = app ? app->ColourChoice(1 - player) : -1;
    GameSoundList* sounds = app ? app->GetAppSounds() : nullptr;
    if (!WheelColourAllowed(position, other)) {
        if (sounds)
            sounds->PlayById(kColourRefusedSound, -1, -1);
        // The wheel already stands at the refused position, so it is put back to the stored
        // colour. With the players on 2 and 5, moving the first wheel to 5 asks
        // WheelColourAllowed(5, 5), and a refusal returns it to 2.
        m_wheels[player]->SetIndex(own);
        GetAnimator()->Invalidate(m_wheels[player]->GetBounds(), 0);
        return;
    }
    if (sounds)
        sounds->PlayById(kColourTakenSound, -1, -1);
    // Stored so that the other player's next move is checked against the new colour.
    if (app)
        app->SetColourChoice(player, static_cast<uint8_t>(position));
    Recolour(player, position);
}
