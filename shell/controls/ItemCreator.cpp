/*
 * Keeps one list of named creator functions for the whole program, searched from the front, so a
 * later entry of the same name is found only once the earlier one is removed.
 */
#include "shell/controls/ItemCreator.h"

#include "engine/core/LinkedList.h"
#include "engine/core/TextCompare.h"

namespace {

// Built on the first call, so registration works even during static initialisation.
LinkedList& Registry()
{
    static LinkedList registry(true);
    return registry;
}

} // namespace

void RegisterItemCreator(const char* name, ItemCreatorFunction function, bool control)
{
    if (!name || !function)
        return;
    Registry().Append(new ItemCreator(name, function, control));
}

void UnregisterItemCreator(const char* name, ItemCreatorFunction function)
{
    if (!name)
        return;
    for (Iterator it(Registry()); it.More(); it.Next()) {
        auto* creator = it.ItemAs<ItemCreator>();
        if (creator->Function() == function && TextEqualNoCase(creator->Name().CStr(), name)) {
            // Leaving right after the removal keeps the iterator from stepping on from a deleted
            // entry.
            Registry().Remove(creator);
            return;
        }
    }
}

const ItemCreator* FindItemCreator(const char* name)
{
    if (!name)
        return nullptr;
    for (Iterator it(Registry()); it.More(); it.Next()) {
        auto* creator = it.ItemAs<ItemCreator>();
        if (TextEqualNoCase(creator->Name().CStr(), name))
            return creator;
    }
    return nullptr;
}

int32_t ItemCreatorCount()
{
    return Registry().Count();
}
