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

class BlueprintScene : public WorkshopSceneStandIn {
public:
    BlueprintScene(int32_t layer, bool ownedByLayers, bool spare);
};

// Puts the makers of the hangar, blueprint, flight and shop into the shell's table.
void RegisterWorkshopScenes();
