/*
 * Runs a card that shows two shapes from one list and asks how their part counts compare. The
 * constructor reads the lists, draws a problem and builds the shapes; if no list qualifies they
 * stay null, both counts read 0 and drawing stops after the sign. Commands feed two separate
 * states: m_relation, which alone decides the answer, and m_counter, which only sets how far the
 * second shape is filled. Drawing reads both, so a command that changes either one ends in a
 * redraw.
 */
#include "games/race/cards/GeometryCompareCardScene.h"

#include "engine/core/KeyCodes.h"
#include "engine/core/TypeCode.h"
#include "engine/media/fonts/Font.h"
#include "games/race/BoardGameScene.h"
#include "games/widgets/ActivityWidgets.h"
#include "shell/app/GameApp.h"
#include "shell/controls/RadioButton.h"
#include "shell/controls/StdButton.h"

#include <string>

namespace {

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr int32_t kSwitchSlot = 206;
constexpr int32_t kButtonSlot = 209;
constexpr int32_t kNumberFont = 59;
constexpr int16_t kRelationGroup = 14;
// A 44 by 44 square centred on (510, 410). The sign is centred on the same x and the icons on the
// same y, so moving the box means moving those positions in Draw too.
constexpr Rect kSignBox{488, 388, 532, 432};

} // namespace

GeometryCompareCardScene::GeometryCompareCardScene(BoardGameScene& race, int32_t player, int32_t layer, bool keep,
                                                   bool second)
    : CardScene(race, player, "LF_Geo_BG.bmc", layer, keep, second)
{
    SetHelpList("LF_CD_Geom1Help.str");
    BuildCaptions();
    LoadTable(kSwitchSlot, "LF_CD_GR_LS_EQ.act");
    LoadTable(kButtonSlot, "LF_EQ_Plus_Minus.act");
    LoadTable(CardShape::kShapeSlot, "LF_Geometry.act");
    LoadTable(CardShape::kIconSlot, "LF_Icons.act");
    LoadTable(kTextSlot, "LF_Text_Geometry.act");
    m_switches = AddRelationSwitches(kRelationGroup, kSwitchSlot);
    // AddControl takes over the button and hands back a plain pointer, so m_plus and m_minus do
    // not own what they point to.
    m_plus = AddControl(std::make_unique<StdButton>(kPlus, AsHandler(), 0, kAnmc, "LF_Geo_Plus.amc"), 0, true,
                        kButtonSlot);
    m_minus = AddControl(std::make_unique<StdButton>(kMinus, AsHandler(), kKeyDown, kAnmc, "LF_Geo_Minus.amc"), 0,
                         true, kButtonSlot);
    // The counter starts at 0, so there is no part to take away yet; StepParts enables minus after
    // the first plus.
    m_minus->Disable(false);

    const auto lists = geometry::ReadShapeLists(kLists, std::size(kLists));
    const Problem problem = MakeProblem(geometry::EntryCounts(lists));
    // Without a problem both buttons can still send commands, but CountB() is 0 and StepParts then
    // refuses a step in either direction.
    if (problem.list < 0)
        return;
    const std::vector<std::string>& list = lists[static_cast<size_t>(problem.list)];
    m_a = std::make_unique<CardShape>(list[static_cast<size_t>(problem.a)], nullptr);
    m_a->CentreAt(188, 144);
    m_b = std::make_unique<CardShape>(list[static_cast<size_t>(problem.b)], nullptr);
    m_b->CentreAt(277, 271);
    m_sample = std::make_unique<CardShape>(list[static_cast<size_t>(problem.sample)], nullptr);
    m_sample->PlaceAsPart();
    m_counter = 0;
    // StepParts returns before it touches the buttons when a step is refused, so with no parts to
    // fill it would never switch plus off. That has to happen here.
    if (CountB() <= 0)
        EnableControl(m_plus, false);
}

GeometryCompareCardScene::~GeometryCompareCardScene() = default;

// Lists that are too short keep their position with an offer of 0, so the drawn index also fits
// the caller's lists. Counts {1, 4} become offers {0, 4}: list 1 is chosen and n is 4. A random
// source passed in must vary, because the loop below ends only on a b that differs from a.
GeometryCompareCardScene::Problem GeometryCompareCardScene::MakeProblem(const std::vector<int32_t>& counts,
                                                                        const CardRandom& random)
{
    // b is drawn until it differs from a: a list needs two entries.
    std::vector<int32_t> offers;
    for (int32_t c : counts)
        offers.push_back(c >= 2 ? c : 0);
    const int32_t list = geometry::DrawList(offers, random);
    if (list < 0)
        return {-1, 0, 0, 0};
    const int32_t n = offers[static_cast<size_t>(list)];
    const int32_t a = CardDraw(random, 0, n);
    int32_t b = CardDraw(random, 0, n);
    while (b == a)
        b = CardDraw(random, 0, n);
    // The sample is one of the first two entries, which exist in any list that got this far; it
    // may be the same entry as a or b.
    return {list, a, b, CardDraw(random, 0, 2)};
}

RadioSwitch* GeometryCompareCardScene::RelationSwitch(int32_t id) const
{
    // The switches are stored in id order, so kGreater gives 12503 - 12502 = index 1. Ids outside
    // the three relations give null instead of a bad index.
    return id >= kLess && id <= kEqual ? m_switches[static_cast<size_t>(id - kLess)] : nullptr;
}

const char* GeometryCompareCardScene::Sign() const
{
    return RelationSign(m_relation);
}

bool GeometryCompareCardScene::IsAnswerRight()
{
    // Both sides are command ids: RelationOf must keep returning the values of kLess, kGreater and
    // kEqual for this comparison to hold.
    return m_relation == RelationOf(CountA(), CountB());
}

void GeometryCompareCardScene::OnWrongAnswer()
{
    static const char* const kFirst[] = {"SKSR218", "SKSR222"};
    static const char* const kLater[] = {"SKSR230", "SKSR232"};
    Race().QueueVoice(Tries() <= 1 ? PickLine(kFirst) : PickLine(kLater), 2, false);
    // The choice is withdrawn and the enter button disabled together, so the same wrong answer
    // cannot be entered again before a relation is picked. The parts already filled in stay as
    // they are.
    m_relation = kNone;
    EnableControl(EnterButton(), false);
    Redraw(GetBounds());
}

int32_t GeometryCompareCardScene::Points()
{
    return RaceCardPoints(kKind, RaceLevel());
}

void GeometryCompareCardScene::ShowAnswer()
{
    m_relation = RelationOf(CountA(), CountB());
    // The second shape is filled completely, so the picture and its number agree with the sign
    // that is now shown.
    m_counter = CountB();
    Redraw(GetBounds());
}

void GeometryCompareCardScene::DisableInput()
{
    // The state is tested before the base class does its own part, and the card's controls are
    // taken out only if they are registered. EnableInput mirrors this, which keeps registering and
    // unregistering paired.
    if (ControlsRegistered())
        SetRegistered({m_plus, m_minus, m_switches[0], m_switches[1], m_switches[2]}, false);
    CardScene::DisableInput();
}

void GeometryCompareCardScene::EnableInput()
{
    if (!ControlsRegistered())
        SetRegistered({m_plus, m_minus, m_switches[0], m_switches[1], m_switches[2]}, true);
    CardScene::EnableInput();
}

bool GeometryCompareCardScene::OnCommand(int32_t id)
{
    switch (id) {
    case kPlus:
    case kMinus:
        // A refused step changes nothing, so it needs no redraw, but the command still counts as
        // handled.
        if (geometry::StepParts(m_counter, CountB(), id == kPlus ? 1 : -1, m_plus, m_minus))
            Redraw(GetBounds());
        return true;
    case kLess:
    case kGreater:
    case kEqual:
        // Picking a relation is what makes the answer enterable, here as well as after a wrong
        // answer.
        EnableControl(EnterButton(), true);
        m_relation = id;
        Redraw(GetBounds());
        return true;
    default:
        return false;
    }
}

bool GeometryCompareCardScene::HoverHelp(Point point)
{
    return ProblemHoverHelp(point, "HL_SR_GCGeom.str");
}

void GeometryCompareCardScene::Draw(const DrawTarget& target, const Rect& clip)
{
    // The base draws first because everything below is laid over it.
    CardScene::Draw(target, clip);
    DrawFrame(target, clip, kSignBox, 2, 4);
    DrawTextCentred(target, clip, kNumberFont, Sign(), 510, 420, 5, 0);
    if (!m_a || !m_b)
        return;
    if (m_sample)
        m_sample->DrawFrame(target, clip, 1);
    m_a->DrawFrame(target, clip, 0);
    m_b->DrawFrame(target, clip, 0);
    // Frame 0 goes down first and the frame numbered by the part count over it. The first shape
    // always shows its full count; the second follows the counter.
    m_a->DrawFrame(target, clip, CountA());
    m_b->DrawFrame(target, clip, std::min(m_counter, CountB()));
    GameApp* app = GameApp::Get();
    const Font* font = app ? app->FindFont(kNumberFont) : nullptr;
    // Moves the number down from the shape's middle by a third of the line height: a height of 18
    // gives 6, the same as the fallback without a font.
    const int16_t half = font ? static_cast<int16_t>(font->LineHeight() / 3) : 6;
    const auto number = [&](const CardShape& shape, int32_t value) {
        // A zero is left out, so the second shape has no number until plus has been pressed.
        if (value == 0)
            return;
        const Rect b = shape.Bounds();
        DrawTextRight(target, clip, kNumberFont, std::to_string(value).c_str(), static_cast<int16_t>(b.left - 3),
                      static_cast<int16_t>((b.top + b.bottom) / 2 + half), 6, 0);
    };
    number(*m_a, CountA());
    number(*m_b, m_counter);
    // The first icon ends at 485, 3 pixels before the sign box, and the second starts at 540, 8
    // pixels after it, so they read as the two sides of the relation.
    m_a->DrawIcon(target, clip, 485, true, 410);
    m_b->DrawIcon(target, clip, 540, false, 410);
}
