/*
 * Runs the card that asks for a x b and lets the child build the product as rows of frogs. The
 * constructor draws the problem, then makes the frog sprites up front with only the bottom row
 * showing, so the buttons merely show or hide whole rows. The row count is the shared state: Up
 * and Down change it, Draw places the left bar and its label by it, and clicks and idle swelling
 * reach only the rows it covers. The typed number alone decides whether the answer is right;
 * ShowAnswer then brings the array to b rows.
 */
#include "games/race/cards/MultiplicationCardScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/TypeCode.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/Raster.h"
#include "games/race/BoardGameScene.h"
#include "games/widgets/ActivityWidgets.h"
#include "shell/app/GameApp.h"
#include "shell/controls/EditText.h"
#include "shell/controls/StdButton.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr TypeCode kBmpc = MakeTypeCode("BMPC");
constexpr int32_t kFrogSlot = 206;
constexpr int32_t kBarSlot = 207;
constexpr int32_t kButtonSlot = 208;
constexpr int32_t kNumberFont = 59;
constexpr uint8_t kInk = 21;
constexpr uint8_t kShadow = 32;
constexpr Rect kFieldRect{545, 394, 585, 423};
constexpr Rect kArrayArea{161, 120, 365, 310};

// The factors of the lower levels: a with the largest b.
struct Table {
    int32_t a;
    int32_t maxB;
};
// The order matters: level 0 draws from the first three entries, level 1 from all five.
constexpr Table kTables[] = {{1, 7}, {2, 9}, {5, 9}, {3, 5}, {4, 5}};

// Null when the app or the font is missing, so callers need a fallback: the constructor takes a
// digit width of 0 and Draw a line height of 20.
Font* NumberFont()
{
    GameApp* app = GameApp::Get();
    return app ? app->FindFont(kNumberFont) : nullptr;
}

} // namespace

MultiplicationCardScene::MultiplicationCardScene(BoardGameScene& race, int32_t player, int32_t layer, bool keep,
                                                 bool second)
    : CardScene(race, player, "LF_Mult_BG.bmc", layer, keep, second)
{
    SetHelpList("LF_CD_MultHelp.str");
    BuildCaptions();
    LoadTable(204, "LF_Text_Multiplication.act");
    LoadTable(kFrogSlot, "LF_Frog.act");
    LoadTable(kBarSlot, "LF_Mult_horz_vert.act");
    LoadTable(kButtonSlot, "LF_Mult_Up_Down.act");
    m_horizontalBox = std::make_unique<DrawableImage>(kBmpc, "LF_Mult_horz_box.bmc");
    m_horizontalBox->SetPaletteSlot(kBarSlot);
    m_verticalBox = std::make_unique<DrawableImage>(kBmpc, "LF_Mult_vert_box.bmc");
    m_verticalBox->SetPaletteSlot(kBarSlot);
    // Loaded only to measure frame 0; the sprite grid and the bars are spaced by this size.
    FrameImage frog(kAnmc, "LF_CD_Frog.amc");
    const Rect frogRect = frog.GetFrameRect(0);
    m_frogWidth = frogRect.Width();
    m_frogHeight = frogRect.Height();

    m_up = AddControl(std::make_unique<StdButton>(kUp, AsHandler(), kKeyUp, kAnmc, "LF_mult_up.amc"), 0, true,
                      kButtonSlot);
    m_down = AddControl(std::make_unique<StdButton>(kDown, AsHandler(), kKeyDown, kAnmc, "LF_mult_down.amc"), 0, true,
                        kButtonSlot);
    // The card starts with one row, the fewest allowed, so down has nothing to take away yet.
    m_down->Disable(false);

    const Problem problem = MakeProblem(RaceLevel());
    m_a = problem.a;
    m_b = problem.b;
    m_rows = 1;

    m_field = AddAnswerField(kFieldRect, kAnswerField, true);
    m_fieldFrame = Rect(static_cast<int16_t>(m_field->GetBounds().left - 3),
                        static_cast<int16_t>(m_field->GetBounds().top - 3),
                        static_cast<int16_t>(m_field->GetBounds().right + 3),
                        static_cast<int16_t>(m_field->GetBounds().bottom + 3));

    Font* font = NumberFont();
    const int32_t zero = font ? font->CharWidth('0') : 0;
    // Half the width of the a columns is taken off, so the array stays centred whatever a is. With
    // frogs 20 wide, a = 5 and a '0' 10 wide: 263 - 10 - 50 + 10 - 30 = 183. The problem must be
    // drawn before this.
    m_left = static_cast<int16_t>(263 - m_frogWidth / 2 - (m_frogWidth * m_a) / 2 + zero - 30);
    for (int32_t r = 0; r < 10; ++r)
        for (int32_t j = 0; j < m_a; ++j) {
            // Row 0 is the bottom one, and each row above it is one pixel less than a frog's
            // height higher, so neighbours overlap by a line: with frogs 20 high, row 2 stands at
            // 276 - 38 = 238.
            const Point at(static_cast<int16_t>(m_left + j * m_frogWidth),
                           static_cast<int16_t>(kBottomRowY - r * (m_frogHeight - 1)));
            auto* sprite = new AnimSprite(kAnmc, "LF_CD_Frog.amc", &at, static_cast<int16_t>(GetLayer() + 1));
            sprite->SetPaletteSlot(kFrogSlot);
            GetAnimator()->AddSprite(sprite, true);
            if (r >= 1)
                ShowDrawable(sprite, false);
            m_frogs[static_cast<size_t>(r)][static_cast<size_t>(j)] = sprite;
        }
}

// Defined here, where DrawableImage is a complete type: the header only declares it, and the
// unique_ptr members need the full type to delete their boxes.
MultiplicationCardScene::~MultiplicationCardScene() = default;

MultiplicationCardScene::Problem MultiplicationCardScene::MakeProblem(int32_t level, const CardRandom& random)
{
    // A draw leaves out its upper bound, so 0 to 8 plus 1 gives factors of 1 to 9, which fit the
    // columns and the row limit.
    if (level >= 2) {
        const int32_t a = CardDraw(random, 0, 9) + 1;
        const int32_t b = CardDraw(random, 0, 9) + 1;
        return {a, b};
    }
    // At level 1 a drawn index of 3 picks {3, 5}, and the second draw then gives 3 x 1 up to 3 x
    // 5.
    const Table& table = kTables[CardDraw(random, 0, level <= 0 ? 3 : 5)];
    return {table.a, CardDraw(random, 0, table.maxB) + 1};
}

// Both indices must lie in 0 to 9. A column from a upward has no sprite and answers false.
bool MultiplicationCardScene::FrogShown(int32_t row, int32_t column) const
{
    const AnimSprite* frog = m_frogs[static_cast<size_t>(row)][static_cast<size_t>(column)];
    return frog && frog->HideCount() == 0;
}

void MultiplicationCardScene::ShowRow(int32_t row, bool show)
{
    for (AnimSprite* frog : m_frogs[static_cast<size_t>(row)])
        if (frog)
            ShowDrawable(frog, show);
}

// Covers x 101 to 425 and y 60 to 370. The left bar, its box and the row label move with the rows,
// so repainting the frogs alone would leave them stale.
Rect MultiplicationCardScene::ArrayBox() const
{
    return Rect(static_cast<int16_t>(kArrayArea.left - 60), 60, static_cast<int16_t>(kArrayArea.right + 60), 370);
}

void MultiplicationCardScene::Up()
{
    if (m_rows >= kMaxRows)
        return;
    // The count is also the index of the first hidden row: with 3 rows showing, row 3 appears and
    // the count becomes 4. Down reverses the order, lowering the count first so that it names the
    // row to hide.
    ShowRow(m_rows, true);
    ++m_rows;
    EnableControl(m_down, true);
    if (m_rows >= kMaxRows)
        EnableControl(m_up, false);
    Redraw(ArrayBox());
}

void MultiplicationCardScene::Down()
{
    if (m_rows <= 1)
        return;
    --m_rows;
    ShowRow(m_rows, false);
    EnableControl(m_up, true);
    if (m_rows <= 1)
        EnableControl(m_down, false);
    Redraw(ArrayBox());
}

bool MultiplicationCardScene::IsAnswerRight()
{
    int32_t value = 0;
    return m_field && m_field->GetValue(value) && value == m_a * m_b;
}

void MultiplicationCardScene::OnWrongAnswer()
{
    static const char* const kFirst[] = {"SKSR202", "SKSR204"};
    static const char* const kLater[] = {"SKSR230", "SKSR232"};
    Race().QueueVoice(Tries() <= 1 ? PickLine(kFirst) : PickLine(kLater), 2, false);
    ClearAnswer(*m_field);
}

int32_t MultiplicationCardScene::Points()
{
    return RaceCardPoints(kKind, RaceLevel());
}

void MultiplicationCardScene::ShowAnswer()
{
    m_field->SetValue(m_a * m_b, true);
    // Both loops end because b is 1 to 9; Up and Down do nothing past those limits, so a b outside
    // them would loop forever.
    while (m_rows < m_b)
        Up();
    while (m_rows > m_b)
        Down();
}

void MultiplicationCardScene::DisableInput()
{
    // Checked first so that a repeated call does not take the controls out twice.
    if (ControlsRegistered())
        SetRegistered({m_up, m_down, m_field}, false);
    CardScene::DisableInput();
}

void MultiplicationCardScene::EnableInput()
{
    // The field gets the focus only when the controls are really put back; a repeated call leaves
    // the focus where it is.
    if (!ControlsRegistered()) {
        SetRegistered({m_up, m_down, m_field}, true);
        if (EventManager* events = GetAppEventManager())
            events->SetFocus(m_field);
    }
    CardScene::EnableInput();
}

bool MultiplicationCardScene::OnCommand(int32_t id)
{
    switch (id) {
    case kUp:
        Up();
        break;
    case kDown:
        Down();
        break;
    case kAnswerField:
        FieldChanged(*m_field);
        break;
    default:
        return false;
    }
    return true;
}

bool MultiplicationCardScene::HoverHelp(Point point)
{
    return ProblemHoverHelp(point, "HL_SR_GCAdd.str");
}

bool MultiplicationCardScene::MouseDown(Point point, int16_t, uint16_t, int16_t)
{
    StopRaceHelpLine();
    // Hidden rows are left out. The search goes on after a hit, so a click where the bounds of two
    // frogs overlap swells both, and the click counts as handled even when it hits none.
    for (int32_t r = 0; r < m_rows; ++r)
        for (int32_t j = 0; j < m_a; ++j)
            if (AnimSprite* frog = Frog(r, j); frog && PointInRect(point, frog->GetBounds()))
                Swell(frog);
    return true;
}

void MultiplicationCardScene::Swell(AnimSprite* frog)
{
    PlayRaceSound(static_cast<int16_t>(9530 + SwellFrog(*frog)));
}

void MultiplicationCardScene::FrameTick()
{
    if (Resting())
        return;
    // The more frogs show, the rarer a swell becomes: 4 rows of 5 give 20 / 10 + 10 = 12, so one
    // tick in 12 on average.
    if (RandomInRange(0, (m_rows * m_a) / 10 + 10) != 0)
        return;
    const int32_t column = RandomInRange(0, m_a);
    const int32_t row = RandomInRange(0, m_rows);
    AnimSprite* frog = Frog(row, column);
    if (frog && !frog->IsPlaying())
        Swell(frog);
}

void MultiplicationCardScene::Draw(const DrawTarget& target, const Rect& clip)
{
    CardScene::Draw(target, clip);
    char text[32];
    std::snprintf(text, sizeof text, "%d x %d =", static_cast<int>(m_a), static_cast<int>(m_b));
    DrawTextFrom(target, clip, kNumberFont, text, 535, 2, 420, kInk, kShadow);

    PaletteTable* tables = GetAppPaletteTable();
    const auto bars = [&](const Rect& bar, bool horizontal) {
        // The bar colours are indices into table 207. The table selected before is put back
        // afterwards, or later drawing would go through this one.
        const int32_t old = tables ? tables->Select(kBarSlot) : 0;
        // One pixel line for each of the four colours, so both bars are built 4 pixels thick.
        for (int32_t i = 0; i < 4; ++i) {
            const Rect line = horizontal ? Rect(bar.left, static_cast<int16_t>(bar.top + i), bar.right,
                                                static_cast<int16_t>(bar.top + i + 1))
                                         : Rect(static_cast<int16_t>(bar.left + i), bar.top,
                                                static_cast<int16_t>(bar.left + i + 1), bar.bottom);
            FillRect(target, line, kBarColours[i], &clip);
        }
        if (tables)
            tables->Select(old);
    };
    const auto under = static_cast<int16_t>(kBottomRowY + m_frogHeight);
    const Rect horizontal(m_left, under, static_cast<int16_t>(m_left + m_frogWidth * m_a + 3),
                          static_cast<int16_t>(under + 4));
    bars(horizontal, true);
    const Rect box = m_horizontalBox->GetBounds();
    const auto centre = static_cast<int16_t>((horizontal.left + horizontal.right) / 2);
    m_horizontalBox->MoveTo(static_cast<int16_t>(centre - box.Width() / 2), static_cast<int16_t>(horizontal.bottom + 2));
    m_horizontalBox->Draw(target, clip);
    const std::string a = std::to_string(m_a);
    const Font* font = NumberFont();
    const int16_t line = font ? font->LineHeight() : 20;
    DrawTextCentred(target, clip, kNumberFont, a.c_str(), centre,
                    static_cast<int16_t>(m_horizontalBox->GetBounds().bottom + line), kInk, 0);

    // The top climbs with the rows while the bottom stays put: with frogs 20 high, 1 row gives 279
    // and 3 rows give 276 - 38 + 3 = 241.
    const auto top = static_cast<int16_t>(kBottomRowY - (m_rows - 1) * (m_frogHeight - 1) + 3);
    const Rect vertical(static_cast<int16_t>(m_left - 7), top, static_cast<int16_t>(m_left - 3),
                        static_cast<int16_t>(kBottomRowY + m_frogHeight - 2));
    bars(vertical, false);
    const Rect vbox = m_verticalBox->GetBounds();
    const auto middle = static_cast<int16_t>((vertical.top + vertical.bottom) / 2);
    // Moved at each draw, since the middle of the bar shifts with the rows.
    m_verticalBox->MoveTo(static_cast<int16_t>(vertical.left - 2 - vbox.Width()),
                          static_cast<int16_t>(middle - vbox.Height() / 2));
    m_verticalBox->Draw(target, clip);
    const std::string rows = std::to_string(m_rows);
    DrawTextFrom(target, clip, kNumberFont, rows.c_str(), static_cast<int16_t>(m_verticalBox->GetBounds().left - 17), 2,
                 static_cast<int16_t>(middle + line / 3), kInk, 0);
    DrawFrame(target, clip, m_fieldFrame, 2, kInk);
}
