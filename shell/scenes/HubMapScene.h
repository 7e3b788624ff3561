#pragma once

#include "engine/core/DeferredDelete.h"
#include "shell/scenes/HubIconSteps.h"
#include "shell/scenes/HubMapTable.h"
#include "shell/scenes/PimScene.h"
#include "shell/scenes/ShipRecord.h"

#include <array>
#include <cstdint>
#include <memory>

class AnimSprite;
class ResImage;
class StaticSprite;

// The map from which one player reaches every activity (scene id 2000): seven icons
// that open while pointed at and show their names, lead to their activities when
// pressed and released on, and, for space flight, check the ship and open the asteroid
// level chooser over the map.
class HubMapScene : public PimScene {
public:
    static constexpr int32_t kFont = 13;
    static constexpr int32_t kBackgroundSlot = 100;
    static constexpr int32_t kGlowSlot = 101;
    static constexpr int32_t kPlayerColoursSlot = 102;
    static constexpr int32_t kFirstIconSlot = 103;
    static constexpr int16_t kGlowLayer = 100;
    static constexpr int16_t kIconLayer = 200;
    static constexpr int16_t kLabelLayer = 201;
    static constexpr int32_t kLevelChooserLayer = 16000;
    static constexpr int32_t kMissingPartString = 206;
    static constexpr int16_t kFadeInSoundId = 2000;
    static constexpr int16_t kFadeOutSoundId = 2001;

    HubMapScene(int32_t layer, bool ownedByLayers, bool spare);
    ~HubMapScene() override;

    void Draw(const DrawTarget& target, const Rect& clip) override;
    int32_t ExitDestination() override { return kSceneTitle; }
    int32_t PanelStyle() override { return 0; }
    int32_t StatusPlacement() override { return 3; }
    void HelperOn() override;
    bool HoverHelp(Point point) override;

    bool HandleEvent(const EventMessage& message) override;
    bool HitTest(Point) override { return true; }
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;
    void MouseUp(Point point) override;
    void MouseTrack(Point point) override;
    void MouseMovedAnywhere(Point point) override;

    // The asteroid level chooser over the hub, told whether the ship has its hyperdrive.
    void OpenLevelChooser(bool hyperdrive);
    // Deletes the chooser when it is open.
    void CloseLevelChooser();

    // What a test or the chooser reads back.
    const ShipRecord& Ship() const { return m_ship; }
    bool ShipReady() const { return m_shipReady; }
    PimScene* LevelChooser() const { return m_levelChooser.get(); }
    int32_t PressedIcon() const { return m_pressed; }
    bool IconHit(int index, Point point);
    AnimSprite* IconSprite(int index) const { return m_icons[index].icon; }
    StaticSprite* GlowSprite(int index) const { return m_icons[index].glow; }
    StaticSprite* LabelSprite(int index) const { return m_icons[index].label; }
    const HubIconSteps& IconSteps(int index) const { return m_icons[index].steps; }

    // The message dialog that tells a part is missing; a test puts another in its place
    // (null brings the dialog back).
    using MissingPartNotice = void (*)();
    static void SetMissingPartNotice(MissingPartNotice notice);

private:
    struct Icon {
        StaticSprite* label = nullptr;
        StaticSprite* glow = nullptr;
        AnimSprite* icon = nullptr;
        HubIconSteps steps;
    };

    void Choose(int32_t choice);
    void StepDue(int index);
    void Act(int index, const HubIconSteps::Action& action);
    void PostStep(int index);

    ShipRecord m_ship;
    std::unique_ptr<ResImage> m_background;
    std::array<Icon, kHubIconCount> m_icons;
    int32_t m_pressed = -1;
    bool m_shipReady = false;
    DeferredPtr<PimScene> m_levelChooser;
};
