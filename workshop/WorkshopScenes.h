#pragma once

#include "shell/scenes/PimScene.h"

#include <cstdint>

// Stand-ins for the ship workshop's and the space flight's scenes: each has its scene
// id, its way back and panel style 5, registers with the event manager and starts its
// scene music; the workshop itself replaces them.
class WorkshopSceneStandIn : public PimScene {
public:
    WorkshopSceneStandIn(int32_t sceneId, int32_t exitDestination, int32_t layer, bool ownedByLayers, bool spare);
    int32_t ExitDestination() override { return m_exitDestination; }
    int32_t PanelStyle() override { return 5; }

private:
    int32_t m_exitDestination;
};

class HangarScene : public WorkshopSceneStandIn {
public:
    HangarScene(int32_t layer, bool ownedByLayers, bool spare);
};

// The asteroid flight.
class AsteroidFieldScene : public WorkshopSceneStandIn {
public:
    AsteroidFieldScene(int32_t layer, bool ownedByLayers, bool spare);
};

// The parts shop.
class ShopScene : public WorkshopSceneStandIn {
public:
    ShopScene(int32_t layer, bool ownedByLayers, bool spare);
};

// The asteroid level chooser, an overlay the hub activates over itself.
class AsteroidLevelScene : public PimScene {
public:
    AsteroidLevelScene(bool hyperdrive, int32_t layer, bool ownedByLayers, bool spare);
    bool Hyperdrive() const { return m_hyperdrive; }

private:
    bool m_hyperdrive;
};

// Puts the makers of the hangar, blueprint, flight and shop into the shell's table.
void RegisterWorkshopScenes();
