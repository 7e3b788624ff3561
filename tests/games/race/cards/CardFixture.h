#pragma once

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "games/GameScenes.h"
#include "games/race/BoardGameScene.h"
#include "games/race/SquareType.h"
#include "engine/media/sound/SoundPlayList.h"
#include "games/race/cards/CardScene.h"
#include "games/race/cards/EquivalencyCardScene.h"
#include "games/race/cards/FrogCardScene.h"
#include "games/race/cards/GeometryCompareCardScene.h"
#include "games/race/cards/GeometryPartsCardScene.h"
#include "games/race/cards/MultiplicationCardScene.h"
#include "games/race/cards/RaceCards.h"
#include "shell/controls/EditText.h"
#include "shell/controls/RadioButton.h"

#include "games/race/RaceSceneHarness.h"

#include <string>
#include <vector>

// A race in the harness with a card opened over it on side 1's square, and the ways a
// child works the card: commands as its controls send them, keys into its field.
class CardFixture : public RaceSceneHarness {
protected:
    BoardGameScene* StartRace(bool onePlayer, int32_t level)
    {
        // A child who has played before: a first visit would start the tutorial.
        race = EnterAgain(onePlayer);
        EXPECT_NE(race, nullptr);
        if (!race)
            return nullptr;
        race->SetLevel(level);
        race->StartNextRace(true);
        race->PlayChooser(BoardGameScene::kPlayButton);
        race->Queue().Clear();
        return race;
    }
    // Side 1 lands on a square of that kind; the card that opens.
    template <class Card = CardScene>
    Card* Open(int32_t kind, int32_t level = 1, bool onePlayer = false)
    {
        if (!race && !StartRace(onePlayer, level))
            return nullptr;
        race->SetLevel(level);
        race->PutPiece(1, 20);
        race->Board()->Square(20).kind = static_cast<SquareType>(kind);
        race->SetState(8);
        race->Land(1);
        race->Queue().Clear();
        auto* card = dynamic_cast<Card*>(race->Card());
        EXPECT_NE(card, nullptr) << kind;
        return card;
    }
    // The command of a control of the open card, through the event manager.
    void Command(int32_t id)
    {
        CardScene* card = race ? race->Card() : nullptr;
        ASSERT_NE(card, nullptr);
        GetAppEventManager()->Send(EventMessage(kMsgControlCommand, id), card->AsHandler());
    }
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            Key(static_cast<int16_t>(*c));
    }
    using RaceSceneHarness::QueuedVoices;
    std::vector<std::string> QueuedVoices() const
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < race->Queue().Count(); ++i)
            if (race->Queue().At(i).kind == BoardEvent::kVoice)
                out.emplace_back(race->Queue().At(i).name);
        return out;
    }
    // Whether a sound of that id plays now; it is stopped, so that a later start shows
    // again.
    bool TakeSound(int16_t id)
    {
        SoundChannelPool* pool = app->GetSoundPool();
        const int32_t index = pool ? pool->FindChannel(id) : -1;
        const bool playing = index >= 0 && pool->Channel(index)->IsPlaying();
        if (pool)
            pool->Stop(id);
        return playing;
    }
    // A wrong answer put in place as a child would: a wrong number typed, or a wrong
    // relation chosen.
    void AnswerWrong(CardScene& card)
    {
        if (auto* frogs = dynamic_cast<FrogCardScene*>(&card)) {
            ClearField(frogs->AnswerField());
            Type("99");
        } else if (auto* mult = dynamic_cast<MultiplicationCardScene*>(&card)) {
            ClearField(mult->AnswerField());
            Type(mult->First() * mult->Second() == 99 ? "98" : "99");
        } else if (auto* equ = dynamic_cast<EquivalencyCardScene*>(&card)) {
            ChooseWrong(RelationOf(equ->Left(), equ->Right()), [&](int32_t id) { return equ->RelationSwitch(id); });
        } else if (auto* compare = dynamic_cast<GeometryCompareCardScene*>(&card)) {
            ChooseWrong(RelationOf(compare->CountA(), compare->CountB()),
                        [&](int32_t id) { return compare->RelationSwitch(id); });
        } else if (auto* parts = dynamic_cast<GeometryPartsCardScene*>(&card)) {
            ClearField(parts->AnswerField());
            Type(parts->RightAnswer() == 99 ? "98" : "99");
        }
        ASSERT_FALSE(card.IsAnswerRight());
    }
    // A wrong relation's switch that is not on already (a chosen switch takes no press).
    template <class SwitchOf>
    static void ChooseWrong(int32_t right, SwitchOf switchOf)
    {
        for (int32_t id = 12502; id <= 12504; ++id)
            if (id != right && !switchOf(id)->GetState()) {
                switchOf(id)->Choose();
                return;
            }
    }
    void ClearField(AnswerEntryField* field)
    {
        field->SetSelection(0, 99, false);
        field->DeleteSelection(false);
    }
    static bool Registered(EventHandler* handler) { return GetAppEventManager()->IsRegistered(handler); }

    BoardGameScene* race = nullptr;
};
