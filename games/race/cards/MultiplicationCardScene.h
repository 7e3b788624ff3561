#pragma once

#include "games/race/cards/CardScene.h"
#include "games/race/cards/RaceCards.h"

#include <array>
#include <memory>

class AnimSprite;
class AnswerEntryField;
class DrawableImage;

// The card of multiplication squares: a x b, shown as an array of frogs, a to a row,
// that the child builds up and down one row at a time (1 to 9 rows) with bars beside and
// under it labelled with the rows shown and a, before typing the product.
class MultiplicationCardScene : public CardScene {
public:
    static constexpr int32_t kKind = 5;
    static constexpr int32_t kTitle = 34;
    enum : int32_t { kUp = 12502, kDown = 12503, kAnswerField = 12504 };
    static constexpr int32_t kMaxRows = 9;
    static constexpr int16_t kBottomRowY = 276;
    // The colours of the bars in table 207, one a pixel line.
    static constexpr uint8_t kBarColours[4] = {92, 99, 94, 80};

    MultiplicationCardScene(BoardGameScene& race, int32_t player, int32_t layer, bool keep, bool second);
    ~MultiplicationCardScene() override;

    using Problem = CardProblem;
    static Problem MakeProblem(int32_t level, const CardRandom& random = {});

    bool IsAnswerRight() override;
    void OnWrongAnswer() override;
    int32_t TitleStringId() override { return kTitle; }
    int32_t Points() override;
    void ShowAnswer() override;
    void DisableInput() override;
    void EnableInput() override;
    bool HoverHelp(Point point) override;
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;
    void FrameTick() override;
    void Draw(const DrawTarget& target, const Rect& clip) override;

    int32_t First() const { return m_a; }
    int32_t Second() const { return m_b; }
    int32_t RowsShown() const { return m_rows; }
    // Whether the frog of that row and column shows.
    bool FrogShown(int32_t row, int32_t column) const;
    AnimSprite* Frog(int32_t row, int32_t column) const { return m_frogs[static_cast<size_t>(row)][static_cast<size_t>(column)]; }
    int16_t LeftX() const { return m_left; }
    StdButton* UpButton() const { return m_up; }
    StdButton* DownButton() const { return m_down; }
    AnswerEntryField* AnswerField() const { return m_field; }

protected:
    bool OnCommand(int32_t id) override;

private:
    void Up();
    void Down();
    void ShowRow(int32_t row, bool show);
    void Swell(AnimSprite* frog);
    Rect ArrayBox() const;

    int32_t m_a = 1;
    int32_t m_b = 1;
    int32_t m_rows = 1;
    int16_t m_left = 0;
    int16_t m_frogWidth = 0;
    int16_t m_frogHeight = 0;
    std::array<std::array<AnimSprite*, 10>, 10> m_frogs{};
    std::unique_ptr<DrawableImage> m_horizontalBox;
    std::unique_ptr<DrawableImage> m_verticalBox;
    StdButton* m_up = nullptr;
    StdButton* m_down = nullptr;
    AnswerEntryField* m_field = nullptr;
    Rect m_fieldFrame;
};
