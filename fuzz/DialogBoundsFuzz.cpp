// Builds a dialog from the input as its 'ITM#' layout (its bounds, then its controls)
// through the loader, then moves, shows, draws, answers its buttons and hides it. A
// dialog's bounds come from the layout; drawing must stay inside the canvas whatever
// they are.
#include "fuzz/MemoryLibrary.h"
#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/EventMessage.h"
#include "engine/core/Loader.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/MemorySurface.h"
#include "shell/app/GameItemCreators.h"
#include "shell/controls/ItemContainer.h"
#include "shell/dialogs/Dialog.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterGameItemCreators();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;
    MemoryLibrary library(MakeTypeCode(ItemContainer::kItemType), "dialog");
    library.Hold(data, size);
    Loader loader;
    loader.AddLibrary(library);
    GetAppServices().loader = &loader;
    EventManager appEvents(16);
    GetAppServices().events = &appEvents;
    {
        Dialog dialog("dialog", 7, nullptr, 0);
        dialog.SetBounds(dialog.GetBounds());
        dialog.Show(true);
        MemorySurface canvas(64, 48, 16, 0);
        DrawTarget target;
        if (canvas.LockTarget(target)) {
            dialog.Draw(target, Rect(0, 0, 64, 48));
            canvas.Unlock();
        }
        EventMessage message{};
        message.type = Dialog::kResultCancel;
        message.param1 = 7;
        dialog.HandleEvent(message);
        dialog.Hide(1);
    }
    GetAppServices().events = nullptr;
    GetAppServices().loader = nullptr;
    loader.RemoveLibrary(library);
    return 0;
}
