/*
 * Checks the table that links each hub icon to a choice id, a scene, a layer and its resource
 * names.
 */
#include "shell/scenes/HubMapTable.h"

#include "shell/scenes/PimScene.h"

#include <gtest/gtest.h>

namespace {

TEST(HubMapTableTest, IconsLeadToTheirActivities)
{
    const int32_t scenes[kHubIconCount] = {kSceneDice, kScenePlaceValue, kSceneHangar, kSceneQuadrello,
                                           kSceneRace, kSceneShop, 0};
    // Choice ids follow the icon index from kHubFirstChoice. Only index 2 leads to layer 1, and
    // only the space flight icon has neither hover help nor a transition, so users must expect
    // null there.
    for (int i = 0; i < kHubIconCount; ++i) {
        SCOPED_TRACE(i);
        const HubIconInfo& icon = HubIcon(i);
        EXPECT_EQ(icon.choiceId, kHubFirstChoice + i);
        EXPECT_EQ(icon.nextScene, scenes[i]);
        EXPECT_EQ(icon.nextLayer, i == 2 ? 1 : 0);
        EXPECT_EQ(icon.hoverHelp == nullptr, i == kHubSpaceFlightIcon);
        EXPECT_EQ(icon.transition == nullptr, i == kHubSpaceFlightIcon);
    }
    EXPECT_STREQ(HubIcon(4).colorTable, "MP_life.act");
    EXPECT_STREQ(HubIcon(2).hoverHelp, "MP_Hanger.str");
    EXPECT_EQ(HubIcon(6).labelString, 199);
}

}  // namespace
