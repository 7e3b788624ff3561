#pragma once

#include "games/race/cards/CardScene.h"
#include "games/race/cards/RaceCards.h"

#include <array>
#include <memory>

class FrameImage;
class RadioSwitch;

// The card of equivalency squares: is left less than, greater than or equal to right?
// A balance carries left frogs on its left pan and the child's 0 to 25 on its right one,
// changed by 1 and by 5; the beam tilts by the difference. The answer is one of three
// switches (<, >, =), confirmed with Enter.
class EquivalencyCardScene : public CardScene {
public:
    static constexpr int32_t kKind = 6;
    static constexpr int32_t kTitle = 35;
    enum : int32_t {
        kNone = 12500,
        kLess = 12502,
        kGreater = 12503,
        kEqual = 12504,
        kPlusFive = 12505,
        kMinusFive = 12506,
        kPlusOne = 12507,
        kMinusOne = 12508,
    };
    static constexpr int32_t kMaxRight = 25;
    static constexpr int32_t kLevelFrame = 7;

    EquivalencyCardScene(BoardGameScene& race, int32_t player, int32_t layer, bool keep, bool second);
    ~EquivalencyCardScene() override;

    struct Problem {
        int32_t left;
        int32_t right;
    };
    // The form k (0 equal, 1 left greater, 2 left less) is drawn first.
    static Problem MakeProblem(int32_t level, const CardRandom& random = {});

    bool IsAnswerRight() override;
    void OnWrongAnswer() override;
    int32_t TitleStringId() override { return kTitle; }
    int32_t Points() override;
    void ShowAnswer() override;
    void DisableInput() override;
    void EnableInput() override;
    bool HoverHelp(Point point) override;
    void FrameTick() override;
    void Draw(const DrawTarget& target, const Rect& clip) override;

    int32_t Left() const { return m_left; }
    int32_t Right() const { return m_right; }
    int32_t Relation() const { return m_relation; }
    int32_t RightPan() const { return m_rightPan; }
    // The frame the balance's three parts show, and the one they move towards.
    int32_t BalanceFrame() const;
    int32_t BalanceTarget() const;
    StdButton* CountButton(int32_t id) const;
    RadioSwitch* RelationSwitch(int32_t id) const;

protected:
    bool OnCommand(int32_t id) override;

private:
    // A count button's press; false for another id.
    bool Count(int32_t id);
    // The pan's frogs in rows of five stacked upwards from above the pan, its count on it.
    void DrawPan(const DrawTarget& target, const Rect& clip, FrameImage& pan, int32_t count);

    int32_t m_left = 1;
    int32_t m_right = 1;
    int32_t m_relation = kNone;
    int32_t m_rightPan = 0;
    std::unique_ptr<FrameImage> m_frog;
    std::unique_ptr<FrameImage> m_penFrog;
    std::array<std::unique_ptr<FrameImage>, 3> m_balance;
    std::array<RadioSwitch*, 3> m_switches{};
    std::array<StdButton*, 4> m_counts{};
};
