#pragma once

#include "engine/core/EventHandler.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/Drawable.h"

#include <cstdint>
#include <memory>

// An animator whose invalidations reach every registered view's animator, so that
// overlapping layers redraw together. It keeps the class path of Animator.
class LayerAnimator : public Animator {
public:
    // The size of the display's back surface (the 640 x 480 screen without one).
    LayerAnimator();
    void Invalidate(const Rect& rect, int32_t mode) override;
};

// A screen layer: a drawable with an animator of its own and an event-handler part,
// drawn in the layer registry's order while it is registered there. The event-handler
// part is registered with the application's current event manager by the
// constructor (priority 0, never the focus) and unregisters itself when the view goes.
// A view built owned-by-layers enters the registry at once and belongs to it from then
// on: deactivating it deletes it.
class LayerView : public Drawable, public EventHandler {
public:
    // Keeps the class path of Drawable.
    static constexpr const char* kClassPath = Drawable::kClassPath;
    const char* ClassPath() const override { return Drawable::kClassPath; }

    LayerView(int32_t layer, bool ownedByLayers, bool spare);
    // Out of the registry (unless the registry is deleting it), the animator deleted.
    ~LayerView() override;

    // The view is its animator's background: a subclass draws its backdrop here.
    void Draw(const DrawTarget& target, const Rect& clip) override;

    // Once a frame while registered.
    virtual void FrameTick() {}
    // Once each turn of the frame loop while registered.
    virtual void IdleTick() {}
    // Into the layer registry, and out of it; an owned-by-layers view is deleted by
    // Deactivate (after the dispatch under way, if any).
    virtual void Activate();
    virtual void Deactivate();

    LayerAnimator* GetAnimator() const { return m_animator.get(); }
    int32_t GetLayer() const { return m_layer; }
    bool OwnedByLayers() const { return m_ownedByLayers; }
    bool Spare() const { return m_spare; }

    // The view both as a drawable and as a handler: name the part where it matters.
    Drawable* AsDrawable() { return this; }
    EventHandler* AsHandler() { return this; }
    bool IsClass(const char* classPath) const { return Drawable::IsClass(classPath); }

private:
    bool m_ownedByLayers;
    bool m_spare;
    int32_t m_layer;
    std::unique_ptr<LayerAnimator> m_animator;
};
