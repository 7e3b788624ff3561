#pragma once

#include "engine/core/Geometry.h"
#include "engine/media/graphics/OvkSprite.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class DrawableImage;
class EventHandler;
class FrameImage;
class StaticSprite;
class StdButton;

// One drawer of the blueprint designer: a tab that stays in sight and a strip of three
// part variants ("Mk 1" to "Mk 3") that slides out of it, 40 pixels a frame, when the
// pointer rests on the tab, and back when it leaves the drawer. While open its item
// buttons (enabled only for the variants owned) send the command types firstCommand + i,
// and with printing allowed its print button sends firstCommand + 3. The tab shows which
// variant is mounted.
class PartStrip : public OvkSprite {
public:
    enum State : int32_t { kClosed = 0, kOpen = 1, kClosing = 2, kOpening = 3 };
    static constexpr int32_t kClosedOffset = -292;
    static constexpr int32_t kStep = 40;

    // name: "Engine", "Nose" or "Wing"; owned: the owned counts of its three variants;
    // selected: the mounted variant - 1.
    PartStrip(const std::string& name, EventHandler* owner, Animator* animator, int16_t layer, int32_t firstCommand,
              int32_t firstButtonId, const uint8_t* owned, int32_t selected, bool printing);
    ~PartStrip() override;

    const Rect& GetBounds() override { return m_bounds; }
    // Inside the bounds and on the tab, or, while open, on a drawn pixel of the strip.
    bool HitTest(const Point& point) override;
    void Draw(const DrawTarget& target, const Rect& clip) override;
    void Tick(Animator* animator) override;

    void Open();
    void Close();
    bool OnTab(Point point);
    bool InBounds(Point point) const { return PointInRect(point, m_bounds); }
    void SetSelected(int32_t item);
    // Printing allowed or not: the print button follows.
    void SetPrinting(bool allowed);

    const std::string& Name() const { return m_name; }
    State GetState() const { return m_state; }
    int32_t Offset() const { return m_offset; }
    int32_t Selected() const { return m_selected; }
    int32_t PrintFrame() const;
    StdButton* ItemButton(int32_t item) const { return m_items[static_cast<size_t>(item)].get(); }
    StdButton* PrintButton() const { return m_print.get(); }
    bool ItemsShown() const { return m_itemsShown; }
    bool PrintShown() const { return m_printShown; }

private:
    void ShowItems(bool show);
    void ShowPrint(bool show);
    void StepPrintAnimation(int32_t direction);

    std::string m_name;
    Animator* m_animator;
    std::unique_ptr<DrawableImage> m_strip;
    std::unique_ptr<DrawableImage> m_tab;
    std::unique_ptr<FrameImage> m_selection;
    std::unique_ptr<FrameImage> m_printAnimation;
    std::array<std::unique_ptr<StdButton>, 3> m_items;
    std::array<StaticSprite*, 3> m_itemSprites{};
    std::array<bool, 3> m_owned{};
    std::unique_ptr<StdButton> m_print;
    StaticSprite* m_printSprite = nullptr;
    Rect m_bounds;
    State m_state = kClosed;
    int32_t m_offset = kClosedOffset;
    int32_t m_selected = 0;
    bool m_printing = true;
    bool m_itemsShown = false;
    bool m_printShown = false;
};
