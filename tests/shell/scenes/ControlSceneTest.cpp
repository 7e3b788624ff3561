/*
 * Puts a control scene into a scripted application and checks its back button, its panel and
 * sliding strip, its quit question and the two player labels. SetUp fills an archive with pictures
 * and fonts of chosen sizes, so that the expected positions follow by plain arithmetic, and then
 * hands the control scene to the application while the tests keep a raw pointer to it. The tests
 * install small scenes with SetScene and read the outcome back from the control scene. Callbacks
 * and scene constructors can't reach the fixture, so they report through globals, which have to be
 * reset before a test reads them.
 */
#include "support/DialogWorld.h"

#include "support/BlockFont.h"

#include "engine/core/KeyCodes.h"
#include "engine/core/StringList.h"
#include "engine/media/graphics/ImageWriter.h"
#include "engine/media/graphics/StaticSprite.h"
#include "shell/app/GameApp.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/DatapadStrip.h"
#include "shell/scenes/LayerRegistry.h"
#include "shell/app/Preferences.h"
#include "shell/scenes/SceneMakers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The size of the label picture that ScorePicture builds. The label tests derive edges from it: a
// label at the right of the 640 pixel screen starts at 640 - 5 - 80 = 555.
constexpr int kScoreWidth = 80;
constexpr int kScoreHeight = 50;
// Serves twice: as the gap from the screen's edge to a label, and as the gap from the label's left
// edge to its name. A name on a left label therefore starts at x 10.
constexpr int kLabelMargin = 5;

// A scene with the exit and panel style a test gives it.
class TestScene : public PimScene {
public:
    TestScene(int32_t exit, int32_t style, int32_t placement = 1)
        : PimScene(kSceneHub, 0, false, false), m_exit(exit), m_style(style), m_placement(placement)
    {
    }
    int32_t ExitDestination() override { return m_exit; }
    int32_t PanelStyle() override { return m_style; }
    int32_t StatusPlacement() override { return m_placement; }

private:
    int32_t m_exit;
    int32_t m_style;
    int32_t m_placement;
};

// The score label: a solid picture whose top-left pixel is left empty.
std::string ScorePicture()
{
    IndexedPicture picture{kScoreWidth, kScoreHeight, std::vector<uint8_t>(kScoreWidth * kScoreHeight, 7)};
    // Index 0 is the empty pixel. It lets the label test tell a hit test that goes by the
    // picture's pixels from one that only looks at the rectangle.
    picture.pixels[0] = 0;
    PictureLayout layout;
    layout.drawFlags = 1;
    std::vector<uint8_t> bytes = WritePicture(picture, layout);
    return std::string(bytes.begin(), bytes.end());
}

// A solid picture of that size placed at (x, y).
std::string PlacedPicture(int16_t width, int16_t height, int16_t x, int16_t y)
{
    IndexedPicture picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, 5)};
    PictureLayout layout;
    layout.x = x;
    layout.y = y;
    std::vector<uint8_t> bytes = WritePicture(picture, layout);
    return std::string(bytes.begin(), bytes.end());
}

// The back routes' scenes as the layers would build them: each notes its id, its layer
// and whether the space backdrop was still there when it was built.
struct BuiltScene {
    int32_t id;
    int32_t layer;
    bool backdrop;
};
// Filled by the RouteScene constructors in the order they run. The route test clears it before
// each case, so its size tells how many scenes one back command built.
std::vector<BuiltScene> g_built;

// The id is a template argument because a scene maker takes a type, not a value: each route needs
// a class of its own to show which maker was called.
template <int32_t Id>
class RouteScene : public PimScene {
public:
    RouteScene(int32_t layer, bool owned, bool spare) : PimScene(Id, layer, owned, spare)
    {
        // Noted during construction, since the backdrop may be dropped later in the same back
        // command. The race is such a case: present here, gone once the scene is set.
        g_built.push_back({Id, layer, GameApp::Get()->GetStarfield() != nullptr});
    }
};

int32_t g_questions = 0;
// What CountingQuestion returns as the dialog's answer. The tests below expect 40 to quit, and 41
// and 42 to leave the application running.
int32_t g_answer = 41;
// Lets CountingQuestion, a plain function without a fixture, reach the control scene. SetUp sets
// it anew for each test.
ControlScene* g_scene = nullptr;

// Asks again from inside, as a second Control+Q would.
int32_t CountingQuestion()
{
    // Counted before the nested message, so a second question let through would show as a count
    // above one. The control scene has to ignore that message while a question is open, or this
    // function would call itself without end.
    ++g_questions;
    g_scene->HandleEvent(EventMessage(DatapadStrip::kQuitMessage));
    return g_answer;
}

class ControlSceneTest : public ImageArchiveTest {
protected:
    void SetUp() override
    {
        // The macro stops SetUp when the base class has failed fatally; a plain call would carry
        // on without its set-up.
        ASSERT_NO_FATAL_FAILURE(ImageArchiveTest::SetUp());
        std::vector<uint8_t> strings;
        const std::string texts = "\"Zero\", \"Quit?\"";
        CompileStringListBlock(texts.data(), static_cast<uint32_t>(texts.size()), strings);
        // Fonts 26 and 27 by the font list; the others it names are not there.
        std::string fontList;
        // A font's number is its place in the list, so 26 filler names, 0 to 25, push Name.fnt to
        // 26 and Score.fnt to 27.
        for (int id = 0; id < 26; ++id)
            fontList += "\"None" + std::to_string(id) + "\", ";
        fontList += "\"Name.fnt\", \"Score.fnt\"";
        std::vector<uint8_t> fontNames;
        CompileStringListBlock(fontList.data(), static_cast<uint32_t>(fontList.size()), fontNames);
        const std::vector<uint8_t> font = BlockFontBytes(16);
        // The panel at (0, 360) and the open strip beside it.
        ASSERT_NO_FATAL_FAILURE(UseArchive({{"BMPC", "UI_Name_score.bmc", ScorePicture()},
                                            {"BMPC", "HS_Screen.bmc", PlacedPicture(40, 120, 0, 360)},
                                            {"BMPC", "HS_None_strip.bmc", PlacedPicture(171, 120, 40, 360)},
                                            {"ANMC", "UI_GenericButton.amc", ButtonAnimation()},
                                            {"ANMC", "UI_GenericCancelBtn.amc", ButtonAnimation()},
                                            {"ITM#", "SingleCaption.txt", "{100, 80, 540, 380},"},
                                            {"STR#", "Pimsy.str", std::string(strings.begin(), strings.end())},
                                            {"STR#", "FontNames.str", std::string(fontNames.begin(), fontNames.end())},
                                            {"FONT", "Name.fnt", std::string(font.begin(), font.end())},
                                            {"FONT", "Score.fnt", std::string(font.begin(), font.end())}}));
        // The services and the archive are in place before the application and the control scene
        // are built, so both can use them from their constructors on.
        GetAppServices().strings = &m_strings;
        GetAppServices().events = &m_events;
        app = std::make_unique<ScriptedApp>();
        app->SetRunning(true);
        // Ownership goes to the application through release(). The raw pointer is taken first and
        // is good only while the application holds the control scene.
        auto control = MakeDeferred<ControlScene>(ControlScene::kLayer, false, false);
        scene = control.get();
        app->SetControlScene(DeferredPtr<PimScene>(control.release()));
        scene->Activate();
        g_scene = scene;
        g_questions = 0;
    }
    void TearDown() override
    {
        // The question is set on the class, not on one scene, so it would outlive this test and
        // answer for the next. Null brings back the real dialog, which the dialog test relies on.
        ControlScene::SetQuitQuestion(nullptr);
        // The application goes while the string list and the event manager are still registered,
        // so its scenes can use them as they are torn down. Only then are the services cleared.
        app.reset();
        GetAppServices().strings = nullptr;
        GetAppServices().events = nullptr;
        ImageArchiveTest::TearDown();
    }
    DatapadStrip& Strip() { return *scene->Strip(); }

    platform::FakeClock m_clock;
    // Must stay below m_clock: members are built in the order they are declared and destroyed in
    // reverse, so the scope never refers to a clock that is gone.
    platform::ScopedClock m_clockScope{m_clock};
    EventManager m_events{8};
    StringList m_strings{"Pimsy.str"};
    std::unique_ptr<ScriptedApp> app;
    ControlScene* scene = nullptr;
};

TEST_F(ControlSceneTest, SetSceneShowsTheBackButtonAndPanelByTheNewScene)
{
    struct Case {
        int32_t exit;
        int32_t style;
        bool back;
        bool panel;
    };
    // The two flags are independent: the exit decides the back button, with kSceneNone hiding it,
    // and the style decides the panel, with 6 and 8 hiding it. The fifth case hides both at once.
    const Case cases[] = {
        {kSceneNone, 2, false, true}, {kSceneHub, 2, true, true},   {kSceneHub, 6, true, false},
        {kSceneHub, 8, true, false},  {kSceneNone, 8, false, false}, {kSceneHangar, 5, true, true},
    };
    for (const Case& c : cases) {
        // Each scene replaces the one of the case before, so the cases also check that a button or
        // panel hidden by one scene comes back with the next.
        app->SetScene(new TestScene(c.exit, c.style), nullptr, nullptr);
        EXPECT_EQ(scene->IsBackShown(), c.back) << c.exit << " " << c.style;
        EXPECT_EQ(scene->IsPanelShown(), c.panel) << c.exit << " " << c.style;
        // A hide count of 0 means shown. The strip has to follow the panel, or it would stay on
        // the screen without the panel it slides out from.
        EXPECT_EQ(Strip().HideCount() == 0, c.panel) << c.exit << " " << c.style;
    }
}

TEST_F(ControlSceneTest, SetSceneHandsTheOldSceneBackOrDeletesIt)
{
    auto* first = new TestScene(kSceneHub, 2);
    app->SetScene(first, nullptr, nullptr);
    EXPECT_TRUE(LayerRegistry::Get()->Contains(first));
    PimScene* old = nullptr;
    // Passing &old asks for the replaced scene. It leaves the layer registry but stays alive, and
    // the caller must delete it.
    app->SetScene(new TestScene(kSceneHub, 3), nullptr, &old);
    EXPECT_EQ(old, first);
    EXPECT_FALSE(LayerRegistry::Get()->Contains(first));
    delete old;

    // A scene the layers own comes back as null: the registry deleted it.
    app->SetScene(nullptr, nullptr, nullptr);
    auto* owned = new PimScene(kSceneHub, 0, true, false);
    app->SetScene(owned, nullptr, nullptr);
    // A value other than null, so that the null found below can only have been written by
    // SetScene.
    old = first;
    app->SetScene(nullptr, nullptr, &old);
    EXPECT_EQ(old, nullptr);
    EXPECT_EQ(app->GetCurrentScene(), nullptr);
}

TEST_F(ControlSceneTest, TheStripOpensInSixTicksAndClosesInSixAndOne)
{
    app->SetScene(new TestScene(kSceneHub, 3), nullptr, nullptr);
    EXPECT_EQ(Strip().GetState(), DatapadStrip::kClosed);
    // The strip's picture is 171 pixels wide, so -171 is the offset with the whole of it slid away
    // and 0 the fully open one.
    EXPECT_EQ(Strip().GetOffset(), -171);
    Strip().Open();
    EXPECT_EQ(Strip().GetState(), DatapadStrip::kOpening);
    // The strip takes its host index from the style of the scene in place, 3 here.
    EXPECT_EQ(Strip().HostIndex(), 3);
    // Each tick adds 32: -171 + 32 = -139, and so on to -11. The sixth step would reach 21 and is
    // held at 0.
    const int32_t opening[] = {-139, -107, -75, -43, -11, 0};
    for (int32_t offset : opening) {
        EXPECT_NE(Strip().GetState(), DatapadStrip::kOpen);
        Strip().Tick(nullptr);
        EXPECT_EQ(Strip().GetOffset(), offset);
    }
    EXPECT_EQ(Strip().GetState(), DatapadStrip::kOpen);
    EXPECT_EQ(Strip().SlotSprite(DatapadStrip::kQuitSlot)->HideCount(), 0);

    Strip().Close();
    EXPECT_EQ(Strip().GetState(), DatapadStrip::kClosing);
    // The same 32 a tick downwards. The sixth step would reach -192 and is held at -171. The state
    // is still closing there; one more tick, which moves nothing, makes it closed.
    const int32_t closing[] = {-32, -64, -96, -128, -160, -171};
    for (int32_t offset : closing) {
        Strip().Tick(nullptr);
        EXPECT_EQ(Strip().GetOffset(), offset);
        EXPECT_EQ(Strip().GetState(), DatapadStrip::kClosing);
    }
    // The quit slot is hidden as soon as the strip is fully away, a tick before the state says
    // closed.
    EXPECT_NE(Strip().SlotSprite(DatapadStrip::kQuitSlot)->HideCount(), 0);
    Strip().Tick(nullptr);
    EXPECT_EQ(Strip().GetState(), DatapadStrip::kClosed);
}

TEST_F(ControlSceneTest, NoSceneResetsTheStripAtOnce)
{
    app->SetScene(new TestScene(kSceneHub, 1), nullptr, nullptr);
    Strip().Open();
    // One tick leaves the strip part of the way out at -139, so the reset below has something to
    // undo and can't pass on a strip that never moved.
    Strip().Tick(nullptr);
    app->SetScene(nullptr, nullptr, nullptr);
    EXPECT_EQ(Strip().GetState(), DatapadStrip::kClosed);
    EXPECT_EQ(Strip().GetOffset(), -171);
    // Without a scene the strip neither opens nor moves.
    Strip().Open();
    EXPECT_EQ(Strip().GetState(), DatapadStrip::kClosed);
}

TEST_F(ControlSceneTest, OneQuitQuestionAtATimeAndOnlyItsSecondButtonQuits)
{
    ControlScene::SetQuitQuestion(CountingQuestion);
    // The first question comes by the strip's message and the later ones by AskQuit. Each time the
    // count rises by exactly one, which shows both that the nested message was ignored and that
    // the next question is let through again.
    g_answer = 42;
    EXPECT_TRUE(scene->HandleEvent(EventMessage(DatapadStrip::kQuitMessage)));
    EXPECT_EQ(g_questions, 1);
    EXPECT_TRUE(app->IsRunning());
    EXPECT_FALSE(scene->IsQuitQuestionOpen());

    g_answer = 41;
    scene->AskQuit();
    EXPECT_EQ(g_questions, 2);
    EXPECT_TRUE(app->IsRunning());

    g_answer = 40;
    scene->AskQuit();
    EXPECT_EQ(g_questions, 3);
    EXPECT_FALSE(app->IsRunning());
}

// The question itself is the message dialog: Return answers its quitting button, Escape
// the other, and the dialog is gone with the answer.
TEST_F(ControlSceneTest, TheQuitDialogQuitsOnReturnOnly)
{
    const struct {
        int16_t key;
        // Whether the application still runs after the key. Escape has to come first, because
        // Return stops the application for good.
        bool running;
    } cases[] = {{kKeyEscape, true}, {kKeyReturn, false}};
    for (const auto& c : cases) {
        int opened = 0;
        // The step count starts over for each case, so the script's step 1 comes round again for
        // the second dialog.
        app->steps = 0;
        app->script = [&](int step) {
            if (step == 1) {
                // While it is up, the dialog puts its own event manager in place of the fixture's.
                // The key must go to the current manager, as m_events wouldn't bring it to the
                // dialog.
                opened += GetAppEventManager() != &m_events;
                GetAppEventManager()->KeyDown(c.key, 0);
            }
        };
        // Returns only when the dialog has been answered, so the script has to press the key from
        // inside this call.
        scene->AskQuit();
        EXPECT_EQ(opened, 1) << c.key;
        EXPECT_EQ(app->IsRunning(), c.running) << c.key;
        EXPECT_EQ(GetAppEventManager(), &m_events) << "the dialog's own manager is gone";
        EXPECT_FALSE(scene->IsQuitQuestionOpen());
    }
}

TEST_F(ControlSceneTest, ControlQThroughTheEventManagerAsksTheQuitQuestion)
{
    ControlScene::SetQuitQuestion(CountingQuestion);
    g_answer = 41;
    EXPECT_TRUE(m_events.KeyDown('q', kModControl));
    // KeyDown only tells whether the key was taken. The quit message is posted, and it reaches the
    // control scene when the posted messages are delivered.
    m_events.DeliverPosted();
    EXPECT_EQ(g_questions, 1);
    EXPECT_FALSE(m_events.KeyDown('w', kModControl));
    m_events.DeliverPosted();
    EXPECT_EQ(g_questions, 1);
}

TEST_F(ControlSceneTest, ControlQAloneTakesTheKey)
{
    // Both letter cases count, so the shortcut also works with Shift or Caps Lock. A refused key
    // returns false and stays free for others.
    EXPECT_TRUE(scene->KeyDown('q', kModControl));
    EXPECT_TRUE(scene->KeyDown('Q', kModControl));
    EXPECT_FALSE(scene->KeyDown('q', 0));
    EXPECT_FALSE(scene->KeyDown('w', kModControl));
}

TEST_F(ControlSceneTest, EveryBackRouteBuildsItsSceneOnItsLayerWithItsTransition)
{
    // The real makers would build full scenes. They are replaced by recording ones here and
    // cleared again at the end, since the registry is shared by all tests in the process.
    ClearSceneMakers();
    RegisterSceneMaker(kSceneTitle, MakeSceneOf<RouteScene<kSceneTitle>>);
    RegisterSceneMaker(kSceneHub, MakeSceneOf<RouteScene<kSceneHub>>);
    RegisterSceneMaker(kSceneTwoPlayerChooser, MakeSceneOf<RouteScene<kSceneTwoPlayerChooser>>);
    RegisterSceneMaker(kSceneHangar, MakeSceneOf<RouteScene<kSceneHangar>>);
    RegisterSceneMaker(kSceneBlueprint, MakeSceneOf<RouteScene<kSceneBlueprint>>);
    RegisterSceneMaker(kSceneAsteroidFlight, MakeSceneOf<RouteScene<kSceneAsteroidFlight>>);
    RegisterSceneMaker(kSceneDice, MakeSceneOf<RouteScene<kSceneDice>>);
    RegisterSceneMaker(kScenePlaceValue, MakeSceneOf<RouteScene<kScenePlaceValue>>);
    RegisterSceneMaker(kSceneQuadrello, MakeSceneOf<RouteScene<kSceneQuadrello>>);
    RegisterSceneMaker(kSceneRace, MakeSceneOf<RouteScene<kSceneRace>>);
    RegisterSceneMaker(kSceneShop, MakeSceneOf<RouteScene<kSceneShop>>);
    RegisterSceneMaker(kSceneFlightReport, MakeSceneOf<RouteScene<kSceneFlightReport>>);
    const std::filesystem::path options =
        std::filesystem::temp_directory_path() / ("zm-back-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".sdb");
    app->SetPreferences(std::make_unique<Preferences>(String(options.c_str()), nullptr));
    struct Case {
        int32_t destination;
        bool onePlayer;
        int32_t built;  // -1: none
        int32_t layer;
        bool iris;
        bool backdropWhenBuilt;
        bool backdropAfter;
    };
    // Hub and two-player chooser are one route whose end depends on the number of players: alone,
    // both lead to the hub on layer 0; with two players, both lead to the chooser on layer 1, and
    // the backdrop stays. The flight report builds nothing and leaves no current scene.
    const Case cases[] = {
        {kSceneTitle, true, kSceneTitle, 1, true, false, false},
        {kSceneHub, true, kSceneHub, 0, true, false, false},
        {kSceneTwoPlayerChooser, true, kSceneHub, 0, true, false, false},
        {kSceneHub, false, kSceneTwoPlayerChooser, 1, true, true, true},
        {kSceneTwoPlayerChooser, false, kSceneTwoPlayerChooser, 1, true, true, true},
        {kSceneHangar, true, kSceneHangar, 1, true, false, false},
        {kSceneBlueprint, true, kSceneBlueprint, 0, false, false, false},
        {kSceneAsteroidFlight, true, kSceneAsteroidFlight, 0, false, false, false},
        {kSceneDice, false, kSceneDice, 0, false, false, false},
        {kScenePlaceValue, false, kScenePlaceValue, 0, false, false, false},
        {kSceneQuadrello, false, kSceneQuadrello, 0, false, false, false},
        // The race is built over the backdrop, which goes after it is set.
        {kSceneRace, false, kSceneRace, 0, false, true, false},
        {kSceneShop, true, kSceneShop, 0, false, false, false},
        {kSceneFlightReport, true, -1, 0, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.destination << (c.onePlayer ? " one player" : " two players"));
        g_built.clear();
        app->SetOnePlayer(c.onePlayer);
        // A new backdrop for every case, because many routes drop it and the next case has to
        // start with one.
        app->SetStarfield(MakeDeferred<PimScene>(kSceneSpaceBackdrop, 0, false, false));
        // Starts at 2 while the scene is at level 0, so that a 0 found afterwards must have been
        // recorded by the back command. The index is the scene id divided by 1000.
        app->GetPreferences()->levels[kSceneHub / 1000] = 2;
        auto* from = new TestScene(c.destination, 1);
        from->SetLevel(0);
        app->SetScene(from, nullptr, nullptr);
        EXPECT_TRUE(scene->HandleEvent(EventMessage(10, ControlScene::kBackCommand)));
        if (c.built < 0) {
            EXPECT_TRUE(g_built.empty());
            EXPECT_EQ(app->GetCurrentScene(), nullptr);
        } else {
            ASSERT_EQ(g_built.size(), 1u);
            EXPECT_EQ(g_built[0].id, c.built);
            EXPECT_EQ(g_built[0].layer, c.layer);
            EXPECT_EQ(g_built[0].backdrop, c.backdropWhenBuilt);
            ASSERT_NE(app->GetCurrentScene(), nullptr);
            EXPECT_EQ(app->GetCurrentScene()->SceneId(), c.built);
        }
        EXPECT_EQ(scene->Transition() != nullptr, c.iris);
        EXPECT_EQ(app->GetStarfield() != nullptr, c.backdropAfter);
        if (!c.onePlayer) {
            // The scene left records its level (0 is one).
            EXPECT_EQ(app->GetPreferences()->levels[kSceneHub / 1000], 0);
        }
        // Ends the iris before the next case, or a route without one would still find the old
        // transition.
        scene->EndTransition();
        app->SetScene(nullptr, nullptr, nullptr);
    }
    app->SetStarfield(DeferredPtr<PimScene>());
    ClearSceneMakers();
    std::filesystem::remove(options);
}

TEST_F(ControlSceneTest, LayoutPlayerLabelsGlowsOnlySidesZeroAndOne)
{
    // Pairs of the side asked for and the side then current. Sides other than 0 and 1 give -1,
    // including 2, the first one past the range.
    const int32_t sides[][2] = {{0, 0}, {1, 1}, {5, -1}, {-1, -1}, {2, -1}};
    for (const auto& side : sides) {
        scene->LayoutPlayerLabels(side[0]);
        EXPECT_EQ(scene->CurrentSide(), side[1]);
    }
}

// The second label's hit test once stood 5 pixels right of the drawn label, and the
// redraw area of the stacked labels 5 pixels short of the lower one.
TEST_F(ControlSceneTest, PlayerLabelsAreHitAndRedrawnExactlyWhereDrawn)
{
    struct Case {
        int32_t placement;
        Point first;
        Point second;
    };
    // Placement 1 puts the labels in the two upper corners and 2 stacks them at the left, the
    // second at y 5 + 50 + 47 = 102. Placement 3 puts both on the same spot at x 555.
    const Case cases[] = {
        {1, Point(5, 5), Point(640 - 5 - kScoreWidth, 5)},
        {2, Point(5, 5), Point(5, 5 + kScoreHeight + 47)},
        {3, Point(640 - 5 - kScoreWidth, 5), Point(640 - 5 - kScoreWidth, 5)},
    };
    for (const Case& c : cases) {
        app->SetScene(new TestScene(kSceneHub, 1, c.placement), nullptr, nullptr);
        // With placement 3 the labels coincide, and the hit test answers with the first one.
        const int32_t second = c.placement == 3 ? 0 : 1;
        // Corners of each drawn label (its top-left pixel is empty) and just outside.
        EXPECT_EQ(scene->PlayerLabelAt(Point(c.first.x + 1, c.first.y)), 0) << c.placement;
        EXPECT_EQ(scene->PlayerLabelAt(c.first), -1) << c.placement;
        // The last pixel inside the label: for placement 2 that is (84, 151), so x 85 must already
        // miss.
        const Point last(static_cast<int16_t>(c.second.x + kScoreWidth - 1),
                         static_cast<int16_t>(c.second.y + kScoreHeight - 1));
        EXPECT_EQ(scene->PlayerLabelAt(last), second) << c.placement;
        EXPECT_EQ(scene->PlayerLabelAt(Point(last.x + 1, last.y)), -1) << c.placement;
        EXPECT_EQ(scene->PlayerLabelAt(Point(c.second.x + 1, c.second.y)), second) << c.placement;

        const Rect area = scene->LabelArea(c.placement);
        EXPECT_LE(area.left, c.first.x) << c.placement;
        EXPECT_LE(area.top, c.first.y) << c.placement;
        EXPECT_GE(area.right, c.second.x + kScoreWidth) << c.placement;
        EXPECT_GE(area.bottom, c.second.y + kScoreHeight) << c.placement;
        // Right and bottom must match exactly, as one pixel more or less would be a wrong redraw.
        // For placement 2 they are 85 and 152.
        EXPECT_EQ(area.right, std::max(c.first.x, c.second.x) + kScoreWidth) << c.placement;
        EXPECT_EQ(area.bottom, c.second.y + kScoreHeight) << c.placement;
    }
    app->SetScene(new TestScene(kSceneHub, 1, 0), nullptr, nullptr);
    EXPECT_EQ(scene->PlayerLabelAt(Point(10, 10)), -1);
}

// The labels' fonts come and go with the control scene; the labels show player one's
// name and the application's second side's, and their redraw area covers those names
// (letters 10 pixels wide from x + 5, and one pixel more).
TEST_F(ControlSceneTest, TheLabelsShowTheApplicationsSidesInFonts26And27)
{
    ASSERT_NE(app->FindFont(ControlScene::kNameFont), nullptr);
    ASSERT_NE(app->FindFont(ControlScene::kScoreFont), nullptr);
    app->SetScene(new TestScene(kSceneHub, 1, 2), nullptr, nullptr);
    // Without names the area ends with the label picture, at 5 + 80 = 85.
    EXPECT_EQ(scene->LabelArea(2).right, kLabelMargin + kScoreWidth);
    app->SetSideName(0, std::string(20, 'a').c_str());
    // The name starts at x 10 and takes 20 x 10 pixels, so the area ends at 10 + 200 + 1 = 211,
    // past the label's own 85.
    EXPECT_EQ(scene->LabelArea(2).right, 2 * kLabelMargin + 200 + 1);
    app->SetSideName(1, std::string(22, 'b').c_str());
    // The longer of the two names decides. The area therefore shrinks back to 211 when the second
    // side becomes one without a name.
    EXPECT_EQ(scene->LabelArea(2).right, 2 * kLabelMargin + 220 + 1);
    app->SetSecondSide(3);
    EXPECT_EQ(scene->LabelArea(2).right, 2 * kLabelMargin + 200 + 1) << "side 3 has no name";
    app->SetSideName(3, std::string(25, 'c').c_str());
    EXPECT_EQ(scene->LabelArea(2).right, 2 * kLabelMargin + 250 + 1);

    app->SetScene(nullptr, nullptr, nullptr);
    // The application lets go of the control scene here, so the fixture's scene pointer must not
    // be used after this line.
    app->SetControlScene(nullptr);
    EXPECT_EQ(app->FindFont(ControlScene::kNameFont), nullptr);
    EXPECT_EQ(app->FindFont(ControlScene::kScoreFont), nullptr);
}

// A long second-side name on the label at the right ran past the screen's edge and was
// cut: the name moves left as far as it needs to end inside the screen, and the label
// is redrawn where it is written.
TEST_F(ControlSceneTest, ALongNameOnTheRightLabelEndsInsideTheScreen)
{
    app->SetScene(new TestScene(kSceneHub, 1, 1), nullptr, nullptr);
    // The right label starts at 555 and its name at 560. Six letters end at 621, inside the
    // label's edge at 635. Twelve would end at 681, so the name moves left to end at 635. Seventy
    // need 701 pixels, more than there is room for, so they start at 5 and end at 706.
    const struct {
        size_t letters;
        int right;
    } cases[] = {
        {6, 640 - kLabelMargin},    // inside the label
        {12, 640 - kLabelMargin},   // moved left
        {40, 640 - kLabelMargin},
        {70, kLabelMargin + 700 + 1},  // wider than the screen: from the left margin
    };
    for (const auto& c : cases) {
        app->SetSideName(1, std::string(c.letters, 'b').c_str());
        EXPECT_EQ(scene->LabelArea(1).right, c.right) << c.letters;
    }
}

// The hover area is the panel twice as wide: (0, 360) to (80, 480); the open strip
// stands from x 40 to 211.
TEST_F(ControlSceneTest, TheHoverOpensOverThePanelAndClosesOffTheStrip)
{
    app->SetScene(new TestScene(kSceneHub, 2), nullptr, nullptr);
    scene->AfterHover(Point(300, 100));
    EXPECT_EQ(Strip().GetState(), DatapadStrip::kClosed);
    // Right of the drawn panel, which is 40 pixels wide, but inside the doubled hover area.
    scene->AfterHover(Point(70, 470));
    EXPECT_EQ(Strip().GetState(), DatapadStrip::kOpening);
    // Off the panel but on the strip it stays; off both it closes.
    scene->AfterHover(Point(200, 400));
    EXPECT_EQ(Strip().GetState(), DatapadStrip::kOpening);
    // One pixel past the strip's right edge at 211. No tick has run, so the strip's area counts at
    // its open place even while it is still sliding.
    scene->AfterHover(Point(212, 400));
    EXPECT_EQ(Strip().GetState(), DatapadStrip::kClosing);

    // Nothing while the panel is hidden or the strip locked.
    Strip().Reset();
    scene->HidePanel();
    scene->AfterHover(Point(10, 400));
    EXPECT_EQ(Strip().GetState(), DatapadStrip::kClosed);
    scene->ShowPanel();
    Strip().SetLocked(true);
    scene->AfterHover(Point(10, 400));
    EXPECT_EQ(Strip().GetState(), DatapadStrip::kClosed);
    Strip().SetLocked(false);
    scene->AfterHover(Point(10, 400));
    EXPECT_EQ(Strip().GetState(), DatapadStrip::kOpening);
}

} // namespace
