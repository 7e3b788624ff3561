/*
 * Fills the scene-maker table with instances of MakeSceneOf, so it must run before MakeScene is
 * asked for these ids; running it again stores the same makers.
 */
#include "shell/scenes/ShellScenes.h"

#include "shell/scenes/ActivityChooserScene.h"
#include "shell/scenes/CreditsScene.h"
#include "shell/scenes/HubMapScene.h"
#include "shell/scenes/OpeningScene.h"
#include "shell/scenes/SceneMakers.h"

void RegisterShellScenes()
{
    RegisterSceneMaker(kSceneHub, MakeSceneOf<HubMapScene>);
    RegisterSceneMaker(kSceneTwoPlayerChooser, MakeSceneOf<ActivityChooserScene>);
    RegisterSceneMaker(kSceneOpening, MakeSceneOf<OpeningScene>);
    RegisterSceneMaker(kSceneCredits, MakeSceneOf<CreditsScene>);
}
