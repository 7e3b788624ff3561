// Stores the input as a 'STR#' entry of an archive and reads it back through the
// loader as the game reads its string lists: every entry, into buffers large and small.
// Also compiles the input as a string-list source and reads the block that gives.
#include "engine/core/AppServices.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/String.h"
#include "engine/core/StringList.h"

#include "ScratchPath.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void ReadEvery(StringList& list)
{
    uint32_t count = list.Count();
    for (uint32_t i = 0; i < count && i <= 0xFFFF; ++i) {
        char small[4];
        char large[300];
        uint32_t length = 0;
        list.GetText(static_cast<uint16_t>(i), small, sizeof small, &length);
        list.GetCString(static_cast<uint16_t>(i), large, sizeof large);
        if (std::memchr(large, 0, sizeof large) == nullptr)
            std::abort();
        String text;
        list.Get(static_cast<uint16_t>(i), text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFF)
        return 0;
    CheckStringListBlock(data, size);

    const std::string path = FuzzScratchPath("fuzz-strings");
    std::remove(path.c_str());
    {
        Library library(path.c_str());
        if (library.Create(0) || library.Open())
            std::abort();
        library.Add(StringList::kType, "Fuzz.str", static_cast<uint32_t>(size), data);
        std::vector<uint8_t> compiled;
        CompileStringListBlock(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size), compiled);
        if (CheckStringListBlock(compiled.data(), compiled.size()) != kNoError)
            std::abort();
        library.Add(StringList::kType, "Compiled.str", static_cast<uint32_t>(compiled.size()), compiled.data());
        library.Close();
    }
    Library library(path.c_str());
    Loader loader;
    if (loader.AddLibrary(library) == kNoError) {
        GetAppServices().loader = &loader;
        {
            StringList stored(StringList::kType, "Fuzz.str");
            ReadEvery(stored);
            StringList compiled(StringList::kType, "Compiled.str");
            ReadEvery(compiled);
        }
        GetAppServices().loader = nullptr;
        loader.RemoveLibrary(library);
    }
    std::remove(path.c_str());
    return 0;
}
