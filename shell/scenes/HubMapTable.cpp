/*
 * Holds the constant table behind HubIcon, which gives the map scene each icon's resources, label
 * entry and destination.
 */
#include "shell/scenes/HubMapTable.h"

#include "shell/scenes/PimScene.h"

namespace {

// Row order is the icon index, and the scene computes choice ids from it: row 4 must carry 2504.
// Space flight must stay at row 6, where its null transition and scene 0 are never used for a
// scene change.
const HubIconInfo kIcons[kHubIconCount] = {
    {"MP_Dice.amc", "MP_Dice.act", "MP_Dice_glow.bmc", 204, "MP_DuelingDice.str", 2500, kSceneDice, 0,
     "MP_Dice_Trans.amc"},
    {"MP_Digits.amc", "MP_Digits.act", "MP_Digits_glow.bmc", 203, "MP_Rumbello.str", 2501, kScenePlaceValue, 0,
     "MP_Digits_Trans.amc"},
    {"MP_Hangar.amc", "MP_Hangar.act", "MP_Hangar_glow.bmc", 200, "MP_Hanger.str", 2502, kSceneHangar, 1,
     "MP_Hangar_Trans.amc"},
    {"MP_Holo.amc", "MP_Holo.act", "MP_Holo_glow.bmc", 202, "MP_Quadrello.str", 2503, kSceneQuadrello, 0,
     "MP_Holo_Trans.amc"},
    {"MP_Life.amc", "MP_life.act", "MP_Life_glow.bmc", 205, "MP_SkeevRace.str", 2504, kSceneRace, 0,
     "MP_Life_Trans.amc"},
    {"MP_Shop.amc", "MP_Shop.act", "MP_Shop_glow.bmc", 201, "MP_FrontDesk.str", 2505, kSceneShop, 0,
     "MP_Shop_Trans.amc"},
    {"MP_Space.amc", "MP_Space.act", "MP_Space_glow.bmc", 199, nullptr, 2506, 0, 0, nullptr},
};

}  // namespace

const HubIconInfo& HubIcon(int index)
{
    // The index is not checked; callers keep it from 0 to 6.
    return kIcons[index];
}
