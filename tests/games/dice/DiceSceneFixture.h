#pragma once

// The dice scene entered through the scene harness, with the moves of a child at the
// table: throwing, entering a sum and a total, waiting for the tokens and the turns.
#include "engine/core/EventMessage.h"
#include "engine/core/KeyCodes.h"
#include "games/GameScenes.h"
#include "games/dice/DiceScene.h"
#include "games/dice/DiceScoreboard.h"
#include "shell/controls/StdButton.h"

#include "support/SceneHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>

class DiceSceneTest : public SceneHarness {
protected:
    // The scene, visited before in one-player mode unless asked otherwise; with the
    // greeting said, side 0 shakes.
    DiceScene* Start(bool onePlayer, int32_t level, bool visited = true)
    {
        RegisterGameScenes();
        if (onePlayer && visited) {
            app->OpenPlayer("Harness");
            app->SetOnePlayer(true);
            app->RecordActivity(kSceneDice, -1);
        }
        scene = dynamic_cast<DiceScene*>(Enter(kSceneDice, onePlayer));
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return nullptr;
        scene->SetLevel(level);
        Frame(16); // the platforms fly in
        if (visited)
            EXPECT_TRUE(WaitUntil([this] { return scene->GetState() == DiceScene::kShaking; }));
        return scene;
    }
    // Frames; unless a test holds them, the character's lines end as they start.
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            if (endLines)
                EndVoiceLine();
            SceneHarness::Frame();
        }
    }
    bool WaitUntil(const std::function<bool()>& condition, int limit = 600)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            Frame();
        }
        return condition();
    }
    void Command(int32_t id) { scene->HandleEvent(EventMessage(kMsgControlCommand, id)); }
    // A click in the middle of the button.
    void ClickButton(int32_t id)
    {
        StdButton* button = scene->Button(id);
        ASSERT_NE(button, nullptr);
        const Rect& b = button->GetBounds();
        Click(Point(static_cast<int16_t>((b.left + b.right) / 2), static_cast<int16_t>((b.top + b.bottom) / 2)));
    }
    // The dice fall as given and the card comes up; by Space on the side's cup when asked.
    void Throw(int32_t die1, int32_t die2 = 0)
    {
        ASSERT_EQ(scene->GetState(), DiceScene::kShaking);
        if (byCup) {
            std::deque<int32_t> faces = {die1 - 1, die2 - 1};
            scene->SetRandomSource([&faces](int32_t lo, int32_t) {
                const int32_t face = faces.empty() ? lo : faces.front();
                if (!faces.empty())
                    faces.pop_front();
                return face;
            });
            Key(' ');
            scene->SetRandomSource(nullptr);
            ASSERT_EQ(scene->Side(scene->CurrentSide()).die1, die1);
        } else {
            scene->Roll(1, die1, die2);
        }
        Frame(5);
    }
    // Every token has arrived.
    void Settle()
    {
        EXPECT_TRUE(WaitUntil([this] {
            if (scene->Pending(0) != 0 || scene->Pending(1) != 0 || !scene->LeavingTokens().empty())
                return false;
            return std::all_of(scene->TrackTokens().begin(), scene->TrackTokens().end(), [](const auto& t) {
                return t->state == RobotInfo::kStanding || t->state == RobotInfo::kIdling;
            });
        }));
    }
    void Plus(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            Key('+');
    }
    // The current side enters the sum with '+' and (from its second scoring turn on) its
    // new total with typed digits, then waits for the next turn's shaking.
    void PlayTurn(int32_t die1, int32_t die2 = 0)
    {
        const int32_t side = scene->CurrentSide();
        const int32_t before = scene->Side(side).score;
        ASSERT_NO_FATAL_FAILURE(Throw(die1, die2));
        Plus(die1 + die2);
        if (before == 0) {
            Key(kKeyEnter);
        } else {
            const std::string total = std::to_string(before + die1 + die2);
            for (char c : total)
                Key(c);
            Key(kKeyEnter);
        }
        EXPECT_EQ(scene->Side(side).score, before + die1 + die2);
        Settle();
    }
    void WaitForShaking()
    {
        EXPECT_TRUE(WaitUntil([this] { return scene->GetState() == DiceScene::kShaking; }));
    }
    int32_t CreditsTo(int32_t slot) const
    {
        int32_t sum = 0;
        for (const CreditChange& change : credits)
            if (change.slot == slot)
                sum += change.to - change.from;
        return sum;
    }

    DiceScene* scene = nullptr;
    bool byCup = false;
    bool endLines = true;
};

