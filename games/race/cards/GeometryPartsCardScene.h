#pragma once

#include "games/race/cards/CardScene.h"
#include "games/race/cards/GeometryShapes.h"
#include "games/race/cards/RaceCards.h"

#include <memory>
#include <vector>

// Geometry card 2 (square kind 8): one shape cut into equal parts; how many parts make
// it? The child types the number and may fill the shape part by part with plus and
// minus.
class GeometryPartsCardScene : public CardScene {
public:
    static constexpr int32_t kKind = 8;
    static constexpr int32_t kTitle = 35;
    enum : int32_t { kPlus = 12502, kMinus = 12503, kAnswerField = 12504 };
    static constexpr int32_t kListCount = 9;
    // The lists and whether their shapes are circles (which all show the circle icon).
    static constexpr const char* kLists[kListCount] = {
        "LF_Geo2_RightTriangle.str", "LF_Geo2_IsocolesTriangle.str", "LF_Geo2_Square.str",
        "LF_Geo2_Circle1.str",       "LF_Geo2_Circle2.str",          "LF_Geo2_Circle3.str",
        "LF_Geo2_Circle4.str",       "LF_Geo2_Circle5.str",          "LF_Geo2_Circle6.str"};
    static constexpr bool kCircles[kListCount] = {false, false, false, true, true, true, true, true, true};
    static constexpr const char* kCircleIcon = "LF_CR_CIR_Icon.bmc";

    GeometryPartsCardScene(BoardGameScene& race, int32_t player, int32_t layer, bool keep, bool second);
    ~GeometryPartsCardScene() override;

    struct Problem {
        int32_t list;   // -1: no list has three entries
        int32_t shape;
        int32_t part;
    };
    // Over the lists' entry counts: a list of c entries offers c - 2 problems; one of
    // fewer than three entries is left out.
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

    int32_t RightAnswer() const { return m_shape ? m_shape->Parts() : 0; }
    int32_t Counter() const { return m_counter; }
    int32_t Entered() const { return m_entered; }
    const CardShape* Shape() const { return m_shape.get(); }
    const CardShape* Part() const { return m_part.get(); }
    StdButton* PlusButton() const { return m_plus; }
    StdButton* MinusButton() const { return m_minus; }
    AnswerEntryField* AnswerField() const { return m_field; }

protected:
    bool OnCommand(int32_t id) override;

private:
    std::unique_ptr<CardShape> m_shape;
    std::unique_ptr<CardShape> m_part;
    int32_t m_counter = 0;
    int32_t m_entered = -1;
    StdButton* m_plus = nullptr;
    StdButton* m_minus = nullptr;
    AnswerEntryField* m_field = nullptr;
};
