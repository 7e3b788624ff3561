/*
 * Keeps and draws the written addition of the dice table: a target number and, for two sides, a
 * score, a plus, a sum and a total. The constructor builds the captions with or without an
 * animator and gives them sprites when there is one. SetMode picks the side on turn, shows or
 * hides its captions and colours them; the number setters and typed digits then act on that side
 * through Shown(). Changing a caption does not repaint it, so the setters end with Refresh, and
 * Tick keeps the outlined total repainting so that it can blink.
 */
#include "games/dice/DiceScoreboard.h"

#include "engine/core/TypeCode.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/Raster.h"
#include "engine/media/graphics/StaticSprite.h"
#include "games/dice/DiceScene.h"
#include "games/widgets/ActivityWidgets.h"
#include "shell/app/GameApp.h"

namespace {

constexpr TypeCode kPictureType = MakeTypeCode("BMPC");
constexpr uint8_t kTargetColour = 52;
constexpr Rect kTargetRect{280, 30, 350, 70};

struct Layout {
    Rect score;
    Rect plus;
    Rect sum;
    Rect total;
};
constexpr Layout kLayouts[2] = {
    {{272, 325, 382, 350}, {317, 350, 347, 375}, {347, 350, 382, 375}, {347, 390, 382, 415}},
    {{237, 317, 347, 342}, {287, 337, 317, 362}, {312, 337, 347, 362}, {312, 361, 347, 386}},
};

Font* FontOf(int32_t id)
{
    // With no app this returns null, and the captions are then constructed with a null font.
    GameApp* app = GameApp::Get();
    return app ? app->FindFont(id) : nullptr;
}

} // namespace

void DiceTotalCaption::Draw(const DrawTarget& target, const Rect& clip)
{
    if (drawText)
        Caption::Draw(target, clip);
    if (!outline)
        return;
    // The counter advances only on draws made while the outline is on. Counts 0 to 9 draw nothing,
    // 10 to 19 draw the rectangle, and 20 starts the next blank phase.
    const int32_t count = outlineCount++;
    if ((count / 10) % 2 == 0)
        return;
    ScopedPaletteSlot slot(PaletteSlot());
    // The corners use right - 1 and bottom - 1 to stay within the bounds: a right of 382 puts that
    // edge at x 381.
    const Point topLeft(m_bounds.left, m_bounds.top);
    const Point topRight(static_cast<int16_t>(m_bounds.right - 1), m_bounds.top);
    const Point bottomRight(static_cast<int16_t>(m_bounds.right - 1), static_cast<int16_t>(m_bounds.bottom - 1));
    const Point bottomLeft(m_bounds.left, static_cast<int16_t>(m_bounds.bottom - 1));
    DrawThickLine(target, topLeft, topRight, kUnderlineColour, 32, &clip);
    DrawThickLine(target, topRight, bottomRight, kUnderlineColour, 32, &clip);
    DrawThickLine(target, bottomRight, bottomLeft, kUnderlineColour, 32, &clip);
    DrawThickLine(target, bottomLeft, topLeft, kUnderlineColour, 32, &clip);
}

DiceScoreboard::DiceScoreboard(DiceScene* scene, int16_t layer, bool twoPlayer) : m_scene(scene)
{
    // The result is kept so that the destructor releases the palette only if this load succeeded.
    if (PaletteTable* table = GetAppPaletteTable())
        m_ownsTable = table->LoadPalette(kColourTable, "PG_Scoreboard.act");
    Animator* animator = scene ? scene->GetAnimator() : nullptr;
    if (animator) {
        m_background = new StaticSprite(kPictureType, "PG_Scoreboard.bmc", nullptr, static_cast<int16_t>(layer + 9), false);
        m_background->SetPaletteSlot(kColourTable);
        animator->AddSprite(m_background, true);
    }
    // Built even without an animator, so SetTarget and TargetCaption have a caption to work on
    // when the scene is null.
    m_target = std::make_unique<Caption>("0", FontOf(kTargetFont), kTargetRect, Font::kJustifyCentre, kTargetColour, 0);
    if (animator) {
        m_targetSprite = animator->AddDrawable(m_target.get(), false, static_cast<int16_t>(layer + 14));
        m_targetSprite->SetPaletteSlot(1);
    }
    for (size_t s = 0; s < 2; ++s) {
        // Side 1 gets the second layout, its own font and its own colours only in a one-player
        // game. With two players both sides occupy the same rectangles, which works because
        // SetMode hides the side that is not on turn.
        const bool opponent = s == 1 && !twoPlayer;
        const Layout& layout = kLayouts[opponent ? 1 : 0];
        Font* font = FontOf(opponent ? 9 : 7);
        SideCaptions& side = m_sides[s];
        side.normal = opponent ? 49 : 46;
        side.highlight = opponent ? 50 : 47;
        side.score = std::make_unique<NumberCaption>("", font, layout.score, Font::kJustifyRight, side.normal, 0);
        side.plus = std::make_unique<Caption>("+", font, layout.plus, Font::kJustifyRight, side.normal, 0);
        side.sum = std::make_unique<NumberCaption>("", font, layout.sum, Font::kJustifyRight, side.normal, 0);
        side.total = std::make_unique<DiceTotalCaption>("0", font, layout.total, Font::kJustifyRight, side.normal, 0);
        // The order must match the Field enum (score, plus, sum, total), because ShowField and
        // IsShown index sprites and shown by those values.
        Drawable* captions[4] = {side.score.get(), side.plus.get(), side.sum.get(), side.total.get()};
        for (size_t f = 0; f < 4; ++f) {
            side.shown[f] = true;
            if (!animator)
                continue;
            side.sprites[f] = animator->AddDrawable(captions[f], false, static_cast<int16_t>(layer + 14));
            side.sprites[f]->SetPaletteSlot(1);
        }
    }
    // All the flags were set to true above. This one call clears both sides: side 1 as the other
    // side, side 0 as the shown one.
    SetMode(kHidden, 0);
}

DiceScoreboard::~DiceScoreboard()
{
    // The animator was given raw pointers to the captions. The captions are destroyed after this
    // body ends, so their sprites have to leave the animator first.
    if (Animator* animator = m_scene ? m_scene->GetAnimator() : nullptr) {
        for (SideCaptions& side : m_sides)
            for (StaticSprite* sprite : side.sprites)
                if (sprite)
                    animator->RemoveSprite(sprite, false);
        if (m_targetSprite)
            animator->RemoveSprite(m_targetSprite, false);
        if (m_background)
            animator->RemoveSprite(m_background, false);
    }
    if (m_ownsTable)
        if (PaletteTable* table = GetAppPaletteTable())
            table->ReleasePalette(kColourTable);
}

bool DiceScoreboard::TutorialRunning() const
{
    return m_scene && m_scene->TutorialRunning();
}

Caption* DiceScoreboard::Field(int32_t side, int32_t field) const
{
    // The side is used as an index without a check, so it must be 0 or 1; -1 is not resolved here.
    // An unknown field falls through to the total.
    const SideCaptions& s = m_sides[static_cast<size_t>(side)];
    switch (field) {
    case kScore:
        return s.score.get();
    case kPlus:
        return s.plus.get();
    case kSum:
        return s.sum.get();
    default:
        return s.total.get();
    }
}

bool DiceScoreboard::IsShown(int32_t side, int32_t field) const
{
    return m_sides[static_cast<size_t>(side)].shown[static_cast<size_t>(field)];
}

void DiceScoreboard::ShowField(int32_t side, int32_t field, bool show)
{
    SideCaptions& s = m_sides[static_cast<size_t>(side)];
    // The flag is stored even when there is no sprite, so IsShown also answers for a board without
    // an animator.
    s.shown[static_cast<size_t>(field)] = show;
    if (StaticSprite* sprite = s.sprites[static_cast<size_t>(field)])
        ShowDrawable(sprite, show);
}

void DiceScoreboard::SetMode(int32_t mode, int32_t side)
{
    if (side != -1)
        m_side = side;
    // Comes after the argument is taken, so a running tutorial overrides even an explicit side 1.
    if (TutorialRunning())
        m_side = 0;
    m_mode = mode;
    const int32_t other = 1 - m_side;
    for (int32_t f = kScore; f <= kTotal; ++f)
        ShowField(other, f, false);
    SideCaptions& s = Shown();
    switch (mode) {
    case kHidden:
        for (int32_t f = kScore; f <= kTotal; ++f)
            ShowField(m_side, f, false);
        s.total->outline = false;
        s.sum->blink = false;
        break;
    case kEnterSum: {
        ShowField(m_side, kScore, true);
        ShowField(m_side, kPlus, true);
        ShowField(m_side, kSum, true);
        ShowField(m_side, kTotal, false);
        s.total->outline = false;
        // The sum's place is shown, but its text is drawn only if ShowSum has armed this side and
        // the number is not 0. An empty sum reads as -1 and so passes the first test.
        s.sum->drawText = CaptionNumber(*s.sum) != 0 && m_armed[static_cast<size_t>(m_side)];
        Refresh(s.sum.get());
        s.plus->SetColor(s.highlight);
        s.sum->SetColor(s.highlight);
        s.total->SetColor(s.normal);
        break;
    }
    // Score and sum visibility are left as the previous mode set them; entering a total normally
    // continues from a sum already on the board.
    case kEnterTotal:
        ShowField(m_side, kTotal, true);
        ShowField(m_side, kPlus, true);
        s.total->outline = true;
        s.plus->SetColor(s.normal);
        s.sum->SetColor(s.normal);
        s.total->SetColor(s.highlight);
        break;
    default:
        // A score of 0 is hidden, leaving just the sum as the first term. This branch also takes
        // any mode value that has no case of its own.
        ShowField(m_side, kScore, CaptionNumber(*s.score) != 0);
        ShowField(m_side, kPlus, true);
        ShowField(m_side, kSum, true);
        ShowField(m_side, kTotal, true);
        s.total->outline = false;
        s.sum->blink = false;
        s.plus->SetColor(s.normal);
        s.sum->SetColor(s.normal);
        s.total->SetColor(s.normal);
        break;
    }
    // A new colour does not redraw a caption by itself.
    for (Caption* caption : {static_cast<Caption*>(s.plus.get()), static_cast<Caption*>(s.sum.get()),
                             static_cast<Caption*>(s.total.get())})
        Refresh(caption);
}

void DiceScoreboard::SetTarget(int32_t target)
{
    SetCaptionNumber(*m_target, target);
    Refresh(m_target.get());
}

void DiceScoreboard::Refresh(Caption* caption)
{
    // A caption's text does not redraw it by itself.
    if (Animator* animator = m_scene ? m_scene->GetAnimator() : nullptr)
        animator->Invalidate(caption->GetBounds(), Animator::kAnimatorOnly);
}

void DiceScoreboard::Tick()
{
    // The blink phase is counted in draws, so without this repeated invalidation the outline would
    // freeze in its current phase.
    if (Shown().total->outline)
        Refresh(Shown().total.get());
}

void DiceScoreboard::SetScore(int32_t score)
{
    SetCaptionNumber(*Shown().score, score);
    Refresh(Shown().score.get());
}

int32_t DiceScoreboard::Score() const
{
    return CaptionNumber(*Shown().score);
}

int32_t DiceScoreboard::Sum() const
{
    return CaptionNumber(*Shown().sum);
}

void DiceScoreboard::SetSum(int32_t sum)
{
    // AddToSum comes through here, so the -1 for empty takes part in the arithmetic: incrementing
    // an empty sum gives 0, and decrementing 0 empties it.
    SetCaptionNumber(*Shown().sum, sum);
    Refresh(Shown().sum.get());
}

int32_t DiceScoreboard::Total() const
{
    return CaptionNumber(*Shown().total);
}

void DiceScoreboard::SetTotal(int32_t total)
{
    SetCaptionNumber(*Shown().total, total);
    Refresh(Shown().total.get());
}

void DiceScoreboard::TypeDigit(int32_t digit)
{
    // Digits are ignored in the hidden and result modes. After "1" and "2" the caption is two
    // characters long, so a third digit is dropped and the number stays 12.
    NumberCaption* caption = m_mode == kEnterTotal ? Shown().total.get()
                             : m_mode == kEnterSum  ? Shown().sum.get()
                                                    : nullptr;
    if (caption && caption->Text().Length() < 2) {
        AppendDigit(*caption, digit);
        Refresh(caption);
    }
}

void DiceScoreboard::ShowSum(bool show, int32_t side)
{
    const int32_t which = side == -1 ? m_side : side;
    // SetMode reads this flag when it enters kEnterSum, so a sum switched off here keeps its text
    // undrawn there.
    m_armed[static_cast<size_t>(which)] = show;
    ShowField(m_side, kPlus, show);
    ShowField(m_side, kSum, show);
    m_sides[static_cast<size_t>(which)].sum->drawText = show;
    Refresh(m_sides[static_cast<size_t>(which)].sum.get());
}

bool DiceScoreboard::HoverHelp(Point point)
{
    GameApp* app = GameApp::Get();
    if (!app)
        return false;
    // The target is tested first, so a point inside both areas gets the target's help. The board
    // itself answers only while its background exists and is not hidden.
    if (PointInRect(point, kTargetRect)) {
        app->HelperSay("HL_DD_TargetNumber.str", &kTargetRect);
        return true;
    }
    if (m_background && m_background->HideCount() == 0 && PointInRect(point, m_background->GetBounds())) {
        app->HelperSay("HL_DD_Scoreboard.str", nullptr);
        return true;
    }
    return false;
}
