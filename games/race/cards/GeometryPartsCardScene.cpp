/*
 * Runs a card that asks for the number of parts in one shape and takes the answer from a typed
 * field. The constructor picks the shape and a part from the same list; without a usable list both
 * stay null and no answer is accepted. The typed value lives in m_entered, with -1 for no value,
 * while plus and minus move m_counter, which only fills the picture and never counts as an answer.
 * Drawing lays out an equation around the field and shows the shape at the counter's frame.
 */
#include "games/race/cards/GeometryPartsCardScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/TypeCode.h"
#include "engine/media/fonts/Font.h"
#include "games/race/BoardGameScene.h"
#include "games/widgets/ActivityWidgets.h"
#include "shell/app/GameApp.h"
#include "shell/controls/EditText.h"
#include "shell/controls/StdButton.h"

#include <cstring>

namespace {

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr int32_t kButtonSlot = 209;
constexpr int32_t kNumberFont = 59;
// The equation in Draw is laid out from this rectangle: the equals sign and the left icon are
// placed leftwards from its left edge.
constexpr Rect kFieldRect{530, 391, 570, 431};
constexpr int16_t kButtonDrop = 7;

Rect Grown(const Rect& r, int16_t by)
{
    return Rect(static_cast<int16_t>(r.left - by), static_cast<int16_t>(r.top - by), static_cast<int16_t>(r.right + by),
                static_cast<int16_t>(r.bottom + by));
}

} // namespace

GeometryPartsCardScene::GeometryPartsCardScene(BoardGameScene& race, int32_t player, int32_t layer, bool keep,
                                               bool second)
    : CardScene(race, player, "LF_Geo_BG.bmc", layer, keep, second)
{
    SetHelpList("LF_CD_Geom2Help.str");
    BuildCaptions();
    LoadTable(206, "LF_CD_GR_LS_EQ.act");
    LoadTable(kButtonSlot, "LF_EQ_Plus_Minus.act");
    LoadTable(CardShape::kShapeSlot, "LF_Geometry.act");
    LoadTable(CardShape::kIconSlot, "LF_Icons.act");
    LoadTable(kTextSlot, "LF_Text_Geometry.act");
    const FieldInk ink{kTextSlot, 4, 6};
    m_field = AddAnswerField(kFieldRect, kAnswerField, true, &ink);
    const auto button = [&](int32_t id, int16_t key, const char* animation) {
        auto made = std::make_unique<StdButton>(id, AsHandler(), key, kAnmc, animation);
        // The button is moved before it is handed over, since made is empty once AddControl has
        // taken it.
        made->Offset(0, kButtonDrop);
        return AddControl(std::move(made), 0, true, kButtonSlot);
    };
    m_plus = button(kPlus, 0, "LF_Geo_Plus.amc");
    m_minus = button(kMinus, kKeyDown, "LF_Geo_Minus.amc");
    // Nothing is filled at the start, so minus waits for the first accepted plus to enable it.
    m_minus->Disable(false);

    const auto lists = geometry::ReadShapeLists(kLists, std::size(kLists));
    const Problem problem = MakeProblem(geometry::EntryCounts(lists));
    if (problem.list < 0)
        return;
    const std::vector<std::string>& list = lists[static_cast<size_t>(problem.list)];
    // kCircles runs parallel to kLists, so the list index picks both. A null icon name makes
    // CardShape derive one from the entry; the circles share a single icon instead.
    m_shape = std::make_unique<CardShape>(list[static_cast<size_t>(problem.shape)],
                                          kCircles[problem.list] ? kCircleIcon : nullptr);
    m_shape->CentreAt(225, 225);
    m_part = std::make_unique<CardShape>(list[static_cast<size_t>(problem.part)], nullptr);
    m_part->PlaceAsPart();
    m_counter = 0;
    // With no parts StepParts refuses the first plus and leaves the buttons alone, so plus has to
    // be switched off here.
    if (RightAnswer() <= 0)
        EnableControl(m_plus, false);
}

GeometryPartsCardScene::~GeometryPartsCardScene() = default;

// Counts {5, 2, 4} become offers {3, 0, 2}. If list 2 is drawn, c is 4 and the shape is entry 0 or
// 1; the last two entries of a list are never the shape. The part comes from the first two
// entries, so it can be the same entry as the shape.
GeometryPartsCardScene::Problem GeometryPartsCardScene::MakeProblem(const std::vector<int32_t>& counts,
                                                                    const CardRandom& random)
{
    std::vector<int32_t> offers;
    for (int32_t c : counts)
        offers.push_back(c >= 3 ? c - 2 : 0);
    const int32_t list = geometry::DrawList(offers, random);
    if (list < 0)
        return {-1, 0, 0};
    const int32_t c = counts[static_cast<size_t>(list)];
    const int32_t shape = CardDraw(random, 0, c - 2);
    return {list, shape, CardDraw(random, 0, 2)};
}

bool GeometryPartsCardScene::IsAnswerRight()
{
    // The shape test matters because RightAnswer() is 0 without a shape, and a typed 0 would
    // otherwise be accepted.
    return m_shape && m_entered == RightAnswer();
}

void GeometryPartsCardScene::OnWrongAnswer()
{
    static const char* const kFirst[] = {"SKSR228", "SKSR228A"};
    static const char* const kLater[] = {"SKSR230", "SKSR232"};
    Race().QueueVoice(Tries() <= 1 ? PickLine(kFirst) : PickLine(kLater), 2, false);
    Redraw(GetBounds());
    // The field and m_entered are cleared together, so the old number can neither be seen nor be
    // judged again. The counter keeps the parts filled so far.
    ClearAnswer(*m_field);
    m_entered = -1;
}

int32_t GeometryPartsCardScene::Points()
{
    return RaceCardPoints(kKind, RaceLevel());
}

void GeometryPartsCardScene::ShowAnswer()
{
    // m_entered is set directly as well as through the field, so the stored answer does not depend
    // on the field reporting its new value.
    m_entered = RightAnswer();
    m_field->SetValue(m_entered, false);
    m_counter = RightAnswer();
    Redraw(GetBounds());
}

void GeometryPartsCardScene::DisableInput()
{
    // The answer field is unregistered along with the buttons, so typing stops when they do. The
    // test comes before the base call, as in EnableInput.
    if (ControlsRegistered())
        SetRegistered({m_plus, m_minus, m_field}, false);
    CardScene::DisableInput();
}

void GeometryPartsCardScene::EnableInput()
{
    if (!ControlsRegistered()) {
        // The field is registered before it is given the focus, so the number can be typed without
        // clicking it first. With no event manager only the focus step is skipped.
        SetRegistered({m_plus, m_minus, m_field}, true);
        m_field->SetOwner(AsHandler());
        if (EventManager* events = GetAppEventManager())
            events->SetFocus(m_field);
    }
    CardScene::EnableInput();
}

bool GeometryPartsCardScene::OnCommand(int32_t id)
{
    switch (id) {
    case kPlus:
    case kMinus:
        // RightAnswer() is the upper limit, so the counter stops when the shape is complete:
        // filling it by plus and counting the presses leads to the answer.
        if (geometry::StepParts(m_counter, RightAnswer(), id == kPlus ? 1 : -1, m_plus, m_minus))
            Redraw(GetBounds());
        return true;
    case kAnswerField:
        FieldChanged(*m_field);
        // An empty or unreadable field must not leave an earlier number behind. -1 can never
        // match, because Parts() does not go below 0.
        if (!m_field->GetValue(m_entered))
            m_entered = -1;
        return true;
    default:
        return false;
    }
}

bool GeometryPartsCardScene::HoverHelp(Point point)
{
    return ProblemHoverHelp(point, "HL_SR_GCGeom.str");
}

void GeometryPartsCardScene::Draw(const DrawTarget& target, const Rect& clip)
{
    CardScene::Draw(target, clip);
    if (!m_shape)
        return;
    // The counter goes straight in as the frame number. That works because StepParts and
    // ShowAnswer keep it between 0 and the part count, which is below the image's frame count.
    m_shape->DrawFrame(target, clip, 0);
    m_shape->DrawFrame(target, clip, m_counter);
    if (m_part)
        m_part->DrawFrame(target, clip, 1);
    GameApp* app = GameApp::Get();
    Font* font = app ? app->FindFont(kNumberFont) : nullptr;
    const char* equals = " = ";
    // The width of the equals sign decides where the left icon ends. Without a font it is taken as
    // 0 and the icon moves right.
    const int32_t width = font ? font->TextWidth(equals, static_cast<int32_t>(std::strlen(equals))) : 0;
    DrawTextRight(target, clip, kNumberFont, equals, kFieldRect.left, 425, 4, 0);
    // Works from right to left: the equals sign ends at 530, so with a width of 20 the icon ends
    // at 530 - 20 - 2 = 508. DrawIcon returns where the icon landed, and the 1 ends 2 pixels
    // before that.
    const auto iconRight = static_cast<int16_t>(kFieldRect.left - width - 2);
    const Rect icon = m_shape->DrawIcon(target, clip, iconRight, true, 410);
    DrawTextRight(target, clip, kNumberFont, "1", static_cast<int16_t>(icon.left - 2), 425, 4, 0);
    const Rect field = m_field->GetBounds();
    // The two frames lie 3 and 2 pixels outside the field, so the part's icon, starting 4 pixels
    // after it, stays clear of both.
    DrawFrame(target, clip, Grown(field, 3), 1, 4);
    DrawFrame(target, clip, Grown(field, 2), 1, 4);
    if (m_part)
        m_part->DrawIcon(target, clip, static_cast<int16_t>(field.right + 4), false, 410);
}
