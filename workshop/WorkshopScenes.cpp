/*
 * Fills the shell's scene table with functions that build the workshop's scenes, so that the shell
 * can open one by its number without knowing its class. The level chooser is registered by a call
 * of its own, as its maker also takes the hyperdrive flag.
 */
#include "workshop/WorkshopScenes.h"

#include "shell/scenes/SceneMakers.h"
#include "workshop/blueprint/BlueprintScene.h"
#include "workshop/ending/EndingScene.h"
#include "workshop/flight/AsteroidFieldScene.h"
#include "workshop/hangar/HangarScene.h"
#include "workshop/levels/AsteroidLevelScene.h"
#include "workshop/shop/ShopScene.h"

void RegisterWorkshopScenes()
{
    RegisterSceneMaker(kSceneHangar, MakeSceneOf<HangarScene>);
    RegisterBlueprintScene();
    RegisterEndingScene();
    RegisterFlightScene();
    RegisterSceneMaker(kSceneShop, MakeSceneOf<ShopScene>);
    RegisterLevelChooserMaker([](bool hyperdrive, int32_t layer, bool ownedByLayers, bool spare) {
        return DeferredPtr<PimScene>(new AsteroidLevelScene(hyperdrive, layer, ownedByLayers, spare));
    });
}
