#pragma once

#include "engine/core/DeferredDelete.h"
#include "engine/core/Random.h"
#include "games/race/cards/CardScene.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class BoardGameScene;

// A card's problem is drawn with RandomInRange unless a test gives another source.
using CardRandom = std::function<int32_t(int32_t lo, int32_t hi)>;
int32_t CardDraw(const CardRandom& random, int32_t lo, int32_t hi);

// A card's two numbers.
struct CardProblem {
    int32_t a;
    int32_t b;
};

// The points a card of that square kind pays at the race's level.
int32_t RaceCardPoints(int32_t kind, int32_t level);

// The card of a square kind (3 to 8) for the player (0 or 1) at that layer, shown at once
// as an overlay.
DeferredPtr<CardScene> MakeRaceCard(BoardGameScene& race, int32_t kind, int32_t player, int32_t layer);

// One of the lines, drawn with random(n).
template <size_t N>
const char* PickLine(const char* const (&lines)[N])
{
    return lines[RandomInRange(0, static_cast<int32_t>(N))];
}

// A card of a kind whose own card is not built yet: the base card with the kind's picture
// on it, right on every Enter.
class RaceCardStandIn : public CardScene {
public:
    RaceCardStandIn(BoardGameScene& race, int32_t kind, int32_t player, int32_t layer);
    ~RaceCardStandIn() override;

    bool IsAnswerRight() override { return m_right; }
    int32_t Points() override;
    void ShowAnswer() override { m_answerShown = true; }

    void SetRight(bool right) { m_right = right; }
    bool AnswerShown() const { return m_answerShown; }

private:
    int32_t m_kind;
    bool m_right = true;
    bool m_answerShown = false;
};
