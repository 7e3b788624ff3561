#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Obj.h"

#include <array>
#include <cstdint>

class OvkSprite;

// The game's cursor pictures in numbered slots and which of them is the default. The
// application writes the slots, the default id and the pointer position, then calls
// Update, which makes the default slot's picture the application's cursor. The slots
// are not owned.
class CursorManager : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::CursorManager:";
    const char* ClassPath() const override { return kClassPath; }

    static constexpr size_t kSlotCount = 256;
    // The game's four cursors.
    static constexpr uint8_t kHand = 0;
    static constexpr uint8_t kGrab = 1;
    static constexpr uint8_t kPoint = 2;
    static constexpr uint8_t kPaint = 3;

    CursorManager() = default;

    // The default slot's picture becomes the application's cursor; an empty slot
    // leaves the current one.
    void Update();

    OvkSprite* Slot(uint8_t id) const { return m_slots[id]; }
    void SetSlot(uint8_t id, OvkSprite* cursor) { m_slots[id] = cursor; }
    uint8_t DefaultId() const { return m_defaultId; }
    void SetDefaultId(uint8_t id) { m_defaultId = id; }
    const Point& Position() const { return m_position; }
    void SetPosition(const Point& position) { m_position = position; }

private:
    std::array<OvkSprite*, kSlotCount> m_slots{};
    uint8_t m_defaultId = 0;
    Point m_position;
};
