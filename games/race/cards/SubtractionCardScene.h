#pragma once

#include "games/race/cards/FrogCardScene.h"
#include "games/race/cards/RaceCards.h"

// The card of subtraction squares: a - b, worked out by taking frogs out of the cages
// (a taken-out frog hops away and swells again when put back) before the difference is
// typed.
class SubtractionCardScene : public FrogCardScene {
public:
    static constexpr int32_t kKind = 4;
    static constexpr int32_t kTitle = 33;
    // (min, max) by the race's level.
    static constexpr int32_t kRanges[3][2] = {{2, 9}, {2, 18}, {11, 99}};

    SubtractionCardScene(BoardGameScene& race, int32_t player, int32_t layer, bool keep, bool second);

    using Problem = CardProblem;
    static Problem MakeProblem(int32_t level, const CardRandom& random = {});

    bool IsAnswerRight() override;
    void OnWrongAnswer() override;
    int32_t TitleStringId() override { return kTitle; }
    int32_t Points() override;
    void ShowAnswer() override;
    bool HandleEvent(const EventMessage& message) override;

protected:
    // Puts one frog back.
    void StepUp() override;
    // Takes one frog out.
    void StepDown() override;
};
