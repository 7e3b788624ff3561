#pragma once

#include "engine/media/graphics/Drawable.h"

#include <cstdint>
#include <memory>
#include <vector>

class OvkSprite;
class StaticSprite;
class Surface;

// The layered sprites of one screen. Once a frame `Update` ticks the sprites and turns
// their change flags into dirty rectangles (a sprite's last drawn rectangle and its
// current one: their union when they overlap, else both), and `Redraw` draws only
// those rectangles of the back surface, every layer clipped to each, in one lock.
// Sprites are kept lowest layer first; among equal layers the newest is drawn on top.
// A sprite that removes itself from inside its own Tick leaves at the change pass of
// the same Update.
class Animator : public Drawable {
public:
    static constexpr char kClassPath[] = ":Obj::Drawable::Animator:";
    const char* ClassPath() const override { return kClassPath; }

    static constexpr uint16_t kMaxStopCount = 32000;
    static constexpr uint16_t kTopLayer = 32000;
    // Buffer modes of Invalidate: the animator's list only, or also both pages' lists
    // of the back surface (a mode n >= 0 adds page n's).
    static constexpr int32_t kAnimatorOnly = -1;
    static constexpr int32_t kAllPages = -2;

    // The area drawn in; none: the back surface's (or, without one, nothing).
    explicit Animator(const Rect* bounds = nullptr);
    ~Animator() override;

    void Hide(uint8_t flag) override;
    void Show(bool force) override;
    void Draw(const DrawTarget& target, const Rect& clip) override;
    virtual void Invalidate(const Rect& rect, int32_t mode);

    void Stop();
    void Start();
    uint16_t StopCount() const { return m_stopCount; }
    void SetBackground(Drawable* background, bool owned, bool redraw);
    void AddSprite(OvkSprite* sprite, bool owned);
    void AddSprite(std::unique_ptr<OvkSprite> sprite) { AddSprite(sprite.release(), true); }
    void RemoveSprite(OvkSprite* sprite, bool invalidate);
    void RemoveLayers(uint16_t lowest, uint16_t highest);
    StaticSprite* AddDrawable(Drawable* drawable, bool owned, int16_t layer);
    // A control (any drawable with SetAnimator) learns which animator draws it, then is
    // added as a drawable. The controls live in the shell, above this layer.
    template <class Control>
    StaticSprite* AddControl(Control* control, bool owned, int16_t layer)
    {
        control->SetAnimator(this);
        return AddDrawable(control, owned, layer);
    }
    // The topmost visible sprite of a layer in the range whose hit test takes the point.
    OvkSprite* SpriteAt(const Point& point, uint16_t lowest, uint16_t highest);

    void Update(bool noTick);
    void Redraw(bool present);
    void DrawLayers(const DrawTarget& target, const Rect& rect, uint16_t lowest, uint16_t highest);

    // The surface drawn into; none: the application display's back surface.
    void SetSurface(Surface* surface) { m_surface = surface; }
    const std::vector<Rect>& DirtyRects() const { return m_dirty; }
    const Rect& DirtyBox() const { return m_dirtyBox; }
    // The sprites in drawing order.
    std::vector<OvkSprite*> Sprites() const;

private:
    struct SpriteInfo {
        OvkSprite* sprite = nullptr;
        Rect last;
        bool owned = false;
        bool removePending = false;
    };

    Surface* TargetSurface() const;
    void Insert(std::unique_ptr<SpriteInfo> info);
    void InvalidateSprite(SpriteInfo& info, int32_t mode);
    void Erase(size_t index, bool invalidate);
    void MergeDirtyRects();
    void Present();

    uint16_t m_stopCount = 1;
    bool m_processing = false;
    OvkSprite* m_current = nullptr;
    Drawable* m_background = nullptr;
    std::unique_ptr<Drawable> m_ownedBackground;
    std::vector<std::unique_ptr<SpriteInfo>> m_sprites;
    std::vector<Rect> m_dirty;
    int32_t m_dirtyArea = 0;
    Rect m_dirtyBox;
    Surface* m_surface = nullptr;
};
