#pragma once

#include "games/race/cards/CardScene.h"
#include "games/race/cards/GeometryShapes.h"
#include "games/race/cards/RaceCards.h"

#include <array>
#include <memory>
#include <vector>

class RadioSwitch;

// Geometry card 1 (square kind 7): two shapes of one family cut into parts; has the
// first fewer, more or as many parts as the second? The child picks <, > or = and may
// fill the second shape part by part with plus and minus.
class GeometryCompareCardScene : public CardScene {
public:
    static constexpr int32_t kKind = 7;
    static constexpr int32_t kTitle = 35;
    enum : int32_t { kNone = 12500, kLess = 12502, kGreater = 12503, kEqual = 12504, kPlus = 12505, kMinus = 12506 };
    static constexpr const char* kLists[3] = {"LF_Geo1_RightTriangle.str", "LF_Geo1_IsocolesTriangle.str",
                                              "LF_Geo1_Square.str"};

    GeometryCompareCardScene(BoardGameScene& race, int32_t player, int32_t layer, bool keep, bool second);
    ~GeometryCompareCardScene() override;

    struct Problem {
        int32_t list;   // -1: no list has two entries
        int32_t a;
        int32_t b;
        int32_t sample;
    };
    // Over the lists' entry counts; a list with fewer than two entries is left out, so
    // that b can always differ from a.
    static Problem MakeProblem(const std::vector<int32_t>& counts, const CardRandom& random = {});

    bool IsAnswerRight() override;
    void OnWrongAnswer() override;
    int32_t TitleStringId() override { return kTitle; }
    int32_t Points() override;
    void ShowAnswer() override;
    void DisableInput() override;
    void EnableInput() override;
    bool HoverHelp(Point point) override;
    void Draw(const DrawTarget& target, const Rect& clip) override;

    int32_t CountA() const { return m_a ? m_a->Parts() : 0; }
    int32_t CountB() const { return m_b ? m_b->Parts() : 0; }
    int32_t Counter() const { return m_counter; }
    int32_t Relation() const { return m_relation; }
    // The sign drawn: "<", ">", "=", or "?" while none is chosen.
    const char* Sign() const;
    const CardShape* ShapeA() const { return m_a.get(); }
    const CardShape* ShapeB() const { return m_b.get(); }
    StdButton* PlusButton() const { return m_plus; }
    StdButton* MinusButton() const { return m_minus; }
    RadioSwitch* RelationSwitch(int32_t id) const;

protected:
    bool OnCommand(int32_t id) override;

private:
    std::unique_ptr<CardShape> m_a;
    std::unique_ptr<CardShape> m_b;
    std::unique_ptr<CardShape> m_sample;
    int32_t m_counter = 0;
    int32_t m_relation = kNone;
    std::array<RadioSwitch*, 3> m_switches{};
    StdButton* m_plus = nullptr;
    StdButton* m_minus = nullptr;
};
