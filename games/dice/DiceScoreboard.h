#pragma once

#include "engine/core/Geometry.h"
#include "games/widgets/NumberCaption.h"

#include <array>
#include <cstdint>
#include <memory>

class Caption;
class DiceScene;
class StaticSprite;

// The total's entry caption: while outlined it draws a blinking three-pixel rectangle
// along its bounds, shown for ten draws and hidden for ten.
class DiceTotalCaption : public NumberCaption {
public:
    using NumberCaption::NumberCaption;
    void Draw(const DrawTarget& target, const Rect& clip) override;

    bool outline = false;
    int32_t outlineCount = 0;
};

// The board in the middle of the dice table: the target at the top and, for the side on
// turn, the written addition score + sum = total.
class DiceScoreboard {
public:
    enum Mode : int32_t { kHidden = 0, kEnterSum = 1, kEnterTotal = 2, kResult = 3 };

    static constexpr uint8_t kColourTable = 154;
    static constexpr int32_t kTargetFont = 11;

    // `scene` may be null (a board on its own, as the tests build it).
    DiceScoreboard(DiceScene* scene, int16_t layer, bool twoPlayer);
    virtual ~DiceScoreboard();

    virtual bool HoverHelp(Point point);

    // Side -1 keeps the shown side; while the tutorial runs the side is always 0.
    void SetMode(int32_t mode, int32_t side);
    void SetTarget(int32_t target);

    // The shown side's numbers: an empty caption reads as -1 and writing -1 empties it.
    void SetScore(int32_t score);
    int32_t Score() const;
    int32_t Sum() const;
    void SetSum(int32_t sum);
    void AddToSum(int32_t delta) { SetSum(Sum() + delta); }
    void IncrementSum() { AddToSum(1); }
    void DecrementSum() { AddToSum(-1); }
    int32_t Total() const;
    void SetTotal(int32_t total);
    void ClearTotal() { SetTotal(-1); }
    // In mode 2 into the total, in mode 1 into the sum; at most two digits.
    void TypeDigit(int32_t digit);
    // Side -1: the shown side.
    void ShowSum(bool show, int32_t side);
    // Each frame: the total's blinking outline is drawn again.
    void Tick();

    int32_t GetMode() const { return m_mode; }
    int32_t Side() const { return m_side; }
    bool Armed(int32_t side) const { return m_armed[static_cast<size_t>(side)]; }

    // For the tests and the help: the side's captions and whether each is shown.
    enum Field : int32_t { kScore = 0, kPlus = 1, kSum = 2, kTotal = 3 };
    Caption* Field(int32_t side, int32_t field) const;
    bool IsShown(int32_t side, int32_t field) const;
    DiceTotalCaption* TotalCaption(int32_t side) const { return m_sides[static_cast<size_t>(side)].total.get(); }
    NumberCaption* SumCaption(int32_t side) const { return m_sides[static_cast<size_t>(side)].sum.get(); }
    Caption* TargetCaption() const { return m_target.get(); }

private:
    struct SideCaptions {
        std::unique_ptr<NumberCaption> score;
        std::unique_ptr<NumberCaption> sum;
        std::unique_ptr<DiceTotalCaption> total;
        std::unique_ptr<Caption> plus;
        std::array<StaticSprite*, 4> sprites{};
        std::array<bool, 4> shown{};
        uint8_t normal = 46;
        uint8_t highlight = 47;
    };

    void ShowField(int32_t side, int32_t field, bool show);
    void Refresh(Caption* caption);
    SideCaptions& Shown() { return m_sides[static_cast<size_t>(m_side)]; }
    const SideCaptions& Shown() const { return m_sides[static_cast<size_t>(m_side)]; }
    bool TutorialRunning() const;

    DiceScene* m_scene;
    int32_t m_mode = kHidden;
    int32_t m_side = 0;
    std::array<bool, 2> m_armed{};
    StaticSprite* m_background = nullptr;
    std::unique_ptr<Caption> m_target;
    StaticSprite* m_targetSprite = nullptr;
    std::array<SideCaptions, 2> m_sides;
    bool m_ownsTable = false;
};
