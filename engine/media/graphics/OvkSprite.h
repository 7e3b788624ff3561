#pragma once

#include "engine/media/graphics/Drawable.h"

#include <cstdint>

// A drawable that an animator keeps in a layer and redraws when it changes: every
// change raises change flags that the animator turns into dirty rectangles. The
// sprite's position is its bounds' top-left corner minus the position offset.
class OvkSprite : public Drawable {
public:
    static constexpr char kClassPath[] = ":Obj::Drawable::OvkSprite:";
    const char* ClassPath() const override { return kClassPath; }

    // Change flags.
    static constexpr uint32_t kChangedBounds = 1;
    static constexpr uint32_t kChangedLook = 2;
    static constexpr uint32_t kChangedLayer = 4;
    // The old and new rectangles go to every page of the back surface too.
    static constexpr uint32_t kChangedAllPages = 8;

    explicit OvkSprite(int16_t layer);

    void SetBounds(const Rect& bounds) override;
    void Offset(int16_t dx, int16_t dy) override;
    void MoveTo(int16_t x, int16_t y) override;
    void Hide(uint8_t flag) override;
    void Show(bool force) override;
    void SetPaletteSlot(int32_t slot) override;

    virtual const Point& GetPosition() const { return m_positionOffset; }
    virtual void SetPosition(const Point& offset);
    virtual int16_t GetLayer() const { return m_layer; }
    virtual void SetLayer(int16_t layer);
    virtual void ClearChangeFlags() { m_changeFlags = 0; }
    virtual uint32_t GetChangeFlags() const { return m_changeFlags; }
    virtual void AddChangeFlags(uint32_t bits) { m_changeFlags |= bits; }
    // Empty while hidden, else the bounds.
    virtual const Rect& GetUpdateRect();

private:
    int16_t m_layer;
    uint32_t m_changeFlags = 0;
    Point m_positionOffset;
    Rect m_updateRect;
};
