#pragma once

#include "shell/scenes/PimScene.h"

#include <cstdint>
#include <memory>

class DrawableImage;

// The flight report (scene id 11000), the overlay the hangar lays over itself after a
// flight: the credits earned ((level + 1) x the junk collected), the junk collected and
// the asteroids destroyed. The shopkeeper comments on the catch; the close button has
// the hangar close the report and then pays the credits.
class AsteroidReportScene : public PimScene {
public:
    static constexpr int32_t kCloseId = 18000;

    AsteroidReportScene(int32_t layer, bool ownedByLayers, bool spare);
    ~AsteroidReportScene() override;

    void Draw(const DrawTarget& target, const Rect& clip) override;
    int32_t PanelStyle() override { return 8; }
    bool HandleEvent(const EventMessage& message) override;

    // (level + 1) x the junk collected, the level from the preferences' level table.
    static int32_t CreditsEarned();
    // The shopkeeper's line for a catch of that many pieces; `roll3` is
    // RandomInRange(0, 3).
    static const char* LineForCatch(int32_t collected, int32_t roll3);

private:
    std::unique_ptr<DrawableImage> m_background;
    std::unique_ptr<DrawableImage> m_display;
};
