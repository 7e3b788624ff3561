// Opens the input as a resource archive and reads everything its directory names.
#include "engine/core/LinkedIntList.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/ResourceBlock.h"
#include "engine/core/String.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& ArchivePath()
{
    static const std::string path = "/tmp/zm-fuzz-library-" + std::to_string(::getpid()) + ".dat";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The directory check alone, with the directory offset the input names.
    if (size >= 4)
        CheckLibraryDirectory(data + 4, size - 4, static_cast<uint32_t>(data[0] | (data[1] << 8)));

    FILE* out = std::fopen(ArchivePath().c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    Library library(ArchivePath().c_str());
    Loader loader;
    if (loader.AddLibrary(library) != kNoError)
        return 0;
    LinkedIntOrderedList types([](const int32_t* a, const int32_t* b) { return *a <= *b; });
    library.GetTypes(types);
    for (IntIterator t(types); t.More(); t.Next()) {
        TypeCode type = static_cast<TypeCode>(t.Value());
        std::unique_ptr<LinkedOrderedList> names = loader.ListNames(type);
        if (!names)
            continue;
        for (Iterator n(*names); n.More(); n.Next()) {
            void* loaded = nullptr;
            if (loader.Load(type, n.ItemAs<String>()->CStr(), &loaded) == kNoError)
                ReleaseResource(loaded);
        }
    }
    library.Add(MakeTypeCode("FUZZ"), "added", 3, "abc");
    loader.RemoveLibrary(library);
    return 0;
}
