#pragma once

#include "shell/scenes/PimScene.h"

#include <cstdint>

// Stand-ins for the four two-player games' scenes: each has its scene id, its way back
// (the hub) and its panel style, registers with the event manager and starts its scene
// music; the games themselves replace them.
class GameSceneStandIn : public PimScene {
public:
    GameSceneStandIn(int32_t sceneId, int32_t panelStyle, int32_t layer, bool ownedByLayers, bool spare);
    int32_t ExitDestination() override { return kSceneHub; }
    int32_t PanelStyle() override { return m_panelStyle; }

private:
    int32_t m_panelStyle;
};

// Puts the four scenes' makers into the shell's table.
void RegisterGameScenes();
