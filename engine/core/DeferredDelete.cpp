#include "engine/core/DeferredDelete.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct Pending {
    void* object;
    DeleteFunction destroy;
};

int g_depth = 0;
std::vector<Pending> g_pending;

bool IsQueued(const void* object)
{
    return std::any_of(g_pending.begin(), g_pending.end(), [&](const Pending& p) { return p.object == object; });
}

// Runs outside every scope, so a destructor here deletes what it owns at once; one
// that opens and closes a scope of its own empties the queue from there. The queue is
// taken afresh until it stays empty.
void DeletePending()
{
    while (!g_pending.empty()) {
        std::vector<Pending> batch;
        batch.swap(g_pending);
        for (const Pending& p : batch)
            p.destroy(p.object);
    }
}

} // namespace

DispatchScope::DispatchScope()
{
    ++g_depth;
}

DispatchScope::~DispatchScope()
{
    if (--g_depth == 0)
        DeletePending();
}

bool DispatchScope::IsOpen()
{
    return g_depth > 0;
}

void DeleteWhenSafe(void* object, DeleteFunction destroy)
{
    if (!object)
        return;
    if (g_depth == 0) {
        destroy(object);
        return;
    }
    if (!IsQueued(object))
        g_pending.push_back({object, destroy});
}

bool IsDeletionPending(const void* object)
{
    return object && IsQueued(object);
}

size_t PendingDeletionCount()
{
    return g_pending.size();
}
