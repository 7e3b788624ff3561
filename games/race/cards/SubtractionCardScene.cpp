/*
 * Runs the card that asks for a - b, starting with a frogs out and letting the child take them
 * away. StepUp and StepDown keep the frog count, the cages and the shown second number in step,
 * that number being how many frogs are gone. A frog taken out plays its leaving frames first and
 * is hidden only when its end notice reaches HandleEvent.
 */
#include "games/race/cards/SubtractionCardScene.h"

#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/FrameImage.h"
#include "games/race/BoardGameScene.h"
#include "games/widgets/ActivityWidgets.h"
#include "shell/controls/EditText.h"

#include <algorithm>

namespace {

constexpr FrogCardScene::Table kTables[] = {
    {204, "LF_Text_Subtraction.act"}, {206, "LF_Frog.act"},          {207, "LF_CD_Cage.act"},
    {208, "LF_Sub_BG.act"},           {209, "LF_EQ_Plus_Minus.act"},
};
constexpr FrogCardScene::Look kLook{
    "LF_Sub_BG.bmc", "LF_CD_SubHelp.str", kTables, std::size(kTables), 207, 209, Rect(544, 395, 584, 420), "-", 5};
// A frog that has hopped out tells the card, which hides it (tag: its place).
constexpr int32_t kLeftTag = 0x5000;

} // namespace

SubtractionCardScene::SubtractionCardScene(BoardGameScene& race, int32_t player, int32_t layer, bool keep,
                                           bool second)
    : FrogCardScene(race, player, layer, keep, second, kLook)
{
    BuildCaptions();
    const Problem problem = MakeProblem(RaceLevel());
    BuildProblem(problem.a, problem.b, "%d - %d =");
    // Must follow BuildProblem, which the frog total m_a depends on; each step adds one frog.
    while (FrogCount() < m_a)
        StepUp();
}

SubtractionCardScene::Problem SubtractionCardScene::MakeProblem(int32_t level, const CardRandom& random)
{
    const auto& range = kRanges[static_cast<size_t>(std::clamp(level, 0, 2))];
    const int32_t min = range[0];
    // Since g is a - min, b runs from min - 1 to a - 1 and the difference is at least 1. At level
    // 0, g = 5 gives a = 7 and b from 1 to 6.
    const int32_t g = CardDraw(random, 0, range[1] - min + 1);
    const int32_t a = min + g;
    const int32_t b = CardDraw(random, 0, g + 1) + min - 1;
    return {a, b};
}

void SubtractionCardScene::StepUp()
{
    const int32_t n = FrogCount();
    if (n >= m_a)
        return;
    AnimSprite* frog = Frog(n);
    if (!frog)
        frog = MakeFrog(n, "LF_CD_Frog.amc", kFrogSlot);
    // Clears the leaving notice StepDown may have set, so that the end of a later animation does
    // not report this frog as gone.
    frog->NotifyMessage() = EventMessage();
    ShowDrawable(frog, true);
    frog->SetFrame(0);
    Swell(frog);
    // The first frog of each ten brings its cage: n = 10 shows cage 1.
    if (n % 10 == 0)
        SetCage(n / 10, true);
    SetCount(n + 1);
    ShowSecond(m_a - (n + 1));
}

void SubtractionCardScene::StepDown()
{
    const int32_t n = FrogCount();
    if (n <= 0)
        return;
    SetCount(n - 1);
    if (AnimSprite* frog = Frog(n - 1)) {
        // The tag carries the frog's place, so HandleEvent can tell which one has finished.
        frog->NotifyMessage() = EventMessage(kMsgSpriteNotice, kLeftTag + (n - 1));
        frog->NotifyMessage().target = AsHandler();
        const int32_t last = frog->GetContent() ? frog->GetContent()->GetFrameCount() - 1 : kFirstLeavingFrame;
        frog->Play(AnimSprite::kOnce, kFirstLeavingFrame, static_cast<uint32_t>(std::max(last, kFirstLeavingFrame)), 0,
                   0);
    }
    ShowSecond(m_a - (n - 1));
    // The cage goes with its last frog: stepping down from 11 removes frog 10 and hides cage 1.
    if ((n - 1) % 10 == 0)
        SetCage((n - 1) / 10, false);
}

bool SubtractionCardScene::HandleEvent(const EventMessage& message)
{
    if (message.type == kMsgSpriteNotice && message.param1 >= kLeftTag && message.param1 < kLeftTag + kPlaces) {
        const auto place = static_cast<int32_t>(message.param1 - kLeftTag);
        // Still out: it has hopped away.
        if (place >= FrogCount())
            ShowDrawable(Frog(place), false);
        return true;
    }
    return FrogCardScene::HandleEvent(message);
}

bool SubtractionCardScene::IsAnswerRight()
{
    int32_t value = 0;
    return AnswerField() && AnswerField()->GetValue(value) && value == m_a - m_b;
}

void SubtractionCardScene::OnWrongAnswer()
{
    static const char* const kLater[] = {"SKSR230", "SKSR232"};
    Race().QueueVoice(Tries() <= 1 ? "SKSR196" : PickLine(kLater), 0, false);
    ClearAnswer();
}

int32_t SubtractionCardScene::Points()
{
    return RaceCardPoints(kKind, RaceLevel());
}

void SubtractionCardScene::ShowAnswer()
{
    ShowValue(m_a - m_b);
    SetFirst(m_a);
    // Only one of the two loops runs, depending on whether too many or too few frogs are left.
    while (FrogCount() > m_a - m_b)
        StepDown();
    while (FrogCount() < m_a - m_b)
        StepUp();
    ShowSecond(m_b);
}
