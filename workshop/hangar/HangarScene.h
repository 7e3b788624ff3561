#pragma once

#include "engine/core/DeferredDelete.h"
#include "shell/scenes/PimScene.h"
#include "shell/scenes/ShipRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

class AnimSprite;
class BlendBlitter;
class ControlBase;
class HoldButton;
class ResImage;
class Puppet;
class StaticSprite;
class StdButton;
class ThrottleLever;

// The cockpit of the player's ship on the launch pad (scene id 3000), the shopkeeper
// floating beside it. Refuelling for credits, the checklist, the blueprint, the pedals
// that turn the ship, the throttle and the blaster; a click on the projector opens the
// level chooser, and after a flight the report opens by itself. The overlays lie at
// layer 16000 and switch the cockpit's controls off while they are open.
class HangarScene : public PimScene {
public:
    // Events the hangar's controls and sprites send it.
    enum Event : int32_t {
        kThrottleMoved = 3000,
        kLaserButton = 3001,
        kChecklistButton = 3002,
        kPedalReleased = 3003,
        kPedalPressed = 3004,
        kShipTurned = 3005,
        kBlasterDone = 3006,
        kRefuelButton = 3007,
        kBlueprintButton = 3008,
        kFullTutorial = 3009,
        kOpenChecklistNoDone = 3010,
        kOpenReport = 3011,
    };
    enum ControlId : int32_t {
        kThrottleId = 3500,
        kLaserId = 3501,
        kLeftPedalId = 3502,
        kRightPedalId = 3503,
        kChecklistId = 3504,
        kBlueprintId = 3505,
        kRefuelId = 3506,
    };
    static constexpr int32_t kOverlayLayer = 16000;

    HangarScene(int32_t layer, bool ownedByLayers, bool spare);
    ~HangarScene() override;

    void Draw(const DrawTarget& target, const Rect& clip) override;
    void FrameTick() override;
    int32_t ExitDestination() override { return kSceneHub; }
    int32_t PanelStyle() override { return 5; }
    // The workshop has one player: the player's label alone at the top right.
    int32_t StatusPlacement() override { return 3; }
    intptr_t CaptionPlacement() override { return kCaptionTop; }
    void HelperOn() override;
    bool HoverHelp(Point point) override;
    void StartSequence() override;
    void InterruptSequence() override;
    SoundFkt* SayVoice(const char* voiceName, EventHandler* notify, bool caption, intptr_t placement) override;

    bool HandleEvent(const EventMessage& message) override;
    bool HitTest(Point) override { return true; }
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;
    void MouseMovedAnywhere(Point point) override;

    void OpenChecklist(bool doneButton);
    void CloseChecklist();
    void OpenLevelChooser(bool hyperdrive);
    void CloseLevelChooser();
    void OpenReport();
    // The report goes and the shopkeeper remarks on a low tank.
    void CloseReport();
    void DisableControls();
    void EnableControls();

    // What tests read back.
    const ShipRecord& Ship() const { return m_ship; }
    bool ShipShown() const { return m_shipSprite != nullptr; }
    AnimSprite* Projector() const { return m_projector; }
    AnimSprite* FuelGauge() const { return m_fuelGauge; }
    ThrottleLever* Throttle() const { return m_throttle; }
    AnimSprite* ShipSprite() const { return m_shipSprite; }
    AnimSprite* EngineFlame() const { return m_engineSprite; }
    AnimSprite* EngineLights() const { return m_engineLights; }
    PimScene* ChecklistOverlay() const { return m_checklist.get(); }
    PimScene* LevelOverlay() const { return m_levelChooser.get(); }
    PimScene* ReportOverlay() const { return m_report.get(); }
    bool ControlsEnabled() const;
    Puppet* Shopkeeper() const { return m_shopkeeper.get(); }

private:
    void LoadTables();
    StdButton* AddButton(int32_t id, const char* animation, int32_t eventType, int32_t table, bool clickSounds);
    HoldButton* AddPedal(int32_t id, const char* animation);
    void BuildShip();
    void Greet();
    void Say(const char* line);
    void TurnToFront();
    void ShipTurned();
    void FireBlasters();
    void Refuel();
    void StepEngine();
    void AskForTutorial();
    void OnLine(const EventMessage& message);
    std::vector<ControlBase*> CockpitControls() const;

    ShipRecord m_ship;
    bool m_introDone = true;
    bool m_turning = false;
    std::unique_ptr<Puppet> m_shopkeeper;
    std::unique_ptr<BlendBlitter> m_flameBlitter;
    std::unique_ptr<BlendBlitter> m_projectorBlitter;
    std::unique_ptr<ResImage> m_background;
    // Sprites and controls below are owned by the scene's animator.
    AnimSprite* m_shipSprite = nullptr;
    AnimSprite* m_shadowSprite = nullptr;
    AnimSprite* m_projector = nullptr;
    AnimSprite* m_engineLights = nullptr;
    AnimSprite* m_engineSprite = nullptr;
    AnimSprite* m_fuelGauge = nullptr;
    AnimSprite* m_hyperdriveLight = nullptr;
    AnimSprite* m_shieldsSprite = nullptr;
    StaticSprite* m_cockpit = nullptr;
    StaticSprite* m_throttleHighlight = nullptr;
    ThrottleLever* m_throttle = nullptr;
    StdButton* m_laserButton = nullptr;
    StdButton* m_refuelButton = nullptr;
    StdButton* m_checklistButton = nullptr;
    StdButton* m_blueprintButton = nullptr;
    HoldButton* m_leftPedal = nullptr;
    HoldButton* m_rightPedal = nullptr;
    bool m_engineLoopMade = false;
    // The voice line spoken last.
    String m_lineName;
    DeferredPtr<PimScene> m_checklist;
    DeferredPtr<PimScene> m_levelChooser;
    DeferredPtr<PimScene> m_report;
};
