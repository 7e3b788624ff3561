#pragma once

#include "games/race/cards/FrogCardScene.h"
#include "games/race/cards/RaceCards.h"

// The card of addition squares: a + b, counted out with frogs (the first number's frogs
// brown, the added ones green) before the sum is typed. In the race's tutorial the
// problem is 24 + 3 and the card takes no input: the tutorial adds the frogs and fills
// the field.
class AdditionCardScene : public FrogCardScene {
public:
    static constexpr int32_t kKind = 3;
    static constexpr int32_t kTitle = 32;
    static constexpr int32_t kGreenSlot = 207;
    // (min, max) of both numbers by the race's level.
    static constexpr int32_t kRanges[3][2] = {{1, 9}, {9, 49}, {19, 49}};

    AdditionCardScene(BoardGameScene& race, int32_t player, int32_t layer, bool keep, bool second);

    using Problem = CardProblem;
    // The problem at the race's level (24 + 3 in the tutorial).
    static Problem MakeProblem(int32_t level, bool tutorial, const CardRandom& random = {});

    bool IsAnswerRight() override;
    void OnWrongAnswer() override;
    int32_t TitleStringId() override { return kTitle; }
    int32_t Points() override;
    void ShowAnswer() override;

    // The tutorial's frogs.
    void AddFrogs(int32_t count);

protected:
    void StepUp() override;
    void StepDown() override;
    bool IgnoresCommands() override { return RaceTutorial(); }
    bool FieldLive() override { return !RaceTutorial(); }
};
