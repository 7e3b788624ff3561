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

// The relation buttons' ids: 12502 left < right, 12503 left > right, 12504 equal; 12500
// is none chosen.
enum CardRelation : int32_t { kRelationNone = 12500, kRelationLess = 12502, kRelationGreater = 12503, kRelationEqual = 12504 };
int32_t RelationOf(int32_t left, int32_t right);
// "<", ">", "=", or "?" for none.
const char* RelationSign(int32_t relation);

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
