/*
 * Keeps a process-wide table from scene id to maker function, filled at start-up and read by
 * MakeScene whenever a scene is built by id. The level chooser's maker has its own slot because
 * its signature takes one more flag.
 */
#include "shell/scenes/SceneMakers.h"

#include "shell/scenes/PimScene.h"

#include <map>

namespace {

std::map<int32_t, SceneMaker>& Makers()
{
    // Built on first use, so registering works even during static initialisation.
    static std::map<int32_t, SceneMaker> makers;
    return makers;
}

LevelChooserMaker g_levelChooserMaker = nullptr;

} // namespace

void RegisterSceneMaker(int32_t sceneId, SceneMaker maker)
{
    if (maker)
        Makers()[sceneId] = maker;
    else
        Makers().erase(sceneId);
}

SceneMaker FindSceneMaker(int32_t sceneId)
{
    // Uses find, because operator[] would insert an empty entry for an unknown id.
    auto it = Makers().find(sceneId);
    return it == Makers().end() ? nullptr : it->second;
}

DeferredPtr<PimScene> MakeScene(int32_t sceneId, int32_t layer, bool ownedByLayers, bool spare)
{
    SceneMaker maker = FindSceneMaker(sceneId);
    return maker ? maker(layer, ownedByLayers, spare) : DeferredPtr<PimScene>();
}

void ClearSceneMakers()
{
    Makers().clear();
    g_levelChooserMaker = nullptr;
}

void RegisterLevelChooserMaker(LevelChooserMaker maker)
{
    g_levelChooserMaker = maker;
}

LevelChooserMaker FindLevelChooserMaker()
{
    return g_levelChooserMaker;
}
