/*
 * Holds what the cards have in common: drawing numbers, comparing two of them, the pay of a card
 * and the making of the right scene for a square kind. A card's MakeProblem draws through
 * CardDraw, so a caller can pass its own source to get a known problem. The scenes ask
 * RaceCardPoints for their pay with their own kind.
 */
#include "games/race/cards/RaceCards.h"

#include "games/race/BoardGameScene.h"
#include "games/race/SquareType.h"
#include "games/race/cards/AdditionCardScene.h"
#include "games/race/cards/EquivalencyCardScene.h"
#include "games/race/cards/GeometryCompareCardScene.h"
#include "games/race/cards/GeometryPartsCardScene.h"
#include "games/race/cards/MultiplicationCardScene.h"
#include "games/race/cards/SubtractionCardScene.h"

#include <algorithm>

// An empty std::function tests false, which is how the default argument of MakeProblem falls back
// to RandomInRange.
int32_t CardDraw(const CardRandom& random, int32_t lo, int32_t hi)
{
    return random ? random(lo, hi) : RandomInRange(lo, hi);
}

int32_t RelationOf(int32_t left, int32_t right)
{
    return left < right ? kRelationLess : left > right ? kRelationGreater : kRelationEqual;
}

const char* RelationSign(int32_t relation)
{
    return relation == kRelationLess ? "<" : relation == kRelationGreater ? ">" : relation == kRelationEqual ? "=" : "?";
}

int32_t RaceCardPoints(int32_t kind, int32_t level)
{
    static constexpr int32_t kPlain[3] = {15, 25, 40};
    static constexpr int32_t kSubtraction[3] = {25, 50, 75};
    static constexpr int32_t kMultiplication[3] = {35, 50, 75};
    // Levels outside 0 to 2 take the nearest end, so level 4 pays a multiplication card 75 and
    // level -1 pays it 35.
    const auto l = static_cast<size_t>(std::clamp(level, 0, 2));
    if (kind == kSquareSubtraction)
        return kSubtraction[l];
    if (kind == kSquareMultiplication)
        return kMultiplication[l];
    return kPlain[l];
}

// The kind alone picks the class; each card draws its own problem while it is constructed, from
// the race's level.
DeferredPtr<CardScene> MakeRaceCard(BoardGameScene& race, int32_t kind, int32_t player, int32_t layer)
{
    switch (kind) {
    case kSquareAddition:
        return DeferredPtr<CardScene>(new AdditionCardScene(race, player, layer, false, false));
    case kSquareSubtraction:
        return DeferredPtr<CardScene>(new SubtractionCardScene(race, player, layer, false, false));
    case kSquareMultiplication:
        return DeferredPtr<CardScene>(new MultiplicationCardScene(race, player, layer, false, false));
    case kSquareEquivalency:
        return DeferredPtr<CardScene>(new EquivalencyCardScene(race, player, layer, false, false));
    case kSquareGeometryOne:
        return DeferredPtr<CardScene>(new GeometryCompareCardScene(race, player, layer, false, false));
    case kSquareGeometryTwo:
        return DeferredPtr<CardScene>(new GeometryPartsCardScene(race, player, layer, false, false));
    default:
        // Not a card square: the base card, with no problem and right on Enter.
        return DeferredPtr<CardScene>(new CardScene(race, player, nullptr, layer, false, false));
    }
}
