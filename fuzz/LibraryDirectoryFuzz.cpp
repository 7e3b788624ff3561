// Opens the input as a resource archive and reads everything its directory names.
#include "engine/core/LinkedIntList.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/ResourceBlock.h"
#include "engine/core/String.h"

#include "MemoryFile.h"

#include <cstdint>
#include <string>
#include <vector>

// Bytes 0 and 1 give the offset for the separate directory check, low byte first (0x34, 0x12 is
// 0x1234), and its data starts at byte 4. The archive proper is the whole input, walked from types
// to names to loads.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The directory check alone, with the directory offset the input names.
    if (size >= 4)
        CheckLibraryDirectory(data + 4, size - 4, static_cast<uint32_t>(data[0] | (data[1] << 8)));

    static MemoryFile archive;
    Library library(archive.Hold(data, size).c_str());
    Loader loader;
    if (loader.AddLibrary(library) != kNoError)
        return 0;
    LinkedIntOrderedList types([](const int32_t* a, const int32_t* b) { return *a <= *b; });
    library.GetTypes(types);
    for (IntIterator t(types); t.More(); t.Next()) {
        TypeCode type = static_cast<TypeCode>(t.Value());
        std::unique_ptr<LinkedOrderedList> names = loader.ListNames(type);
        // A type may yield no list at all; the walk then goes on with the next type.
        if (!names)
            continue;
        for (Iterator n(*names); n.More(); n.Next()) {
            void* loaded = nullptr;
            // Only a successful load leaves a block to release.
            if (loader.Load(type, n.ItemAs<String>()->CStr(), &loaded) == kNoError)
                ReleaseResource(loaded);
        }
    }
    // Adding comes after the walk, so the loads above see only what the input named.
    library.Add(MakeTypeCode("FUZZ"), "added", 3, "abc");
    loader.RemoveLibrary(library);
    return 0;
}
