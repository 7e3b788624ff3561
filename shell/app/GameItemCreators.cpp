/*
 * Ties the item names used in layouts to the functions that build the controls. One table drives
 * both registering and unregistering, so a new kind of item needs just one more row.
 */
#include "shell/app/GameItemCreators.h"

#include "shell/controls/Caption.h"
#include "shell/controls/EditText.h"
#include "shell/controls/ItemCreator.h"
#include "shell/controls/RadioButton.h"
#include "shell/controls/Slider.h"
#include "shell/controls/StdButton.h"

namespace {

struct GameCreator {
    const char* name;
    ItemCreatorFunction function;
    bool control;
};

// In the order of registration.
const GameCreator kGameCreators[] = {
    {"StdButton", CreateStdButtonItem, true},
    {"EditText", CreateEditTextItem, true},
    {"NoisyEditText", CreateNoisyEditTextItem, true},
    {"Caption", CreateCaptionItem, false},
    {"SliderHilite", CreateSliderHiliteItem, true},
    {"CheckBox", CreateCheckBoxItem, true},
    {"Radio", CreateRadioItem, true},
};

} // namespace

void RegisterGameItemCreators()
{
    for (const GameCreator& creator : kGameCreators)
        RegisterItemCreator(creator.name, creator.function, creator.control);
}

void UnregisterGameItemCreators()
{
    // Each entry is taken out by the same name and function it was registered with.
    for (const GameCreator& creator : kGameCreators)
        UnregisterItemCreator(creator.name, creator.function);
}
