#pragma once

#include "shell/scenes/PimScene.h"
#include "shell/scenes/ShipRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

class AnimSprite;
class BlendBlitter;
class DrawableImage;
class FrameImage;

// The closing cut scene (18000): the player's ship in the player's colours takes off
// with a flickering engine flare while the shopkeeper watches; when the ship's
// animation ends the credits follow, without a transition.
class EndingScene : public PimScene {
public:
    static constexpr int32_t kMsgShipDone = 17000;
    static constexpr int32_t kMsgToCredits = 17001;
    static constexpr int32_t kBackgroundTable = 250;
    static constexpr int32_t kShipTable = 251;
    static constexpr int32_t kFlareTable = 252;
    static constexpr int32_t kShopkeeperTable = 253;
    static constexpr int32_t kShopkeeperFrames = 241;

    EndingScene(int32_t layer, bool ownedByLayers, bool spare);
    ~EndingScene() override;

    void Draw(const DrawTarget& target, const Rect& clip) override;
    void FrameTick() override;
    int32_t PanelStyle() override { return 8; }
    // The workshop has one player: the player's label alone at the top right, as in the hangar.
    int32_t StatusPlacement() override { return 3; }
    bool HandleEvent(const EventMessage& message) override;

    // The shopkeeper's frames: 0 to 30, then 31 to 37 thirty times.
    static std::vector<uint16_t> ShopkeeperFrames();

    const ShipRecord& Ship() const { return m_ship; }
    AnimSprite* ShipSprite() const { return m_shipSprite; }
    AnimSprite* Flare() const { return m_flare; }
    AnimSprite* Shopkeeper() const { return m_shopkeeper; }
    uint8_t FlareLevel() const;

private:
    ShipRecord m_ship;
    std::unique_ptr<DrawableImage> m_background;
    std::unique_ptr<BlendBlitter> m_flareBlitter;
    AnimSprite* m_shipSprite = nullptr;
    AnimSprite* m_flare = nullptr;
    AnimSprite* m_shopkeeper = nullptr;
    std::vector<int32_t> m_loadedTables;
    bool m_leaving = false;
};

// Puts the maker of the ending (18000) into the shell's table.
void RegisterEndingScene();
