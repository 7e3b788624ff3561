#pragma once

#include "engine/core/EventHandler.h"
#include "engine/media/graphics/Drawable.h"

#include <array>
#include <cstdint>
#include <memory>

class DrawableImage;
class FrameImage;

// A wheel of eight colours with a marker on the chosen one. A click on another colour
// chooses it and tells the notify target at once (message 900, parameter 1 the wheel,
// parameter 2 the colour); a click on the chosen colour only takes the click. The wheel
// takes no keys and has no command; the scene registers it, redraws it when told and
// hides it by taking it out of its animator (Hide and Show do nothing).
class ChosenWheel : public Drawable, public EventHandler {
public:
    const char* ClassPath() const override { return Drawable::kClassPath; }
    bool IsClass(const char* classPath) const { return Drawable::IsClass(classPath); }

    static constexpr int32_t kColourCount = 8;
    static constexpr int32_t kMarkerPaletteSlot = 200;
    static constexpr int32_t kWheelPaletteSlot = 201;
    static constexpr int32_t kFirstItemPaletteSlot = 202;
    // The marker's frame for each colour.
    static constexpr int32_t kMarkerFrames[kColourCount] = {4, 1, 7, 0, 5, 3, 6, 2};

    // The index is taken modulo 8.
    ChosenWheel(Point position, uint8_t initialIndex, EventHandler* notifyTarget);
    // Releases the colour tables it loaded.
    ~ChosenWheel() override;

    // Draws every piece whatever the hide count, and lists nothing as dirty.
    void DrawClipped(const DrawTarget& target, const Rect* clip, bool addDirty) override;
    void Offset(int16_t dx, int16_t dy) override;
    void MoveTo(int16_t x, int16_t y) override;
    void Hide(uint8_t) override {}
    void Show(bool) override {}
    void Draw(const DrawTarget& target, const Rect& clip) override;
    bool HitTest(const Point& point) override { return Drawable::HitTest(point); }

    bool HandleEvent(const EventMessage&) override { return false; }
    bool HitTest(Point point) override { return PointInRect(point, GetBounds()); }
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;

    int32_t GetIndex() const { return m_index; }
    // Moves the marker without telling the target (modulo 8); the scene redraws it.
    void SetIndex(int32_t index) { m_index = ((index % kColourCount) + kColourCount) % kColourCount; }
    // The marker's frame for the chosen colour.
    int32_t MarkerFrame() const { return kMarkerFrames[m_index]; }
    FrameImage* Item(int32_t index) const { return m_items[index].get(); }
    FrameImage* Marker() const { return m_marker.get(); }

private:
    std::unique_ptr<FrameImage> m_marker;
    Point m_markerOffset;
    std::array<std::unique_ptr<FrameImage>, kColourCount> m_items;
    std::array<Point, kColourCount> m_itemOffsets;
    std::unique_ptr<DrawableImage> m_wheel;
    int32_t m_index = 0;
    EventHandler* m_notifyTarget;
};
