/*
 * Checks three plain rules as tables of inputs and expected results: which scene a chooser button
 * starts, whether a newly typed name resets the credits, and whether a wheel may take a colour. No
 * scene is started.
 */
#include "shell/scenes/TwoPlayerRules.h"

#include "shell/scenes/PimScene.h"

#include <gtest/gtest.h>

namespace {

TEST(TwoPlayerRulesTest, EachGameButtonStartsItsGame)
{
    // The four buttons run from 11500 to 11503. The ids just outside, 11499 and 11504, must give
    // 0.
    const std::pair<int32_t, int32_t> cases[] = {
        {11500, kSceneRace}, {11501, kSceneDice}, {11502, kScenePlaceValue}, {11503, kSceneQuadrello},
        {11504, 0},          {11499, 0},          {0, 0},
    };
    for (const auto& [button, scene] : cases)
        EXPECT_EQ(ChooserGameScene(button), scene) << button;
}

TEST(TwoPlayerRulesTest, ACaseOnlyRenameKeepsTheCredits)
{
    struct Case {
        const char* current;
        const char* typed;
        bool resets;
    };
    // In Latin-1 the bytes E9 and C9 are one letter in two cases, so folding ASCII alone would
    // fail here. A null current name counts as empty.
    const Case cases[] = {
        {"Anna", "anna", false}, {"Anna", "ANNA", false}, {"\xe9mile", "\xc9MILE", false},
        {"Anna", "Anne", true},  {"Anna", "Ann", true},   {"Anna", "", true},
        {"", "", false},         {nullptr, "", false},    {"Anna", "Annas", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.current ? c.current : "(null)") << " -> " << c.typed);
        EXPECT_EQ(NameChangeResetsCredits(c.current, c.typed), c.resets);
    }
}

TEST(TwoPlayerRulesTest, WheelsRefuseASharedColour)
{
    EXPECT_FALSE(WheelColourAllowed(4, 4));
    EXPECT_TRUE(WheelColourAllowed(5, 4));
    EXPECT_TRUE(WheelColourAllowed(0, 7));
}

}  // namespace
