/*
 * Maps the chooser's game buttons to scene ids and decides whether a typed name counts as a new
 * player; both functions work from their arguments alone and keep no state.
 */
#include "shell/scenes/TwoPlayerRules.h"

#include "engine/core/TextCompare.h"
#include "shell/scenes/PimScene.h"

#include <cstring>

int32_t ChooserGameScene(int32_t buttonId)
{
    switch (buttonId) {
    case kChooserRaceButton:
        return kSceneRace;
    case kChooserDiceButton:
        return kSceneDice;
    case kChooserPlaceValueButton:
        return kScenePlaceValue;
    case kChooserQuadrelloButton:
        return kSceneQuadrello;
    default:
        return 0;
    }
}

bool NameChangeResetsCredits(const char* currentName, const char* typedName)
{
    // Null counts as an empty name, so null against "" is no change.
    if (currentName == nullptr)
        currentName = "";
    if (typedName == nullptr)
        typedName = "";
    size_t currentLength = std::strlen(currentName);
    size_t typedLength = std::strlen(typedName);
    if (currentLength != typedLength)
        return true;
    for (size_t i = 0; i < currentLength; ++i) {
        // The cast keeps bytes above 127 from turning negative. "Ann" against "ANN" is no change.
        if (UpperCaseByte(static_cast<uint8_t>(currentName[i])) != UpperCaseByte(static_cast<uint8_t>(typedName[i])))
            return true;
    }
    return false;
}
