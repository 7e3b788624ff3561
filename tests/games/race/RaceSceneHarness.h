#pragma once

// The race scene in the harness: entered as a child who has played it before, with the
// queue's lines ending as they start.
#include "engine/core/EventMessage.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFkt.h"
#include "games/GameScenes.h"
#include "games/race/BoardGameScene.h"

#include "support/SceneHarness.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

class RaceSceneHarness : public SceneHarness {
protected:
    // The race of a child who has played it before (one player: the record says so after
    // a first visit).
    BoardGameScene* EnterAgain(bool onePlayer)
    {
        RegisterGameScenes();
        BoardGameScene::ResetRunState();
        if (onePlayer)
            Enter(kSceneRace, onePlayer);
        auto* race = dynamic_cast<BoardGameScene*>(Enter(kSceneRace, onePlayer));
        EXPECT_TRUE(race && race->PlayedBefore());
        return race;
    }
    BoardGameScene* Start(bool onePlayer, int32_t level = 1)
    {
        auto* race = EnterAgain(onePlayer);
        EXPECT_NE(race, nullptr);
        if (!race)
            return nullptr;
        race->SetLevel(level);
        race->StartNextRace(true);
        race->PlayChooser(BoardGameScene::kPlayButton);
        race->Queue().Clear();
        return race;
    }
    // The pending voice clips of the queue.
    static std::vector<std::string> QueuedVoices(BoardGameScene& race)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < race.Queue().Count(); ++i)
            if (race.Queue().At(i).kind == BoardEvent::kVoice)
                out.emplace_back(race.Queue().At(i).name);
        return out;
    }
    static std::vector<std::string> QueuedPoses(BoardGameScene& race)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < race.Queue().Count(); ++i)
            if (race.Queue().At(i).kind == BoardEvent::kPose)
                out.emplace_back(race.Queue().At(i).name);
        return out;
    }
    // A child's choice among the squares the side may walk to: the centre, then the inner
    // path once its pieces are lit, then a card whose piece is missing, then chance, then
    // the first.
    static std::vector<int32_t> Preferred(BoardGameScene& race, int32_t side)
    {
        RaceBoard& board = *race.Board();
        std::vector<int32_t> reach;
        if (race.Spin() == 0) {
            for (int32_t p = 0; p <= board.LastInner(); ++p)
                if (board.Square(p).occupant == 0)
                    reach.push_back(p);
        } else {
            board.Reachable(side, board.SquareOf(side), race.Spin(), reach);
        }
        auto score = [&](int32_t p) {
            const int32_t kind = board.Square(p).kind;
            if (kind == kSquareCentre)
                return 0;
            if (board.IsInner(p))
                return race.Lamps(side)->AllLit() ? 1 : 9;
            if (board.IsJunction(p) && race.Lamps(side)->AllLit())
                return 2;
            if (kind >= kSquareAddition && kind <= kSquareGeometryTwo && !race.Lamps(side)->IsLit(kind))
                return 3;
            if (kind == kSquareChance)
                return 4;
            return 5;
        };
        std::stable_sort(reach.begin(), reach.end(), [&](int32_t a, int32_t b) { return score(a) < score(b); });
        return reach;
    }
    static Point Middle(const Rect& r)
    {
        return Point(static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2));
    }
    // Frames, each line ending as it starts, until the condition holds.
    bool Until(const std::function<bool()>& condition, int limit = 1200)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            EndVoiceLine();
            Frame();
        }
        return condition();
    }
    bool Settle(BoardGameScene& race, int limit = 1200)
    {
        return Until([&] { return race.Queue().IsEmpty(); }, limit);
    }
};
