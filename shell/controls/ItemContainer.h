#pragma once

#include "engine/core/LinkedList.h"
#include "engine/media/graphics/Drawable.h"

#include <cstdint>
#include <memory>

class Animator;
class Tokenizer;

// One built item of a layout, owned by its entry.
class ItemEntry : public Obj {
public:
    ItemEntry(Drawable* item, uint32_t id, bool control) : m_item(item), m_id(id), m_control(control) {}

    Drawable* Item() const { return m_item.get(); }
    uint32_t Id() const { return m_id; }
    // Built by a creator of controls.
    bool IsControl() const { return m_control; }

private:
    std::unique_ptr<Drawable> m_item;
    uint32_t m_id;
    bool m_control;
};

// The items of an 'ITM#' layout, built through the registered item creators and kept
// in layout order. The text is a container rectangle followed by one line per item:
// id, quoted creator name, a rectangle relative to the container's top-left, then the
// creator's own arguments. A right or bottom of 0 in the container rectangle makes the
// container grow to enclose its items. The list ends at the first line that cannot be
// read or that names no registered creator; a line whose creator builds nothing is
// passed over. Moving, hiding, showing and drawing the container does the same to its
// items.
class ItemContainer : public Drawable {
public:
    static constexpr char kItemType[] = "ITM#";

    // The layout resource of that name (kept loaded while the container lives; a missing
    // one gives an empty container). A rectangle given replaces the layout's.
    ItemContainer(const char* layoutName, const Rect* rect, bool passPalette);
    // A text that the caller keeps alive for the container's life.
    ItemContainer(const char* text, uint32_t length, const Rect* rect, bool passPalette);
    // Deletes the items, which unregisters the controls among them.
    ~ItemContainer() override;

    // A new top-left moves every item by the same through its own SetBounds.
    void SetBounds(const Rect& bounds) override;
    void Offset(int16_t dx, int16_t dy) override;
    void MoveTo(int16_t x, int16_t y) override;
    void Hide(uint8_t all) override;
    void Show(bool all) override;
    void SetPaletteSlot(int32_t slot) override;
    // Each item in list order, later ones over earlier ones.
    void Draw(const DrawTarget& target, const Rect& clip) override;

    // The first item of the id in layout order; null when none.
    Drawable* FindItem(uint32_t id) const;
    // Moves the drawable by the container's top-left (through its Offset) and takes it.
    void AddItem(Drawable* item, uint32_t id, bool control);
    // Hands the animator to every item built as a control.
    void SetItemsAnimator(Animator* animator);
    // Over the ItemEntry objects in layout order.
    std::unique_ptr<Iterator> NewIterator();
    int32_t ItemCount() const { return m_items.Count(); }

private:
    // layoutName: the resource read, null for a caller's text.
    void Parse(const Rect* rect, const char* layoutName);

    LinkedList m_items{true};  // ItemEntry
    std::unique_ptr<Tokenizer> m_tokenizer;
    bool m_passPalette;
};
