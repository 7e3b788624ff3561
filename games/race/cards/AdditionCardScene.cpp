/*
 * Runs the a + b card: it draws two numbers, sets out a frogs for the first, then lets frogs be
 * stepped in and out on top of them before the typed sum is checked. The frogs are added through
 * StepUp, from the constructor and tutorial as well as from ShowAnswer, so frogs, cages, count and
 * second number change together.
 */
#include "games/race/cards/AdditionCardScene.h"

#include "engine/core/Random.h"
#include "engine/media/graphics/AnimSprite.h"
#include "games/race/BoardGameScene.h"
#include "games/race/cards/RaceCards.h"
#include "shell/controls/EditText.h"

#include <algorithm>

namespace {

constexpr FrogCardScene::Table kTables[] = {
    {204, "LF_Text_Addition.act"}, {206, "LF_Frog.act"},    {207, "LF_Frog_Green.act"},
    {208, "LF_CD_Cage.act"},       {209, "LF_Add_BG.act"},  {210, "LF_EQ_Plus_Minus.act"},
};
constexpr FrogCardScene::Look kLook{
    "LF_Add_BG.bmc", "LF_CD_AddHelp.str", kTables, std::size(kTables), 208, 210, Rect(545, 394, 585, 423), "+", 3};

} // namespace

AdditionCardScene::AdditionCardScene(BoardGameScene& race, int32_t player, int32_t layer, bool keep, bool second)
    : FrogCardScene(race, player, layer, keep, second, kLook)
{
    // BuildCaptions calls the virtual TitleStringId and Points, so it runs here, where this
    // class's versions are reached. The frogs come last because StepUp compares with m_a.
    BuildCaptions();
    const Problem problem = MakeProblem(RaceLevel(), RaceTutorial());
    BuildProblem(problem.a, problem.b, "%d + %d =");
    AddFrogs(problem.a);
}

AdditionCardScene::Problem AdditionCardScene::MakeProblem(int32_t level, bool tutorial, const CardRandom& random)
{
    if (tutorial)
        return {24, 3};
    const auto& range = kRanges[static_cast<size_t>(std::clamp(level, 0, 2))];
    const int32_t a = range[0] + CardDraw(random, 0, range[1] - range[0] + 1);
    const int32_t b = range[0] + CardDraw(random, 0, range[1] - range[0] + 1);
    return {a, b};
}

void AdditionCardScene::AddFrogs(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        StepUp();
}

void AdditionCardScene::StepUp()
{
    // With m_a 24 and 24 frogs out, n is 24: the new frog is green, the count becomes 25 and the
    // second number 1. Cage 2 came on earlier, at n 20.
    const int32_t n = FrogCount();
    if (n >= kPlaces)
        return;
    if (!Frog(n)) {
        const bool own = n < m_a;
        AnimSprite* frog = MakeFrog(n, own ? "LF_CD_Frog.amc" : "LF_Frog_Green.amc", own ? kFrogSlot : kGreenSlot);
        frog->SetFrame(own ? 0 : 2);
        Swell(frog);
    }
    if (n % 10 == 0)
        SetCage(n / 10, true);
    SetCount(n + 1);
    if (n + 1 > m_a)
        ShowSecond(n + 1 - m_a);
}

void AdditionCardScene::StepDown()
{
    const int32_t n = FrogCount();
    if (n <= m_a)
        return;
    // Undoes one StepUp. With 21 frogs, frog 20 goes, the count becomes 20 and cage 2 goes off;
    // the first number's own frogs are never removed.
    RemoveFrog(n - 1);
    SetCount(n - 1);
    ShowSecond(n - 1 - m_a);
    if ((n - 1) % 10 == 0)
        SetCage((n - 1) / 10, false);
}

bool AdditionCardScene::IsAnswerRight()
{
    int32_t value = 0;
    return AnswerField() && AnswerField()->GetValue(value) && value == m_a + m_b;
}

void AdditionCardScene::OnWrongAnswer()
{
    if (!RaceTutorial()) {
        static const char* const kFirst[] = {"SKSR184", "SKSR186", "SKSR188", "SKSR190"};
        static const char* const kLater[] = {"SKSR230", "SKSR232"};
        Race().QueueVoice(Tries() <= 1 ? PickLine(kFirst) : PickLine(kLater), 0, false);
    }
    ClearAnswer();
}

int32_t AdditionCardScene::Points()
{
    return RaceCardPoints(kKind, RaceLevel());
}

void AdditionCardScene::ShowAnswer()
{
    ShowValue(m_a + m_b);
    SetFirst(m_a);
    // StepUp does nothing once kPlaces is reached, so without the second test a larger sum would
    // loop forever.
    while (FrogCount() < m_a + m_b && FrogCount() < kPlaces)
        StepUp();
    while (FrogCount() > m_a + m_b)
        StepDown();
    ShowSecond(m_b);
}
