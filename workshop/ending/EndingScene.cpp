/*
 * Plays the closing scene as three animations started together in the constructor, and moves on to
 * the credits when the ship's has run out. The player's ship record picks the ship and flare
 * pictures and recolours the ship's table. The end of the ship's animation reaches HandleEvent as
 * one message, which posts a second one that changes the scene. Meanwhile FrameTick varies the
 * level of a blitter that the scene owns and the flare's image uses.
 */
#include "workshop/ending/EndingScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Random.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/BlendBlitter.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "shell/app/GameApp.h"
#include "shell/scenes/LineWatch.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/SceneMakers.h"
#include "workshop/ColourTables.h"
#include "workshop/PaintRegion.h"

#include <cstdio>

namespace {

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr TypeCode kBmpc = MakeTypeCode("BMPC");
constexpr uint16_t kOpeningFrames = 31;
constexpr uint16_t kLoopFirst = 31;
constexpr uint16_t kLoopLength = 7;
constexpr int32_t kLoopTurns = 30;

constexpr TableFile kTables[] = {
    {EndingScene::kBackgroundTable, "EN_Background.act"},
    {EndingScene::kShipTable, "EN_Ship.act"},
    {EndingScene::kFlareTable, "EN_Flares.act"},
    {EndingScene::kShopkeeperTable, "EN_Mebbo.act"},
};

} // namespace

// Builds the 31 opening frames and then 30 turns of 7, so 31 + 210 = 241 entries, the number
// kShopkeeperFrames states.
std::vector<uint16_t> EndingScene::ShopkeeperFrames()
{
    std::vector<uint16_t> frames;
    for (uint16_t f = 0; f < kOpeningFrames; ++f)
        frames.push_back(f);
    for (int32_t turn = 0; turn < kLoopTurns; ++turn)
        for (uint16_t f = 0; f < kLoopLength; ++f)
            frames.push_back(static_cast<uint16_t>(kLoopFirst + f));
    return frames;
}

EndingScene::EndingScene(int32_t layer, bool ownedByLayers, bool spare)
    : PimScene(kSceneEnding, layer, ownedByLayers, spare)
{
    GameApp* app = GameApp::Get();
    if (app)
        app->HideCursor();
    SetBounds(Rect(0, 0, 640, 480));
    m_flareBlitter = std::make_unique<BlendBlitter>();
    m_flareBlitter->SetLevel(kOpaqueLevel);
    // The tables are loaded before the ship's colours are applied, since the colours go into
    // kShipTable. The returned list is kept so that the destructor releases just those tables.
    m_loadedTables = LoadTables(kTables);
    m_background = std::make_unique<DrawableImage>(kBmpc, "EN_Background.bmc");
    m_background->SetPaletteSlot(kBackgroundTable);

    m_ship = ShipRecord::Defaults();
    m_ship.ReadOver(app ? app->GetPlayerFile() : nullptr);
    for (int32_t i = 0; i < ShipRecord::kRegions; ++i)
        ApplyShipColour(kShipPaintRegions[static_cast<size_t>(i)], m_ship.RegionColour[i], kShipTable);

    char name[64];
    // One digit stands for each part, in the order engine, hull, wings: variants 3, 1 and 2 give
    // EN_Ship_312.amc.
    std::snprintf(name, sizeof name, "EN_Ship_%d%d%d.amc", m_ship.EngineVariant % 10, m_ship.HullVariant % 10,
                  m_ship.WingVariant % 10);
    m_shipSprite = new AnimSprite(kAnmc, name, nullptr, 1);
    m_shipSprite->SetPaletteSlot(kShipTable);
    // The notice is aimed at this scene, so the end of the animation comes back through
    // HandleEvent.
    m_shipSprite->NotifyMessage() = EventMessage(kMsgShipDone);
    m_shipSprite->NotifyMessage().target = AsHandler();
    const int32_t shipFrames = m_shipSprite->GetContent() ? m_shipSprite->GetContent()->GetFrameCount() : 0;
    // Plays up to the last frame. Without content or frames the end is 0, because 0 - 1 would
    // become a huge unsigned frame number.
    m_shipSprite->Play(AnimSprite::kOnce, 0, static_cast<uint32_t>(shipFrames > 0 ? shipFrames - 1 : 0), 0, 0);
    GetAnimator()->AddSprite(m_shipSprite, true);
    LineWatch::WatchPlay(*m_shipSprite, name, *this);

    std::snprintf(name, sizeof name, "EN_Flare_%d.amc", m_ship.EngineVariant % 10);
    m_flare = new AnimSprite(kAnmc, name, nullptr, 2);
    m_flare->SetPaletteSlot(kFlareTable);
    // The image uses the scene's own blitter, so a level set in FrameTick takes effect on the
    // flare's next drawing.
    if (FrameImage* flare = m_flare->GetContent())
        flare->SetBlitter(m_flareBlitter.get());
    const int32_t flareFrames = m_flare->GetContent() ? m_flare->GetContent()->GetFrameCount() : 0;
    m_flare->Play(AnimSprite::kOnce, 0, static_cast<uint32_t>(flareFrames > 0 ? flareFrames - 1 : 0), 0, 0);
    GetAnimator()->AddSprite(m_flare, true);

    m_shopkeeper = new AnimSprite(kAnmc, "EN_Mebbo.amc", nullptr, 1);
    m_shopkeeper->SetPaletteSlot(kShopkeeperTable);
    const std::vector<uint16_t> frames = ShopkeeperFrames();
    m_shopkeeper->PlayFrameList(frames.data(), static_cast<int32_t>(frames.size()), AnimSprite::kOnce, 0, 0);
    GetAnimator()->AddSprite(m_shopkeeper, true);
    PlaySceneMusic();
}

EndingScene::~EndingScene()
{
    if (GameApp* app = GameApp::Get())
        app->ShowCursor();
    // The flare's table goes too: nothing else holds it.
    ReleaseTables(m_loadedTables);
}

void EndingScene::Draw(const DrawTarget& target, const Rect& clip)
{
    if (m_background)
        m_background->Draw(target, clip);
}

uint8_t EndingScene::FlareLevel() const
{
    return m_flareBlitter->Level();
}

void EndingScene::FrameTick()
{
    // The level is 20 plus a random amount. The sprite is then marked as changed, because a new
    // blitter level alone does not alter its frame or place.
    m_flareBlitter->SetLevel(static_cast<uint8_t>(20 + RandomInRange(0, 11)));
    if (m_flare)
        m_flare->AddChangeFlags(OvkSprite::kChangedLook);
}

bool EndingScene::HandleEvent(const EventMessage& message)
{
    if (PimScene::HandleEvent(message))
        return true;
    if (message.type == kMsgShipDone) {
        LineWatch::EndPlay(*this, kMsgShipDone);
        // The change of scene is asked for by a second message, which keeps it apart from the
        // handling of the ship's notice.
        EventMessage next(kMsgToCredits);
        next.target = AsHandler();
        if (EventManager* events = GetAppEventManager())
            events->Post(next);
        return true;
    }
    if (message.type == kMsgToCredits) {
        GameApp* app = GameApp::Get();
        // The flag lets the change happen once; a repeated message is passed over as not handled.
        if (m_leaving || !app)
            return false;
        m_leaving = true;
        // The current scene is cleared before the credits are made, and stays cleared if none can
        // be made. From here on the handler uses only local values and no members of this scene.
        app->SetScene(nullptr, nullptr, nullptr);
        DeferredPtr<PimScene> credits = MakeScene(kSceneCredits, 0, false, false);
        if (credits)
            app->SetScene(credits.release(), nullptr, nullptr);
        return false;
    }
    return false;
}

void RegisterEndingScene()
{
    RegisterSceneMaker(kSceneEnding, MakeSceneOf<EndingScene>);
}
