#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Obj.h"

#include <cstdint>
#include <vector>

class LayerView;

// The registry's record of one active view, with the two flags copied from the view
// when it was added.
class SceneInfo : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::SceneInfo:";
    const char* ClassPath() const override { return kClassPath; }

    SceneInfo(LayerView* view, bool ownedByLayers, bool spare)
        : m_view(view), m_ownedByLayers(ownedByLayers), m_spare(spare)
    {
    }
    LayerView* View() const { return m_view; }
    bool OwnedByLayers() const { return m_ownedByLayers; }
    bool Spare() const { return m_spare; }

private:
    LayerView* m_view;
    bool m_ownedByLayers;
    bool m_spare;
};

// The active views in drawing order, lowest layer first; among equal layers the view
// added last is drawn last. The frame step ticks, updates and redraws them through it.
// A view added with its owned-by-layers flag belongs to the registry, which deletes it
// when its record is removed (after the dispatch under way, if any) or when the
// registry goes. The application has one, reached through Get. Main thread only.
class LayerRegistry {
public:
    LayerRegistry();
    ~LayerRegistry();
    LayerRegistry(const LayerRegistry&) = delete;
    LayerRegistry& operator=(const LayerRegistry&) = delete;

    // The newest registry alive; null when none is.
    static LayerRegistry* Get();

    // Inserts the view in layer order, then invalidates its bounds in every animator.
    void Add(LayerView* view);
    // The first record of the view: its bounds invalidated everywhere, the view
    // deleted when the record says the registry owns it, the record removed. A view
    // without a record changes nothing.
    void Remove(LayerView* view);
    // Drops the view's records without deleting it (its destructor is running).
    void Forget(const LayerView* view);
    bool Contains(const LayerView* view) const;

    // Each view from the lowest layer up; views that leave during the walk are
    // skipped, views that arrive wait for the next walk.
    void IdleTickAll();
    void FrameTickAll();
    // Update only the running animators (stop count 0); redraw every animator.
    void UpdateAll(bool noTick);
    void RedrawAll(bool present);
    // In every registered view's animator, as that animator's own invalidation.
    void InvalidateAll(const Rect& rect, int32_t mode);

    std::vector<LayerView*> Views() const;
    int16_t Count() const { return m_records.Count(); }

private:
    template <class Visit>
    void Walk(Visit visit);

    LinkedOrderedList m_records;
    LayerRegistry* m_previous = nullptr;
};
