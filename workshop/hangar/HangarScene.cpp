/*
 * Runs the hangar: cockpit controls around a ship put together from the player's record, a talking
 * shopkeeper, and overlays for the checklist, the level chooser and the flight report. The
 * constructor reads the record, adds the sprites and lets BuildShip choose how the visit opens.
 * Controls, sprites and spoken lines then report by message, and HandleEvent passes each to a
 * method. FrameTick ties the throttle to the engine's lights, flames and sound. The ship's sprites
 * exist only when engine, hull and wing are all mounted, so the code that uses them tests
 * m_shipSprite first.
 */
#include "workshop/hangar/HangarScene.h"

#include "shell/scenes/SpriteShown.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Random.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/BlendBlitter.h"
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/ResImage.h"
#include "engine/media/graphics/StaticSprite.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFkt.h"
#include "engine/media/MediaServices.h"
#include "shell/app/GameApp.h"
#include "shell/sound/GameSoundList.h"
#include "shell/controls/StdButton.h"
#include "shell/dialogs/MessageDialog.h"
#include "shell/scenes/FlightResults.h"
#include "shell/scenes/OpeningChain.h"
#include "shell/scenes/OptionsScene.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/Puppet.h"
#include "shell/scenes/SayVoiceInterrupting.h"
#include "shell/scenes/SceneMakers.h"
#include "shell/scenes/ScenePalettes.h"
#include "shell/scenes/UserRecord.h"
#include "shell/sound/SoundPlayer.h"
#include "workshop/HoldButton.h"
#include "workshop/PaintRegion.h"
#include "workshop/hangar/Refuelling.h"
#include "workshop/hangar/ThrottleLever.h"
#include "workshop/checklist/ChecklistScene.h"
#include "workshop/levels/AsteroidLevelScene.h"
#include "workshop/report/AsteroidReportScene.h"
#include "workshop/SceneSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr TypeCode kPicture = MakeTypeCode("BMPC");
constexpr TypeCode kAnimation = MakeTypeCode("ANMC");
constexpr TypeCode kSound = MakeTypeCode("SOUN");

constexpr int32_t kShopkeeperSlot = 171;
constexpr int32_t kEngineSlot = 153;
constexpr int32_t kShipPaintSlot = 157;
constexpr int32_t kBlasterSlot = 158;
constexpr int32_t kShadowSlot = 172;

struct TableFile {
    int32_t slot;
    const char* name;
};
// Slot 153 is absent because the engine's table depends on the mounted variant and is loaded in
// BuildShip. The slots must stay within 150 to 174, the range the destructor releases.
constexpr TableFile kTables[] = {
    {150, "HA_Background.act"},   {151, "HA_cockpit.act"},          {152, "HA_ENGINELIGHTS.act"},
    {154, "HA_LASERBUTTON.act"},  {155, "HA_Pedal.act"},            {156, "HA_THROTTLE.act"},
    {157, "HA_Ship_Paint.act"},   {158, "HA_BLASTERS.act"},         {159, "HA_BLUEPRINT_Button.act"},
    {161, "HA_PROJECTOR.act"},    {162, "HA_PROJECTER_HILITE.act"}, {163, "HA_SHIELDS.act"},
    {164, "HA_CHECKLIST_BUTTON.act"}, {165, "HA_FUELGAUGE.ACT"},    {166, "HA_ENGINES.ACT"},
    {167, "HA_NOSE.ACT"},         {168, "HA_WINGS.ACT"},            {169, "HA_REFUEL.ACT"},
    {170, "HA_HYPER_LIGHT.ACT"},  {171, "HA_MEBBO.ACT"},            {172, "HA_Shadows.ACT"},
    {173, "HA_Pipes.ACT"},        {174, "HA_Throttle_Roll.ACT"},
};

// The frame in which the ship and its shadow first stand. Facing front is frame 0, which the
// engine and the blasters need.
constexpr int32_t kShipRestFrame = 18;
constexpr uint8_t kProjectorLevel = 16;
constexpr uint8_t kProjectorHoverLevel = 32;
// Frames the released throttle falls back in one tick.
constexpr int32_t kSpringBack = 3;
constexpr int16_t kEngineLoopId = kSceneHangar + 1;
constexpr int16_t kBlasterSoundId = kSceneHangar + 2;
constexpr int16_t kLeftBlasterSoundId = kSceneHangar + 3;
constexpr int16_t kTurnLoopId = kSceneHangar + 15;
constexpr int32_t kTutorialQuestion = 132;
constexpr int32_t kYesText = 137;
constexpr int32_t kNoText = 136;
constexpr int32_t kQuestionDialogId = 16000;
constexpr int16_t kQuestionLayer = 32000;

// Held for the whole run: the shopkeeper's float and which blaster fires next.
OpeningBob g_float;
bool g_leftBlasterNext = true;



// A missing sprite or missing content counts as no frames, so callers that divide by the result
// raise it to at least 1.
int32_t FrameCountOf(AnimSprite* sprite)
{
    return sprite && sprite->GetContent() ? sprite->GetContent()->GetFrameCount() : 0;
}

bool AskYesNo(int32_t textId)
{
    // Waits for the answer; a result other than kMsgDialogOk counts as no.
    MessageDialog dialog("SingleCaption.txt", kQuestionDialogId, textId, kYesText, kNoText, -1, kQuestionLayer);
    return dialog.RunModal() == kMsgDialogOk;
}

} // namespace

HangarScene::HangarScene(int32_t layer, bool ownedByLayers, bool spare)
    : PimScene(kSceneHangar, layer, ownedByLayers, spare)
{
    GameApp* app = GameApp::Get();
    PlaySceneMusic();
    // The defaults stand when there is no player file; otherwise ReadOver lays the stored values
    // over them.
    m_ship = ShipRecord::Defaults();
    m_flameBlitter = std::make_unique<BlendBlitter>();
    PlayerFile* file = app ? app->GetPlayerFile() : nullptr;
    if (file) {
        UserRecord user;
        user.Read(*file);
        // Scene ids are multiples of a thousand here, and the visited list is indexed by the
        // thousands. The flight report's entry doubles as the mark that the first-time speech was
        // given, which BuildShip records.
        m_introDone = user.visited[kSceneFlightReport / 1000] != 0;
        m_ship.ReadOver(file);
    }

    SetBounds(Rect(0, 0, 640, 480));
    LoadTables();

    Animator* animator = GetAnimator();
    auto pipes = std::make_unique<StaticSprite>(kPicture, "HA_Pipes.bmc", nullptr, 20, false);
    pipes->SetPaletteSlot(173);
    animator->AddSprite(std::move(pipes));
    m_shopkeeper = std::make_unique<Puppet>(this, String("HA_Mebbo.txt"), kShopkeeperSlot, nullptr, 0);
    m_shopkeeper->Offset(-130, -90);
    m_background = std::make_unique<ResImage>(kPicture, "HA_Background.bmc");
    m_background->SetPaletteSlot(150);

    auto cockpit = std::make_unique<StaticSprite>(kPicture, "HA_cockpit.bmc", nullptr, 13, false);
    cockpit->SetPaletteSlot(151);
    // The plain pointer is taken before the sprite is moved into the animator, because the local
    // owner is empty afterwards. The other sprites kept as members follow the same order.
    m_cockpit = cockpit.get();
    animator->AddSprite(std::move(cockpit));
    auto patch = std::make_unique<StaticSprite>(kPicture, "HA_Throttle_Patch.bmc", nullptr, 13, false);
    patch->SetPaletteSlot(151);
    animator->AddSprite(std::move(patch));

    m_throttle = new ThrottleLever(kThrottleId, AsHandler(), "HA_THROTTLE.amc");
    // Moving the throttle sends this type, which HandleEvent answers by turning the ship to the
    // front.
    m_throttle->Command().type = kThrottleMoved;
    m_throttle->SetPaletteSlot(156);
    if (EventManager* events = GetAppEventManager())
        events->Register(m_throttle);
    animator->AddControl(m_throttle, true, 14);
    auto highlight = std::make_unique<StaticSprite>(kPicture, "HA_Throttle_Roll.bmc", nullptr, 14, false);
    highlight->SetPaletteSlot(174);
    // Stays hidden until MouseMovedAnywhere finds the pointer over the throttle.
    highlight->Hide(0);
    m_throttleHighlight = highlight.get();
    animator->AddSprite(std::move(highlight));

    auto lights = std::make_unique<AnimSprite>(kAnimation, "HA_ENGINELIGHTS.amc", nullptr, 13);
    lights->SetPaletteSlot(152);
    m_engineLights = lights.get();
    animator->AddSprite(std::move(lights));

    auto gauge = std::make_unique<AnimSprite>(kAnimation, "HA_FUELGAUGE.amc", nullptr, 14);
    gauge->SetPaletteSlot(165);
    m_fuelGauge = gauge.get();
    animator->AddSprite(std::move(gauge));

    m_laserButton = AddButton(kLaserId, "HA_LASERBUTTON.amc", kLaserButton, 154, false);
    m_refuelButton = AddButton(kRefuelId, "HA_REFUEL.amc", kRefuelButton, 169, true);
    m_checklistButton = AddButton(kChecklistId, "HA_CHECKLIST_BUTTON.amc", kChecklistButton, 164, true);
    m_blueprintButton = AddButton(kBlueprintId, "HA_Blueprint_BUTTON.amc", kBlueprintButton, 159, true);
    m_leftPedal = AddPedal(kLeftPedalId, "HA_Pedal_LEFT.amc");
    m_rightPedal = AddPedal(kRightPedalId, "HA_Pedal_RIGHT.amc");

    auto hyper = std::make_unique<AnimSprite>(kAnimation, "HA_Hyper_LIGHT.amc", nullptr, 13);
    hyper->SetPaletteSlot(170);
    m_hyperdriveLight = hyper.get();
    animator->AddSprite(std::move(hyper));
    if (m_ship.HasHyperdrive())
        m_hyperdriveLight->Play(AnimSprite::kOnce, 0, 0xFFFF, 0, 0);
    // The frame shows the number owned: one shield is frame 0, three are frame 2. Without shields
    // no sprite is made, so m_shieldsSprite has to be tested before use.
    const int32_t shields = m_ship.OwnedCount[ShipRecord::kShields];
    if (shields > 0) {
        auto sprite = std::make_unique<AnimSprite>(kAnimation, "HA_SHIELDS.amc", nullptr, 13);
        sprite->SetPaletteSlot(163);
        sprite->SetFrame(shields - 1);
        m_shieldsSprite = sprite.get();
        animator->AddSprite(std::move(sprite));
    }
    m_fuelGauge->SetFrame(FuelGaugeFrame(FrameCountOf(m_fuelGauge), m_ship.FuelPercent));

    // Comes after the shopkeeper and the controls, since it may make the shopkeeper speak at once.
    BuildShip();
    // Enabled only at a nonzero off count, so that clicks or tracking already on are not enabled a
    // second time.
    if (ClicksOffCount() != 0)
        EnableClicks();
    if (TrackingOffCount() != 0)
        EnableTracking();
    EnableMoveAnywhere();
}

HangarScene::~HangarScene()
{
    // BuildShip opens the report for a finished flight, so the outcome is cleared here to keep the
    // next visit from reporting the same flight again.
    SetFlightOutcome(kFlightNone);
    if (SoundPlayer* sounds = AppSoundPlayer()) {
        // Both sounds loop, so they would play on after the scene is gone if they were not stopped
        // here.
        sounds->StopSound(kEngineLoopId);
        sounds->StopSound(kTurnLoopId);
    }
    m_checklist.reset();
    m_levelChooser.reset();
    m_report.reset();
    // The shopkeeper is drawn with slot 171, so it must go before the tables are released.
    m_shopkeeper.reset();
    ReleaseSceneTables(150, 174);
}

void HangarScene::LoadTables()
{
    for (const TableFile& table : kTables)
        LoadSceneTable(table.slot, table.name);
    // The blasters' table turned red from its entry 2.
    RecolorPaletteRangeFromEntry(kBlasterSlot, 0, 255, 2, ColorEntry{255, 0, 0, 0});
}

StdButton* HangarScene::AddButton(int32_t id, const char* animation, int32_t eventType, int32_t table, bool clickSounds)
{
    GameApp* app = GameApp::Get();
    auto* button = new StdButton(id, AsHandler(), 0, kAnimation, animation);
    // HandleEvent switches on this type, not on the control's id.
    button->Command().type = eventType;
    button->SetPaletteSlot(table);
    // The two variants differ in their click sounds: with clickSounds the pair is 1501 and 1502,
    // without it 1502 comes first and the second is left out. The laser button is the one that
    // uses the latter.
    if (app)
        button->SetSounds(app->GetAppSounds(), 0, 0, clickSounds ? 1501 : 1502, clickSounds ? 1502 : 0);
    if (EventManager* events = GetAppEventManager())
        events->Register(button);
    GetAnimator()->AddControl(button, true, 14);
    return button;
}

HoldButton* HangarScene::AddPedal(int32_t id, const char* animation)
{
    auto* pedal = new HoldButton(id, AsHandler(), 0, kAnimation, animation);
    // Both pedals share one table. The handler for kPedalPressed tells them apart by the id in
    // param1.
    pedal->SetPaletteSlot(155);
    if (EventManager* events = GetAppEventManager())
        events->Register(pedal);
    GetAnimator()->AddControl(pedal, true, 14);
    return pedal;
}

// Takes one of two paths. With a part missing it shows the mounted parts loose, leads to the
// checklist and returns early, so no ship, engine or projector sprite exists. With a complete ship
// it builds those sprites and then picks a single opening: the first-time speech, the report of a
// finished flight, or a chance greeting.
void HangarScene::BuildShip()
{
    Animator* animator = GetAnimator();
    const bool complete = m_ship.HasEngine() && m_ship.HasHull() && m_ship.HasWing();
    if (!complete) {
        struct Mounted {
            uint8_t variant;
            const char* picture;
            int32_t slot;
        };
        const Mounted mounted[] = {{m_ship.EngineVariant, "HA_ENGINES.bmc", 166},
                                   {m_ship.HullVariant, "HA_NOSE.bmc", 167},
                                   {m_ship.WingVariant, "HA_WINGS.bmc", 168}};
        for (const Mounted& part : mounted) {
            // Variant 0 means that the part is not mounted, so there is nothing to show for it.
            if (part.variant == 0)
                continue;
            auto sprite = std::make_unique<StaticSprite>(kPicture, part.picture, nullptr, 12, false);
            sprite->SetPaletteSlot(part.slot);
            animator->AddSprite(std::move(sprite));
        }
        // The first visit plays the tutorial with input blocked, and the checklist is left to
        // OnLine or InterruptSequence. Later visits ask for the checklist directly.
        if (!Visited()) {
            StartSequence();
            String list("HA_Checklist_Tutorial.str");
            m_shopkeeper->SayLines(&list, false);
            return;
        }
        // Half of the visits try a greeting, and one of the six entries is null, so a line is
        // heard in 5 of 12 visits.
        if (RandomInRange(0, 2) != 0) {
            static const char* const kGreetings[] = {"MEHT006", nullptr, "MEHT028", "MEME002", "MEME004", "MEME006"};
            if (const char* line = kGreetings[RandomInRange(0, 6)])
                Say(line);
        }
        // Posted with no target in the original flow; the current scene, this hangar,
        // takes it.
        if (EventManager* events = GetAppEventManager()) {
            EventMessage open(kOpenChecklistNoDone);
            open.target = AsHandler();
            events->Post(open, AsHandler());
        }
        return;
    }

    char name[32];
    // The remainder keeps the variant to one character, so the name always fits the buffer:
    // variant 2 gives "HA_Engine_02.act".
    std::snprintf(name, sizeof(name), "HA_Engine_0%c.act", '0' + m_ship.EngineVariant % 10);
    LoadSceneTable(kEngineSlot, name);
    std::snprintf(name, sizeof(name), "HA_Engine_0%c.amc", '0' + m_ship.EngineVariant % 10);
    auto engine = std::make_unique<AnimSprite>(kAnimation, name, nullptr, 12);
    engine->SetPaletteSlot(kEngineSlot);
    // The scene keeps this blitter and changes its level in StepEngine, which makes the flames
    // flicker.
    if (engine->GetContent())
        engine->GetContent()->SetBlitter(m_flameBlitter.get());
    // StepEngine shows the flames once the engine lights have left frame 0.
    engine->Hide(0);
    m_engineSprite = engine.get();
    animator->AddSprite(std::move(engine));

    // There is one animation for each combination of parts: engine 1, hull 2 and wing 3 give
    // "HA_SHIP_123.amc".
    std::snprintf(name, sizeof(name), "HA_SHIP_%c%c%c.amc", '0' + m_ship.EngineVariant % 10,
                  '0' + m_ship.HullVariant % 10, '0' + m_ship.WingVariant % 10);
    auto ship = std::make_unique<AnimSprite>(kAnimation, name, nullptr, 10);
    ship->SetPaletteSlot(kShipPaintSlot);
    ship->SetFrame(kShipRestFrame);
    // Reports the end of a turn back to this scene, where ShipTurned goes on with the lights or
    // the blasters.
    ship->NotifyMessage() = EventMessage(kShipTurned);
    ship->NotifyMessage().target = AsHandler();
    m_shipSprite = ship.get();
    animator->AddSprite(std::move(ship));
    std::snprintf(name, sizeof(name), "HA_Shadow_%d.amc", m_ship.WingVariant);
    auto shadow = std::make_unique<AnimSprite>(kAnimation, name, nullptr, 9);
    shadow->SetPaletteSlot(kShadowSlot);
    // The shadow must start on the ship's frame; from here on its frames are copied from the ship.
    shadow->SetFrame(kShipRestFrame);
    m_shadowSprite = shadow.get();
    animator->AddSprite(std::move(shadow));
    // Paints by changing the ship's colour table, so the animation itself is the same for any
    // choice of colours. The table must have been loaded before, which LoadTables does in the
    // constructor.
    for (int region = 0; region < ShipRecord::kRegions; ++region)
        ApplyShipColour(kShipPaintRegions[static_cast<size_t>(region)], m_ship.RegionColour[region], kShipPaintSlot);

    m_projectorBlitter = std::make_unique<BlendBlitter>();
    m_projectorBlitter->SetLevel(kProjectorLevel);
    auto projector = std::make_unique<AnimSprite>(kAnimation, "HA_PROJECTOR.amc", nullptr, 13);
    projector->SetPaletteSlot(161);
    if (projector->GetContent())
        projector->GetContent()->SetBlitter(m_projectorBlitter.get());
    // Runs without end; DisableControls hides the projector while an overlay is open.
    projector->Play(AnimSprite::kLoop, 0, 0xFFFF, -1, 0);
    m_projector = projector.get();
    animator->AddSprite(std::move(projector));

    if (!m_introDone) {
        // Set before the speech starts, because InterruptSequence opens the checklist while this
        // is false, and a complete ship does not need it.
        m_introDone = true;
        if (GameApp* app = GameApp::Get())
            app->RecordActivity(kSceneFlightReport, -1);
        StartSequence();
        Say("HA_First_Time.str");
        return;
    }
    const int32_t outcome = FlightOutcome();
    // After a flight the report opens in place of a greeting, so the shopkeeper does not talk over
    // it.
    if (outcome == kFlightFlying || outcome == kFlightOutOfFuel || outcome == kFlightShieldsGone) {
        if (EventManager* events = GetAppEventManager()) {
            EventMessage report(kOpenReport);
            report.target = AsHandler();
            events->Post(report, AsHandler());
        }
        return;
    }
    Greet();
}

void HangarScene::Greet()
{
    // Silent in half of the calls; otherwise one of the three lines is spoken, each in one call
    // out of six.
    if (RandomInRange(0, 2) == 0)
        return;
    static const char* const kLines[] = {"MEME002", "MEME004", "MEME006"};
    Say(kLines[RandomInRange(0, 3)]);
}

void HangarScene::Say(const char* line)
{
    if (!m_shopkeeper)
        return;
    const size_t length = std::strlen(line);
    // A name ending in ".str" is a list of lines, anything else a single voice line. The length
    // test keeps the pointer from stepping before the start of a short name.
    if (length > 4 && strcasecmp(line + length - 4, ".str") == 0) {
        String list(line);
        m_shopkeeper->SayLines(&list, false);
    } else {
        m_shopkeeper->Say(String(line), nullptr, true, kCaptionDefault);
    }
}

SoundFkt* HangarScene::SayVoice(const char* voiceName, EventHandler* notify, bool caption, intptr_t placement)
{
    // Stops the running voice first, so that a new line replaces the old one and the two do not
    // overlap.
    StopVoice(-1);
    return PimScene::SayVoice(voiceName, notify, caption, placement);
}

void HangarScene::Draw(const DrawTarget& target, const Rect& clip)
{
    if (m_background)
        m_background->DrawAt(target, 0, 0, &clip);
}

std::vector<ControlBase*> HangarScene::CockpitControls() const
{
    // Entries can be null, so the loops that switch the controls test each one.
    return {m_laserButton, m_refuelButton, m_leftPedal, m_rightPedal, m_throttle, m_blueprintButton, m_checklistButton};
}

bool HangarScene::ControlsEnabled() const
{
    // The laser button stands for the whole cockpit, because DisableControls and EnableControls
    // switch the controls together.
    return m_laserButton && m_laserButton->IsActive();
}

void HangarScene::DisableControls()
{
    for (ControlBase* control : CockpitControls())
        if (control)
            control->Disable(true);
    // The projector is made together with the ship, so without a ship there is none to hide.
    if (m_shipSprite)
        SetShown(m_projector, false);
}

void HangarScene::EnableControls()
{
    for (ControlBase* control : CockpitControls())
        if (control)
            control->Enable();
    if (m_shipSprite)
        SetShown(m_projector, true);
}

void HangarScene::OpenChecklist(bool doneButton)
{
    // A second request while the checklist is open is ignored, which matters because spoken lines,
    // messages and interruptions can each ask for it.
    if (m_checklist)
        return;
    m_checklist = DeferredPtr<PimScene>(new ChecklistScene(doneButton, kOverlayLayer, false, false));
    m_checklist->Activate();
    DisableControls();
}

void HangarScene::CloseChecklist()
{
    if (!m_checklist)
        return;
    // Deactivated while it still exists, then let go; the cockpit comes back last. The other two
    // overlays close in the same order.
    m_checklist->Deactivate();
    m_checklist.reset();
    EnableControls();
}

void HangarScene::OpenLevelChooser(bool hyperdrive)
{
    // An empty tank keeps the chooser closed, so no flight can be started from here without fuel.
    if (m_levelChooser || m_ship.FuelPercent <= 0)
        return;
    m_levelChooser = DeferredPtr<PimScene>(new AsteroidLevelScene(hyperdrive, kOverlayLayer, false, false));
    m_levelChooser->Activate();
    DisableControls();
}

void HangarScene::CloseLevelChooser()
{
    if (!m_levelChooser)
        return;
    m_levelChooser->Deactivate();
    m_levelChooser.reset();
    EnableControls();
}

void HangarScene::OpenReport()
{
    if (m_report)
        return;
    m_report = DeferredPtr<PimScene>(new AsteroidReportScene(kOverlayLayer, false, false));
    m_report->Activate();
    DisableControls();
}

void HangarScene::CloseReport()
{
    if (!m_report)
        return;
    // An empty tank and one below 30 percent have their own pairs of lines, picked by an even
    // chance. From 30 percent up the report closes without a remark.
    if (m_ship.FuelPercent == 0)
        Say(RandomInRange(0, 2) != 0 ? "MEHA098" : "MEHA100");
    else if (m_ship.FuelPercent > 0 && m_ship.FuelPercent < 30)
        Say(RandomInRange(0, 2) != 0 ? "MEHA034" : "MEHA036");
    m_report->Deactivate();
    m_report.reset();
    EnableControls();
}

void HangarScene::Refuel()
{
    GameApp* app = GameApp::Get();
    const int32_t credits = app ? app->Credits(0) : 0;
    const int32_t roll3 = RandomInRange(0, 3);
    const int32_t roll2 = RandomInRange(0, 2);
    // The leading colons select the free function, which decides the line, the cost and whether
    // the tank is filled; without them the name would mean this method.
    const RefuelOutcome outcome = ::Refuel(m_ship.FuelPercent, credits, roll3, roll2);
    // Spoken before the test, so a refusal is explained too.
    Say(outcome.line);
    if (!outcome.filled)
        return;
    if (app)
        app->AddCredits(0, -outcome.cost);
    const int32_t frame = m_fuelGauge->GetFrame();
    // Plays the gauge from its present frame down to frame 0, the full end of its scale.
    m_fuelGauge->Play(AnimSprite::kBackwards, 0, static_cast<uint32_t>(frame), 0, 0);
    // The stored ship is updated in the same step as the credits, so that the fuel paid for is
    // kept when the player leaves the hangar.
    m_ship.FuelPercent = 100;
    if (app)
        m_ship.WriteBack(app->GetPlayerFile());
}

// Turns the ship to frame 0 by the shorter way and leaves the rest to ShipTurned when the
// animation ends.
void HangarScene::TurnToFront()
{
    if (!m_shipSprite)
        return;
    m_turning = true;
    const int32_t frameCount = FrameCountOf(m_shipSprite);
    const int32_t frame = m_shipSprite->GetFrame();
    // With 37 frames the middle is 18: frame 18 runs backwards to 0, while frame 19 runs forwards
    // to 36.
    if (frame > (frameCount - 1) / 2)
        m_shipSprite->Play(AnimSprite::kOnce, static_cast<uint32_t>(frame), static_cast<uint32_t>(frameCount - 1), 0, 0);
    else
        m_shipSprite->Play(AnimSprite::kBackwards, 0, static_cast<uint32_t>(frame), 0, 0);
    m_shadowSprite->SetFrame(m_shipSprite->GetFrame());
}

void HangarScene::ShipTurned()
{
    m_turning = false;
    if (!m_shipSprite)
        return;
    // A forward turn ends on the last frame, so the ship is set to frame 0 here. FrameTick lets
    // the engine run only there.
    m_shipSprite->SetFrame(0);
    m_shadowSprite->SetFrame(0);
    // The message does not say which control asked for the turn. A held throttle means that the
    // lights should follow it; otherwise the blasters fire.
    if (m_throttle->IsHeld()) {
        const int32_t lights = FrameCountOf(m_engineLights);
        const int32_t count = std::max(1, m_throttle->FrameCount());
        // Scales the throttle's frame to the lights: frame 5 of 10 with 20 light frames gives 5 *
        // 20 / 10 = 10.
        const int32_t target = m_throttle->Frame() * lights / count;
        const int32_t current = m_engineLights->GetFrame();
        if (target > current)
            m_engineLights->Play(AnimSprite::kOnce, static_cast<uint32_t>(current), static_cast<uint32_t>(target), 0, 0);
        else if (target < current)
            m_engineLights->Play(AnimSprite::kBackwards, static_cast<uint32_t>(target), static_cast<uint32_t>(current), 0, 0);
        return;
    }
    FireBlasters();
}

void HangarScene::FireBlasters()
{
    // From hull variant 2 up both blasters fire together; below that they take turns.
    const bool both = m_ship.HullVariant >= 2;
    auto fire = [this](const char* animation) {
        auto blaster = std::make_unique<AnimSprite>(kAnimation, animation, nullptr, 11);
        blaster->SetPaletteSlot(kBlasterSlot);
        blaster->NotifyMessage() = EventMessage(kBlasterDone);
        blaster->NotifyMessage().target = AsHandler();
        // The sprite names itself as the sender, so that kBlasterDone can remove exactly this one.
        // The address stays good after the move, which hands over ownership and leaves the sprite
        // where it is.
        blaster->NotifyMessage().sender = blaster.get();
        blaster->Play(AnimSprite::kOnce, 0, 0xFFFF, 0, 0);
        GetAnimator()->AddSprite(std::move(blaster));
    };
    SoundPlayer* sounds = AppSoundPlayer();
    if (both) {
        fire("HA_Blaster_L.amc");
        fire("HA_Blaster_R.amc");
        if (sounds)
            sounds->Play(kSound, "asteroid_laser_A_01", kBlasterSoundId, 64);
        return;
    }
    const bool left = g_leftBlasterNext;
    // Switched before firing and held outside the scene, so the turns go on across visits to the
    // hangar.
    g_leftBlasterNext = !g_leftBlasterNext;
    fire(left ? "HA_Blaster_L.amc" : "HA_Blaster_R.amc");
    if (!sounds)
        return;
    SoundFkt* shot = left ? sounds->MakeSound(kSound, "asteroid_laser_B_L_01", kLeftBlasterSoundId, 64, 22050)
                          : sounds->MakeSound(kSound, "asteroid_laser_B_R_02", kBlasterSoundId, 64, 22050);
    if (shot) {
        shot->SetPan(left ? 50 : -50);
        sounds->PlaySound(shot, true);
    }
}

bool HangarScene::HandleEvent(const EventMessage& message)
{
    // The base class goes first, and a message it handles does not reach the cases below.
    if (PimScene::HandleEvent(message))
        return true;
    switch (message.type) {
    case kThrottleMoved:
    case kLaserButton:
        // The lever and the laser button both only start the turn; what follows is decided in
        // ShipTurned.
        TurnToFront();
        return true;
    case kShipTurned:
        ShipTurned();
        return true;
    case kBlasterDone:
        if (message.sender)
            GetAnimator()->RemoveSprite(static_cast<OvkSprite*>(const_cast<void*>(message.sender)), true);
        return true;
    case kPedalPressed:
        if (m_shipSprite) {
            const bool left = message.param1 == kLeftPedalId;
            // The turn plays over the full range of frames, so the present frame is noted and put
            // back after Play. Otherwise the ship would jump to another position when the pedal is
            // pressed.
            const uint32_t frame = static_cast<uint32_t>(m_shipSprite->GetFrame());
            const int32_t mode = left ? AnimSprite::kLoopBackwards : AnimSprite::kLoop;
            m_shipSprite->Play(mode, 0, static_cast<uint32_t>(FrameCountOf(m_shipSprite) - 1), -1, 0);
            m_shipSprite->SetFrame(static_cast<int32_t>(frame));
            m_turning = true;
            if (SoundPlayer* sounds = AppSoundPlayer()) {
                if (SoundFkt* loop = sounds->MakeSound(kSound, "hangar_rotateShip_lp_02", kTurnLoopId, 64, 22050)) {
                    sounds->PlaySound(loop, true);
                    if (SoundChannelPool* pool = sounds->Pool())
                        pool->SetLooping(kTurnLoopId, true);
                }
            }
        }
        return true;
    case kPedalReleased:
        if (m_shipSprite) {
            m_shipSprite->Stop();
            m_shadowSprite->Stop();
            m_turning = false;
            if (SoundPlayer* sounds = AppSoundPlayer())
                if (SoundChannelPool* pool = sounds->Pool()) {
                    // Looping ends before the fade, so the sound dies away instead of being cut
                    // off.
                    pool->SetLooping(kTurnLoopId, false);
                    pool->FadeSound(kTurnLoopId, 0, 0, 0.3);
                }
        }
        return true;
    case kChecklistButton:
        // One message serves both ways: with the cockpit enabled it opens the checklist, and with
        // it disabled it closes it.
        if (ControlsEnabled())
            OpenChecklist(true);
        else
            CloseChecklist();
        return true;
    case kRefuelButton:
        Refuel();
        return true;
    case kBlueprintButton:
        if (GameApp* app = GameApp::Get()) {
            // The current scene is cleared before the blueprint scene is made. The new scene is
            // then released to the application, so the local pointer no longer owns it.
            app->SetScene(nullptr, nullptr, nullptr);
            DeferredPtr<PimScene> blueprint = MakeScene(kSceneBlueprint, 0, false, false);
            if (blueprint)
                app->SetScene(blueprint.release(), "TR_IrisOut.amc", nullptr);
        }
        return true;
    case kFullTutorial:
        StartSequence();
        Say("HA_Full_Tutorial.str");
        return true;
    case kOpenChecklistNoDone:
        OpenChecklist(false);
        return true;
    case kOpenReport:
        OpenReport();
        return true;
    case kMsgHostHead:
        AskForTutorial();
        return true;
    case kMsgDifficultyButton: {
        OptionsScene options(OptionsScene::kLayer, 0);
        options.Run();
        return true;
    }
    case kMsgSpokenLineEnd:
        OnLine(message);
        return true;
    default:
        return false;
    }
}

void HangarScene::AskForTutorial()
{
    if (AskYesNo(kTutorialQuestion)) {
        // The tutorial is asked for by a message to this scene, and the kFullTutorial case blocks
        // input before it speaks.
        if (EventManager* events = GetAppEventManager()) {
            EventMessage tutorial(kFullTutorial);
            tutorial.target = AsHandler();
            events->Post(tutorial, AsHandler());
        }
    } else {
        Say("MEHT034");
    }
}

void HangarScene::OnLine(const EventMessage& message)
{
    // A line's sound is let go when it ends, so its name is noted when it starts.
    SoundChannelPool* pool = GetAppSoundPool();
    // The message carries the line's sound as a number in param2, with param1 at -1 for the start
    // and -2 for the end.
    const auto* sound = reinterpret_cast<const SoundFkt*>(message.param2);
    // The pointer is followed only after the pool confirms that it still holds the sound, so the
    // order of these tests matters.
    if (message.param1 == -1 && sound && pool && pool->HoldsSound(sound) && sound->GetName())
        m_lineName = sound->GetName();
    const char* name = m_lineName.CStr();
    if (message.param1 == -1) {
        // The checklist opens as this line begins, so the shopkeeper can talk while it is on
        // screen.
        if (IsVoiceLine(name, "MEHT008"))
            OpenChecklist(false);
        return;
    }
    if (message.param1 != -2)
        return;
    if (IsVoiceLine(name, "MEHT032")) {
        // The cursor and the input must be back before the question appears, or the player could
        // not answer it.
        if (GameApp* app = GameApp::Get())
            app->ShowCursor();
        UnblockInput();
        AskForTutorial();
    } else if (IsVoiceLine(name, "MEHT026") || IsVoiceLine(name, "MEHT074")) {
        InterruptSequence();
    }
}

bool HangarScene::MouseDown(Point point, int16_t, uint16_t, int16_t)
{
    // A launch needs a complete ship, fuel and an enabled cockpit. Returning false leaves the
    // click unhandled.
    if (!m_shipSprite || m_ship.FuelPercent <= 0 || !ControlsEnabled() || !m_projector)
        return false;
    if (!IsShown(m_projector) || !m_projector->HitTest(point))
        return false;
    OpenLevelChooser(m_ship.HasHyperdrive());
    return true;
}

void HangarScene::MouseMovedAnywhere(Point point)
{
    if (!m_shipSprite || !IsShown(m_projector))
        return;
    EventManager* events = GetAppEventManager();
    // While a control holds the mouse, as in a drag, the throttle's highlight stays off wherever
    // the pointer goes.
    if (events && events->Capture()) {
        SetShown(m_throttleHighlight, false);
        return;
    }
    SetShown(m_throttleHighlight, m_throttle->HandlerHitTest(point));
    // Brightens only with fuel in the tank, in step with MouseDown, which refuses the click
    // without it.
    if (m_ship.FuelPercent > 0)
        m_projectorBlitter->SetLevel(m_projector->HitTest(point) ? kProjectorHoverLevel : kProjectorLevel);
}

void HangarScene::StepEngine()
{
    SoundPlayer* sounds = AppSoundPlayer();
    const int32_t lightFrame = m_engineLights->GetFrame();
    // Light frame 0 means that the engine is off.
    if (lightFrame <= 0) {
        if (IsShown(m_engineSprite)) {
            SetShown(m_engineSprite, false);
            if (sounds)
                sounds->StopSound(kEngineLoopId);
            m_engineLoopMade = false;
        }
        return;
    }
    if (!IsShown(m_engineSprite)) {
        SetShown(m_engineSprite, true);
        static const char* const kLoops[] = {"asteroid_engine_lp_A", "asteroid_engine_lp_B", "asteroid_engine_lp_C"};
        const int variant = m_ship.EngineVariant;
        // The flag keeps a loop that is already running from being started again, and the range
        // test protects the index into the three names.
        if (!m_engineLoopMade && sounds && variant >= 1 && variant <= 3) {
            if (SoundFkt* loop = sounds->MakeSound(kSound, kLoops[variant - 1], kEngineLoopId, 64, 44100)) {
                loop->SetVolume(10);
                loop->SetPan(-30);
                sounds->PlaySound(loop, true);
                if (SoundChannelPool* pool = sounds->Pool())
                    pool->SetLooping(kEngineLoopId, true);
                m_engineLoopMade = true;
            }
        }
    }
    // The opening runs above 0 up to 1. Light frame 4 of 10 gives 0.5, so the volume is 50, and
    // with 20 flame frames the middle is 10 and the frame shown is one of 6 to 14.
    const double opening = (lightFrame + 1.0) / std::max(1, FrameCountOf(m_engineLights));
    if (sounds)
        sounds->SetVolume(kEngineLoopId, static_cast<int16_t>(100 * opening), false);
    const int32_t flames = FrameCountOf(m_engineSprite);
    if (flames > 0) {
        const int32_t middle = static_cast<int32_t>(flames * opening);
        // The clamps hold the window inside the animation: at full opening with 20 frames it
        // shrinks to 16 to 19.
        const int32_t low = std::clamp(middle - 4, 0, flames - 1);
        const int32_t high = std::clamp(middle + 4, 0, flames - 1);
        m_engineSprite->SetFrame(low + RandomInRange(0, high - low + 1));
    }
    // A new level from 24 to 32 in each step makes the flames flicker.
    m_flameBlitter->SetLevel(static_cast<uint8_t>(24 + RandomInRange(0, 9)));
}

void HangarScene::FrameTick()
{
    GameApp* app = GameApp::Get();
    // Help mode, a stopped animator or a missing ship holds everything below, including the
    // shopkeeper's float.
    if ((app && app->IsHelpMode()) || GetAnimator()->StopCount() != 0 || !m_shipSprite)
        return;
    // The animator steps the ship; its shadow follows it frame by frame.
    if (m_turning)
        m_shadowSprite->SetFrame(m_shipSprite->GetFrame());
    // From frame 10 the released throttle goes through 7, 4 and 1 to 0; the maximum keeps it from
    // going below that.
    if (!m_throttle->IsHeld() && m_throttle->Frame() > 0)
        m_throttle->SetFrame(std::max(0, m_throttle->Frame() - kSpringBack));
    // The engine shows only while the ship faces front, so in any other position the lights go to
    // 0.
    if (m_shipSprite->GetFrame() != 0) {
        SetShown(m_engineSprite, false);
        m_engineLights->SetFrame(0);
    } else {
        // Ends a run that ShipTurned may have started, because from here the throttle sets the
        // lights' frame directly.
        m_engineLights->Stop();
        const int32_t count = std::max(1, m_throttle->FrameCount());
        m_engineLights->SetFrame(m_throttle->Frame() * FrameCountOf(m_engineLights) / count);
    }
    // Reads the light frame just set, so it has to come after both branches.
    StepEngine();
    if (m_shopkeeper) {
        // The last offset is taken back before the next one is added. Without that the offsets
        // would add up and the shopkeeper would drift away.
        const OpeningBob::Offset last = g_float.LastOffset();
        m_shopkeeper->Offset(static_cast<int16_t>(-last.dx), static_cast<int16_t>(-last.dy));
        const OpeningBob::Offset next = g_float.Next();
        m_shopkeeper->Offset(static_cast<int16_t>(next.dx), static_cast<int16_t>(next.dy));
    }
}

void HangarScene::HelperOn()
{
    if (GameApp* app = GameApp::Get())
        app->HelperSay("HL_HA_Intro.str", nullptr);
}

bool HangarScene::HoverHelp(Point point)
{
    GameApp* app = GameApp::Get();
    if (!app)
        return false;
    if (m_checklist) {
        // The open checklist answers first and then the cockpit panel; a point that neither claims
        // goes on to the table below.
        if (m_checklist->HoverHelp(point))
            return true;
        if (m_cockpit && m_cockpit->HitTest(point)) {
            app->HelperSay("HL_CK_Panel.str", nullptr);
            return true;
        }
    }
    struct Help {
        bool hit;
        const char* text;
    };
    // The hits are worked out before the loop, and the first one wins, so the order decides where
    // areas overlap. The pointer tests are needed because parts such as the shields may not exist.
    const Help helps[] = {
        {m_throttle && m_throttle->HandlerHitTest(point), "HL_HA_Throttle.str"},
        {(m_leftPedal && m_leftPedal->DrawableHitTest(point)) || (m_rightPedal && m_rightPedal->DrawableHitTest(point)),
         "HL_HA_Pedals.str"},
        {m_laserButton && m_laserButton->DrawableHitTest(point), "HL_HA_Blaster.str"},
        {(m_refuelButton && m_refuelButton->DrawableHitTest(point)) || (m_fuelGauge && m_fuelGauge->HitTest(point)),
         "HL_HA_Fuel.str"},
        {m_shieldsSprite && m_shieldsSprite->HitTest(point), "HL_HA_Shields.str"},
        {m_checklistButton && m_checklistButton->DrawableHitTest(point), "HL_HA_Checklist.str"},
        {m_blueprintButton && m_blueprintButton->DrawableHitTest(point), "HL_HA_Blueprint.str"},
        {IsShown(m_projector) && m_projector->HitTest(point), "HL_HA_Launch.str"},
        {m_hyperdriveLight && m_hyperdriveLight->HitTest(point), "HL_HA_Hyperdrive.str"},
        {m_shopkeeper && m_shopkeeper->HitTest(point), "HL_HA_Mebbo.str"},
    };
    for (const Help& help : helps) {
        if (help.hit) {
            app->HelperSay(help.text, nullptr);
            return true;
        }
    }
    return false;
}

// Call it before the speech it covers. InterruptSequence undoes its three steps, both when the
// player breaks in and when a closing line ends.
void HangarScene::StartSequence()
{
    BlockInput();
    if (GameApp* app = GameApp::Get())
        app->HideCursor();
    SetInterruptible(true);
}

void HangarScene::InterruptSequence()
{
    GameApp* app = GameApp::Get();
    if (app)
        app->ShowCursor();
    RemoveBackground();
    UnblockInput();
    if (m_shopkeeper)
        m_shopkeeper->StopTalking();
    // Cutting the speech short before the introduction is done still leads to the checklist,
    // unless it is already open.
    if (!m_introDone && !m_checklist)
        OpenChecklist(false);
    SetInterruptible(false);
}
