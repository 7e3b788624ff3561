#pragma once

#include "engine/core/DeferredDelete.h"

#include <cstdint>

class PimScene;

// The scenes the shell builds by id (the go-back table, the hub, the chooser) without
// knowing their classes: each library that holds such scenes puts its constructors
// here once at start-up. Main thread only.
using SceneMaker = DeferredPtr<PimScene> (*)(int32_t layer, bool ownedByLayers, bool spare);

// Replaces the maker of that scene id; null takes it away.
void RegisterSceneMaker(int32_t sceneId, SceneMaker maker);
// Null when no library gave one.
SceneMaker FindSceneMaker(int32_t sceneId);
// The scene of that id built with (layer, owned-by-layers, spare); null without a maker.
DeferredPtr<PimScene> MakeScene(int32_t sceneId, int32_t layer, bool ownedByLayers, bool spare);
void ClearSceneMakers();

// The asteroid level chooser, which the hub opens over itself, takes whether the ship
// has its hyperdrive before the usual three.
using LevelChooserMaker = DeferredPtr<PimScene> (*)(bool hyperdrive, int32_t layer, bool ownedByLayers, bool spare);
// Null takes it away; ClearSceneMakers does too.
void RegisterLevelChooserMaker(LevelChooserMaker maker);
LevelChooserMaker FindLevelChooserMaker();

// The maker of a scene class whose constructor takes (layer, owned-by-layers, spare).
template <class Scene>
DeferredPtr<PimScene> MakeSceneOf(int32_t layer, bool ownedByLayers, bool spare)
{
    return DeferredPtr<PimScene>(new Scene(layer, ownedByLayers, spare));
}
