/*
 * Gives each layer its own animator and links it to the layer registry. An invalidation in one
 * layer's animator goes through the registry to those of all registered views, so overlapping
 * layers repaint together. Activate and Deactivate enter and leave the registry, and the
 * destructor drops whatever records remain.
 */
#include "shell/scenes/LayerView.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/media/MediaServices.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "shell/scenes/LayerRegistry.h"

namespace {

Rect BackSurfaceRect()
{
    Display* display = GetAppDisplay();
    if (ScreenSurface* back = display ? display->GetBackSurface() : nullptr)
        return Rect(0, 0, static_cast<int16_t>(back->Width()), static_cast<int16_t>(back->Height()));
    return Rect(0, 0, 640, 480);
}

} // namespace

LayerAnimator::LayerAnimator() : Animator(nullptr)
{
    Rect screen = BackSurfaceRect();
    SetBounds(screen);
}

void LayerAnimator::Invalidate(const Rect& rect, int32_t mode)
{
    LayerRegistry* registry = LayerRegistry::Get();
    if (!registry) {
        Animator::Invalidate(rect, mode);
        return;
    }
    registry->InvalidateAll(rect, mode);
    // An animator whose view is not registered still keeps its own rectangles.
    bool registered = false;
    // InvalidateAll has already reached this animator if its view is registered; the search avoids
    // adding the rectangle twice.
    for (LayerView* view : registry->Views())
        registered = registered || view->GetAnimator() == this;
    if (!registered)
        Animator::Invalidate(rect, mode);
}

LayerView::LayerView(int32_t layer, bool ownedByLayers, bool spare)
    : EventHandler(true, false, true, 0, 0),
      m_ownedByLayers(ownedByLayers),
      m_spare(spare),
      m_layer(layer),
      m_animator(std::make_unique<LayerAnimator>())
{
    m_animator->Start();
    if (EventManager* manager = GetAppEventManager())
        manager->Register(this);
    // Comes last because Add reads the layer, flags, bounds and animator, which must all be set.
    if (m_ownedByLayers) {
        if (LayerRegistry* registry = LayerRegistry::Get())
            registry->Add(this);
    }
}

LayerView::~LayerView()
{
    // The records go before the animator, or a later invalidation would reach a deleted one.
    if (LayerRegistry* registry = LayerRegistry::Get())
        registry->Forget(this);
    m_animator.reset();
}

void LayerView::Draw(const DrawTarget&, const Rect&) {}

void LayerView::Activate()
{
    if (LayerRegistry* registry = LayerRegistry::Get())
        registry->Add(this);
}

void LayerView::Deactivate()
{
    // An owned view may be deleted by this call, so nothing may use it afterwards.
    if (LayerRegistry* registry = LayerRegistry::Get())
        registry->Remove(this);
}
