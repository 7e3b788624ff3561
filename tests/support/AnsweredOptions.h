#pragma once

#include "shell/app/GameApp.h"
#include "engine/core/EventMessage.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/UserRecord.h"

#include <cstdint>

// A game scene whose options panel a test answers: `answer` (OK or Cancel), with the
// level the child chose (-1 none) written into the player's record where the panel
// writes it. `opened` counts the panels.
template <class Scene, int32_t SceneId>
class AnsweredOptions : public Scene {
public:
    using Scene::Scene;
    int32_t RunOptionsPanel() override
    {
        ++opened;
        if (chosenLevel >= 0 && GameApp::Get()->GetPlayerFile()) {
            PlayerFile& file = *GameApp::Get()->GetPlayerFile();
            UserRecord record;
            record.Read(file);
            record.levels[SceneId / 1000] = static_cast<uint8_t>(chosenLevel);
            record.Write(file);
            file.Flush();
        }
        return answer;
    }
    static inline int32_t answer = kMsgDialogOk;
    static inline int32_t chosenLevel = -1;
    static inline int opened = 0;
};
