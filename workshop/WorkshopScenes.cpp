#include "workshop/WorkshopScenes.h"

#include "shell/scenes/SceneMakers.h"
#include "workshop/blueprint/BlueprintScene.h"
#include "workshop/ending/EndingScene.h"

WorkshopSceneStandIn::WorkshopSceneStandIn(int32_t sceneId, int32_t exitDestination, int32_t layer,
                                           bool ownedByLayers, bool spare)
    : PimScene(sceneId, layer, ownedByLayers, spare), m_exitDestination(exitDestination)
{
    PlaySceneMusic();
}

HangarScene::HangarScene(int32_t layer, bool ownedByLayers, bool spare)
    : WorkshopSceneStandIn(kSceneHangar, kSceneHub, layer, ownedByLayers, spare)
{
}

AsteroidFieldScene::AsteroidFieldScene(int32_t layer, bool ownedByLayers, bool spare)
    : WorkshopSceneStandIn(kSceneAsteroidFlight, kSceneHangar, layer, ownedByLayers, spare)
{
}

ShopScene::ShopScene(int32_t layer, bool ownedByLayers, bool spare)
    : WorkshopSceneStandIn(kSceneShop, kSceneHub, layer, ownedByLayers, spare)
{
}

AsteroidLevelScene::AsteroidLevelScene(bool hyperdrive, int32_t layer, bool ownedByLayers, bool spare)
    : PimScene(kSceneAsteroidLevels, layer, ownedByLayers, spare), m_hyperdrive(hyperdrive)
{
}

void RegisterWorkshopScenes()
{
    RegisterSceneMaker(kSceneHangar, MakeSceneOf<HangarScene>);
    RegisterBlueprintScene();
    RegisterEndingScene();
    RegisterSceneMaker(kSceneAsteroidFlight, MakeSceneOf<AsteroidFieldScene>);
    RegisterSceneMaker(kSceneShop, MakeSceneOf<ShopScene>);
    RegisterLevelChooserMaker([](bool hyperdrive, int32_t layer, bool ownedByLayers, bool spare) {
        return DeferredPtr<PimScene>(new AsteroidLevelScene(hyperdrive, layer, ownedByLayers, spare));
    });
}
