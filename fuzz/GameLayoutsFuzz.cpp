// Reads the input as an 'ITM#' control layout through the game's own item creators
// (the layouts of the game's scenes and dialogs), then moves, hides, shows and draws
// what it built. Pictures and texts the items name are not found (no loader), which the
// creators must take in their stride.
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/MemorySurface.h"
#include "shell/app/GameItemCreators.h"
#include "shell/controls/ItemContainer.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterGameItemCreators();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so reading past its end is caught.
    std::vector<char> text(data, data + size);
    ItemContainer container(text.data(), static_cast<uint32_t>(text.size()), nullptr, false);
    int32_t count = 0;
    for (std::unique_ptr<Iterator> it = container.NewIterator(); it->More(); it->Next())
        ++count;
    if (count != container.ItemCount())
        std::abort();
    container.Offset(3, -2);
    container.Hide(1);
    container.Show(true);
    container.FindItem(1);
    MemorySurface canvas(64, 48, 16, 0);
    DrawTarget target;
    if (canvas.LockTarget(target)) {
        container.Draw(target, Rect(0, 0, 64, 48));
        canvas.Unlock();
    }
    return 0;
}
