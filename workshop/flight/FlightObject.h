#pragma once

#include "engine/core/Geometry.h"

#include <cstdint>

// What one record of the flight's field holds.
enum FlightObjectKind : int32_t {
    // Only animates; takes no part in targeting or collisions and goes when its
    // animation ends.
    kExplosion = 0,
    kAsteroid = 1,
    // Junk with a number.
    kTrash = 2,
    // Sealed junk without a number; shot, it breaks open.
    kFusedTrash = 3,
    kPowerUp = 4,
    // A record never used.
    kSpare = 5,
};

// One object of the flight's field, copied whole when records move. X and Y lie on the
// ground plane relative to the ship: at heading 0 the ship flies toward +Y and +X lies
// to its right.
struct FlightObject {
    int32_t Kind = kSpare;
    float X = 0;
    float Y = 0;
    float RadarX = 0;
    float RadarY = 0;
    float DriftX = 0;
    float DriftY = 0;
    float Height = 0;
    float Distance = 0;
    float Size = 0;
    Rect ScreenRect;
    Point Pivot;
    int32_t SpriteIndex = 0;
    int32_t FrameStep = 1;
    int16_t Frame = 0;
    int16_t Value = -1;
    bool Reverse = false;
    bool OnScreen = false;
    bool Collectable = false;
};

// The field: a fixed array of records whose first ObjectCount are live, and the spawn
// grid of 39 x 39 cells of 200 x 200 units (centred on cell 19) that keeps new objects
// apart without searching the list. Nothing is allocated while flying.
struct FlightField {
    static constexpr int32_t kRecords = 200;
    static constexpr int32_t kGridSide = 39;
    static constexpr int32_t kGridCentre = 19;
    static constexpr float kCellFactor = 0.005f;
    static constexpr float kEdge = 3500.0f;

    FlightObject Objects[kRecords];
    int32_t ObjectCount = 0;
    uint8_t SpawnGrid[kGridSide * kGridSide] = {};

    // The cell of a ground point; -1 off the grid.
    static int32_t CellOf(float x, float y);
    void MarkCell(const FlightObject& object, uint8_t value);
    bool CellTaken(float x, float y) const;
    // The last live record is copied into the slot (nothing moves when the slot is the
    // last one itself); the count falls by one. The object's cell is freed first.
    void Remove(int32_t index);
    // Appends a record (with its cell marked); false when the array is full.
    bool Append(const FlightObject& object);
    // Every record spare, the grid empty.
    void Clear();
    static bool OutsideField(const FlightObject& object)
    {
        return object.X < -kEdge || object.X > kEdge || object.Y < -kEdge || object.Y > kEdge;
    }
};
