/*
 * Runs the overlay that stays above the game's scenes. The back button, the strip, the quit key
 * and the end of a transition all report through messages that HandleEvent turns into GoBack,
 * AskQuit, EndTransition or a call on the current scene. The panel and strip are animator sprites
 * shown or hidden by their hide counts, while the player labels are painted by Draw at places
 * chosen by the current scene's placement number. Two label pictures serve both sides and differ
 * by palette slot, so TintPlayerLabels must have filled slots 302 to 305 before a label is drawn.
 */
#include "shell/scenes/ControlScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Trace.h"
#include "engine/core/TypeCode.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/MemorySurface.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/ResImage.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "engine/media/graphics/StaticSprite.h"
#include "engine/media/graphics/TransitionSprite.h"
#include "shell/app/GameApp.h"
#include "shell/controls/StdButton.h"
#include "shell/dialogs/MessageDialog.h"
#include "shell/scenes/DatapadStrip.h"
#include "shell/scenes/LineWatch.h"
#include "shell/scenes/SceneMakers.h"
#include "shell/sound/GameSoundList.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr TypeCode kPicture = MakeTypeCode("BMPC");
constexpr TypeCode kAnimation = MakeTypeCode("ANMC");
constexpr int16_t kBackLayer = 20002;
constexpr int16_t kGoBackSound = 1;
constexpr int32_t kLabelGap = 47;
constexpr int32_t kLabelMargin = 5;
constexpr uint8_t kNameColour = 76;
constexpr uint8_t kShadowColour = 74;
constexpr int32_t kTextPaletteSlot = 1;
constexpr int32_t kOpaque = 32;
// Passed where the font calls take a character count, so that a name or counter is measured and
// drawn whole.
constexpr int32_t kNoLimit = 0x7FFFFFFF;

// Shared by all control scenes and read afresh at each question; null means AskQuitDialog.
ControlScene::QuitQuestion g_quitQuestion = nullptr;

// Null when the application or its display is not there; callers then skip their palette work.
PaletteTable* AppPalettes()
{
    Application* app = Application::Get();
    Display* display = app ? app->GetDisplay() : nullptr;
    return display ? display->GetPaletteTable() : nullptr;
}

void LoadTable(int32_t slot, const char* name)
{
    if (PaletteTable* table = AppPalettes())
        table->LoadPalette(slot, name);
}

void ReleaseTable(int32_t slot)
{
    if (PaletteTable* table = AppPalettes())
        table->ReleasePalette(slot);
}

// Compares with the hide count first, so that asking twice for the same state makes no second Show
// or Hide call. A null drawable is ignored.
void SetShown(Drawable* drawable, bool shown)
{
    if (!drawable)
        return;
    if (shown && drawable->HideCount() != 0)
        drawable->Show(true);
    else if (!shown && drawable->HideCount() == 0)
        drawable->Hide(0);
}

Font* AppFont(int32_t id)
{
    Application* app = Application::Get();
    return app ? app->FindFont(id) : nullptr;
}

// Where the back command leads from each destination: the scene built, its layer, the
// transition, and when the shared space backdrop goes.
enum class Backdrop { kBefore, kKeep, kAfter };
struct BackRoute {
    int32_t destination;
    int32_t sceneId;
    int32_t layer;
    const char* transition;
    Backdrop backdrop;
};
constexpr const char* kIrisIn = "TR_IrisIn.amc";
constexpr BackRoute kBackRoutes[] = {
    {kSceneTitle, kSceneTitle, 1, kIrisIn, Backdrop::kBefore},
    {kSceneHangar, kSceneHangar, 1, kIrisIn, Backdrop::kBefore},
    {kSceneBlueprint, kSceneBlueprint, 0, nullptr, Backdrop::kBefore},
    {kSceneAsteroidFlight, kSceneAsteroidFlight, 0, nullptr, Backdrop::kBefore},
    {kSceneDice, kSceneDice, 0, nullptr, Backdrop::kBefore},
    {kScenePlaceValue, kScenePlaceValue, 0, nullptr, Backdrop::kBefore},
    {kSceneQuadrello, kSceneQuadrello, 0, nullptr, Backdrop::kBefore},
    {kSceneRace, kSceneRace, 0, nullptr, Backdrop::kAfter},
    {kSceneShop, kSceneShop, 0, nullptr, Backdrop::kBefore},
};
// The hub of one player, or the chooser of two, which keeps the backdrop.
constexpr BackRoute kHubRoute = {kSceneHub, kSceneHub, 0, kIrisIn, Backdrop::kBefore};
constexpr BackRoute kChooserRoute = {kSceneHub, kSceneTwoPlayerChooser, 1, kIrisIn, Backdrop::kKeep};

// The application's side shown by a label; -1 without one.
int32_t AppSide(const GameApp* app, int32_t side)
{
    // Side 0 is application side 0; any other value means the second side. A result outside 0 to
    // kSides - 1 becomes -1, which LabelName turns into an empty name and LabelCounter into 0.
    const int32_t appSide = side == 0 ? 0 : app->SecondSide();
    return appSide >= 0 && appSide < GameApp::kSides ? appSide : -1;
}

const BackRoute* FindBackRoute(int32_t destination, bool onePlayer)
{
    // The number of players decides here, not which of the two was asked for: a one-player game
    // sent to the chooser still gets the hub.
    if (destination == kSceneHub || destination == kSceneTwoPlayerChooser)
        return onePlayer ? &kHubRoute : &kChooserRoute;
    for (const BackRoute& route : kBackRoutes) {
        if (route.destination == destination)
            return &route;
    }
    // Null for a destination in neither the table nor the test above; GoBack then has nothing to
    // build.
    return nullptr;
}

} // namespace

void ControlScene::SetQuitQuestion(QuitQuestion question)
{
    g_quitQuestion = question;
}

int32_t ControlScene::AskQuitDialog()
{
    auto dialog = std::make_unique<MessageDialog>("SingleCaption.txt", 0, 124, 137, 136, -1, kModalLayer);
    return dialog->RunModal();
}

void ControlScene::HelpModeOff()
{
    if (GameApp* app = GameApp::Get())
        app->SetHelpMode(false);
}

ControlScene::ControlScene(int32_t layer, bool ownedByLayers, bool spare)
    : PimScene(kSceneControl, layer, ownedByLayers, spare)
{
    // Covers the whole 640 by 480 screen, because the labels are laid out from its edges.
    Drawable::SetBounds(Rect(0, 0, 640, 480));
    GameApp* app = GameApp::Get();
    m_sounds = std::make_unique<GameSoundList>(app ? app->GetSoundPlayer() : nullptr, "ControlScene.txt", 4);
    // Both tables are loaded before the button, panel and strip below are given their slots; the
    // destructor releases them.
    LoadTable(kBackPaletteSlot, "UI_Back.act");
    LoadTable(kPanelPaletteSlot, "HS_Palette.act");
    if (app) {
        app->LoadFont(kNameFont);
        app->LoadFont(kScoreFont);
    }

    // The scene owns the button, and m_backSprite is the animator's sprite for it. The destructor
    // body removes that sprite before the members, and so the button, are destroyed.
    m_back = std::make_unique<StdButton>(kBackCommand, AsHandler(), 0, kAnimation, "UI_Back.amc");
    m_back->SetPaletteSlot(kBackPaletteSlot);
    if (EventManager* events = ControlBase::CurrentManager())
        events->Register(m_back.get());
    m_backSprite = GetAnimator()->AddControl(m_back.get(), false, kBackLayer);

    auto panel = std::make_unique<StaticSprite>(kPicture, "HS_Screen.bmc", nullptr, kPanelLayer, false);
    panel->SetPaletteSlot(kPanelPaletteSlot);
    const Rect& bounds = panel->GetBounds();
    // Twice as wide as the panel, from the same left edge: a panel from x 0 to 40 gives an area
    // from 0 to 80. It is worked out once, so moving the panel later would not move it.
    m_panelHoverArea = Rect(bounds.left, bounds.top, static_cast<int16_t>(bounds.left + 2 * (bounds.right - bounds.left)),
                            bounds.bottom);
    // The plain pointer is taken before the move below empties the unique_ptr; the strip further
    // down follows the same order.
    m_panel = panel.get();
    GetAnimator()->AddSprite(std::move(panel));

    auto strip = std::make_unique<DatapadStrip>(GetAnimator(), AsHandler(), m_sounds.get());
    strip->SetPaletteSlot(kPanelPaletteSlot);
    m_strip = strip.get();
    GetAnimator()->AddSprite(std::move(strip));

    m_glow = std::make_unique<ResImage>(kPicture, "UI_Name_glow.bmc");
    m_score = std::make_unique<ResImage>(kPicture, "UI_Name_score.bmc");
    // The distance between the two pictures' own origins, which lets the glow follow a label
    // anywhere. With the glow at x 2 and the score at x 10 it is -8, so the glow starts eight
    // pixels left of the label.
    m_glowOffset = Point(static_cast<int16_t>(m_glow->X() - m_score->X()),
                         static_cast<int16_t>(m_glow->Y() - m_score->Y()));
    // Fills the four label slots with the default grey, so that labels can be drawn before the
    // players' colours are known.
    TintPlayerLabels(nullptr, nullptr);
    // The view takes keys from the start (Control+Q); the counter never goes below zero.
    if (KeysOffCount() > 0)
        EnableKeys();
}

ControlScene::~ControlScene()
{
    // Comes first because it still needs the animator and this scene as the watched owner.
    EndTransition();
    if (Application* app = Application::Get()) {
        app->RemoveFont(kNameFont);
        app->RemoveFont(kScoreFont);
    }
    // 302 to 305 are the label tables that TintPlayerLabels loaded.
    for (int32_t slot : {kBackPaletteSlot, kPanelPaletteSlot, 302, 303, 304, 305})
        ReleaseTable(slot);
    m_sounds.reset();
    m_glow.reset();
    m_score.reset();
    GetAnimator()->RemoveSprite(m_panel, false);
    GetAnimator()->RemoveSprite(m_strip, false);
    GetAnimator()->RemoveSprite(m_backSprite, false);
}

bool ControlScene::HandleEvent(const EventMessage& message)
{
    // The base class has first call; what it handles never reaches the switch. True means that the
    // message was consumed.
    if (PimScene::HandleEvent(message))
        return true;
    switch (message.type) {
    case 10:
        // param1 holds the command. 20000 is accepted silently and other unknown commands are
        // traced, but all of them count as handled.
        if (message.param1 == kBackCommand)
            GoBack();
        else if (message.param1 != 20000)
            Trace("No idea what to do with that...");
        return true;
    case DatapadStrip::kHelpMessage:
        if (GameApp* app = GameApp::Get())
            app->SetHelpMode(true);
        return true;
    case DatapadStrip::kHeadMessage:
        Trace("Ought not to be here...");
        return true;
    case DatapadStrip::kDifficultyMessage:
        Trace("Change Difficulty...");
        // Passed on to the scene being played. Its answer is dropped, so the message is consumed
        // here even if that scene ignores it.
        if (GameApp* app = GameApp::Get(); app && app->GetCurrentScene())
            app->GetCurrentScene()->HandleEvent(message);
        return true;
    case DatapadStrip::kQuitMessage:
        AskQuit();
        return true;
    // Sent by the transition sprite, which StartTransition gave this message and this scene as
    // target.
    case kTransitionEnded:
        EndTransition();
        return true;
    case 70:
        return true;
    default:
        return false;
    }
}

bool ControlScene::IsQuitKey(int16_t key, uint16_t modifiers)
{
    // Other modifiers may be held as well, and both letter cases count, so Shift or Caps Lock does
    // not disable the key.
    return (key == 'q' || key == 'Q') && (modifiers & kModControl);
}

bool ControlScene::KeyDown(int16_t key, uint16_t modifiers)
{
    if (IsQuitKey(key, modifiers)) {
        // Uses the strip's quit message instead of calling AskQuit, so key and strip share one
        // path through HandleEvent. The key is consumed even when there is no event manager.
        if (EventManager* events = GetAppEventManager())
            events->Post(EventMessage(DatapadStrip::kQuitMessage), AsHandler());
        return true;
    }
    return false;
}

void ControlScene::AskQuit()
{
    // The question runs modally and messages can arrive meanwhile; without this flag a second
    // Control+Q would open another dialog over the first.
    if (m_quitOpen)
        return;
    m_quitOpen = true;
    int32_t answer = g_quitQuestion ? g_quitQuestion() : AskQuitDialog();
    // Answers other than 40 just end the question and leave the application running.
    if (answer == kQuitAnswer) {
        if (Application* app = Application::Get())
            app->SetRunning(false);
    }
    m_quitOpen = false;
}

void ControlScene::GoBack()
{
    GameApp* app = GameApp::Get();
    PimScene* scene = app ? app->GetCurrentScene() : nullptr;
    if (!scene)
        return;
    m_sounds->PlayById(kGoBackSound, -1, -1);
    // The destination, scene id and level are read while the scene is still current. After
    // SetScene(nullptr, ...) the pointer must not be used, as the application may have let go of
    // the scene.
    const int32_t destination = scene->ExitDestination();
    app->RecordActivity(scene->SceneId(), scene->Level());
    app->SetScene(nullptr, nullptr, nullptr);

    const BackRoute* route = FindBackRoute(destination, app->IsOnePlayer());
    SceneMaker maker = route ? FindSceneMaker(route->sceneId) : nullptr;
    if (!maker) {
        Trace("Cannot switch to sceneID %d", destination);
        return;
    }
    // kBefore drops the backdrop before the next scene is built, kAfter once that scene is set,
    // and kKeep does neither. Going back to kSceneRace, for example, builds it on layer 0 without
    // a transition and deletes the starfield last.
    if (route->backdrop == Backdrop::kBefore)
        app->DeleteStarfield();
    DeferredPtr<PimScene> next = maker(route->layer, false, false);
    // release() gives up this function's hold on the scene, so it is not deleted when next goes
    // out of scope.
    app->SetScene(next.release(), route->transition, nullptr);
    if (route->backdrop == Backdrop::kAfter)
        app->DeleteStarfield();
}

void ControlScene::StartTransition(const char* animationName)
{
    // One transition at a time: a running one is removed before m_transition is overwritten.
    EndTransition();
    Application* app = Application::Get();
    Display* display = app ? app->GetDisplay() : nullptr;
    ScreenSurface* back = display ? display->GetBackSurface() : nullptr;
    std::unique_ptr<MemorySurface> snapshot;
    // Copied before the new sprite exists, so the picture holds the screen as it was before the
    // change. Without a display the snapshot stays null and the animation is played all the same.
    if (back)
        snapshot = std::make_unique<MemorySurface>(*back, Rect(0, 0, 640, 480), 0);
    auto sprite = std::make_unique<TransitionSprite>(kAnimation, animationName, nullptr, kTransitionLayer);
    // Set before Play, so that the end of the animation comes back to HandleEvent and the sprite
    // is removed there.
    sprite->NotifyMessage() = EventMessage(kTransitionEnded);
    sprite->NotifyMessage().target = AsHandler();
    m_transition = sprite.get();
    GetAnimator()->AddSprite(std::move(sprite));
    // The old picture is handed over before the sprite is shown, so that its first frame already
    // has it.
    m_transition->SetFromImage(std::move(snapshot));
    m_transition->Show(true);
    m_transition->Play(AnimSprite::kOnce, 0, 0xFFFF, 0, 0);
    LineWatch::WatchPlay(*m_transition, animationName, *this);
}

void ControlScene::EndTransition()
{
    // Ends the watch even when no sprite is left. The rest does nothing in that case, so the
    // destructor, StartTransition and the end message can all call this freely.
    LineWatch::EndPlay(*this, kTransitionEnded);
    if (!m_transition)
        return;
    m_transition->SetFromImage(nullptr);
    GetAnimator()->RemoveSprite(m_transition, true);
    // Cleared because the sprite has just been removed; Transition() must not hand out the old
    // pointer.
    m_transition = nullptr;
}

void ControlScene::HideBackButton()
{
    SetShown(m_backSprite, false);
}

void ControlScene::ShowBackButton()
{
    SetShown(m_backSprite, true);
}

bool ControlScene::IsBackShown() const
{
    return m_backSprite && m_backSprite->HideCount() == 0;
}

void ControlScene::HidePanel()
{
    // A plain hide takes the labels away too, as AreLabelsShown then finds neither the panel nor
    // this flag.
    m_labelsKept = false;
    SetShown(m_panel, false);
    m_strip->Reset();
    SetShown(m_strip, false);
}

void ControlScene::ShowPanel()
{
    m_labelsKept = false;
    SetShown(m_panel, true);
    SetShown(m_strip, true);
}

void ControlScene::SetPanelShown(bool shown)
{
    // Read first, because ShowPanel and HidePanel both clear m_labelsKept; the flag is set again
    // after them. A second hide in a row still finds the labels shown through the flag and keeps
    // them, while labels that were already gone stay gone.
    const bool labels = AreLabelsShown();
    shown ? ShowPanel() : HidePanel();
    m_labelsKept = !shown && labels;
}

bool ControlScene::IsPanelShown() const
{
    return m_panel->HideCount() == 0;
}

bool ControlScene::IsOverPanel(Point point) const
{
    if (!IsPanelShown())
        return false;
    if (PointInRect(point, m_panel->GetBounds()))
        return true;
    // A closed strip does not count, even if its bounds contain the point.
    return m_strip->GetState() != DatapadStrip::kClosed && PointInRect(point, m_strip->GetBounds());
}

void ControlScene::AfterHover(Point point)
{
    if (!IsPanelShown() || m_strip->IsLocked())
        return;
    // There is a zone between the two tests: a point outside the hover area but on the strip
    // changes nothing, so the pointer can travel along the open strip without closing it.
    if (PointInRect(point, m_panelHoverArea))
        m_strip->Open();
    else if (!PointInRect(point, m_strip->GetBounds()))
        m_strip->Close();
}

int32_t ControlScene::CurrentPlacement() const
{
    GameApp* app = GameApp::Get();
    PimScene* scene = app ? app->GetCurrentScene() : nullptr;
    // 0 stands for no labels, which is also the answer without an application or a scene.
    return scene ? scene->StatusPlacement() : 0;
}

const char* ControlScene::LabelName(int32_t side) const
{
    const GameApp* app = GameApp::Get();
    const int32_t appSide = app ? AppSide(app, side) : -1;
    return appSide >= 0 ? app->SideName(appSide).CStr() : "";
}

int32_t ControlScene::LabelCounter(int32_t side) const
{
    const GameApp* app = GameApp::Get();
    const int32_t appSide = app ? AppSide(app, side) : -1;
    return appSide >= 0 ? app->Credits(appSide) : 0;
}

// Player one first; the second side's label, or player one alone at the right.
int32_t ControlScene::LabelPlaces(int32_t placement, std::array<Point, 2>& places) const
{
    const int16_t width = static_cast<int16_t>(m_score->Width());
    const int16_t height = static_cast<int16_t>(m_score->Height());
    const Point left(kLabelMargin, kLabelMargin);
    // Leaves the margin at the right edge: a picture 150 wide starts at 640 - 5 - 150 = 485.
    const Point right(static_cast<int16_t>(640 - kLabelMargin - width), kLabelMargin);
    switch (placement) {
    case 1:
        places = {left, right};
        return 2;
    case 2:
        // Stacked below the first: with a height of 60 the second label starts at 5 + 60 + 47 =
        // 112.
        places = {left, Point(kLabelMargin, static_cast<int16_t>(kLabelMargin + height + kLabelGap))};
        return 2;
    case 3:
        // Both entries are filled, but the count of 1 tells callers to use the first alone.
        places = {right, right};
        return 1;
    default:
        // The places are left untouched; callers go by the count.
        return 0;
    }
}

Rect ControlScene::ScoreBounds(Point at) const
{
    return Rect(at.x, at.y, static_cast<int16_t>(at.x + m_score->Width()), static_cast<int16_t>(at.y + m_score->Height()));
}

// The score picture, the glow and both texts of one label.
Rect ControlScene::LabelRect(Point at, int32_t side) const
{
    Rect area = ScoreBounds(at);
    // Counted in whether or not this side glows now, so the area also covers a glow that is being
    // switched on or off.
    Rect glow(static_cast<int16_t>(at.x + m_glowOffset.x), static_cast<int16_t>(at.y + m_glowOffset.y), 0, 0);
    glow.right = static_cast<int16_t>(glow.left + m_glow->Width());
    glow.bottom = static_cast<int16_t>(glow.top + m_glow->Height());
    if (m_glow->Width() && m_glow->Height())
        UnionRects(area, glow, area);
    if (Font* font = AppFont(kNameFont)) {
        const char* name = LabelName(side);
        // Reaches one line height above and below the two text positions. The extra pixel in the
        // width is for the copy drawn one pixel to the right.
        Rect text(NameLeft(at, name, *font), static_cast<int16_t>(at.y + 23 - font->LineHeight()), 0, 0);
        text.right = static_cast<int16_t>(text.left + font->TextWidth(name, kNoLimit) + 1);
        text.bottom = static_cast<int16_t>(at.y + 24 + font->LineHeight());
        UnionRects(area, text, area);
    }
    return area;
}

int16_t ControlScene::NameLeft(Point at, const char* name, Font& font)
{
    // The furthest left edge at which the name still ends on screen. For a label at 485, a name
    // 100 wide keeps 485 + 5 = 490; one 200 wide is moved to 640 - 5 - 1 - 200 = 434. The margin
    // wins in the end, so a name wider than the screen starts at 5 and runs off the right.
    const int32_t end = 640 - kLabelMargin - 1 - font.TextWidth(name, kNoLimit);
    return static_cast<int16_t>(std::max<int32_t>(kLabelMargin, std::min<int32_t>(at.x + 5, end)));
}

Rect ControlScene::LabelArea(int32_t placement) const
{
    std::array<Point, 2> places;
    const int32_t count = LabelPlaces(placement, places);
    Rect area;
    for (int32_t i = 0; i < count; ++i) {
        Rect one = LabelRect(places[i], placement == 3 ? 0 : i);
        // The first rectangle is copied rather than joined to the default one, which keeps the
        // default out of the result. With no labels the default is returned.
        if (i == 0)
            area = one;
        else
            UnionRects(area, one, area);
    }
    return area;
}

void ControlScene::LayoutPlayerLabels(int32_t side)
{
    // Values other than 0 and 1 become -1, which matches no side in DrawLabel.
    m_currentSide = (side == 0 || side == 1) ? side : -1;
    const int32_t placement = CurrentPlacement();
    // Both labels are redrawn, since one may lose its glow while the other gains it.
    if (placement != 0)
        GetAnimator()->Invalidate(LabelArea(placement), -1);
}

void ControlScene::TintPlayerLabels(const uint8_t* tintOne, const uint8_t* tintTwo)
{
    // A tint that is not null must point to at least four bytes.
    auto colour = [](const uint8_t* tint) {
        return tint ? ColorEntry{tint[0], tint[1], tint[2], tint[3]} : ColorEntry{128, 128, 128, 0};
    };
    // Recolouring changes the loaded tables, so they are released and loaded again; each new tint
    // then starts from the file's colours and not from the previous tint.
    for (int32_t slot = 302; slot <= 305; ++slot)
        ReleaseTable(slot);
    LoadTable(302, "UI_Name_score.act");
    LoadTable(303, "UI_Name_score.act");
    LoadTable(304, "UI_Name_glow.act");
    LoadTable(305, "UI_Name_glow.act");
    if (!AppPalettes())
        return;
    // tintOne goes to 302 and 304, tintTwo to 303 and 305, matching the slot plus side sums in
    // DrawLabel.
    RecolorPaletteRangeFromEntry(302, 159, 175, 173, colour(tintOne));
    RecolorPaletteRangeFromEntry(303, 159, 175, 173, colour(tintTwo));
    RecolorPaletteRangeFromEntry(304, 54, 156, 121, colour(tintOne));
    RecolorPaletteRangeFromEntry(305, 54, 156, 121, colour(tintTwo));
}

bool ControlScene::LabelHit(Point point, Point at) const
{
    const Point inside(static_cast<int16_t>(point.x - at.x), static_cast<int16_t>(point.y - at.y));
    // Keeps GetPixel inside the picture. The glow and a name that sticks out are not part of the
    // hit area.
    if (inside.x < 0 || inside.y < 0 || inside.x >= m_score->Width() || inside.y >= m_score->Height())
        return false;
    // Index 0 is a miss, so the label's drawn shape decides and not its rectangle. Starting at 0
    // also makes a pixel that was not read a miss.
    uint8_t index = 0;
    m_score->GetPixel(inside, index);
    return index != 0;
}

int32_t ControlScene::PlayerLabelAt(Point point)
{
    std::array<Point, 2> places;
    const int32_t count = LabelPlaces(CurrentPlacement(), places);
    for (int32_t i = 0; i < count; ++i) {
        if (LabelHit(point, places[i]))
            return count == 1 ? 0 : i;
    }
    return -1;
}

void ControlScene::Draw(const DrawTarget& target, const Rect& clip)
{
    // Places are worked out again at each draw, so a new current scene brings its own placement
    // without any call to this class.
    if (!AreLabelsShown())
        return;
    std::array<Point, 2> places;
    const int32_t count = LabelPlaces(CurrentPlacement(), places);
    for (int32_t i = 0; i < count; ++i)
        DrawLabel(target, clip, places[i], i);
}

void ControlScene::DrawLabel(const DrawTarget& target, const Rect& clip, Point at, int32_t side)
{
    // The same picture is drawn for both sides, so its slot must be set before each DrawAt: 302
    // for side 0, 303 for side 1.
    m_score->SetPaletteSlot(kScorePaletteSlot + side);
    m_score->DrawAt(target, at.x, at.y, &clip);
    if (m_currentSide == side) {
        m_glow->SetPaletteSlot(kGlowPaletteSlot + side);
        m_glow->DrawAt(target, at.x + m_glowOffset.x, at.y + m_glowOffset.y, &clip);
    }
    PaletteTable* table = AppPalettes();
    // The text colours are indices into table 1. The earlier selection is kept and put back at the
    // end, so that later drawing finds the table it expects.
    const int32_t previous = table ? table->Select(kTextPaletteSlot) : 0;
    if (Font* font = AppFont(kNameFont)) {
        const char* name = LabelName(side);
        const int16_t left = NameLeft(at, name, *font);
        // The name is drawn twice, one pixel apart in both directions; the second pass, up and to
        // the left, lies over the first.
        Point pen(static_cast<int16_t>(left + 1), static_cast<int16_t>(at.y + 24));
        font->DrawString(0, target, pen, name, kNameColour, kOpaque, &clip, kNoLimit);
        pen = Point(left, static_cast<int16_t>(at.y + 23));
        font->DrawString(0, target, pen, name, kShadowColour, kOpaque, &clip, kNoLimit);
    }
    if (Font* font = AppFont(kScoreFont)) {
        // Room enough for the longest 32-bit number, eleven characters with its sign, and the
        // terminator.
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", LabelCounter(side));
        // Aligned right, so digits grow to the left from at.x + 77: for a label at 5, a number 21
        // wide starts at 61.
        Point pen(static_cast<int16_t>(at.x + 77 - font->TextWidth(digits, kNoLimit)), static_cast<int16_t>(at.y + 44));
        font->DrawString(0, target, pen, digits, kCounterColour, kOpaque, &clip, kNoLimit);
    }
    if (table)
        table->Select(previous);
}
