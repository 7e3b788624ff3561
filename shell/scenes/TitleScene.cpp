/*
 * Runs the title screen in two stages, the logo and then the menu, joined by the kBuildMenu
 * message. The constructor loads fonts and palettes and either plays the logo, whose end sends
 * that message, or posts it at once when the logo has already been seen. BuildMenu then makes the
 * sprites, buttons and list box and fills TitleMenu from the list's rows. Later messages go from
 * HandleEvent to TitleMenu, which acts through Host, and FollowMenu copies the outcome back to the
 * controls. The two file-level flags outlive the scene, so a later title screen skips the logo.
 */
#include "shell/scenes/TitleScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/StringList.h"
#include "engine/core/Trace.h"
#include "engine/core/TypeCode.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/StaticSprite.h"
#include "shell/app/GameApp.h"
#include "shell/app/Preferences.h"
#include "shell/controls/PlayerListBox.h"
#include "shell/controls/Slider.h"
#include "shell/controls/StdButton.h"
#include "shell/dialogs/MessageDialog.h"
#include "shell/dialogs/NewPlayerDialog.h"
#include "shell/scenes/LineWatch.h"
#include "shell/scenes/OptionsScene.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/SceneMakers.h"
#include "shell/sound/GameSoundList.h"
#include "shell/sound/SoundPlayer.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr TypeCode kBmpc = MakeTypeCode("BMPC");
constexpr TypeCode kSoun = MakeTypeCode("SOUN");
constexpr const char* kIrisOut = "TR_IrisOut.amc";
constexpr int16_t kLogoLayer = 1001;
constexpr int16_t kMainLayer = 1001;
constexpr int16_t kMenuLayer = 1002;
constexpr int16_t kButtonClickSound = 1501;
constexpr int16_t kButtonRolloverSound = 1502;
constexpr Rect kListRect{205, 165, 440, 340};

// Program-run state, outside any scene.
bool g_logoDone = false;
// Separate from g_logoDone because the first Draw clears it while the logo may still be running.
bool g_logoSoundPending = true;

// Indexed by slot minus kFirstPaletteSlot: slot 56 reads entry 6, TS_Challenge.act. A name added
// or moved here shifts the slots that kButtons refers to.
const char* const kPaletteNames[] = {
    "TS_Main.act",      "TS_Stars.act", "TS_Logo.act",   "TS_Logo.act",  "TS_Title.act",
    "TS_Scroll.act",    "TS_Challenge.act", "TS_Credits.act", "TS_Delete.act", "TS_Load.act",
    "TS_New.act",       "TS_Options.act", "TS_Quit.act",
};
static_assert(std::size(kPaletteNames) == TitleScene::kLastPaletteSlot - TitleScene::kFirstPaletteSlot + 1);

// A row's font and palette slot must lie in the ranges the constructor loads, 19 to 25 and 50 to
// 62, and its label is an index into the application's string list.
struct ButtonSpec {
    int32_t command;
    const char* animation;
    uint16_t label;
    int32_t font;
    uint8_t labelColour;
    int32_t paletteSlot;
    int16_t key;
    int16_t labelDx;
    int16_t labelDy;
};
// Row i describes m_buttons[i] and m_buttonSprites[i]. Rows need not follow the command ids, since
// Button() searches by command: load (1503) stands before delete (1502).
constexpr ButtonSpec kButtons[TitleScene::kButtonCount] = {
    {TitleMenu::kChallenge, "TS_Challenge.amc", 10, 19, 61, 56, 0, 0, 0},
    {TitleMenu::kCredits, "TS_Credits.amc", 11, 23, 71, 57, 0, -5, 0},
    {TitleMenu::kLoad, "TS_Load.amc", 12, 20, 62, 59, 3, 0, 0},
    {TitleMenu::kDelete, "TS_Delete.amc", 13, 22, 70, 58, 0, 30, 7},
    {TitleMenu::kOptions, "TS_Options.amc", 14, 23, 71, 61, 0, -5, 3},
    {TitleMenu::kQuit, "TS_Quit.amc", 15, 24, 72, 62, 0, 0, 0},
    {TitleMenu::kNewPlayer, "TS_New.amc", 16, 21, 69, 60, 0, -30, 7},
};

void SetEnabled(StdButton* button, bool enabled)
{
    // Null is accepted because Button() returns null until the buttons are made. The calls below
    // happen only on a real change of state.
    if (!button)
        return;
    if (enabled && !button->IsActive())
        button->Activate();
    else if (!enabled && button->IsActive())
        button->Deactivate(true);
}

void RememberPlayer(const std::string& name)
{
    GameApp* app = GameApp::Get();
    Preferences* preferences = app ? app->GetPreferences() : nullptr;
    if (!preferences)
        return;
    // Clearing the whole array first wipes the tail of a longer earlier name, and copying at most
    // size - 1 bytes keeps the final zero, so an overlong name is cut but still terminated.
    preferences->playerName.fill(0);
    std::strncpy(preferences->playerName.data(), name.c_str(), preferences->playerName.size() - 1);
}

// One player with a player file.
void OpenPlayer(const std::string& name)
{
    if (GameApp* app = GameApp::Get()) {
        app->SetOnePlayer(true);
        app->OpenPlayer(name.c_str());
    }
}

void ClosePlayer()
{
    if (GameApp* app = GameApp::Get())
        app->ClosePlayer();
}

// Leaves the title for the scene of that id; nothing when no library gave one.
void EnterScene(int32_t sceneId, int32_t layer, const char* transition)
{
    // The maker is looked up before the current scene is let go, so an unknown id leaves the title
    // in place.
    GameApp* app = GameApp::Get();
    if (!app || !FindSceneMaker(sceneId)) {
        Trace("No scene %d to go to", static_cast<int>(sceneId));
        return;
    }
    app->SetScene(nullptr, nullptr, nullptr);
    DeferredPtr<PimScene> scene = MakeScene(sceneId, layer, false, false);
    // release() gives up the pointer here, handing the scene to the application.
    app->SetScene(scene.release(), transition, nullptr);
}

} // namespace

// The menu's ways out of the title.
class TitleScene::Host : public TitleHost {
public:
    bool Ask(int textId) override
    {
        MessageDialog dialog("SingleCaption.txt", 0, textId, 137, 136, MessageDialog::kNoButton, kQuestionLayer);
        return dialog.RunModal() == Dialog::kResultOk;
    }

    bool RunNewPlayerDialog(std::string& name, uint8_t& wheelPosition) override
    {
        auto dialog = std::make_unique<NewPlayerDialog>();
        const int32_t result = dialog->RunModal();
        // The name and wheel position are written even when the dialog was cancelled, so the
        // caller has to test the result before using them.
        name = dialog->Name().CStr();
        wheelPosition = dialog->WheelPosition();
        return result == Dialog::kResultOk;
    }

    void EnterHub(const std::string& player, bool irisOut) override
    {
        // Checked ahead of EnterScene's own test so that a missing hub changes neither the
        // remembered player nor the open one.
        GameApp* app = GameApp::Get();
        if (!app || !FindSceneMaker(kSceneHub)) {
            Trace("No scene %d to go to", static_cast<int>(kSceneHub));
            return;
        }
        RememberPlayer(player);
        OpenPlayer(player);
        app->DeleteStarfield();
        // A double click arrives with irisOut true and gets the transition; the load button passes
        // false and gets none.
        EnterScene(kSceneHub, 0, irisOut ? kIrisOut : nullptr);
    }

    void EnterOpening(const std::string& player) override
    {
        GameApp* app = GameApp::Get();
        // Unlike EnterScene, this makes the new scene before the current one is let go, and tests
        // the result instead of looking up the maker.
        DeferredPtr<PimScene> opening = MakeScene(kSceneOpening, 0, false, false);
        ClosePlayer();
        RememberPlayer(player);
        OpenPlayer(player);
        if (!app || !opening) {
            Trace("No scene %d to go to", static_cast<int>(kSceneOpening));
            return;
        }
        app->SetScene(nullptr, nullptr, nullptr);
        app->SetScene(opening.release(), kIrisOut, nullptr);
    }

    void EnterChallenge() override
    {
        if (GameApp* app = GameApp::Get(); app && app->GetPreferences()) {
            // Both counters start from zero each time the two-player chooser is entered from the
            // title.
            app->GetPreferences()->counterOne = 0;
            app->GetPreferences()->counterTwo = 0;
        }
        EnterScene(kSceneTwoPlayerChooser, 1, kIrisOut);
    }

    void EnterCredits() override { EnterScene(kSceneCredits, 1, nullptr); }

    void RunOptions() override
    {
        OptionsScene options(OptionsScene::kLayer, 0);
        options.Run();
    }

    void Quit() override
    {
        if (Application* app = Application::Get())
            app->SetRunning(false);
    }

    void PlaySound(int soundId) override
    {
        GameApp* app = GameApp::Get();
        if (GameSoundList* sounds = app ? app->GetAppSounds() : nullptr)
            sounds->PlayById(static_cast<int16_t>(soundId), -1, -1);
    }
};

bool TitleScene::IsLogoDone()
{
    return g_logoDone;
}

void TitleScene::ResetRunState()
{
    g_logoDone = false;
    g_logoSoundPending = true;
}

TitleScene::TitleScene(int32_t layer, bool ownedByLayers, bool spare)
    : PimScene(kSceneTitle, layer, ownedByLayers, spare), m_host(std::make_unique<Host>()), m_menu(*m_host)
{
    GameApp* app = GameApp::Get();
    if (app) {
        app->HideCursor();
        app->CreateStarfield();
        app->SetCredits(0, 0);
        app->SetCredits(1, 0);
    }
    Drawable::SetBounds(Rect(0, 0, 640, 480));
    if (app) {
        // Loaded before any control exists, because MakeButtons and MakeList look these fonts up
        // by id. The destructor removes the same range.
        for (int32_t id = kFirstFont; id <= kLastFont; ++id)
            app->LoadFont(id);
        app->SetOnePlayer(true);
        app->SetSecondSide(1);
    }
    if (PaletteTable* table = GetAppPaletteTable()) {
        for (int32_t slot = kFirstPaletteSlot; slot <= kLastPaletteSlot; ++slot)
            table->LoadPalette(slot, kPaletteNames[slot - kFirstPaletteSlot]);
    }
    m_mainPicture = std::make_unique<DrawableImage>(kBmpc, "TS_Main.bmc");
    m_titlePicture = std::make_unique<DrawableImage>(kBmpc, "TS_Title.bmc");
    // A view starts taking presses and keys; the counters never go below zero.
    if (ClicksOffCount() > 0)
        EnableClicks();
    if (KeysOffCount() > 0)
        EnableKeys();

    // With the logo already seen, the menu is still built through the message rather than from the
    // constructor, so both cases share HandleEvent's path.
    if (g_logoDone) {
        if (EventManager* events = GetAppEventManager())
            events->Post(EventMessage(kBuildMenu));
        return;
    }
    auto logo = std::make_unique<AnimSprite>(kAnmc, "TS_Logo.amc", nullptr, kLogoLayer);
    logo->SetPaletteSlot(kLogoPaletteSlot);
    // The logo's own end reports kBuildMenu to this scene. The target is a plain pointer to the
    // scene, which is why RemoveLogo clears it.
    logo->NotifyMessage() = EventMessage(kBuildMenu);
    logo->NotifyMessage().target = AsHandler();
    // Taken before the move, since the animator owns the sprite from then on and m_logo only
    // observes it.
    m_logo = logo.get();
    GetAnimator()->AddSprite(std::move(logo));
    m_logo->Play(AnimSprite::kOnce, 0, 0xFFFF, 0, 0);
    LineWatch::WatchPlay(*m_logo, "TS_Logo.amc", *this);
}

TitleScene::~TitleScene()
{
    // The scene may go while the logo is still playing; this detaches the logo's message from it
    // first.
    RemoveLogo();
    LayerAnimator* animator = GetAnimator();
    // Sprites leave the animator before the list and buttons they show are destroyed. The entries
    // are null if the menu was never built, hence the test.
    for (StaticSprite*& sprite : m_buttonSprites) {
        if (sprite)
            animator->RemoveSprite(sprite, false);
        sprite = nullptr;
    }
    if (m_listSprite)
        animator->RemoveSprite(m_listSprite, false);
    for (StaticSprite* sprite : {m_mainSprite, m_titleSprite})
        if (sprite)
            animator->RemoveSprite(sprite, false);
    m_list.reset();
    for (auto& button : m_buttons)
        button.reset();
    // Fonts go only after the list and buttons, which were set up with them.
    if (Application* app = Application::Get())
        for (int32_t id = kFirstFont; id <= kLastFont; ++id)
            app->RemoveFont(id);
    if (PaletteTable* table = GetAppPaletteTable())
        for (int32_t slot = kFirstPaletteSlot; slot <= kLastPaletteSlot; ++slot)
            table->ReleasePalette(slot);
    m_mainPicture.reset();
    m_titlePicture.reset();
}

void TitleScene::Draw(const DrawTarget& target, const Rect& clip)
{
    // The sound starts with the first drawing, not in the constructor. The flag is cleared even
    // when no sound player exists or the logo is already done, so there is a single attempt per
    // program run.
    if (g_logoSoundPending) {
        GameApp* app = GameApp::Get();
        if (SoundPlayer* player = app ? app->GetSoundPlayer() : nullptr; player && !g_logoDone)
            player->Play(kSoun, "A-OvkLogo", kLogoSoundId, 0);
        g_logoSoundPending = false;
    }
    PimScene::Draw(target, clip);
}

bool TitleScene::HitTest(Point point)
{
    // While the logo runs every point counts as a hit, so a press anywhere reaches MouseDown and
    // skips it. Afterwards the ordinary test decides.
    return !g_logoDone || EventHandler::HitTest(point);
}

void TitleScene::SkipLogo()
{
    // The logo sound is stopped separately because removing the sprite does not address it. The
    // menu is then built at once, through the same message the logo's end would send.
    GameApp* app = GameApp::Get();
    if (SoundPlayer* player = app ? app->GetSoundPlayer() : nullptr)
        player->StopSound(kLogoSoundId);
    HandleEvent(EventMessage(kBuildMenu));
}

bool TitleScene::KeyDown(int16_t, uint16_t)
{
    // Once the logo is done, false leaves the key unhandled here; before that, the key that skips
    // the logo is used up.
    if (g_logoDone)
        return false;
    SkipLogo();
    return true;
}

bool TitleScene::MouseDown(Point, int16_t, uint16_t, int16_t)
{
    if (g_logoDone)
        return false;
    SkipLogo();
    return true;
}

void TitleScene::RemoveLogo()
{
    // m_logo is null after the first removal, so the destructor, BuildMenu and a command can all
    // call this without removing twice.
    if (!m_logo)
        return;
    LineWatch::EndPlay(*this, kBuildMenu);
    // Cleared while the sprite still exists, so it no longer points at this scene when it is
    // removed.
    m_logo->NotifyMessage().target = nullptr;
    GetAnimator()->RemoveSprite(m_logo, true);
    m_logo = nullptr;
}

bool TitleScene::HandleEvent(const EventMessage& message)
{
    // The base class sees each message first, and one it handles never reaches the menu.
    if (PimScene::HandleEvent(message))
        return true;
    // Taken before the menu acts: comparing them with the state afterwards is how FollowMenu
    // recognises a deletion.
    const int32_t oldCount = static_cast<int32_t>(m_menu.Entries().size());
    const int32_t oldSelection = m_menu.Selection();
    switch (message.type) {
    case kBuildMenu:
        LineWatch::EndPlay(*this, kBuildMenu);
        BuildMenu();
        return true;
    case kMsgControlCommand:
        // A command can arrive with the logo still up. The logo is removed, and the scene stops
        // taking the presses and keys that served to skip it.
        if (m_logo) {
            RemoveLogo();
            DisableClicks();
            DisableKeys();
        }
        if (!m_menu.OnCommand(static_cast<int32_t>(message.param1)))
            Trace("Got Control event %d(%d, %d)", static_cast<int>(message.type), static_cast<int>(message.param1),
                  static_cast<int>(message.param2));
        FollowMenu(oldCount, oldSelection);
        return true;
    case kMsgListDoubleClick:
        // No FollowMenu here, as a double click changes neither the entries nor the selection.
        m_menu.DoubleClick();
        return true;
    case kMsgListSelection:
        m_menu.Select(static_cast<int>(message.param2));
        FollowMenu(oldCount, oldSelection);
        return true;
    default:
        Trace("\nMS: Got event of type %d(%d, %d)", static_cast<int>(message.type), static_cast<int>(message.param1),
              static_cast<int>(message.param2));
        Trace("No idea what to do with that...");
        return true;
    }
}

void TitleScene::BuildMenu()
{
    // Once: a skip and the logo's own end may both ask.
    if (m_list)
        return;
    // Becomes true only in the pass that ends the logo. A later return to the title with no
    // players therefore does not open the new-player dialog by itself.
    bool logoEndedNow = false;
    if (!g_logoDone) {
        RemoveLogo();
        DisableClicks();
        DisableKeys();
        // Set before the rest of the menu is made; from here KeyDown and MouseDown stop treating
        // input as a skip.
        g_logoDone = true;
        logoEndedNow = true;
    }
    PlaySceneMusic();
    GameApp* app = GameApp::Get();
    if (app)
        app->ShowCursor();
    ClosePlayer();

    auto main = std::make_unique<StaticSprite>(kBmpc, "TS_main.bmc", nullptr, kMainLayer, false);
    m_mainSprite = main.get();
    GetAnimator()->AddSprite(std::move(main));
    auto title = std::make_unique<StaticSprite>(kBmpc, "TS_title.bmc", nullptr, kMenuLayer, false);
    m_titleSprite = title.get();
    GetAnimator()->AddSprite(std::move(title));
    MakeButtons();
    MakeList();

    // The names are read back from the list box in row order, so an index in TitleMenu is also a
    // row number. FollowMenu and the selection message depend on this match.
    std::vector<std::string> names;
    for (int32_t i = 0; i < m_list->GetCount(); ++i) {
        void* data = nullptr;
        int32_t size = 0;
        m_list->GetItem(i, data, size);
        names.emplace_back(data ? static_cast<const String*>(data)->CStr() : "");
    }
    const Preferences* preferences = app ? app->GetPreferences() : nullptr;
    const bool askForPlayer = m_menu.Fill(std::move(names), preferences ? preferences->playerName.data() : "", logoEndedNow);
    // With -1 as the old selection no row can be taken for deleted; the call only shows the
    // initial selection and sets the two buttons.
    FollowMenu(-1, -1);
    if (askForPlayer) {
        if (StdButton* button = Button(TitleMenu::kNewPlayer))
            button->Flash();
        // Posting the button's command sends the dialog through HandleEvent, just as a press
        // would, instead of running it modally inside BuildMenu.
        if (EventManager* events = GetAppEventManager())
            events->Post(EventMessage(kMsgControlCommand, TitleMenu::kNewPlayer));
    }
}

void TitleScene::MakeButtons()
{
    GameApp* app = GameApp::Get();
    StringList* strings = GetAppStringList();
    EventManager* events = GetAppEventManager();
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonSpec& spec = kButtons[i];
        String label;
        if (strings)
            strings->Get(spec.label, label);
        Font* font = app ? app->FindFont(spec.font) : nullptr;
        auto button = std::make_unique<StdButton>(spec.command, AsHandler(), spec.key, kAnmc, spec.animation,
                                                  label.CStr(), font);
        button->SetPaletteSlot(spec.paletteSlot);
        button->SetLabelColour(spec.labelColour);
        button->MoveLabel(spec.labelDx, spec.labelDy);
        if (app)
            button->SetSounds(app->GetAppSounds(), 0, 0, kButtonClickSound, kButtonRolloverSound);
        if (events)
            events->Register(button.get());
        // The sprite and the event manager get the plain pointer. It stays valid after the move
        // below, which transfers ownership without relocating the button.
        m_buttonSprites[i] = GetAnimator()->AddControl(button.get(), false, kMenuLayer);
        // Matches TitleMenu's initial state, where delete is disabled until a player is selected.
        if (spec.command == TitleMenu::kDelete)
            button->Deactivate(false);
        m_buttons[i] = std::move(button);
    }
}

void TitleScene::MakeList()
{
    Application* app = Application::Get();
    Font* font = app ? app->FindFont(PlayerListBox::kFontId) : nullptr;
    // The added 1 also keeps the row height from being zero when no font is found, as it is a
    // divisor below.
    const int32_t row = (font ? font->Info().lineHeight : 0) + 1;
    const int32_t height = kListRect.bottom - kListRect.top;
    Rect rect = kListRect;
    // Rounds the height up to whole rows so that none is cut off. The rectangle is 175 high; with
    // a line height of 19 a row is 20, (175 + 19) / 20 gives 9 rows, and the bottom moves from 340
    // to 345.
    rect.bottom = static_cast<int16_t>(kListRect.top + row * ((height + row - 1) / row));
    m_list = std::make_unique<PlayerListBox>(rect, kListId, AsHandler(), 1, row);
    if (EventManager* events = GetAppEventManager())
        events->Register(m_list.get());
    m_listSprite = GetAnimator()->AddControl(m_list.get(), false, kMenuLayer);
    m_listSprite->SetPaletteSlot(0);
}

StdButton* TitleScene::Button(int32_t commandId) const
{
    // Before MakeButtons has run the match is found but its pointer is still null, so callers must
    // test the result in that case too.
    for (size_t i = 0; i < std::size(kButtons); ++i)
        if (kButtons[i].command == commandId)
            return m_buttons[i].get();
    return nullptr;
}

void TitleScene::FollowMenu(int32_t oldCount, int32_t oldSelection)
{
    if (!m_list)
        return;
    const int32_t count = static_cast<int32_t>(m_menu.Entries().size());
    // The menu deletes the entry that was selected, so a smaller count means the old selection is
    // the row to remove. Three entries with row 1 selected become two, and row 1 goes.
    if (oldSelection >= 0 && count < oldCount && oldSelection < m_list->GetCount())
        m_list->RemoveItemAt(oldSelection, true);
    const int32_t selection = m_menu.Selection();
    int32_t shown = -1;
    // The list is touched only when it shows something else, so a click it already displays is not
    // applied again. With no entries left the selection is -1 and this is skipped.
    if (selection >= 0 && (!m_list->GetSelectedIndex(shown) || shown != selection)) {
        m_list->SetAllSelected(false, false);
        m_list->SetSelected(selection, true, true);
        m_list->ScrollToSelection(true);
    }
    SetEnabled(Button(TitleMenu::kLoad), m_menu.LoadEnabled());
    SetEnabled(Button(TitleMenu::kDelete), m_menu.DeleteEnabled());
}
