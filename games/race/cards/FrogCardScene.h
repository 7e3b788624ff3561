#pragma once

#include "games/race/cards/CardScene.h"

#include <array>
#include <cstdint>

class AnimSprite;
class AnswerEntryField;
class NumberCaption;
class StaticSprite;
class StdButton;

// What the addition and subtraction cards share: a hundred frog places in ten cages of
// ten (two rows of five cages), the pen of frogs beside them, the three number captions
// (first number, sign, second number), the problem caption, the answer field (id 12506,
// two characters) and the +1, -1, +10 and -10 buttons (12502 to 12505). The cards say
// what a step up or down means.
class FrogCardScene : public CardScene {
public:
    enum : int32_t { kPlusOne = 12502, kMinusOne = 12503, kPlusTen = 12504, kMinusTen = 12505, kAnswerField = 12506 };
    static constexpr int32_t kPlaces = 100;
    static constexpr int32_t kCages = 10;
    static constexpr int32_t kFrogSlot = 206;
    // The frog's frames: 0 to 2 swell, 3 and later leave the cage.
    static constexpr int32_t kFirstLeavingFrame = 3;

    struct Table {
        int32_t slot;
        const char* name;
    };
    // The card's colour tables (204 and up), the slot of its cage pictures and of its
    // buttons, its background, help list and problem sign.
    struct Look {
        const char* background;
        const char* helpList;
        const Table* tables;
        size_t tableCount;
        int32_t cageSlot;
        int32_t buttonSlot;
        Rect fieldRect;
        const char* sign;
        uint8_t signColour;
    };

    FrogCardScene(BoardGameScene& race, int32_t player, int32_t layer, bool keep, bool second, const Look& look);
    ~FrogCardScene() override;

    void DisableInput() override;
    void EnableInput() override;
    bool HandleEvent(const EventMessage& message) override;
    bool HoverHelp(Point point) override;
    void Draw(const DrawTarget& target, const Rect& clip) override;
    void FrameTick() override;

    int32_t First() const { return m_a; }
    int32_t Second() const { return m_b; }
    // Frogs in the cages now.
    int32_t FrogCount() const { return m_count; }
    AnimSprite* Frog(int32_t place) const { return m_frogs[static_cast<size_t>(place)]; }
    bool HasCage(int32_t cage) const { return m_cages[static_cast<size_t>(cage)] != nullptr; }
    int32_t CageCount() const;
    AnswerEntryField* AnswerField() const { return m_field; }
    StdButton* Button(int32_t id) const;
    // The captions' numbers (-1 for an empty one) and whether the sign and the second
    // number show.
    int32_t FirstShown() const;
    int32_t SecondShown() const;
    bool SignShown() const;
    bool SecondNumberShown() const;
    // A value in the answer field, as the race's tutorial types it.
    void ShowValue(int32_t value);
    const char* ProblemText() const;

protected:
    // The card's constructor builds the base's captions first (its own title and
    // points are known only there), then after the problem is chosen: the problem and number captions, the field, the
    // buttons and the pen.
    void BuildProblem(int32_t a, int32_t b, const char* format);
    // One step up (+1) or down (-1); the cards' own rules.
    virtual void StepUp() = 0;
    virtual void StepDown() = 0;
    // Whether the card's commands are ignored (the addition card in the tutorial).
    virtual bool IgnoresCommands() { return false; }
    // Whether the answer field takes input (registered and focused).
    virtual bool FieldLive() { return true; }

    // A frog sprite at its place (none before), of that animation and colour table.
    AnimSprite* MakeFrog(int32_t place, const char* animation, int32_t slot);
    void RemoveFrog(int32_t place);
    void SetCage(int32_t cage, bool present);
    // The frog plays one of the three swell lists with its sound.
    void Swell(AnimSprite* frog);
    void SetFirst(int32_t value);
    // The second number shows the value; the sign and it show unless it is 0.
    void ShowSecond(int32_t value);
    using CardScene::ClearAnswer;
    void ClearAnswer();
    void SetCount(int32_t count) { m_count = count; }

    int32_t m_a = 0;
    int32_t m_b = 0;

    bool OnCommand(int32_t id) override;

private:

    Look m_look;
    int32_t m_count = 0;
    std::array<AnimSprite*, kPlaces> m_frogs{};
    std::array<StaticSprite*, kCages> m_cages{};
    AnswerEntryField* m_field = nullptr;
    Rect m_fieldFrame;
    std::array<StdButton*, 4> m_buttons{};
    NumberCaption* m_first = nullptr;
    NumberCaption* m_sign = nullptr;
    NumberCaption* m_second = nullptr;
    StaticSprite* m_signSprite = nullptr;
    StaticSprite* m_secondSprite = nullptr;
    StaticSprite* m_problemSprite = nullptr;
    Caption* m_problem = nullptr;
};
