#pragma once

#include "engine/core/EventMessage.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFkt.h"
#include "shell/app/GameApp.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/PimScene.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/ShipRecord.h"
#include "shell/scenes/UserRecord.h"

#include <gtest/gtest.h>

#include <string>

// What the workshop's scene tests share: a player "Harness" with a ship, and the end of
// the line a character is saying.

// The workshop has one player: the player's label stands alone at the top right, with
// no empty second label ("0" with no name) at the top left.
inline void ExpectOnlyThePlayersCreditLabel(GameApp& app)
{
    auto* control = dynamic_cast<ControlScene*>(app.GetControlScene());
    ASSERT_NE(control, nullptr);
    // The middles of the left and the right label places (labels 80 x 50, 5 from the edges).
    EXPECT_EQ(control->PlayerLabelAt(Point(45, 30)), -1) << "an empty second credit label showed";
    EXPECT_EQ(control->PlayerLabelAt(Point(595, 30)), 0);
}

// Opens the player, writes the ship and, when asked, marks the designer as seen before
// (no greeting, no tutorial question).
inline void PrepareShip(GameApp& app, const ShipRecord& ship, bool designerVisited)
{
    app.OpenPlayer("Harness");
    PlayerFile& file = *app.GetPlayerFile();
    ship.Write(file);
    if (designerVisited) {
        UserRecord record;
        record.Read(file);
        record.visited[kSceneBlueprint / 1000] = 1;
        record.Write(file);
    }
    file.Flush();
}

// The line on the voice channel ends as if it had been said to its end; answers its
// name, "" when none was being said.
inline std::string FinishVoice(GameApp& app)
{
    SoundChannelPool* pool = app.GetSoundPool();
    const int32_t index = pool ? pool->FindChannel(PimScene::kVoiceId) : -1;
    SoundFkt* sound = index < 0 ? nullptr : pool->Channel(index)->Sound();
    if (!sound || !sound->NotifyTarget())
        return "";
    const std::string name = sound->GetName() ? sound->GetName() : "";
    EventHandler* speaker = sound->NotifyTarget();
    speaker->HandleEvent(EventMessage(kMsgSpokenLineEnd, -1, reinterpret_cast<intptr_t>(sound)));
    speaker->HandleEvent(EventMessage(kMsgSpokenLineEnd, -2, reinterpret_cast<intptr_t>(sound)));
    return name;
}
