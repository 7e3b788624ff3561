#include "games/race/cards/RaceCards.h"

#include "engine/core/TypeCode.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/StaticSprite.h"
#include "games/race/BoardGameScene.h"
#include "games/race/SquareType.h"
#include "games/race/cards/AdditionCardScene.h"
#include "games/race/cards/EquivalencyCardScene.h"
#include "games/race/cards/MultiplicationCardScene.h"
#include "games/race/cards/SubtractionCardScene.h"
#include "games/widgets/ActivityWidgets.h"
#include "shell/controls/StdButton.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int32_t kStandInSlot = 179;

} // namespace

int32_t CardDraw(const CardRandom& random, int32_t lo, int32_t hi)
{
    return random ? random(lo, hi) : RandomInRange(lo, hi);
}

int32_t RaceCardPoints(int32_t kind, int32_t level)
{
    static constexpr int32_t kPlain[3] = {15, 25, 40};
    static constexpr int32_t kSubtraction[3] = {25, 50, 75};
    static constexpr int32_t kMultiplication[3] = {35, 50, 75};
    const auto l = static_cast<size_t>(std::clamp(level, 0, 2));
    if (kind == kSquareSubtraction)
        return kSubtraction[l];
    if (kind == kSquareMultiplication)
        return kMultiplication[l];
    return kPlain[l];
}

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
    default:
        return DeferredPtr<CardScene>(new RaceCardStandIn(race, kind, player, layer));
    }
}

RaceCardStandIn::RaceCardStandIn(BoardGameScene& race, int32_t kind, int32_t player, int32_t layer)
    : CardScene(race, player, nullptr, layer, false, false), m_kind(kind)
{
    char name[32];
    std::snprintf(name, sizeof name, "LF_Card_%02d.bmc", static_cast<int>(kind));
    if (PaletteTable* tables = GetAppPaletteTable())
        tables->LoadPalette(kStandInSlot, "LF_Card.act");
    auto* picture = new StaticSprite(MakeTypeCode("BMPC"), name, nullptr, 1, false);
    picture->SetPaletteSlot(kStandInSlot);
    GetAnimator()->AddSprite(picture, true);
    EnableControl(EnterButton(), true);
}

RaceCardStandIn::~RaceCardStandIn()
{
    if (PaletteTable* tables = GetAppPaletteTable())
        tables->ReleasePalette(kStandInSlot);
}

int32_t RaceCardStandIn::Points()
{
    return RaceCardPoints(m_kind, RaceLevel());
}
