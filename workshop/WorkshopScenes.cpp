#include "workshop/WorkshopScenes.h"

#include "shell/scenes/SceneMakers.h"
#include "workshop/hangar/HangarScene.h"
#include "workshop/levels/AsteroidLevelScene.h"
#include "workshop/shop/ShopScene.h"

WorkshopSceneStandIn::WorkshopSceneStandIn(int32_t sceneId, int32_t exitDestination, int32_t layer,
                                           bool ownedByLayers, bool spare)
    : PimScene(sceneId, layer, ownedByLayers, spare), m_exitDestination(exitDestination)
{
    PlaySceneMusic();
}

BlueprintScene::BlueprintScene(int32_t layer, bool ownedByLayers, bool spare)
    : WorkshopSceneStandIn(kSceneBlueprint, kSceneHangar, layer, ownedByLayers, spare)
{
}

void RegisterWorkshopScenes()
{
    RegisterSceneMaker(kSceneHangar, MakeSceneOf<HangarScene>);
    RegisterSceneMaker(kSceneBlueprint, MakeSceneOf<BlueprintScene>);
    RegisterSceneMaker(kSceneShop, MakeSceneOf<ShopScene>);
    RegisterLevelChooserMaker([](bool hyperdrive, int32_t layer, bool ownedByLayers, bool spare) {
        return DeferredPtr<PimScene>(new AsteroidLevelScene(hyperdrive, layer, ownedByLayers, spare));
    });
}
