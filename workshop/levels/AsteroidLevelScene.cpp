/*
 * Shows the asteroid level chooser over the hangar or the hub map and leads on to the flight, to
 * the ending or back. The constructor hides the control scene's panel and back button, loads the
 * palette tables and builds the pictures and buttons; the destructor shows the panel and button
 * again and releases the tables. HandleEvent receives the button ids, and a chosen level goes into
 * the preferences before the flight scene is made, so it can be read from there.
 */
#include "workshop/levels/AsteroidLevelScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/StringList.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/ResImage.h"
#include "engine/media/MediaServices.h"
#include "shell/app/GameApp.h"
#include "shell/sound/GameSoundList.h"
#include "shell/app/Preferences.h"
#include "shell/controls/StdButton.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/HubMapScene.h"
#include "shell/scenes/SceneMakers.h"
#include "shell/scenes/ScenePalettes.h"
#include "workshop/hangar/HangarScene.h"

namespace {

constexpr TypeCode kPicture = MakeTypeCode("BMPC");
constexpr TypeCode kAnimation = MakeTypeCode("ANMC");
constexpr int32_t kFirstSlot = 200;
constexpr int32_t kLastSlot = 207;
constexpr int32_t kLabelFont = 1;
constexpr int32_t kFirstLabel = 60;
constexpr uint8_t kLabelColour = 246;

struct TableFile {
    int32_t slot;
    const char* name;
};
// The slots must stay within kFirstSlot to kLastSlot, the range the destructor releases.
constexpr TableFile kTables[] = {
    {200, "AL_BACKGROUND.act"}, {201, "AL_CANCEL.act"}, {202, "AL_EASY_PORTAL.act"}, {203, "AL_HARD_PORTAL.act"},
    {204, "AL_MEDIUM_PORTAL.act"}, {205, "AL_Asteroids.act"}, {206, "AL_BARS.act"}, {207, "AL_HYPER.act"},
};

// The table field is a palette slot from kTables, not an index, and the slots don't follow the
// order of the levels: medium uses 204 and hard 203.
struct ButtonSpec {
    int32_t id;
    const char* animation;
    int32_t table;
    int16_t hoverSound;
};
constexpr ButtonSpec kButtons[] = {
    {AsteroidLevelScene::kEasy, "AL_Easy_Portal.amc", 202, 1501},
    {AsteroidLevelScene::kMedium, "AL_Medium_Portal.amc", 204, 1501},
    {AsteroidLevelScene::kHard, "AL_Hard_Portal.amc", 203, 1501},
    {AsteroidLevelScene::kCancel, "AL_Cancel.amc", 201, 1506},
    {AsteroidLevelScene::kHyperdrive, "AL_Hyper.amc", 207, 1505},
};
constexpr const char* kBars[3] = {"AL_EASY_BAR.bmc", "AL_MEDIUM_BAR.bmc", "AL_HARD_BAR.bmc"};

// Gives null without an app or when its control scene is of another type, so callers test the
// result.
ControlScene* AppControl()
{
    GameApp* app = GameApp::Get();
    return app ? dynamic_cast<ControlScene*>(app->GetControlScene()) : nullptr;
}

// Leaves the current scene (which deletes this overlay with it) and enters the scene of
// that id.
void EnterScene(int32_t sceneId, const char* transition)
{
    GameApp* app = GameApp::Get();
    if (!app)
        return;
    // The old scene is let go before the next one is made. From here on only the arguments and
    // locals are used, which is why this is a free function and not a member.
    app->SetScene(nullptr, nullptr, nullptr);
    DeferredPtr<PimScene> next = MakeScene(sceneId, 0, false, false);
    if (next)
        app->SetScene(next.release(), transition, nullptr);
}

} // namespace

AsteroidLevelScene::AsteroidLevelScene(bool hyperdrive, int32_t layer, bool ownedByLayers, bool spare)
    : PimScene(kSceneAsteroidLevels, layer, ownedByLayers, spare), m_hyperdrive(hyperdrive)
{
    if (ControlScene* control = AppControl()) {
        control->HidePanel();
        control->HideBackButton();
    }
    SetBounds(Rect(0, 0, 640, 480));
    for (const TableFile& table : kTables)
        LoadSceneTable(table.slot, table.name);
    m_background = std::make_unique<ResImage>(kPicture, "AL_Background.bmc");
    m_background->SetPaletteSlot(200);
    // The three bars share one palette slot, and their index also picks the label in Draw.
    for (int i = 0; i < 3; ++i) {
        m_bars[i] = std::make_unique<DrawableImage>(kPicture, kBars[i]);
        m_bars[i]->SetPaletteSlot(206);
    }
    const int16_t base = static_cast<int16_t>(layer);
    auto asteroids = std::make_unique<AnimSprite>(kAnimation, "AL_Asteroids.amc", nullptr, base);
    asteroids->SetPaletteSlot(205);
    asteroids->Play(AnimSprite::kLoop, 0, 0xFFFF, -1, 0);
    GetAnimator()->AddSprite(std::move(asteroids));

    GameApp* app = GameApp::Get();
    EventManager* events = GetAppEventManager();
    for (const ButtonSpec& spec : kButtons) {
        auto* button = new StdButton(spec.id, AsHandler(), 0, kAnimation, spec.animation);
        button->SetPaletteSlot(spec.table);
        if (app)
            button->SetSounds(app->GetAppSounds(), 0, 0, 1502, spec.hoverSound);
        if (events)
            events->Register(button);
        // The buttons get the layer number after that of the asteroids, which keeps the two apart
        // in the animator.
        GetAnimator()->AddControl(button, true, static_cast<int16_t>(base + 1));
        // The hyperdrive button is built in either case and only disabled when the drive is not
        // available.
        if (spec.id == kHyperdrive && !hyperdrive)
            button->Disable(false);
    }
}

AsteroidLevelScene::~AsteroidLevelScene()
{
    if (ControlScene* control = AppControl()) {
        control->ShowPanel();
        control->ShowBackButton();
    }
    ReleaseSceneTables(kFirstSlot, kLastSlot);
}

void AsteroidLevelScene::Draw(const DrawTarget& target, const Rect& clip)
{
    if (m_background)
        m_background->DrawAt(target, 0, 0, &clip);
    GameApp* app = GameApp::Get();
    Font* font = app ? app->FindFont(kLabelFont) : nullptr;
    StringList* strings = app ? app->GetStringList() : nullptr;
    for (int i = 0; i < 3; ++i) {
        const Rect bar = m_bars[i]->GetBounds();
        m_bars[i]->Draw(target, clip);
        String label;
        // A missing font or string costs only the label, since the bar has been drawn already.
        if (!font || !strings || strings->Get(static_cast<uint16_t>(kFirstLabel + i), label) != kNoError)
            continue;
        // The slot is scoped to one pass of the loop, so it is given back before the next bar is
        // drawn.
        ScopedPaletteSlot slot(1);
        // Centred in the bar's dark well, clear of its rim.
        const FontGlyph* capital = font->Glyph('M');
        // The glyph's offset is negated to give the height of a capital above the baseline;
        // without an M, half the line height stands in.
        const int32_t capHeight = capital ? -capital->yOffset : font->LineHeight() / 2;
        // The pen's y is the baseline, so half the capital height is added to the bar's middle. A
        // bar from 50 to 80 with capitals 10 high puts it at 70, and the letters fill 60 to 70.
        // Across, a bar from 100 to 200 with text 40 wide starts at 130.
        Point pen(static_cast<int16_t>((bar.left + bar.right) / 2 - font->TextWidth(label.CStr(), 0x7FFFFFFF) / 2),
                  static_cast<int16_t>((bar.top + bar.bottom + capHeight) / 2));
        font->DrawString(0, target, pen, label.CStr(), kLabelColour, 32, &clip, 0x7FFFFFFF);
    }
}

Rect AsteroidLevelScene::BarBounds(int i) const
{
    return m_bars[i]->GetBounds();
}

bool AsteroidLevelScene::HandleEvent(const EventMessage& message)
{
    GameApp* app = GameApp::Get();
    switch (message.param1) {
    case kEasy:
    case kMedium:
    case kHard:
        // The stored level is the distance from kEasy, so it depends on the order of the button
        // ids. Without preferences the flight is still entered.
        if (app && app->GetPreferences())
            app->GetPreferences()->levels[kLevelEntry] = static_cast<uint8_t>(message.param1 - kEasy);
        // This overlay goes with the scene it lies on: nothing of it is used after.
        EnterScene(kSceneAsteroidFlight, "TR_IrisOut.amc");
        return true;
    case kCancel: {
        // The chooser is closed through the scene beneath it, whichever of the two is current.
        // Under another scene nothing is closed, but the event still counts as handled.
        PimScene* current = app ? app->GetCurrentScene() : nullptr;
        if (auto* hangar = dynamic_cast<HangarScene*>(current))
            hangar->CloseLevelChooser();
        else if (auto* hub = dynamic_cast<HubMapScene*>(current))
            hub->CloseLevelChooser();
        return true;
    }
    case kHyperdrive:
        EnterScene(kSceneEnding, nullptr);
        return true;
    default:
        return false;
    }
}
