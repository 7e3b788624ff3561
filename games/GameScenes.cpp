/*
 * Builds a plain scene that adds only a panel style to PimScene, and ties four scene ids to makers
 * of the game scenes.
 */
#include "games/GameScenes.h"

#include "games/dice/DiceScene.h"
#include "games/digits/DigitsScene.h"
#include "games/quadrello/HoloBoardScene.h"
#include "games/race/BoardGameScene.h"

#include "shell/scenes/SceneMakers.h"

GameSceneStandIn::GameSceneStandIn(int32_t sceneId, int32_t panelStyle, int32_t layer, bool ownedByLayers,
                                   bool spare)
    : PimScene(sceneId, layer, ownedByLayers, spare), m_panelStyle(panelStyle)
{
    PlaySceneMusic();
}

void RegisterGameScenes()
{
    // Ids and classes can differ in name: kScenePlaceValue makes a DigitsScene, kSceneQuadrello a
    // HoloBoardScene.
    RegisterSceneMaker(kSceneRace, MakeSceneOf<BoardGameScene>);
    RegisterSceneMaker(kSceneDice, MakeSceneOf<DiceScene>);
    RegisterSceneMaker(kScenePlaceValue, MakeSceneOf<DigitsScene>);
    RegisterSceneMaker(kSceneQuadrello, MakeSceneOf<HoloBoardScene>);
}
