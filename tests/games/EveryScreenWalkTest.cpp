// Every screen a child reaches in the activities and the workshop, on the game's own
// content pack: each game with its tutorial question and (the race) each of its cards,
// the shop, the checklist, the hangar, the level chooser, the flight, its report, the
// blueprint and the ending. On each screen every line of text lies in its box, stays
// visible and reads at 4.5 : 1 or better; the player labels keep their names inside
// them; the opponent is called on his label, his card and his own lines by one name.
// A picture of each screen goes into <build>/test-output/every-screen/<test>.
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/SdlDisplay.h"
#include "platform/DisplayDevice.h"
#include "platform/Window.h"
#include "engine/media/print/ScreenDump.h"
#include "games/GameScenes.h"
#include "games/quadrello/HoloBoardScene.h"
#include "games/race/BoardGameScene.h"
#include "games/race/SquareType.h"
#include "games/race/cards/CardScene.h"
#include "games/race/cards/RaceCards.h"
#include "shell/controls/Caption.h"
#include "shell/dialogs/MessageDialog.h"
#include "shell/scenes/HubMapTable.h"
#include "shell/scenes/LayerRegistry.h"
#include "shell/scenes/ShellScenes.h"
#include "shell/scenes/TitleScene.h"
#include "shell/sound/VoiceList.h"
#include "workshop/WorkshopScenes.h"
#include "workshop/hangar/HangarScene.h"
#include "workshop/levels/AsteroidLevelScene.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/ResImage.h"
#include "engine/core/TypeCode.h"
#include "engine/core/AppServices.h"

#include "support/ScreenChecks.h"
#include "support/WalkApp.h"
#include "workshop/support/WorkshopHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class EveryScreenWalkTest : public WorkshopHarness {
protected:
    void SetUp() override
    {
        TitleScene::ResetRunState();
        ASSERT_NO_FATAL_FAILURE(WorkshopHarness::SetUp());
        RegisterShellScenes();
        RegisterGameScenes();
        // A folder of the test's own, emptied of an earlier run's pictures.
        pictures = fs::path(app->GetArchiveSet()->GetSourcePath().CStr()) / "test-output" / "every-screen" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(pictures);
    }
    void TearDown() override
    {
        WorkshopHarness::TearDown();
        TitleScene::ResetRunState();
    }
    std::unique_ptr<GameApp> MakeApp() override { return std::make_unique<WalkApp>(&clock); }
    WalkApp& Walk() { return static_cast<WalkApp&>(*app); }
    ControlScene* Control() const { return dynamic_cast<ControlScene*>(app->GetControlScene()); }

    template <class D>
    D* ShownDialog() const
    {
        EventManager* events = app->GetEventManager();
        for (EventHandler* handler : events ? events->Handlers() : std::vector<EventHandler*>{})
            if (auto* dialog = dynamic_cast<D*>(handler); dialog && dialog->IsShown())
                return dialog;
        return nullptr;
    }

    // The whole screen drawn afresh while its texts are recorded, kept as a picture and
    // checked; answers the lines of text it showed.
    std::vector<ScreenTexts::Line> Look(const std::string& name)
    {
        ScreenSurface* screen = app->GetDisplay()->GetBackSurface();
        if (!screen) {
            faults.push_back(name + ": no screen");
            return {};
        }
        app->GetLayerRegistry()->InvalidateAll(Rect(0, 0, 640, 480), Animator::kAnimatorOnly);
        std::vector<ScreenTexts::Line> shown;
        {
            ScreenTexts texts(*screen);
            app->DrawFrameNow();
            for (const std::string& fault : texts.Faults())
                faults.push_back(name + ": " + fault);
            shown = texts.Lines();
            CheckPlayerLabels(name, texts);
        }
        fs::create_directories(pictures);
        SaveImageAsBmp((pictures / name).string().c_str(), *screen);
        return shown;
    }

    // The names of the labels that show lie inside their label pictures.
    void CheckPlayerLabels(const std::string& name, const ScreenTexts& texts)
    {
        ControlScene* control = Control();
        PimScene* scene = Current();
        if (!control || !scene || !control->IsPanelShown())
            return;
        std::array<Point, 2> places;
        const int32_t count = control->LabelPlaces(scene->StatusPlacement(), places);
        for (int32_t i = 0; i < count; ++i) {
            const Rect box = control->ScoreBounds(places[static_cast<size_t>(i)]);
            const std::string label = control->LabelName(count == 1 ? 0 : i);
            if (label.empty())
                continue;
            bool seen = false;
            for (const ScreenTexts::Line& line : texts.Lines())
                if (line.text == label && line.ink.top >= box.top && line.ink.bottom <= box.bottom + 4 &&
                    line.ink.right > box.left - 200 && line.ink.left < box.right) {
                    seen = true;
                    if (!Inside(line.ink, box))
                        faults.push_back(name + ": the name \"" + label + "\" at " + Describe(line.ink) +
                                         " passes the edge of its label " + Describe(box));
                }
            if (!seen)
                faults.push_back(name + ": the label at " + Describe(box) + " does not show its name \"" + label + "\"");
        }
    }

    // What the window shows in the opponent's label (placement of two labels), empty
    // without one.
    std::vector<uint16_t> OpponentLabelShown()
    {
        ControlScene* control = Control();
        PimScene* scene = Current();
        auto* display = dynamic_cast<SdlDisplay*>(app->GetDisplay());
        std::array<Point, 2> places;
        std::vector<uint16_t> frame, kept;
        if (!control || !scene || control->LabelPlaces(scene->StatusPlacement(), places) != 2 || !display ||
            !display->Device() || !display->Device()->ReadFrame(frame) || frame.size() < 640 * 480)
            return kept;
        const Rect box = control->ScoreBounds(places[1]);
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                kept.push_back(frame[static_cast<size_t>(y * 640 + x)]);
        return kept;
    }

    // The player of the scene, who has visited everything or nothing, with a ship.
    void Prepare(bool visited)
    {
        std::initializer_list<int32_t> all = {kSceneHub,   kSceneHangar, kSceneBlueprint, kSceneAsteroidFlight,
                                              kSceneDice,  kScenePlaceValue, kSceneQuadrello, kSceneRace,
                                              kSceneShop,  kSceneChecklist, kSceneAsteroidLevels};
        ASSERT_NO_FATAL_FAILURE(PreparePlayer(CompleteShip(60), 500, visited ? all : std::initializer_list<int32_t>{}));
    }

    // The pixels of a backdrop's drawn-in label (its pure white) show on the screen: what
    // is laid over the backdrop leaves its name to be read.
    void BackdropLabelShows(const char* picture, int32_t slot, const std::string& name)
    {
        ResImage backdrop(MakeTypeCode("BMPC"), picture);
        PaletteTable* tables = GetAppPaletteTable();
        Palette* palette = tables ? tables->GetPalette(slot) : nullptr;
        ScreenSurface* screen = app->GetDisplay()->GetBackSurface();
        ASSERT_TRUE(palette && palette->ColorTable() && screen);
        ScreenPixels pixels(*screen);
        int letters = 0, shown = 0;
        for (int16_t y = 0; y < backdrop.Height(); ++y)
            for (int16_t x = 0; x < backdrop.Width(); ++x) {
                uint8_t index = 0;
                if (backdrop.GetPixel(Point(x, y), index) != kNoError || palette->ColorTable()[index] != 0xFFFF)
                    continue;
                ++letters;
                shown += pixels.At(x, y) == 0xFFFF;
            }
        if (letters == 0 || shown * 10 < letters * 9)
            faults.push_back(name + ": the label drawn into " + picture + " shows " + std::to_string(shown) + " of its " +
                             std::to_string(letters) + " pixels");
    }

    // The scene entered as a child's first visit: its question looked at and answered
    // no, its lines run on, then the scene looked at. Answers the question's texts.
    std::vector<ScreenTexts::Line> Visit(int32_t sceneId, const std::string& name, bool firstVisit)
    {
        std::vector<ScreenTexts::Line> question;
        bool asked = false;
        int shownFor = 0;
        if (firstVisit)
            Walk().steps.push_back({[this, &shownFor] { return ShownDialog<MessageDialog>() && ++shownFor > 3; },
                                    [&, name] {
                                        question = Look(name + "-question");
                                        app->WindowKeyDown(kKeyEscape, 0);
                                        asked = true;
                                    }});
        if (!Enter(sceneId, true)) {
            faults.push_back(name + ": not entered");
            return question;
        }
        app->SetSideName(0, "Harness");
        for (int i = 0; i < 90; ++i) {
            EndVoiceLine();
            Frame();
        }
        Walk().steps.clear();
        if (firstVisit && !asked)
            faults.push_back(name + ": no question came");
        Look(name);
        return question;
    }

    // The opponent's label shows the name he calls himself in his line of that id, and
    // the name his game's question gives him.
    void SameName(const std::string& name, const char* ownLine, const std::vector<ScreenTexts::Line>& question)
    {
        ControlScene* control = Control();
        ASSERT_NE(control, nullptr);
        const std::string label = control->LabelName(1);
        const String* said = app->GetVoiceList() ? app->GetVoiceList()->Find(ownLine) : nullptr;
        if (!said || std::string(said->CStr()).find(label) == std::string::npos)
            faults.push_back(name + ": the opponent's label says \"" + label + "\", his line " + ownLine + " says \"" +
                             (said ? said->CStr() : "") + "\"");
        std::string asked;
        for (const ScreenTexts::Line& line : question)
            asked += line.text + " ";
        if (!question.empty() && asked.find(label) == std::string::npos)
            faults.push_back(name + ": the opponent's label says \"" + label + "\", the question says \"" + asked + "\"");
    }

    fs::path pictures;
    std::vector<std::string> faults;
};

TEST_F(EveryScreenWalkTest, EveryGameScreenReadsAndNamesItsOpponentAsHisLinesDo)
{
    struct Game {
        int32_t scene;
        const char* name;
        const char* ownLine;
        bool question;
    };
    // The race asks its question inside its tutorial's script: it is entered as a later
    // visit.
    const Game games[] = {{kSceneDice, "dice", "DRPT001", true},
                          {kScenePlaceValue, "place-value", "YEDT002", true},
                          {kSceneQuadrello, "quadrello", "GRHO001", true},
                          {kSceneRace, "race", "SKSR300", false}};
    for (const Game& game : games) {
        SCOPED_TRACE(game.name);
        ASSERT_NO_FATAL_FAILURE(Prepare(!game.question));
        const std::vector<ScreenTexts::Line> question = Visit(game.scene, game.name, game.question);
        SameName(game.name, game.ownLine, question);
    }

    // The race's cards over the board, each as the child and as the race's character
    // plays it: the card names its player as the labels do.
    auto* race = dynamic_cast<BoardGameScene*>(Current());
    ASSERT_NE(race, nullptr);
    for (int32_t kind = kSquareAddition; kind <= kSquareGeometryTwo; ++kind)
        for (int32_t player : {0, 2}) {
            DeferredPtr<CardScene> card = MakeRaceCard(*race, kind, player, race->GetLayer() + 100);
            card->Activate();
            Frame(3);
            Look("race-card-" + std::to_string(kind) + "-" + std::to_string(player));
            const std::string named = card->NameCaption() ? card->NameCaption()->Text().CStr() : "";
            const std::string label = Control()->LabelName(player == 0 ? 0 : 1);
            if (named != label)
                faults.push_back("the race's card " + std::to_string(kind) + " of player " + std::to_string(player) +
                                 " names \"" + named + "\", the label \"" + label + "\"");
            card->Deactivate();
            card->ReleaseTables();
            card.reset();
            Frame(2);
        }

    // Quadrello's tutorial, taken this time: the labels stay with its pictures and boxes.
    ASSERT_NO_FATAL_FAILURE(Prepare(false));
    int askedFor = 0;
    Walk().steps.push_back({[this, &askedFor] { return ShownDialog<MessageDialog>() && ++askedFor > 3; },
                            [this] { app->WindowKeyDown(kKeyReturn, 0); }});
    ASSERT_NE(Enter(kSceneQuadrello, true), nullptr);
    app->SetSideName(0, "Harness");
    for (int i = 0; i < 480; ++i) {
        if (i % 3 == 0)
            EndVoiceLine();
        Frame();
        if (i % 40 != 39)
            continue;
        const std::string name = "quadrello-tutorial-" + std::to_string(i / 40);
        Look(name);
        if (!Control()->IsPanelShown())
            faults.push_back(name + ": the player labels are hidden");
    }
    Walk().steps.clear();
    EXPECT_EQ(Lines(faults), "");
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(EveryScreenWalkTest, EveryWorkshopScreenReads)
{
    struct Place {
        int32_t scene;
        const char* name;
        bool question;
    };
    const Place places[] = {{kSceneShop, "shop", true},      {kSceneBlueprint, "blueprint", true},
                            {kSceneAsteroidFlight, "flight", true}, {kSceneEnding, "ending", false},
                            {kSceneHub, "hub", false},      {kSceneCredits, "credits", false},
                            {kSceneHangar, "hangar", true}};
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        ASSERT_NO_FATAL_FAILURE(Prepare(!place.question));
        Visit(place.scene, place.name, place.question);
        if (place.scene == kSceneShop)
            ASSERT_NO_FATAL_FAILURE(BackdropLabelShows("FD_Background.bmc", 150, place.name));
    }
    // The hangar's checklist and its level chooser, each over the hangar; the level
    // names stand inside their bars' wells.
    auto* hangar = dynamic_cast<HangarScene*>(Current());
    ASSERT_NE(hangar, nullptr);
    hangar->OpenChecklist(false);
    Frame(10);
    Look("checklist");
    hangar->CloseChecklist();
    Frame(3);
    hangar->OpenLevelChooser(true);
    Frame(10);
    auto* chooser = dynamic_cast<AsteroidLevelScene*>(hangar->LevelOverlay());
    ASSERT_NE(chooser, nullptr);
    const std::vector<ScreenTexts::Line> levels = Look("level-chooser");
    for (int i = 0; i < 3; ++i) {
        Rect well = chooser->BarBounds(i);
        well = Rect(static_cast<int16_t>(well.left + 6), static_cast<int16_t>(well.top + 4),
                    static_cast<int16_t>(well.right - 6), static_cast<int16_t>(well.bottom - 4));
        bool inside = false;
        for (const ScreenTexts::Line& line : levels)
            inside = inside || Inside(line.ink, well);
        if (!inside)
            faults.push_back("level-chooser: no level name stands inside the well " + Describe(well) + " of bar " +
                             std::to_string(i));
    }
    EXPECT_EQ(Lines(faults), "");
}


// Quadrello's opponent label went from the window while its tutorial question was up:
// the dialog hid the panel, and the labels with it.
TEST_F(EveryScreenWalkTest, QuadrelloOpponentLabelStaysWhileItAsks)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(false));
    // The window at the screen's size, so that what it shows can be read back.
    auto* display = dynamic_cast<SdlDisplay*>(app->GetDisplay());
    ASSERT_TRUE(display && display->GetWindow());
    display->GetWindow()->SetMode(false, 640, 480);
    // The label as the opening showed it last, before the question.
    std::vector<uint16_t> opened;
    int askedFor = 0;
    Walk().steps.push_back({[&] {
                                if (!ShownDialog<MessageDialog>())
                                    return false;
                                if (OpponentLabelShown() != opened && faults.empty()) {
                                    faults.push_back("frame " + std::to_string(askedFor) +
                                                     " of the question: the opponent's label is not shown as before");
                                    Look("quadrello-asking");
                                }
                                return ++askedFor > 30;
                            },
                            [this] { app->WindowKeyDown(kKeyEscape, 0); }});
    // Chosen on the hub, as a child does: the hub's transition opens the scene.
    ASSERT_NE(Enter(kSceneHub, true), nullptr);
    Frame(5);
    for (int index = 0; index < kHubIconCount; ++index)
        if (HubIcon(index).nextScene == kSceneQuadrello)
            Current()->HandleEvent(EventMessage(kHubChoiceMessage, kHubFirstChoice + index));
    ASSERT_NE(dynamic_cast<HoloBoardScene*>(Current()), nullptr);
    for (int i = 0; i < 600 && !Walk().steps.empty(); ++i) {
        opened = OpponentLabelShown();
        PlayFrames();
    }
    EXPECT_GT(askedFor, 30) << "no question came";
    EXPECT_FALSE(opened.empty());
    Walk().steps.clear();
    Frame(3);
    EXPECT_EQ(OpponentLabelShown(), opened) << "the label after the answer";
    EXPECT_EQ(Lines(faults), "");
}

} // namespace
