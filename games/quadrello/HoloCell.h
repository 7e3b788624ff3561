#pragma once

#include "engine/core/Geometry.h"

#include <cstdint>

class OvkSprite;

// One link of a cell: the neighbour, the cell beyond the neighbour in the same
// direction (-1 when there is none) and the direction from the cell to the neighbour.
struct HoloLink {
    int32_t neighbour = -1;
    int32_t jumpTarget = -1;
    int32_t word = 0;  // stays 0
    int32_t direction = 0;
};

// One cell of a Quadrello board. Directions 0 to 7 run clockwise from "down" (0: dy +1,
// 2: dx +1, 4: dy -1, 6: dx -1); odd ones are diagonal.
struct HoloCell {
    static constexpr int kMaxLinks = 10;
    static constexpr int16_t kHitMargin = 8;

    int32_t index = 0;
    OvkSprite* sprite = nullptr;  // the piece's sprite, owned by the scene's animator
    Rect rect;
    int32_t side = 0;    // 0 empty, 1 or 2
    int32_t facing = 0;  // the direction the piece looks
    int32_t age = 0;     // the opponent's scoring counter
    int32_t linkCount = 0;
    HoloLink links[kMaxLinks];
    bool highlight = false;

    Rect HitRect() const
    {
        return Rect(static_cast<int16_t>(rect.left - kHitMargin), static_cast<int16_t>(rect.top - kHitMargin),
                    static_cast<int16_t>(rect.right + kHitMargin), static_cast<int16_t>(rect.bottom + kHitMargin));
    }
    Point Centre() const
    {
        return Point(static_cast<int16_t>((rect.left + rect.right) / 2), static_cast<int16_t>((rect.top + rect.bottom) / 2));
    }
};

// The step of a direction across the grid.
struct HoloStep {
    int32_t dx;
    int32_t dy;
};
inline constexpr HoloStep kHoloSteps[8] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

// The other side: 2 for 1, 1 otherwise.
inline int32_t OtherSide(int32_t side) { return side == 1 ? 2 : 1; }
