#pragma once

#include "shell/scenes/PimScene.h"

#include <cstdint>
#include <memory>

class DrawableImage;
class ResImage;

// The asteroid level chooser (scene id 16000), an overlay over the hangar or the hub:
// three portals (easy, medium, hard) store the flight's level and start the flight,
// cancel closes the overlay, and the hyperdrive button, usable only when the ship has
// one, leads to the ending.
class AsteroidLevelScene : public PimScene {
public:
    enum ButtonId : int32_t {
        kEasy = 15000,
        kMedium = 15001,
        kHard = 15002,
        kCancel = 15003,
        kHyperdrive = 15004,
    };
    // The flight's level in the preferences' level table.
    static constexpr size_t kLevelEntry = 5;

    AsteroidLevelScene(bool hyperdrive, int32_t layer, bool ownedByLayers, bool spare);
    ~AsteroidLevelScene() override;

    void Draw(const DrawTarget& target, const Rect& clip) override;
    int32_t PanelStyle() override { return 8; }
    bool HoverHelp(Point) override { return false; }
    // Only the buttons' ids, whatever the message's type.
    bool HandleEvent(const EventMessage& message) override;

    bool Hyperdrive() const { return m_hyperdrive; }
    // The bar under a level's portal (0 easy to 2 hard) whose well holds the level's name.
    Rect BarBounds(int i) const;

private:
    bool m_hyperdrive;
    std::unique_ptr<ResImage> m_background;
    std::unique_ptr<DrawableImage> m_bars[3];
};
