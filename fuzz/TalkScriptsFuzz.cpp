// Loads the input as a talking sprite's animation script (a resource of big-endian
// 16-bit values) through the loader, then looks up, plays and changes between the
// entries it names. A script that loads must keep every entry inside its values.
#include "fuzz/MemoryLibrary.h"
#include "engine/core/AppServices.h"
#include "engine/core/ByteOrder.h"
#include "engine/core/Loader.h"
#include "engine/media/graphics/TalkingSprite.h"

#include <cstdint>
#include <cstdlib>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192)
        return 0;
    MemoryLibrary library(MakeTypeCode("TSCR"), "talk");
    library.Hold(data, size);
    Loader loader;
    loader.AddLibrary(library);
    GetAppServices().loader = &loader;
    {
        TalkingSprite sprite(TalkingSprite::kEmptyScript, nullptr, false, nullptr, 0);
        if (sprite.LoadScript(MakeTypeCode("TSCR"), "talk") == kNoError) {
            std::set<int16_t> ids;
            for (size_t i = 0; i + 1 < size; i += 2)
                ids.insert(static_cast<int16_t>(ReadBE16(data + i)));
            for (int16_t id : ids) {
                int16_t values[6];
                sprite.GetEntry(id, values);
                sprite.GetStartFrame(id);
                sprite.RequestEntry(id);
                sprite.ChangeEntry(true);
                sprite.PlayEntry(id);
                sprite.Tick(nullptr);
            }
        }
    }
    GetAppServices().loader = nullptr;
    loader.RemoveLibrary(library);
    return 0;
}
