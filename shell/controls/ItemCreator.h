#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Obj.h"
#include "engine/core/String.h"

#include <cstdint>

class Drawable;
class Tokenizer;

// Builds one item of a layout: the item's id, its rectangle in screen pixels (right and
// bottom may be 0) and the tokenizer placed on the creator's own arguments. Answers a
// new drawable that the caller owns, or null when its line cannot be read. Controls
// register themselves with the application's current event manager.
using ItemCreatorFunction = Drawable* (*)(uint32_t id, const Rect* rect, Tokenizer& tokenizer);

// A creator as the registry keeps it.
class ItemCreator : public Obj {
public:
    ItemCreator(const char* name, ItemCreatorFunction function, bool control)
        : m_name(name), m_function(function), m_control(control)
    {
    }

    const String& Name() const { return m_name; }
    ItemCreatorFunction Function() const { return m_function; }
    // The items it builds are controls that take an animator.
    bool IsControl() const { return m_control; }

private:
    String m_name;
    ItemCreatorFunction m_function;
    bool m_control;
};

// The program-wide creator registry, in registration order. A null name or function is
// ignored; a name may be registered twice, and lookups find the earlier entry.
void RegisterItemCreator(const char* name, ItemCreatorFunction function, bool control);
// Removes the first entry of that function whose name matches without regard to case;
// nothing when none does.
void UnregisterItemCreator(const char* name, ItemCreatorFunction function);
// The first entry of the name, without regard to case; null when none.
const ItemCreator* FindItemCreator(const char* name);
// Number of registered creators.
int32_t ItemCreatorCount();
