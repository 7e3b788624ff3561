/*
 * Loads each plug-in's shared object at most once and looks up its exports by name. PluginExport
 * picks the plug-in's slot, opens the library under that slot's once_flag and then asks the open
 * library for the symbol on every call. A failed load is reported once and not tried again, so
 * later calls return null silently, while a missing export is reported at each call.
 */
#include "platform/Plugins.h"

#include "platform/SharedLibrary.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

struct PluginSlot {
    std::once_flag loaded;
    SharedLibrary library;
};

// Never destroyed: objects a plug-in made may still be destroyed at exit.
PluginSlot& SlotOf(Plugin plugin)
{
    // Indexed by the enum's value, so the length must grow with Plugin.
    static auto* slots = new PluginSlot[3];
    return slots[static_cast<int>(plugin)];
}

const char* WhatGoesMissing(Plugin plugin)
{
    switch (plugin) {
    case Plugin::Movie: return "the movie player cannot be loaded, so no movie plays";
    case Plugin::Print: return "printing cannot be loaded, so nothing can be printed";
    case Plugin::Internet: break;
    }
    return "the internet connection cannot be loaded, so nothing can be sent or looked up on the internet";
}

} // namespace

const char* PluginFile(Plugin plugin)
{
    switch (plugin) {
    case Plugin::Movie: return "zm-movie.so";
    case Plugin::Print: return "zm-print.so";
    case Plugin::Internet: break;
    }
    return "zm-internet.so";
}

std::string PluginProblem(Plugin plugin, const std::string& reason)
{
    return std::string(WhatGoesMissing(plugin)) + " (" + reason + ")";
}

void* PluginExport(Plugin plugin, const char* name)
{
    PluginSlot& slot = SlotOf(plugin);
    // Threads racing on the first use wait here until the load has ended, so the IsOpen check
    // below sees its outcome.
    std::call_once(slot.loaded, [&] {
        std::string reason;
        if (!OpenLibraryBesideProgram(slot.library, PluginFile(plugin), reason))
            std::fprintf(stderr, "%s\n", PluginProblem(plugin, reason).c_str());
    });
    if (!slot.library.IsOpen())
        return nullptr;
    void* address = slot.library.Symbol(name);
    if (!address)
        std::fprintf(stderr, "%s\n",
                     PluginProblem(plugin, std::string(PluginFile(plugin)) + " has no export " + name).c_str());
    return address;
}

} // namespace platform
