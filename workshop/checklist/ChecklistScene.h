#pragma once

#include "shell/scenes/PimScene.h"
#include "shell/scenes/ShipRecord.h"

#include <array>
#include <cstdint>
#include <memory>

class DrawableImage;
class ResImage;

// The parts checklist (scene id 14000), a sheet over the shop or the hangar showing the
// parts owned: a lamp per engine, hull and wing variant, up to three level lamps for the
// shields, the fuel tank and the blaster, and pictures of the mounted parts and the
// hyperdrive. It reads the ship record once, when made; its done button has its owner
// delete it.
class ChecklistScene : public PimScene {
public:
    static constexpr int32_t kDoneId = 13000;
    static constexpr int kRows = 6;
    static constexpr int kLamps = 3;

    ChecklistScene(bool doneButton, int32_t layer, bool ownedByLayers, bool spare);
    ~ChecklistScene() override;

    void Draw(const DrawTarget& target, const Rect& clip) override;
    int32_t PanelStyle() override { return 8; }
    int32_t StatusPlacement() override { return 0; }
    void HelperOn() override;
    bool HoverHelp(Point point) override;
    bool HandleEvent(const EventMessage& message) override;

    // Which lamps a ship lights: rows hulls, wings, engines, shields, fuel, blaster.
    using Lamps = std::array<std::array<bool, kLamps>, kRows>;
    static Lamps LitLamps(const ShipRecord& ship);

    bool Lit(int row, int lamp) const { return m_lit[static_cast<size_t>(row)][static_cast<size_t>(lamp)]; }
    // How many of the four part pictures (hull, wings, engines, hyperdrive) are shown.
    int PartPictures() const { return m_partPictures; }

private:
    ShipRecord m_ship;
    Lamps m_lit{};
    std::array<std::array<std::unique_ptr<DrawableImage>, kLamps>, kRows> m_lamps;
    std::unique_ptr<DrawableImage> m_background;
    std::unique_ptr<DrawableImage> m_hyper;
    int m_partPictures = 0;
};
