/*
 * Holds what the frog-counting cards share: the problem text, a running sum in captions, an answer
 * field, four count buttons, and the frogs and cages kept by place. The constructor only loads
 * tables; BuildProblem must follow before the captions, field or buttons are used. Button commands
 * become calls of StepUp and StepDown, while typing in the field decides whether Enter is enabled.
 * MakeFrog, RemoveFrog and SetCage change the picture, and FrameTick now and then lets one of the
 * frogs swell.
 */
#include "games/race/cards/FrogCardScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Random.h"
#include "engine/core/TypeCode.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/StaticSprite.h"
#include "games/race/BoardGameScene.h"
#include "games/widgets/ActivityWidgets.h"
#include "games/widgets/NumberCaption.h"
#include "shell/app/GameApp.h"
#include "shell/controls/EditText.h"
#include "shell/controls/StdButton.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr TypeCode kBmpc = MakeTypeCode("BMPC");
constexpr int32_t kNumberFont = 59;
constexpr Rect kFirstRect{120, 320, 180, 347};
constexpr Rect kSignRect{200, 320, 260, 347};
constexpr Rect kSecondRect{280, 320, 340, 347};
constexpr int16_t kProblemRight = 537;
constexpr int32_t kInkMargin = 4;
constexpr uint8_t kFrameColour = 21;

struct ButtonSpec {
    int32_t id;
    const char* animation;
    int16_t click;
};
constexpr ButtonSpec kButtonSpecs[4] = {
    {FrogCardScene::kPlusOne, "LF_AD_1_Plus.amc", 9526},
    {FrogCardScene::kMinusOne, "LF_AD_1_Minus.amc", 9527},
    {FrogCardScene::kPlusTen, "LF_AD_5_Plus.amc", 9528},
    {FrogCardScene::kMinusTen, "LF_AD_5_Minus.amc", 9529},
};

constexpr const char* kSwellSounds[3] = {"race_glorp_chestSwell_A", "race_glorp_chestSwell_B",
                                         "race_glorp_chestSwell_C"};

// Ten places to a cage in two columns of five, five cages to a row, the second row 120 pixels
// lower. Place 67 is in cage 6, right column, third down: x = 79 + 25 + 60 = 164, y = 97 + 38 +
// 120 = 255.
Point FrogPlace(int32_t k)
{
    return Point(static_cast<int16_t>(79 + 25 * ((k % 10) / 5) + 60 * ((k / 10) % 5)),
                 static_cast<int16_t>(97 + 19 * (k % 5) + 120 * (k / 50)));
}

// Must keep in step with FrogPlace: cage 6 lies at (135, 205), and its first frog, place 60, at
// (139, 217).
Point CagePlace(int32_t c)
{
    return Point(static_cast<int16_t>(75 + 60 * (c % 5)), static_cast<int16_t>(85 + 120 * (c / 5)));
}

Font* NumberFont()
{
    GameApp* app = GameApp::Get();
    return app ? app->FindFont(kNumberFont) : nullptr;
}

Rect Grown(const Rect& r, int16_t by)
{
    return Rect(static_cast<int16_t>(r.left - by), static_cast<int16_t>(r.top - by), static_cast<int16_t>(r.right + by),
                static_cast<int16_t>(r.bottom + by));
}

} // namespace

// Reads the card's differences from the look; BuildProblem and SetCage take the sign, field
// rectangle and slots from it later.
FrogCardScene::FrogCardScene(BoardGameScene& race, int32_t player, int32_t layer, bool keep, bool second,
                             const Look& look)
    : CardScene(race, player, look.background, layer, keep, second), m_look(look)
{
    SetHelpList(look.helpList);
    for (size_t i = 0; i < look.tableCount; ++i)
        LoadTable(look.tables[i].slot, look.tables[i].name);
}

FrogCardScene::~FrogCardScene() = default;

// The format must take two ints, a and then b. The problem text sits at the card's layer, the
// number captions three above it, which leaves layers between for cages and frogs.
void FrogCardScene::BuildProblem(int32_t a, int32_t b, const char* format)
{
    m_a = a;
    m_b = b;
    const auto layer = static_cast<int16_t>(GetLayer());
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<int>(a), static_cast<int>(b));
    Font* font = NumberFont();
    // The box holds the letters' ink too: a first digit may reach past its advance.
    const int32_t width = font ? font->TextWidth(text, static_cast<int32_t>(std::strlen(text))) + kInkMargin : 0;
    // The right edge is fixed and the box grows leftwards: a text 100 pixels wide starts at 537 -
    // 104 = 433. Without a font the width is 0.
    m_problem = new Caption(text, font, Rect(static_cast<int16_t>(kProblemRight - width), 390, kProblemRight, 435),
                            Font::kJustifyRight, 4, 0);
    m_problem->SetPaletteSlot(kTextSlot);
    m_problemSprite = GetAnimator()->AddDrawable(m_problem, true, layer);

    // Hands back the caption for changing its text and, when asked, the sprite for showing or
    // hiding it.
    const auto number = [&](const char* value, const Rect& rect, uint8_t colour, StaticSprite** sprite) {
        auto* caption = new NumberCaption(value, font, rect, Font::kJustifyLeft, colour, 0);
        caption->SetPaletteSlot(kTextSlot);
        StaticSprite* added = GetAnimator()->AddDrawable(caption, true, static_cast<int16_t>(layer + 3));
        if (sprite)
            *sprite = added;
        return caption;
    };
    m_first = number("", kFirstRect, 3, nullptr);
    m_sign = number(m_look.sign, kSignRect, m_look.signColour, &m_signSprite);
    m_second = number("0", kSecondRect, 3, &m_secondSprite);
    SetCaptionNumber(*m_first, a);
    // Only the first number shows at the start; ShowSecond brings in the sign and the second
    // number.
    ShowDrawable(m_signSprite, false);
    ShowDrawable(m_secondSprite, false);

    m_field = AddAnswerField(m_look.fieldRect, kAnswerField, FieldLive());
    // Three pixels out with a frame two thick leaves one pixel free around the field.
    m_fieldFrame = Grown(m_field->GetBounds(), 3);

    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const ButtonSpec& spec = kButtonSpecs[i];
        auto button = std::make_unique<StdButton>(spec.id, AsHandler(), 0, kAnmc, spec.animation);
        GiveSound(*button, spec.click);
        m_buttons[i] = AddControl(std::move(button), 0, true, m_look.buttonSlot);
    }

    // Ten frogs in two columns and one standing apart. They are not entered in m_frogs, so they
    // neither swell nor get removed with the counted ones.
    for (int32_t i = 0; i < 11; ++i) {
        const Point at = i < 10 ? Point(static_cast<int16_t>(441 + 25 * (i / 5)), static_cast<int16_t>(118 + 19 * (i % 5)))
                                : Point(524, 150);
        auto* frog = new AnimSprite(kAnmc, "LF_CD_Frog.amc", &at, static_cast<int16_t>(layer + 2));
        frog->SetPaletteSlot(kFrogSlot);
        GetAnimator()->AddSprite(frog, true);
    }
}

StdButton* FrogCardScene::Button(int32_t id) const
{
    for (StdButton* button : m_buttons)
        if (button && button->Id() == id)
            return button;
    return nullptr;
}

int32_t FrogCardScene::CageCount() const
{
    int32_t n = 0;
    for (StaticSprite* cage : m_cages)
        n += cage ? 1 : 0;
    return n;
}

int32_t FrogCardScene::FirstShown() const
{
    return m_first ? CaptionNumber(*m_first) : -1;
}

int32_t FrogCardScene::SecondShown() const
{
    return m_second ? CaptionNumber(*m_second) : -1;
}

bool FrogCardScene::SignShown() const
{
    return m_signSprite && m_signSprite->HideCount() == 0;
}

bool FrogCardScene::SecondNumberShown() const
{
    return m_secondSprite && m_secondSprite->HideCount() == 0;
}

const char* FrogCardScene::ProblemText() const
{
    return m_problem ? m_problem->Text().CStr() : "";
}

// The place must be a valid index, as it is not checked. A place already taken keeps its frog,
// even if another animation or slot is asked for.
AnimSprite* FrogCardScene::MakeFrog(int32_t place, const char* animation, int32_t slot)
{
    // A reference into the array, so that the assignment below fills the place itself.
    AnimSprite*& frog = m_frogs[static_cast<size_t>(place)];
    if (frog)
        return frog;
    const Point at = FrogPlace(place);
    frog = new AnimSprite(kAnmc, animation, &at, static_cast<int16_t>(GetLayer() + 2));
    frog->SetPaletteSlot(slot);
    GetAnimator()->AddSprite(frog, true);
    return frog;
}

void FrogCardScene::RemoveFrog(int32_t place)
{
    AnimSprite*& frog = m_frogs[static_cast<size_t>(place)];
    if (!frog)
        return;
    GetAnimator()->RemoveSprite(frog, true);
    // Marks the place as free, so MakeFrog can fill it again and FrameTick finds no stale pointer.
    frog = nullptr;
}

// Brings the cage to the wanted state; asking for the state it is already in, or for a cage
// outside the range, does nothing.
void FrogCardScene::SetCage(int32_t cage, bool present)
{
    if (cage < 0 || cage >= kCages)
        return;
    StaticSprite*& picture = m_cages[static_cast<size_t>(cage)];
    if (present && !picture) {
        const Point at = CagePlace(cage);
        // One layer under the frogs' layer + 2, so their order does not depend on which was made
        // first.
        picture = new StaticSprite(kBmpc, "LF_CD_Cage.bmc", &at, static_cast<int16_t>(GetLayer() + 1), false);
        picture->SetPaletteSlot(m_look.cageSlot);
        GetAnimator()->AddSprite(picture, true);
    } else if (!present && picture) {
        GetAnimator()->RemoveSprite(picture, true);
        picture = nullptr;
    }
}

// Accepts null because FrameTick may pick an empty place. The same pick chooses the movement and
// its sound, so pick 2 plays the third sound as 9532.
void FrogCardScene::Swell(AnimSprite* frog)
{
    if (!frog)
        return;
    const int32_t pick = SwellFrog(*frog);
    PlayNamed(kSwellSounds[pick], static_cast<int16_t>(9530 + pick));
}

void FrogCardScene::SetFirst(int32_t value)
{
    SetCaptionNumber(*m_first, value);
    Redraw(m_first->GetBounds());
}

// With 0 the sign and second number both hide, leaving the first number alone; with 5 both appear.
void FrogCardScene::ShowSecond(int32_t value)
{
    SetCaptionNumber(*m_second, value);
    Redraw(m_second->GetBounds());
    // An empty caption reads -1, which counts as a value to show.
    const bool show = CaptionNumber(*m_second) != 0;
    ShowDrawable(m_signSprite, show);
    ShowDrawable(m_secondSprite, show);
}

void FrogCardScene::ClearAnswer()
{
    // The base must be named: this method hides the base's version, which takes the field.
    CardScene::ClearAnswer(*m_field);
}

void FrogCardScene::ShowValue(int32_t value)
{
    m_field->SetValue(value, true);
}

void FrogCardScene::DisableInput()
{
    if (ControlsRegistered()) {
        SetRegistered({m_buttons[0], m_buttons[1], m_buttons[2], m_buttons[3]}, false);
        // The field was registered at creation only if live, so it is taken out and put back under
        // the same condition.
        if (FieldLive())
            SetRegistered({m_field}, false);
    }
    CardScene::DisableInput();
}

void FrogCardScene::EnableInput()
{
    if (!ControlsRegistered()) {
        SetRegistered({m_buttons[0], m_buttons[1], m_buttons[2], m_buttons[3]}, true);
        if (FieldLive()) {
            SetRegistered({m_field}, true);
            // Focus comes after registering, so the child can type again without clicking the
            // field.
            if (EventManager* events = GetAppEventManager())
                events->SetFocus(m_field);
        }
    }
    CardScene::EnableInput();
}

bool FrogCardScene::HandleEvent(const EventMessage& message)
{
    // Takes all control commands while they are to be ignored, not just the card's own; other
    // messages still reach the base.
    if (message.type == kMsgControlCommand && IgnoresCommands())
        return true;
    return CardScene::HandleEvent(message);
}

bool FrogCardScene::OnCommand(int32_t id)
{
    switch (id) {
    case kPlusOne:
        StepUp();
        break;
    case kMinusOne:
        StepDown();
        break;
    case kPlusTen:
        // Ten single steps rather than one jump, so whatever StepUp does for one frog happens for
        // each of the ten.
        for (int32_t i = 0; i < 10; ++i)
            StepUp();
        break;
    case kMinusTen:
        for (int32_t i = 0; i < 10; ++i)
            StepDown();
        break;
    case kAnswerField:
        // The field reports here when its text changes, and Enter is switched to match.
        FieldChanged(*m_field);
        break;
    default:
        return false;
    }
    return true;
}

bool FrogCardScene::HoverHelp(Point point)
{
    return ProblemHoverHelp(point, "HL_SR_GCAdd.str");
}

void FrogCardScene::Draw(const DrawTarget& target, const Rect& clip)
{
    CardScene::Draw(target, clip);
    DrawFrame(target, clip, m_fieldFrame, 2, kFrameColour);
}

// The more frogs, the rarer a swell on a given tick: the bound is 10 for 5 frogs and 14 for 40.
// The count must be above 0, or there would be no place to pick.
void FrogCardScene::FrameTick()
{
    if (Resting() || m_count <= 0)
        return;
    if (RandomInRange(0, m_count / 10 + 10) != 0)
        return;
    // Picks among the first m_count places; an empty one gives null and the tick passes without a
    // swell.
    AnimSprite* frog = m_frogs[static_cast<size_t>(RandomInRange(0, m_count))];
    Swell(frog);
}
