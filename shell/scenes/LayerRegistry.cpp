/*
 * Keeps the active views in layer order and passes ticks, updates, redraws and invalidations on to
 * them. Views enter through Add and leave through Remove, which may delete them, or through
 * Forget, called from their destructor. Walks run over a copied list, so a view may add or remove
 * views while it is being visited.
 */
#include "shell/scenes/LayerRegistry.h"

#include "engine/core/DeferredDelete.h"
#include "shell/scenes/LayerView.h"

#include <algorithm>

namespace {

LayerRegistry* g_registry = nullptr;

SceneInfo* RecordAt(LLObj* node)
{
    return static_cast<SceneInfo*>(node->Item());
}

// A new record goes behind every record of a lower or equal layer.
bool CompareLayer(Obj* existing, Obj* added)
{
    // With layers 0, 100 and 200 present, a new 100 goes between the old 100 and 200. Both views
    // are read here, so a recorded view must still be alive.
    return static_cast<SceneInfo*>(existing)->View()->GetLayer() <= static_cast<SceneInfo*>(added)->View()->GetLayer();
}

} // namespace

LayerRegistry::LayerRegistry() : m_records(true, CompareLayer), m_previous(g_registry)
{
    g_registry = this;
}

LayerRegistry::~LayerRegistry()
{
    // The previous registry comes back only if this one is still the newest.
    if (g_registry == this)
        g_registry = m_previous;
    // The records go first, so the views' destructors find nothing of this registry.
    std::vector<LayerView*> owned;
    // Owned views are gathered first because the ownership flags are in the records that Clear
    // drops.
    for (LLObj* node = m_records.Head(); node; node = node->Next()) {
        if (RecordAt(node)->OwnedByLayers())
            owned.push_back(RecordAt(node)->View());
    }
    m_records.Clear();
    for (LayerView* view : owned)
        DeleteWhenSafe(view);
}

LayerRegistry* LayerRegistry::Get()
{
    return g_registry;
}

void LayerRegistry::Add(LayerView* view)
{
    if (!view)
        return;
    // There is no test for duplicates: a view added twice has two records and is visited twice in
    // a walk.
    m_records.Insert(new SceneInfo(view, view->OwnedByLayers(), view->Spare()));
    // Done after the insertion so the new view's own animator is reached too.
    InvalidateAll(view->GetBounds(), Animator::kAnimatorOnly);
}

void LayerRegistry::Remove(LayerView* view)
{
    for (LLObj* node = m_records.Head(); node; node = node->Next()) {
        SceneInfo* record = RecordAt(node);
        if (record->View() != view)
            continue;
        // Done while the record is still listed, so the leaving view's animator is included.
        InvalidateAll(view->GetBounds(), Animator::kAnimatorOnly);
        // Read before Unlink, after which the record must not be used.
        bool owned = record->OwnedByLayers();
        m_records.Unlink(node);
        if (owned)
            DeleteWhenSafe(view);
        return;
    }
}

void LayerRegistry::Forget(const LayerView* view)
{
    for (LLObj* node = m_records.Head(); node;) {
        // Taken before the node can be unlinked. The loop goes on after a match, so duplicate
        // records go as well.
        LLObj* next = node->Next();
        if (RecordAt(node)->View() == view)
            m_records.Unlink(node);
        node = next;
    }
}

bool LayerRegistry::Contains(const LayerView* view) const
{
    for (LLObj* node = m_records.Head(); node; node = node->Next()) {
        if (RecordAt(node)->View() == view)
            return true;
    }
    return false;
}

std::vector<LayerView*> LayerRegistry::Views() const
{
    std::vector<LayerView*> views;
    for (LLObj* node = m_records.Head(); node; node = node->Next())
        views.push_back(RecordAt(node)->View());
    return views;
}

// Over the views registered when the walk began. A view deleted meanwhile waits for
// the scope to close, so looking it up is safe.
template <class Visit>
void LayerRegistry::Walk(Visit visit)
{
    DispatchScope dispatch;
    for (LayerView* view : Views()) {
        // An earlier visit may have removed this view.
        if (Contains(view))
            visit(view);
    }
}

void LayerRegistry::IdleTickAll()
{
    Walk([](LayerView* view) { view->IdleTick(); });
}

void LayerRegistry::FrameTickAll()
{
    Walk([](LayerView* view) { view->FrameTick(); });
}

void LayerRegistry::UpdateAll(bool noTick)
{
    Walk([&](LayerView* view) {
        if (view->GetAnimator()->StopCount() == 0)
            view->GetAnimator()->Update(noTick);
    });
}

void LayerRegistry::RedrawAll(bool present)
{
    Walk([&](LayerView* view) { view->GetAnimator()->Redraw(present); });
}

void LayerRegistry::InvalidateAll(const Rect& rect, int32_t mode)
{
    // The qualified call bypasses LayerAnimator's override, which would call this method again and
    // never end.
    for (LLObj* node = m_records.Head(); node; node = node->Next())
        RecordAt(node)->View()->GetAnimator()->Animator::Invalidate(rect, mode);
}
