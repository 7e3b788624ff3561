/*
 * Keeps the program's blitters in one list and finds them by key, searching from the head.
 * Registration looks for the key first and changes a found entry in place, so a key has at most
 * one entry and the newest blitter wins.
 */
#include "engine/media/graphics/BlitterRegistry.h"

#include "engine/core/LinkedList.h"
#include "engine/media/graphics/BlendBlitter.h"
#include "engine/media/graphics/Blitter.h"
#include "engine/media/graphics/Raw16Blitter.h"
#include "engine/media/graphics/Raw32Blitter.h"
#include "engine/media/graphics/Raw8Blitter.h"
#include "engine/media/graphics/StandardBlitter.h"

namespace {

// Owns its entries; lives from first use to program end.
LinkedList& Registry()
{
    // Built on the first call, so it does not depend on the order in which other files' statics
    // are set up.
    static LinkedList registry(true);
    return registry;
}

BlitterInfo* FindEntry(int32_t key)
{
    for (LLObj* node = Registry().Head(); node; node = node->Next()) {
        auto* info = static_cast<BlitterInfo*>(node->Item());
        if (info->Key() == key)
            return info;
    }
    return nullptr;
}

} // namespace

BlitterInfo::BlitterInfo(int32_t key, Blitter* blitter, bool owned) : m_key(key), m_blitter(blitter)
{
    if (owned)
        m_owner.reset(blitter);
}

BlitterInfo::~BlitterInfo() = default;

void BlitterInfo::Set(Blitter* blitter, bool owned)
{
    // Storing the same blitter again must not delete it: the owner lets go first, so the reset
    // below has nothing to destroy and just sets the new ownership.
    if (blitter == m_blitter)
        (void)m_owner.release();
    m_owner.reset(owned ? blitter : nullptr);
    m_blitter = blitter;
}

void RegisterBlitter(int32_t key, Blitter* blitter, bool owned)
{
    if (BlitterInfo* entry = FindEntry(key)) {
        entry->Set(blitter, owned);
        return;
    }
    Registry().Append(new BlitterInfo(key, blitter, owned));
}

Blitter* FindBlitter(int32_t key)
{
    BlitterInfo* entry = FindEntry(key);
    return entry ? entry->GetBlitter() : nullptr;
}

void ReleaseBlitters()
{
    // Pointers to owned blitters obtained earlier from FindBlitter dangle after this.
    Registry().Clear();
}

void RegisterStandardBlitters()
{
    RegisterBlitter(kBlitterRaw8, new Raw8Blitter, true);
    RegisterBlitter(kBlitterRaw8Keyed, new Raw8KeyedBlitter, true);
    RegisterBlitter(kBlitterRaw555, new Raw555Blitter, true);
    RegisterBlitter(kBlitterRaw565, new Raw565Blitter, true);
    RegisterBlitter(kBlitterRaw16Keyed, new Raw16KeyedBlitter, true);
    RegisterBlitter(kBlitterRaw32, new Raw32Blitter, true);
    RegisterBlitter(kBlitterStandard, new StandardBlitter, true);
    RegisterBlitter(kBlitterBlend, new BlendBlitter, true);
}
