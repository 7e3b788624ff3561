/*
 * Runs a card that asks how two numbers compare, with a balance the child can load to find out.
 * The constructor draws the pair and leaves the right pan empty. Both kinds of press arrive
 * through OnCommand: a relation switch stores m_relation and enables Enter, a count button changes
 * m_rightPan. FrameTick then walks the beam towards the tilt that BalanceTarget works out, and
 * Draw paints the current state. Only m_relation is judged, so the pan is an aid and not part of
 * the answer.
 */
#include "games/race/cards/EquivalencyCardScene.h"

#include "engine/core/TypeCode.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "games/race/BoardGameScene.h"
#include "games/widgets/ActivityWidgets.h"
#include "shell/app/GameApp.h"
#include "shell/controls/RadioButton.h"
#include "shell/controls/StdButton.h"

#include <algorithm>
#include <string>

namespace {

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr int32_t kFrogSlot = 206;
constexpr int32_t kScaleSlot = 207;
constexpr int32_t kSwitchSlot = 208;
constexpr int32_t kCountSlot = 209;
// The relation switches' own radio group.
constexpr int16_t kRelationGroup = 13;
// Centred on x 510, where Draw also centres the sign: (489 + 531) / 2 = 510.
constexpr Rect kSignBox{489, 389, 531, 431};

struct CountSpec {
    int32_t id;
    const char* animation;
    int16_t key;
    int16_t click;
};
constexpr CountSpec kCountSpecs[4] = {
    {EquivalencyCardScene::kPlusFive, "LF_EQ_5_Plus.amc", 0, 9528},
    {EquivalencyCardScene::kMinusFive, "LF_EQ_5_Minus.amc", 31, 9529},
    {EquivalencyCardScene::kPlusOne, "LF_EQ_1_Plus.amc", 0, 9526},
    {EquivalencyCardScene::kMinusOne, "LF_EQ_1_Minus.amc", 31, 9529},
};

} // namespace

EquivalencyCardScene::EquivalencyCardScene(BoardGameScene& race, int32_t player, int32_t layer, bool keep,
                                           bool second)
    : CardScene(race, player, "LF_Equ_BG.bmc", layer, keep, second)
{
    SetHelpList("LF_CD_EquivHelp.str");
    BuildCaptions();
    LoadTable(204, "LF_Text_Equivalency.act");
    LoadTable(kFrogSlot, "LF_Frog.act");
    LoadTable(kScaleSlot, "LF_Scale.act");
    LoadTable(kSwitchSlot, "LF_CD_GR_LS_EQ.act");
    LoadTable(kCountSlot, "LF_EQ_Plus_Minus.act");
    m_frog = std::make_unique<FrameImage>(kAnmc, "LF_CD_Frog.amc");
    m_frog->SetPaletteSlot(kFrogSlot);
    m_penFrog = std::make_unique<FrameImage>(kAnmc, "LF_CD_Frog.amc");
    m_penFrog->SetPaletteSlot(kFrogSlot);
    constexpr const char* kParts[3] = {"LF_Scale_L.amc", "LF_Scale_R.amc", "LF_Scale_Base.amc"};
    // The three parts start level and are stepped together from then on, which lets BalanceFrame
    // read the first one for all.
    for (size_t i = 0; i < m_balance.size(); ++i) {
        m_balance[i] = std::make_unique<FrameImage>(kAnmc, kParts[i]);
        m_balance[i]->SetPaletteSlot(kScaleSlot);
        m_balance[i]->SetFrame(kLevelFrame);
    }
    m_switches = AddRelationSwitches(kRelationGroup, kSwitchSlot);
    for (size_t i = 0; i < m_counts.size(); ++i) {
        const CountSpec& spec = kCountSpecs[i];
        auto button = std::make_unique<StdButton>(spec.id, AsHandler(), spec.key, kAnmc, spec.animation);
        GiveSound(*button, spec.click);
        m_counts[i] = AddControl(std::move(button), 0, true, kCountSlot);
    }
    // The pan starts at 0, so there is nothing to take off yet; Count enables these two again
    // after a plus press.
    EnableControl(CountButton(kMinusFive), false);
    EnableControl(CountButton(kMinusOne), false);
    const Problem problem = MakeProblem(RaceLevel());
    m_left = problem.left;
    m_right = problem.right;
    m_rightPan = 0;
    m_relation = kNone;
}

EquivalencyCardScene::~EquivalencyCardScene() = default;

// Both numbers stay within 1 to n. The larger n equals kMaxRight, so the right number can always
// be built on the pan.
EquivalencyCardScene::Problem EquivalencyCardScene::MakeProblem(int32_t level, const CardRandom& random)
{
    const int32_t n = level <= 0 ? 12 : 25;
    switch (CardDraw(random, 0, 3)) {
    case 0: {
        const int32_t same = CardDraw(random, 0, n) + 1;
        return {same, same};
    }
    case 1: {
        // The right number is drawn below the left one: c = 3 gives left 5 and right 1 to 4, the
        // draw's upper bound being left out.
        const int32_t c = CardDraw(random, 0, n - 1);
        return {c + 2, CardDraw(random, 0, c + 1) + 1};
    }
    default: {
        // The right number starts one above the left: with n = 12, d = 3 gives left 4 and right 5
        // to 12.
        const int32_t d = CardDraw(random, 0, n - 1);
        return {d + 1, CardDraw(random, 0, n - d - 1) + d + 2};
    }
    }
}

StdButton* EquivalencyCardScene::CountButton(int32_t id) const
{
    for (StdButton* button : m_counts)
        if (button && button->Id() == id)
            return button;
    return nullptr;
}

RadioSwitch* EquivalencyCardScene::RelationSwitch(int32_t id) const
{
    // The switches stand in id order, so 12503 picks index 1; an id outside the three gives null.
    return id >= kLess && id <= kEqual ? m_switches[static_cast<size_t>(id - kLess)] : nullptr;
}

int32_t EquivalencyCardScene::BalanceFrame() const
{
    return m_balance[0]->GetCurrentFrame();
}

// The level frame shifted by the difference of the pans, held to the frames there are: left 4
// against an empty pan gives 7 - 4 = 3, left 20 gives 0. The limit is kept at 0 or more because
// std::clamp needs its lower bound not to exceed its upper one.
int32_t EquivalencyCardScene::BalanceTarget() const
{
    const int32_t last = std::max(m_balance[2]->GetFrameCount() - 1, 0);
    return std::clamp(kLevelFrame + (m_rightPan - m_left), 0, last);
}

bool EquivalencyCardScene::IsAnswerRight()
{
    return m_relation == RelationOf(m_left, m_right);
}

// The choice is dropped and Enter disabled, so a new switch press must come before the next try.
// The pan keeps its frogs.
void EquivalencyCardScene::OnWrongAnswer()
{
    static const char* const kFirst[] = {"SKSR210", "SKSR212"};
    static const char* const kLater[] = {"SKSR230", "SKSR232"};
    Race().QueueVoice(Tries() <= 1 ? PickLine(kFirst) : PickLine(kLater), 2, false);
    m_relation = kNone;
    EnableControl(EnterButton(), false);
    Redraw(GetBounds());
}

int32_t EquivalencyCardScene::Points()
{
    return RaceCardPoints(kKind, RaceLevel());
}

// Only the values are set here; the beam reaches its new tilt over the following frame ticks.
void EquivalencyCardScene::ShowAnswer()
{
    m_relation = RelationOf(m_left, m_right);
    m_rightPan = m_right;
    Redraw(GetBounds());
}

void EquivalencyCardScene::DisableInput()
{
    // Tested before the base's call, since the base owns this flag and the card's controls must be
    // taken out only if they are in.
    if (ControlsRegistered())
        SetRegistered({m_switches[0], m_switches[1], m_switches[2], m_counts[0], m_counts[1], m_counts[2], m_counts[3]},
                      false);
    CardScene::DisableInput();
}

void EquivalencyCardScene::EnableInput()
{
    if (!ControlsRegistered())
        SetRegistered({m_switches[0], m_switches[1], m_switches[2], m_counts[0], m_counts[1], m_counts[2], m_counts[3]},
                      true);
    CardScene::EnableInput();
}

bool EquivalencyCardScene::OnCommand(int32_t id)
{
    if (id >= kLess && id <= kEqual) {
        EnableControl(EnterButton(), true);
        m_relation = id;
        Redraw(GetBounds());
        return true;
    }
    return Count(id);
}

// Expects the pan in 0 to 25 and answers false for an id that is no count button, so OnCommand can
// report it as not the card's.
bool EquivalencyCardScene::Count(int32_t id)
{
    // Each press only switches the buttons it names; the pan stays within 0 to 25 even
    // for a press that reaches the card without its button.
    const auto enable = [&](int32_t button, bool on) { EnableControl(CountButton(button), on); };
    const int32_t before = m_rightPan;
    switch (id) {
    case kPlusFive:
    case kPlusOne:
        m_rightPan = std::min(m_rightPan + (id == kPlusFive ? 5 : 1), kMaxRight);
        // Above 20 another five would pass 25. From 18, one press of plus five gives 23 and leaves
        // only plus one to go on with.
        if (m_rightPan > 20)
            enable(kPlusFive, false);
        if (m_rightPan > 24)
            enable(kPlusOne, false);
        if (id == kPlusFive || m_rightPan > 4)
            enable(kMinusFive, true);
        enable(kMinusOne, true);
        break;
    case kMinusFive:
    case kMinusOne:
        m_rightPan = std::max(m_rightPan - (id == kMinusFive ? 5 : 1), 0);
        // Tests the count before the press: below 10 for five, or below 6 for one, fewer than five
        // frogs are left and five more cannot go.
        if (before < (id == kMinusFive ? 10 : 6))
            enable(kMinusFive, false);
        if (m_rightPan == 0)
            enable(kMinusOne, false);
        // After taking five off at most 25, the pan holds no more than 20, so plus five fits
        // again; after taking one, the count must be checked.
        if (id == kMinusFive || m_rightPan <= 20)
            enable(kPlusFive, true);
        enable(kPlusOne, true);
        break;
    default:
        return false;
    }
    Redraw(GetBounds());
    return true;
}

bool EquivalencyCardScene::HoverHelp(Point point)
{
    return ProblemHoverHelp(point, "HL_SR_GCEquiv.str");
}

// Moves one frame per tick, so a jump of five frogs shows as a gradual tilt. Nothing is redrawn
// once the beam is at its target.
void EquivalencyCardScene::FrameTick()
{
    if (Resting())
        return;
    const int32_t frame = BalanceFrame();
    const int32_t target = BalanceTarget();
    if (frame == target)
        return;
    const int32_t next = frame + (target > frame ? 1 : -1);
    for (auto& part : m_balance)
        part->SetFrame(next);
    Redraw(GetBounds());
}

// One frog image serves for the whole pile, moved and drawn once per frog. A count of 0 draws no
// frogs but still the number.
void EquivalencyCardScene::DrawPan(const DrawTarget& target, const Rect& clip, FrameImage& pan, int32_t count)
{
    const Rect top = pan.GetFrameRect(-1);
    const auto centre = static_cast<int16_t>((top.left + top.right) / 2);
    const Rect frog = m_frog->GetFrameRect(0);
    const int16_t w = frog.Width();
    const int16_t h = frog.Height();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t row = i / 5;
        // The last row may be short and is centred on its own: 7 frogs make a row of five and a
        // row of two above it.
        const int32_t inRow = std::min(count - row * 5, 5);
        const auto x = static_cast<int16_t>(centre - (inRow * w) / 2 + (i % 5) * w);
        // Rows overlap by one pixel, as each rises by the frog's height less 1.
        const auto y = static_cast<int16_t>(top.top - h - row * (h - 1));
        m_frog->SetFrame(0);
        m_frog->MoveTo(x, y);
        m_frog->Draw(target, clip);
    }
    const std::string number = std::to_string(count);
    DrawTextCentred(target, clip, 58, number.c_str(), centre, static_cast<int16_t>(top.top + 16), 6, 0);
}

void EquivalencyCardScene::Draw(const DrawTarget& target, const Rect& clip)
{
    CardScene::Draw(target, clip);
    const char* sign = RelationSign(m_relation);
    DrawFrame(target, clip, kSignBox, 2, 4);
    DrawTextCentred(target, clip, 59, sign, 510, 420, 5, 32);
    DrawTextRight(target, clip, 59, std::to_string(m_left).c_str(), 480, 423, 4, 0);
    DrawTextFrom(target, clip, 59, std::to_string(m_right).c_str(), 540, 0, 423, 4, 0);
    // The balance comes before the pans' contents, so that frogs and counts lie over it.
    for (auto& part : m_balance)
        part->Draw(target, clip);
    DrawPan(target, clip, *m_balance[0], m_left);
    DrawPan(target, clip, *m_balance[1], m_rightPan);
    const Rect frog = m_penFrog->GetFrameRect(0);
    for (int32_t i = 0; i < 6; ++i) {
        // Five frogs in a row and a sixth below them, the same for every problem.
        const Point at = i < 5 ? Point(static_cast<int16_t>(435 + i * frog.Width()), 125) : Point(465, 177);
        m_penFrog->MoveTo(at.x, at.y);
        m_penFrog->Draw(target, clip);
    }
}
