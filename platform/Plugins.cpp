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
    static auto* slots = new PluginSlot[2];
    return slots[plugin == Plugin::Movie ? 0 : 1];
}

const char* WhatGoesMissing(Plugin plugin)
{
    return plugin == Plugin::Movie ? "the movie player cannot be loaded, so no movie plays"
                                   : "printing cannot be loaded, so nothing can be printed";
}

} // namespace

const char* PluginFile(Plugin plugin)
{
    return plugin == Plugin::Movie ? "zm-movie.so" : "zm-print.so";
}

std::string PluginProblem(Plugin plugin, const std::string& reason)
{
    return std::string(WhatGoesMissing(plugin)) + " (" + reason + ")";
}

void* PluginExport(Plugin plugin, const char* name)
{
    PluginSlot& slot = SlotOf(plugin);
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
