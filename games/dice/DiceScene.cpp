/*
 * Runs a two-sided dice addition game: a side throws, enters the sum and, once it has a score, the
 * new total, and whoever passes the target loses. FrameTick moves animations and countdowns along
 * and then, unless blinking dice, a delay or an awaited voice holds it back, lets TickTurnFlow
 * advance m_state. Buttons, keys and scheduled messages act on that same state through HandleEvent
 * and KeyDown, together with m_currentSide, m_sides and m_pending. The constructor settles the
 * colours, builds the table and starts the platforms' flight, and the destructor detaches tasks,
 * events and sprites before their objects go.
 */
#include "games/dice/DiceScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TypeCode.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/StaticSprite.h"
#include "engine/media/sound/SoundPlayList.h"
#include "games/dice/DiceScoreboard.h"
#include "games/widgets/ActivityWidgets.h"
#include "games/widgets/DiceSprite.h"
#include "shell/app/GameApp.h"
#include "shell/controls/Caption.h"
#include "shell/app/Preferences.h"
#include "shell/scenes/ControlScene.h"
#include "engine/media/graphics/Palette.h"
#include "shell/controls/StdButton.h"
#include "shell/scenes/OptionsScene.h"
#include "shell/scenes/EventSequence.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/Puppet.h"
#include "shell/scenes/UserRecord.h"
#include "shell/sound/GameSoundList.h"
#include "shell/sound/SoundPlayer.h"
#include "engine/media/sound/SoundChannelPool.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr TypeCode kBmpc = MakeTypeCode("BMPC");

// Counted in FrameTick calls. The same number goes to the sprites' motion and to m_cardFrames, so
// the follow-up runs as the glide ends; change them together.
constexpr int32_t kCardGlideFrames = 4;
constexpr int32_t kPlatformFlightFrames = 15;
constexpr int32_t kDoorOpenFrames = 4;
// The dice toggle when the countdown reaches 40, 32, 24, 16, 8 and 0. Six toggles are an even
// number, so the faces end as visible as they began.
constexpr int32_t kBlinkFrames = 48;
constexpr int32_t kEnterFrames = 6;
constexpr int32_t kFlairFrames = 8;
constexpr int32_t kImgFlair = 13;

// These two slots load the same file as the sides' token slots 175 and 176, but get one fixed
// setting in TintSides instead of a side's hue.
constexpr uint8_t kNeutralTable = 173;
constexpr uint8_t kLeavingTable = 174;
constexpr uint8_t kFlairTable = 165;

// Ties a palette file to the slot it is loaded into; sprites refer to the slot number alone.
struct TableFile {
    int32_t slot;
    const char* name;
};
// One file may fill several slots because the slots are recoloured separately: 158 and 159 start
// out alike and then take the hues of side 0 and side 1.
constexpr TableFile kTables[] = {
    {150, "PG_Background_01.act"}, {151, "PG_Background_02.act"}, {152, "HO_Colors.act"},   {153, "PG_Table.act"},
    {155, "PG_Score_buttons.act"}, {156, "PG_Plus_Minus.act"},    {157, "AH_Tavi.act"},     {158, "PG_RobotSpitter.act"},
    {159, "PG_RobotSpitter.act"},  {160, "PG_DiceCup.act"},       {161, "PG_DiceCup.act"},  {162, "PG_Dice.act"},
    {163, "PG_Skiff.act"},         {164, "PG_TrapDoor.act"},      {165, "PG_Flair.act"},    {166, "PG_Card.act"},
    {167, "PG_Colrs.act"},         {168, "PG_Colrs.act"},         {169, "PG_Colrs.act"},    {170, "PG_Colrs.act"},
    {171, "PG_SkiffLights.act"},   {172, "PG_Dravulk.act"},       {173, "PG_Scrapbots.act"}, {174, "PG_Scrapbots.act"},
    {175, "PG_Scrapbots.act"},     {176, "PG_Scrapbots.act"},
};

// Describes one button. The layer is an offset added to the scene's own layer, and a key of 0
// stands for no key.
struct ButtonSpec {
    int32_t id;
    const char* animation;
    int16_t key;
    int32_t table;
    int16_t layer;
};
// The order matters: MakeButtons fills m_buttons and m_buttonSprites in this order, and the
// lookups use an index found here for both lists. Both cups answer to the space bar, so
// HandleEvent checks whose turn it is.
constexpr ButtonSpec kButtons[] = {
    {DiceScene::kStop0, "PG_Stop01.amc", 0, 155, 16},          {DiceScene::kStop1, "PG_Stop02.amc", 0, 155, 16},
    {DiceScene::kPlus, "PG_PlusButton.amc", '+', 156, 15},     {DiceScene::kMinus, "PG_MinusButton.amc", '-', 156, 15},
    {DiceScene::kEnter, "PG_Enter01.amc", 0, 155, 16},         {DiceScene::kCup0, "PG_L_DiceCup.amc", ' ', 160, 14},
    {DiceScene::kCup1, "PG_R_DiceCup.amc", ' ', 161, 14},
};

// The boxes mirror each other across the 640-pixel width: 640 - 150 = 490 and 640 - 100 = 540.
constexpr Rect kScoreRects[2] = {{100, 68, 150, 93}, {490, 68, 540, 93}};
constexpr Rect kNameRect{264, 294, 392, 319};
// A lowered card rests at 284 + 150 = 434 and its plate at 290 + 150 = 440. Sharing one drop keeps
// the two together while they glide.
constexpr int16_t kCardDrop = 150;
constexpr int16_t kCardTop = 284;
constexpr int16_t kPlateTop = 290;
// Odd rows' covers sit at the platform's inner end, a platform's width further in.
constexpr int16_t kCoverShift = 196;

// The cards and plates: the players' and the character's, and their layers.
constexpr const char* kCardNames[2] = {"PG_Card.bmc", "PG_Card_Dravulk.bmc"};
constexpr const char* kPlateNames[2] = {"PG_Name_Color.bmc", "PG_Name_Color_Dravulk.bmc"};
// Each plate lies one layer above its card, 14 over 13 and 7 over 6, so these two lists have to
// change together.
constexpr int16_t kCardLayers[2] = {13, 6};
constexpr int16_t kPlateLayers[2] = {14, 7};
constexpr int32_t kPlateTables[2] = {167, 168};

} // namespace

// The order of the steps matters: colours are chosen before the palettes are tinted, and
// platforms, covers and scoreboard exist before SetLevel places them and hands over the target.
DiceScene::DiceScene(int32_t layer, bool ownedByLayers, bool spare)
    : PimScene(kSceneDice, layer, ownedByLayers, spare), m_random(RandomInRange)
{
    GameApp* app = GameApp::Get();
    // Holds input from the start; OpenPlay releases it when play begins, and the destructor does
    // so if the scene closes earlier.
    HoldInput(true);
    SetBounds(Rect{0, 0, 640, 480});
    // Captions made further down look up fonts 6 and 10, so the fonts must be loaded first. Fonts
    // already present are left alone.
    if (app)
        for (int32_t font = 6; font <= 11; ++font)
            if (!app->FindFont(font))
                app->LoadFont(font);
    m_sounds = std::make_unique<SoundPlayList>(app ? app->GetSoundPool() : nullptr, "DiceSceneSounds.txt", 4);
    // A one-player game needs both the mode and a player file. Without either, or without an
    // application, the scene runs as a two-player game.
    m_twoPlayer = !(app && app->IsOnePlayer() && app->GetPlayerFile());
    if (app) {
        if (!m_twoPlayer) {
            app->SetSecondSide(2);
            // The character's colour lies three steps on from the player's, wrapping at eight, so
            // the two differ: colour 6 gives (6 + 3) % 8 = 1.
            app->SetColourChoice(2, static_cast<uint8_t>((app->ColourChoice(0) + 3) % 8));
        }
        // Modulo 8 bounds the numbers before TintSides uses them to index kTintHue and
        // TintPlayerLabels to pick a palette entry. The character's choice is kept at index 2, a
        // second player's at 1.
        m_colour[0] = app->ColourChoice(0) % 8;
        m_colour[1] = app->ColourChoice(m_twoPlayer ? 1 : 2) % 8;
    }
    // Must come after m_colour is set, since the loaded tables are tinted by it at once.
    // TintPlayerLabels in turn reads slot 152, which is loaded here.
    LoadColourTables();
    TintPlayerLabels();
    const int16_t base = static_cast<int16_t>(layer);
    GetAnimator()->AddSprite(std::make_unique<StaticSprite>(kBmpc, "PG_Background_01.bmc", nullptr, base, false));
    GetAnimator()->AddSprite(std::make_unique<StaticSprite>(kBmpc, "PG_Background_02.bmc", nullptr, static_cast<int16_t>(base + 1), false));
    BuildDice();
    MakeTokenImages();
    for (int32_t s = 0; s < 2; ++s) {
        for (int32_t r = 0; r < kRows; ++r) {
            const bool left = s == 0;
            // The picture alternates by row, in opposite phase on the two sides. Side 0 gets the L
            // picture on row 0 and the R one on row 1; side 1 gets R, then L.
            const char* skiff = (r % 2 == 0) == left ? "PG_L_Skiff.amc" : "PG_R_Skiff.amc";
            const char* lights = (r % 2 == 0) == left ? "PG_L_Skiff_Lights.amc" : "PG_R_Skiff_Lights.amc";
            const Point at = PlatformHome(s, r);
            auto* platform = new DiceSprite(kAnmc, skiff, &at, static_cast<int16_t>(base + 9));
            platform->SetPaletteSlot(163);
            // Added with true, where BuildDice adds its sprites with false. The scene keeps the
            // pointer for later use but does not delete the sprite itself.
            GetAnimator()->AddSprite(platform, true);
            ShowDrawable(platform, false);
            m_platforms[static_cast<size_t>(s)][static_cast<size_t>(r)] = platform;
            // The light at the platform's inner end, on odd rows 11 pixels further out.
            const int16_t out = static_cast<int16_t>(r % 2 == 1 ? (left ? -11 : 11) : 0);
            // On side 0, row 1 this gives x = 224 - 11 = 213 and y = 307 + 1 = 308.
            const Point lightAt(static_cast<int16_t>((left ? 224 : 402) + out), static_cast<int16_t>(at.y + 1));
            auto* light = new DiceSprite(kAnmc, lights, &lightAt, static_cast<int16_t>(base + 11));
            light->SetPaletteSlot(171);
            GetAnimator()->AddSprite(light, true);
            ShowDrawable(light, false);
            m_lights[static_cast<size_t>(s)][static_cast<size_t>(r)] = light;
        }
    }
    MakeButtons();
    for (int32_t s = 0; s < 2; ++s) {
        Font* font = app ? app->FindFont(10) : nullptr;
        // The left score is set against the right edge of its box and the right score against the
        // left edge, so longer numbers grow outward from the middle of the screen.
        auto caption = std::make_unique<Caption>("0", font, kScoreRects[s], s == 0 ? Font::kJustifyRight : Font::kJustifyLeft, 51, 0);
        m_scoreSprites[static_cast<size_t>(s)] = GetAnimator()->AddDrawable(caption.get(), false, static_cast<int16_t>(base + 15));
        m_scoreSprites[static_cast<size_t>(s)]->SetPaletteSlot(1);
        // The sprite keeps using this caption, so the scene holds on to it here. Moving the
        // unique_ptr leaves the caption's address unchanged.
        m_scoreCaptions.push_back(std::move(caption));
        ShowScore(s, false);
    }
    GetAnimator()->AddSprite(std::make_unique<StaticSprite>(kBmpc, "PG_table.bmc", nullptr, static_cast<int16_t>(base + 2), false));
    auto cover = std::make_unique<StaticSprite>(kBmpc, "PG_Cover.bmc", nullptr, static_cast<int16_t>(base + 10), false);
    cover->SetPaletteSlot(164);
    GetAnimator()->AddSprite(std::move(cover));
    MakeTableSprites();
    // Has to exist before SetLevel, which passes it the target, and before anything calls
    // ResetRound, which uses it without a null test.
    m_scoreboard = std::make_unique<DiceScoreboard>(this, base, m_twoPlayer);
    ResetCards();
    // The character sits in front of the scoreboard's middle.
    m_dravulk = std::make_unique<Puppet>(this, String("Dravulk.txt"), 172, nullptr, base + 14);
    // Starts the platforms' flight as well as setting the target. PlatformsArrived follows from
    // FrameTick when the flight is over.
    SetLevel(Level());
    m_currentSide = 0;
    // Two players count as having been here before, so they get the greeting below rather than a
    // first visit's tutorial.
    m_visitedBefore = m_twoPlayer || Visited();
    m_tutorial = std::make_unique<EventSequence>(String("DiceTutorials.txt"), this);
    // The first idle gesture comes after 2.5 to 5 seconds, since Random leaves out its upper
    // bound: 2.5 + 0.5 * 5 = 5. HandleEvent schedules the following one in the same way.
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->AddTask(2.5 + 0.5 * Random(0, 6), 1, EventMessage(kMsgIdleGesture), this);
    if (m_visitedBefore) {
        Gesture(2);
        Gesture(4);
        static constexpr const char* kGreetings[] = {"DRPI176A", "DRPI178", "DRPI180"};
        // The upper bound of 3 is excluded, so the index runs from 0 to 2 and fits the three
        // greetings.
        SayQueued(kGreetings[Random(0, 3)], 1);
        Gesture(3);
        // Goes in behind the greeting, so that line comes before the opening. On a first visit
        // nothing is queued here, and PlatformsArrived starts the tutorial instead.
        PushQueue(nullptr, kQueueOpening, 0, 0);
    }
    PlaySceneMusic();
}

DiceScene::~DiceScene()
{
    // Tasks name this scene as their receiver, so they are taken out before anything they might
    // touch is torn down.
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->RemoveTasksFor(this);
    // Speech is ended while the puppet still exists; the next line destroys it.
    if (m_dravulk)
        m_dravulk->StopTalking();
    m_dravulk.reset();
    // Brings the cursor back if the scene closes while the character has the table. If it is
    // already showing, the m_cursorHeld test prevents a second ShowCursor.
    HoldInput(false);
    ClearTokens();
    DeleteDice();
    m_scoreboard.reset();
    // The event manager was given plain pointers to these buttons, so they are withdrawn before
    // m_buttons destroys them.
    if (EventManager* events = GetAppEventManager())
        for (auto& button : m_buttons)
            events->Unregister(button.get());
    // These sprites draw controls and captions owned by members of the scene. The members are
    // destroyed after this body ends, so the sprites must leave the animator now.
    for (StaticSprite* sprite : m_buttonSprites)
        GetAnimator()->RemoveSprite(sprite, false);
    for (StaticSprite* sprite : m_scoreSprites)
        if (sprite)
            GetAnimator()->RemoveSprite(sprite, false);
    if (m_nameSprite)
        GetAnimator()->RemoveSprite(m_nameSprite, false);
    // Releases the slots that LoadPalette reported as loaded, not the whole of kTables, so a
    // failed load is not released.
    if (PaletteTable* table = GetAppPaletteTable())
        for (int32_t slot : m_loadedTables)
            table->ReleasePalette(slot);
}

// Gives a platform's resting place. Rows count upward from 0 in steps of 50 pixels: row 0 lies at
// y = 357 and row 3 at 357 - 150 = 207.
Point DiceScene::PlatformHome(int32_t side, int32_t row)
{
    // Under the row's ten places: their feet stand on its top edge.
    return Point(static_cast<int16_t>(side == 0 ? 18 : 422), static_cast<int16_t>(357 - 50 * row));
}

// Replaces the source of dice throws and other random choices. An empty function would fail when
// called, so it is replaced by RandomInRange.
void DiceScene::SetRandomSource(RandomSource source)
{
    m_random = source ? std::move(source) : RandomSource(RandomInRange);
}

// Loads the palettes and remembers which slots succeeded. Without a palette table nothing is
// recorded and nothing is tinted.
void DiceScene::LoadColourTables()
{
    PaletteTable* table = GetAppPaletteTable();
    if (!table)
        return;
    for (const TableFile& file : kTables)
        if (table->LoadPalette(file.slot, file.name))
            m_loadedTables.push_back(file.slot);
    TintSides();
}

// Recolours the parts that belong to a side. The slots come in consecutive pairs, so adding s
// picks the side's own: tokens use 175 for side 0 and 176 for side 1. The shift works on freshly
// loaded tables; LoadColourTables calls this once after loading.
void DiceScene::TintSides()
{
    const ColorEntry token{249, 132, 47, 0};
    const ColorEntry plates{255, 158, 255, 0};
    const ColorEntry launchers[2] = {{185, 38, 166, 0}, {35, 175, 58, 0}};
    const ColorEntry cups[2] = {{239, 109, 214, 0}, {37, 232, 109, 0}};
    for (int32_t s = 0; s < 2; ++s) {
        const uint8_t hue = kTintHue[m_colour[static_cast<size_t>(s)]];
        ShiftPaletteHue(175 + s, 96, 128, token, hue);
        ShiftPaletteHue(158 + s, 4, 9, launchers[s], hue);
        ShiftPaletteHue(160 + s, 4, 9, cups[s], hue);
        ShiftPaletteHue(167 + s, 1, 253, plates, hue);
        ShiftPaletteHue(169 + s, 1, 253, plates, hue);
    }
    // ChangeLevel repeats these two calls after the options dialog, so a changed setting must be
    // changed there too.
    SetPaletteRangeHsl(kNeutralTable, 1, 253, -1, 0, -1);
    SetPaletteRangeHsl(kLeavingTable, 1, 253, -1, 0, -1);
}

// Creates the buttons in table order, disabled. StartShake, CardUp and NextTurn later enable those
// that the current step allows.
void DiceScene::MakeButtons()
{
    GameApp* app = GameApp::Get();
    EventManager* events = GetAppEventManager();
    for (const ButtonSpec& spec : kButtons) {
        auto button = std::make_unique<StdButton>(spec.id, AsHandler(), spec.key, kAnmc, spec.animation);
        button->SetPaletteSlot(spec.table);
        // Stop and Enter use the application's sounds and so need an application, while plus and
        // minus use the scene's own list. The cups match no branch and get no sounds here.
        if (app && (spec.id == kStop0 || spec.id == kStop1))
            button->SetSounds(app->GetAppSounds(), 0, 0, 1501, 1502);
        else if (app && spec.id == kEnter)
            button->SetSounds(app->GetAppSounds(), 0, 0, 1502, 0);
        else if (spec.id == kPlus || spec.id == kMinus)
            button->SetSounds(m_sounds.get(), 0, 0, 6530, 0);
        // In a one-player game the right cup is not registered, because the character throws for
        // himself and the space bar belongs to the left cup.
        if (events && (spec.id != kCup1 || m_twoPlayer))
            events->Register(button.get());
        m_buttonSprites.push_back(GetAnimator()->AddControl(button.get(), false, static_cast<int16_t>(GetLayer() + spec.layer)));
        button->Disable(false);
        m_buttons.push_back(std::move(button));
    }
    ShowButton(kEnter, false);
}

// Finds a button through its index in kButtons, which works because m_buttons is filled in the
// same order. An unknown id gives null, so callers test the result.
StdButton* DiceScene::Button(int32_t id) const
{
    for (size_t i = 0; i < std::size(kButtons); ++i)
        if (kButtons[i].id == id)
            return m_buttons[i].get();
    return nullptr;
}

bool DiceScene::IsButtonEnabled(int32_t id) const
{
    const StdButton* button = Button(id);
    return button && button->IsActive();
}

// Visible means a hide count of zero, which says nothing about whether the button is enabled; the
// two are switched separately.
bool DiceScene::IsButtonShown(int32_t id) const
{
    for (size_t i = 0; i < std::size(kButtons); ++i)
        if (kButtons[i].id == id)
            return m_buttonSprites[i]->HideCount() == 0;
    return false;
}

void DiceScene::EnableButton(int32_t id, bool enable)
{
    if (StdButton* button = Button(id))
        EnableControl(button, enable);
}

void DiceScene::ShowButton(int32_t id, bool show)
{
    for (size_t i = 0; i < std::size(kButtons); ++i)
        if (kButtons[i].id == id)
            ShowDrawable(m_buttonSprites[i], show);
}

void DiceScene::SetEntryButtons(bool plus, bool minus, bool enter)
{
    EnableButton(kPlus, plus);
    EnableButton(kMinus, minus);
    EnableButton(kEnter, enter);
}

void DiceScene::ShowScore(int32_t side, bool show)
{
    m_scoreShown[static_cast<size_t>(side)] = show;
    ShowDrawable(m_scoreSprites[static_cast<size_t>(side)], show);
}

void DiceScene::SetScoreCaption(int32_t side, int32_t score)
{
    Caption& caption = *m_scoreCaptions[static_cast<size_t>(side)];
    SetCaptionNumber(caption, score);
    // The sprite neither moves nor changes frame here, so its area is invalidated to get the new
    // number drawn.
    GetAnimator()->Invalidate(caption.GetBounds(), Animator::kAnimatorOnly);
}

void DiceScene::PlaySceneSound(int16_t id, int16_t pan)
{
    if (m_sounds)
        m_sounds->PlayById(id, 100, pan);
}

void DiceScene::PlayNamed(const char* name, int16_t id)
{
    if (GameApp* app = GameApp::Get())
        if (SoundPlayer* player = app->GetSoundPlayer())
            player->Play(MakeTypeCode("SOUN"), name, id, 0);
}


// Takes the dice out of the animator before deleting them, then clears the pointers. Those nulls
// matter: with one die the second place stays empty, and the other dice methods test for it.
void DiceScene::DeleteDice()
{
    for (auto* sprites : {&m_dice, &m_blur})
        for (auto& side : *sprites)
            for (DiceSprite*& sprite : side) {
                if (!sprite)
                    continue;
                GetAnimator()->RemoveSprite(sprite, false);
                delete sprite;
                sprite = nullptr;
            }
}

// Replaces the dice with as many as the level needs. A single die stands midway between the places
// of a pair: x = 132 lies between 106 and 159.
void DiceScene::BuildDice()
{
    const Point one[2] = {{132, 400}, {462, 400}};
    const Point two[2][2] = {{{106, 400}, {159, 400}}, {{436, 400}, {489, 400}}};
    DeleteDice();
    for (int32_t s = 0; s < 2; ++s)
        for (int32_t d = 0; d < 2; ++d) {
            DiceSprite*& face = m_dice[static_cast<size_t>(s)][static_cast<size_t>(d)];
            DiceSprite*& blur = m_blur[static_cast<size_t>(s)][static_cast<size_t>(d)];
            // With one die the second entries keep the null that DeleteDice left in them.
            if (d == 1 && m_diceCount == 1)
                continue;
            const Point at = m_diceCount == 1 ? one[s] : two[s][d];
            // The blur starts 7 pixels further left and higher than the face it replaces.
            const Point blurAt(static_cast<int16_t>(at.x - 7), static_cast<int16_t>(at.y - 7));
            face = new DiceSprite(kAnmc, "PG_dice.amc", &at, static_cast<int16_t>(GetLayer() + 15));
            blur = new DiceSprite(kAnmc, "PG_DiceBlur.amc", &blurAt, static_cast<int16_t>(GetLayer() + 15));
            face->SetPaletteSlot(162);
            blur->SetPaletteSlot(162);
            // Added with false because the scene deletes the dice itself in DeleteDice.
            GetAnimator()->AddSprite(face, false);
            GetAnimator()->AddSprite(blur, false);
            ShowDrawable(face, false);
            ShowDrawable(blur, false);
        }
}

void DiceScene::HideAllDice()
{
    for (auto& side : m_dice)
        for (DiceSprite* face : side)
            if (face)
                ShowDrawable(face, false);
    for (auto& side : m_blur)
        for (DiceSprite* blur : side)
            if (blur)
                ShowDrawable(blur, false);
}

// Stops the blur and shows the last throw, for the current side or for both. A die value of 0
// means no throw, so no face is shown. Frames count from 0, so a five is frame 4.
void DiceScene::ShowDiceFaces(bool all)
{
    for (int32_t s = 0; s < 2; ++s) {
        if (!all && s != m_currentSide)
            continue;
        const SideRecord& side = m_sides[static_cast<size_t>(s)];
        const int32_t faces[2] = {side.die1, side.die2};
        for (int32_t d = 0; d < 2; ++d) {
            DiceSprite* blur = m_blur[static_cast<size_t>(s)][static_cast<size_t>(d)];
            DiceSprite* face = m_dice[static_cast<size_t>(s)][static_cast<size_t>(d)];
            if (blur) {
                blur->Stop();
                ShowDrawable(blur, false);
            }
            if (face && faces[d] > 0) {
                face->SetFrame(faces[d] - 1);
                ShowDrawable(face, true);
            }
        }
    }
}

// Swaps the current side's faces for the running blur and opens its cup for a throw. It leaves
// m_state alone, so callers set kShaking themselves; without that a press on the cup would not
// roll.
void DiceScene::StartShake()
{
    LayoutPlayerLabels(m_currentSide);
    const size_t s = static_cast<size_t>(m_currentSide);
    for (int32_t d = 0; d < m_diceCount; ++d) {
        if (DiceSprite* face = m_dice[s][static_cast<size_t>(d)])
            ShowDrawable(face, false);
        if (DiceSprite* blur = m_blur[s][static_cast<size_t>(d)]) {
            ShowDrawable(blur, true);
            blur->Play(4, 0, 1000, 0, 1);
        }
    }
    EnableButton(m_currentSide == 0 ? kCup0 : kCup1, true);
}

// Applies a level: its target, number of dice and platforms. The platforms fly in again even when
// the level is unchanged, while the dice are rebuilt only if their number differs.
void DiceScene::SetLevel(int32_t level)
{
    level = std::clamp(level, 0, 2);
    PimScene::SetLevel(level);
    m_target = kTargets[level];
    const int32_t diceCount = level == 0 ? 1 : 2;
    if (diceCount != m_diceCount) {
        m_diceCount = diceCount;
        BuildDice();
    }
    if (m_scoreboard)
        m_scoreboard->SetTarget(m_target);
    // A row stands for ten points, so a target of 30 would use rows 0 to 2. Higher rows stay
    // hidden.
    const int32_t used = m_target / 10;
    for (int32_t s = 0; s < 2; ++s)
        for (int32_t r = 0; r < kRows; ++r) {
            const size_t side = static_cast<size_t>(s);
            const size_t row = static_cast<size_t>(r);
            m_platformShown[side][row] = r < used;
            m_lightFrame[side][row] = 0;
            if (DiceSprite* platform = m_platforms[side][row]) {
                ShowDrawable(platform, r < used);
                if (r < used) {
                    // Rows start outside their places, side 0 to the left and side 1 to the right.
                    // Row 0 has 300 pixels to go and row 1 has 250, but both take the same number
                    // of frames, so lower rows fly faster.
                    const int16_t off = static_cast<int16_t>((s == 0 ? -1 : 1) * (300 - 50 * r));
                    const Point home = PlatformHome(s, r);
                    platform->MoveTo(static_cast<int16_t>(home.x + off), home.y);
                    platform->StartMotion(home, kPlatformFlightFrames, 1);
                }
            }
            // Lights and covers stay hidden during the flight, as they would otherwise hang where
            // no platform is yet; PlatformsArrived shows them.
            if (DiceSprite* light = m_lights[side][row]) {
                light->SetFrame(0);
                ShowDrawable(light, false);
            }
            ShowDrawable(m_covers[side][row], false);
        }
    // Counts down alongside the motion started above. While it runs, ChangeLevel refuses to open
    // the options.
    m_platformFrames = kPlatformFlightFrames;
    PlayNamed("pig_platform_02", 0);
}

// Runs once per flight, when m_platformFrames reaches zero, and completes the rows in use with
// their lights and covers.
void DiceScene::PlatformsArrived()
{
    if (!m_visitedBefore) {
        // A first visit: the character offers his tutorial before play opens.
        m_state = kWaiting;
        if (m_tutorial)
            m_tutorial->StartLine(m_twoPlayer ? 4 : 1);
    }
    const int32_t used = m_target / 10;
    for (int32_t s = 0; s < 2; ++s)
        for (int32_t r = 0; r < used; ++r) {
            if (DiceSprite* light = m_lights[static_cast<size_t>(s)][static_cast<size_t>(r)])
                ShowDrawable(light, true);
            ShowDrawable(m_covers[static_cast<size_t>(s)][static_cast<size_t>(r)], true);
        }
}

void DiceScene::HoldInput(bool hold)
{
    // Input is held, and the cursor hidden, while the character has the table.
    if (hold)
        BlockInput();
    else
        UnblockInput();
    // Hiding and showing the cursor happens only when the state changes, so holding twice in a row
    // still needs just one release to bring the cursor back.
    if (hold == m_cursorHeld)
        return;
    m_cursorHeld = hold;
    if (GameApp* app = GameApp::Get()) {
        if (hold)
            app->HideCursor();
        else
            app->ShowCursor();
    }
}

// Creates the cards, name, trap door, launchers and covers. ResetCards must follow to put the
// cards in their waiting place, as the constructor does.
void DiceScene::MakeTableSprites()
{
    GameApp* app = GameApp::Get();
    const int16_t base = static_cast<int16_t>(GetLayer());
    for (int32_t i = 0; i < 2; ++i) {
        auto* card = new StaticSprite(kBmpc, kCardNames[i], nullptr, static_cast<int16_t>(base + kCardLayers[i]), false);
        card->SetPaletteSlot(166);
        GetAnimator()->AddSprite(card, true);
        m_cards[static_cast<size_t>(i)] = card;
        auto* plate = new StaticSprite(kBmpc, kPlateNames[i], nullptr, static_cast<int16_t>(base + kPlateLayers[i]), false);
        plate->SetPaletteSlot(kPlateTables[i]);
        GetAnimator()->AddSprite(plate, true);
        m_plates[static_cast<size_t>(i)] = plate;
    }
    m_nameCaption = std::make_unique<Caption>("", app ? app->FindFont(6) : nullptr, kNameRect, Font::kJustifyCentre, 45, 0);
    m_nameSprite = GetAnimator()->AddDrawable(m_nameCaption.get(), false, static_cast<int16_t>(base + 15));
    m_nameSprite->SetPaletteSlot(1);
    ShowDrawable(m_nameSprite, false);

    // The trap door under the table's middle, the launchers at the track's feet.
    m_trapDoor = new DiceSprite(kAnmc, "PG_TrapDoor.amc", nullptr, static_cast<int16_t>(base + 7));
    m_trapDoor->SetPaletteSlot(164);
    GetAnimator()->AddSprite(m_trapDoor, true);
    const char* launchers[2] = {"PG_L_RobotSpitter.amc", "PG_R_RobotSpitter.amc"};
    for (int32_t s = 0; s < 2; ++s) {
        auto* launcher = new DiceSprite(kAnmc, launchers[s], nullptr, static_cast<int16_t>(base + 7));
        launcher->SetPaletteSlot(158 + s);
        // The sound belongs to frame 4 of the launcher's animation and is panned toward the side
        // the launcher stands on.
        launcher->AddFrameSound(4, m_sounds.get(), 6512, -1, static_cast<int16_t>(s == 0 ? -75 : 75));
        GetAnimator()->AddSprite(launcher, true);
        m_launchers[static_cast<size_t>(s)] = launcher;
    }

    // The platforms' covers: at the outer end of even rows, the inner end of odd ones.
    const char* covers[2] = {"PG_L_Skif_cover.bmc", "PG_R_Skif_cover.bmc"};
    for (int32_t s = 0; s < 2; ++s)
        for (int32_t r = 0; r < kRows; ++r) {
            auto* cover = new StaticSprite(kBmpc, covers[s], nullptr, static_cast<int16_t>(base + 10), false);
            cover->SetPaletteSlot(163);
            GetAnimator()->AddSprite(cover, true);
            // The new sprite's own position serves as row 0, and other rows are placed from it.
            // Side 1, row 3 moves 196 pixels left and 150 up.
            const Rect& b = cover->GetBounds();
            const int16_t out = static_cast<int16_t>(r % 2 == 1 ? (s == 0 ? kCoverShift : -kCoverShift) : 0);
            cover->MoveTo(static_cast<int16_t>(b.left + out), static_cast<int16_t>(b.top - 50 * r));
            ShowDrawable(cover, false);
            m_covers[static_cast<size_t>(s)][static_cast<size_t>(r)] = cover;
        }
}

bool DiceScene::IsCoverShown(int32_t side, int32_t row) const
{
    const StaticSprite* cover = m_covers[static_cast<size_t>(side)][static_cast<size_t>(row)];
    return cover && cover->HideCount() == 0;
}

bool DiceScene::IsNameShown() const
{
    return m_nameSprite && m_nameSprite->HideCount() == 0;
}

// Puts the cards away at once, without a glide, for a fresh round.
void DiceScene::ResetCards()
{
    // Every card and plate waits below its place, out of sight.
    for (size_t i = 0; i < 2; ++i)
        for (StaticSprite* sprite : {m_cards[i], m_plates[i]}) {
            if (!sprite)
                continue;
            const Rect& b = sprite->GetBounds();
            const int16_t home = static_cast<int16_t>(sprite == m_cards[i] ? kCardTop : kPlateTop);
            sprite->MoveTo(b.left, static_cast<int16_t>(home + kCardDrop));
            ShowDrawable(sprite, false);
        }
    m_cardShown = false;
    // Cancels a glide still being counted. Otherwise FrameTick would call CardUp later and open an
    // entry in a round that has been reset.
    m_cardFrames = 0;
    ShowButton(kEnter, false);
    if (m_nameSprite)
        ShowDrawable(m_nameSprite, false);
}

// Starts the movement of the card chosen by m_cardShowing. The caller must also set m_cardGoingUp
// and m_cardFrames, because FrameTick uses those to finish the job. A rising card is shown first;
// a sinking one is hidden by FrameTick once it is down.
void DiceScene::GlideCard(bool up)
{
    const size_t i = static_cast<size_t>(m_cardShowing);
    for (StaticSprite* sprite : {m_cards[i], m_plates[i]}) {
        if (!sprite)
            continue;
        const Rect& b = sprite->GetBounds();
        const int16_t home = static_cast<int16_t>(sprite == m_cards[i] ? kCardTop : kPlateTop);
        if (up)
            ShowDrawable(sprite, true);
        sprite->StartMotion(Point(b.left, static_cast<int16_t>(up ? home : home + kCardDrop)), kCardGlideFrames, 0);
    }
}

void DiceScene::TintPlayerLabels()
{
    GameApp* app = GameApp::Get();
    auto* control = app ? dynamic_cast<ControlScene*>(app->GetControlScene()) : nullptr;
    if (!control)
        return;
    // The labels in the "HO_Colors.act" colours of the two sides' colour numbers.
    uint8_t tints[2][4] = {};
    // If the table or the palette is missing, both tints are passed as null instead of the zeros
    // the array starts with.
    const Palette* colours = GetAppPaletteTable() ? GetAppPaletteTable()->GetPalette(152) : nullptr;
    for (int32_t side = 0; side < 2 && colours; ++side) {
        const ColorEntry& c = colours->Entries()[static_cast<size_t>(m_colour[static_cast<size_t>(side)])];
        tints[side][0] = c.red;
        tints[side][1] = c.green;
        tints[side][2] = c.blue;
        tints[side][3] = c.flags;
    }
    control->TintPlayerLabels(colours ? tints[0] : nullptr, colours ? tints[1] : nullptr);
    control->LayoutPlayerLabels(-1);
}

void DiceScene::LayoutPlayerLabels(int32_t side)
{
    GameApp* app = GameApp::Get();
    if (auto* control = app ? dynamic_cast<ControlScene*>(app->GetControlScene()) : nullptr)
        control->LayoutPlayerLabels(side);
}

// Begins play. ResetRound comes before StartShake because it makes side 0 current and hides the
// dice that the shake then shows.
void DiceScene::OpenPlay()
{
    if (GameApp* app = GameApp::Get())
        app->SetDefaultCursor(0);
    HoldInput(false);
    ResetRound(0);
    ClearTokens();
    StartShake();
    m_state = kShaking;
}

// Returns the round to its start without removing the tokens; callers follow with ClearTokens. A
// starting side of -1 gives the start to the side that is not current, so 0 becomes 1.
void DiceScene::ResetRound(int32_t startingSide)
{
    SetEntryButtons(false, false, false);
    EnableButton(kStop0, false);
    EnableButton(kStop1, false);
    // Tasks left from the last round would otherwise arrive in the new one; a late glow-off, for
    // example, would remove a fresh glow.
    if (Scheduler* scheduler = GetAppScheduler()) {
        scheduler->RemoveTasksByType(6002, this);
        scheduler->RemoveTasksByType(kMsgGlowOff, this);
    }
    m_launcherFrames = {};
    // FrameTick follows these plain pointers when a launcher's countdown ends, so they are emptied
    // before the caller clears the tokens they point to.
    m_launcherToken = {};
    m_doorFrames = 0;
    m_opponentTapping = false;
    m_tapsWaiting = 0;
    // Called for its side effect of stopping the blurs on both sides. HideAllDice below then hides
    // the faces it shows.
    ShowDiceFaces(true);
    ResetCards();
    if (m_trapDoor) {
        m_trapDoor->Stop();
        m_trapDoor->SetFrame(0);
    }
    for (DiceSprite* launcher : m_launchers)
        if (launcher) {
            launcher->Stop();
            launcher->SetFrame(0);
        }
    m_frameDelay = 0;
    HideAllDice();
    for (int32_t s = 0; s < 2; ++s) {
        m_sides[static_cast<size_t>(s)] = SideRecord();
        m_pending[static_cast<size_t>(s)] = 0;
        m_tokenCount[static_cast<size_t>(s)] = 0;
        SetScoreCaption(s, 0);
        ShowScore(s, false);
        m_scoreboard->SetMode(DiceScoreboard::kHidden, s);
        m_scoreboard->SetScore(0);
        m_scoreboard->SetSum(0);
        m_scoreboard->SetTotal(0);
        m_scoreboard->ShowSum(false, s);
        UpdateRowLights(s);
    }
    m_currentSide = startingSide == -1 ? 1 - m_currentSide : startingSide;
    m_scoreboard->SetMode(DiceScoreboard::kHidden, m_currentSide);
}

// Throws for the current side. A positive die value is used as given and other values are drawn at
// random. A double one puts the side out, a sum past the target ends the game, and any other throw
// raises the card for the entry.
void DiceScene::Roll(int32_t kind, int32_t die1, int32_t die2)
{
    const int32_t side = m_currentSide;
    SideRecord& record = m_sides[static_cast<size_t>(side)];
    PlaySceneSound(6511);
    ShowDiceFaces(false);
    // From the throw until the turn passes, the side can neither stop nor throw again.
    EnableButton(side == 0 ? kStop0 : kStop1, false);
    EnableButton(side == 0 ? kCup0 : kCup1, false);
    // A side's first scoring throw is never a double one.
    do {
        record.die1 = die1 > 0 ? die1 : Random(0, 6) + 1;
        record.die2 = m_diceCount == 1 ? 0 : die2 > 0 ? die2 : Random(0, 6) + 1;
        if (!(record.score == 0 && record.die1 == 1 && record.die2 == 1))
            break;
        // Forces random values on the repeat. With both dice given as 1, the loop would otherwise
        // not end. A single die cannot get here, since its second value is 0.
        die1 = die2 = -1;
    } while (true);
    // The earlier call stopped the blur over the old values; this one shows the new throw.
    ShowDiceFaces(false);
    m_scoreboard->SetMode(m_scoreboard->GetMode(), side);
    m_scoreboard->SetScore(record.score);
    m_scoreboard->SetSum(0);
    m_scoreboard->ClearTotal();
    const bool his = !m_twoPlayer && side == 1;
    // The remark is made only if the twelve still fits: with a target of 50, a score of 38 gets it
    // and 39 does not.
    if (m_diceCount == 2 && record.die1 == 6 && record.die2 == 6 && !m_tutorialRunning && record.score + 12 <= m_target) {
        if (his) {
            Gesture(25);
            SayOneOf({"DRPI208A", "DRPI208B", "DRPI210", "DRPI212"});
        } else {
            SayOneOf({"DRPI202", "DRPI204", "DRPI206"});
        }
    }
    if (m_diceCount == 2 && record.die1 == 1 && record.die2 == 1) {
        m_diceBlink = kBlinkFrames;
        if (m_twoPlayer) {
            SayOneOf({"DRPI186", "DRPI188", "DRPI190", "DRPI194"});
        } else if (his) {
            Gesture(27);
            SayOneOf({"DRPI196A", "DRPI196B", "DRPI198A", "DRPI200A"});
        } else {
            Gesture(28);
            if (m_sides[0].score < m_sides[1].score)
                SayOneOf({"DRPI188", "DRPI196B"});
            else
                SayQueued("DRPI188", 1);
            if (Random(0, 3) == 0)
                PushQueue("DRPI194", kQueueVoice, 1, 0);
        }
        // A double one adds nothing but leaves the score as it is, and the side throws no more. No
        // card is raised, so kScored leads straight to the next turn or the end of the game.
        StopSide(side);
        m_state = kScored;
        return;
    }
    m_cardSide = side;
    m_cardGoingUp = true;
    // Kept for CardUp, which runs some frames later and lets the character enter his own sum if
    // the kind is 1.
    m_cardKind = kind;
    m_cardFrames = kCardGlideFrames;
    // The character's card is used only for his own turns in a one-player game outside the
    // tutorial; other turns share card 0.
    m_cardShowing = (m_twoPlayer || m_tutorialRunning || side == 0) ? 0 : 1;
    GlideCard(true);
    PlaySceneSound(6535);
    const int32_t sum = record.die1 + record.die2;
    // Reaching the target exactly is allowed. With 45 points and a target of 50, a throw of 5 goes
    // on to the entry, while a 6 makes 51 and loses.
    if (record.score + sum > m_target) {
        StopSide(side);
        m_scoreboard->SetScore(record.score);
        m_scoreboard->SetSum(sum);
        m_scoreboard->SetTotal(record.score + sum);
        SetScoreCaption(side, record.score + sum);
        // -1 marks a side that went over. It is set after the real numbers have been shown and
        // before EndGame, which then ranks the side below even a score of 0.
        record.score = -1;
        EndGame();
        return;
    }
    m_state = kEnterSum;
}

// Runs when the rising card arrives and decides what it shows: a result, the character's own entry
// or the player's entry.
void DiceScene::CardUp()
{
    m_cardShown = true;
    const int32_t side = m_currentSide;
    if (side == 0 || m_twoPlayer) {
        ShowButton(kEnter, true);
        if (GameApp* app = GameApp::Get()) {
            m_nameCaption->SetText(app->SideName(side));
            GetAnimator()->Invalidate(m_nameCaption->GetBounds(), Animator::kAnimatorOnly);
        }
        ShowDrawable(m_nameSprite, true);
    }
    // The side went over the target: Roll stopped it while the card was still rising. The card
    // shows the result, so Enter and the name are hidden again.
    if (!m_sides[static_cast<size_t>(side)].inPlay) {
        m_scoreboard->SetMode(DiceScoreboard::kResult, side);
        ShowButton(kEnter, false);
        ShowDrawable(m_nameSprite, false);
        return;
    }
    m_scoreboard->SetMode(DiceScoreboard::kEnterSum, side);
    if (!m_twoPlayer && side == 1 && m_cardKind == 1) {
        // The character taps his sum himself.
        const SideRecord& record = m_sides[1];
        OpponentTapSum(record.die1 + record.die2);
        return;
    }
    // Enter stays disabled until StepEntry has accepted a step, so an untouched sum cannot be
    // submitted.
    SetEntryButtons(true, true, false);
    m_scoreboard->SetSum(0);
    // The hint appears at the first entry outside the tutorial and goes after three seconds, or
    // sooner if a step or Enter is pressed.
    if (m_firstEntry && !m_tutorialRunning) {
        ShowGlow(6);
        m_firstEntry = false;
        if (Scheduler* scheduler = GetAppScheduler())
            m_glowTask = scheduler->AddTask(3.0, 1, EventMessage(kMsgGlowOff), this);
    }
}

// Starts lowering a card that is up. m_cardShown stays true until FrameTick has counted out the
// glide, and TickTurnFlow waits for that before the next shake.
void DiceScene::LowerCard()
{
    if (!m_cardShown)
        return;
    PlaySceneSound(6535);
    m_cardGoingUp = false;
    m_cardFrames = kCardGlideFrames;
    GlideCard(false);
    ShowButton(kEnter, false);
    ShowDrawable(m_nameSprite, false);
}

// True from the launcher's countdown until the token leaves its entering position, so a step back
// cannot cut into a launch.
bool DiceScene::SideEntering(int32_t side) const
{
    if (m_launcherFrames[static_cast<size_t>(side)] > 0)
        return true;
    return std::any_of(m_track.begin(), m_track.end(), [side](const auto& t) {
        return t->owner == side && t->state == RobotInfo::kEntering && t->position == RobotInfo::kEnteringPosition;
    });
}

// Searches the leaving list as well as the track, since a token being called back may be in
// either.
bool DiceScene::SideRetreating(int32_t side) const
{
    const auto retreating = [side](const auto& t) {
        return t->owner == side && (t->state == RobotInfo::kJumpingIntoLauncher ||
                                    (t->state == RobotInfo::kRunningBackward && t->target == -1));
    };
    return std::any_of(m_track.begin(), m_track.end(), retreating) ||
           std::any_of(m_leaving.begin(), m_leaving.end(), retreating);
}

// Handles plus and minus. In the total stage it just changes a number; in the sum stage it also
// sends tokens out or calls them back, so a step can be refused while one is under way.
void DiceScene::StepEntry(int32_t step)
{
    PlayNamed(step > 0 ? "pig_plusBtn_02" : "pig_minusBtn_01", static_cast<int16_t>(step > 0 ? 6515 : 6516));
    if (m_tutorialRunning)
        return;
    RemoveGlow();
    const int32_t side = m_currentSide;
    if (m_state == kEnterTotal) {
        // A negative total means an empty field and counts as 0 here. Stepping down from 1 empties
        // the field again, and stepping up stops at 99.
        const int32_t shown = std::max(m_scoreboard->Total(), 0);
        const int32_t total = shown + step;
        m_scoreboard->SetTotal(total <= 0 ? -1 : std::min(total, 99));
        return;
    }
    // The pending count holds token moves still owed: positive for launches, negative for
    // call-backs. ScoreTurn's result is not acted on until it is back at 0.
    const int32_t pending = m_pending[static_cast<size_t>(side)];
    // A step that would undo a launch or a call-back still under way is refused.
    if (step < 0 && (pending == 0 || pending == 1) && SideEntering(side))
        return;
    if (step > 0 && (pending == -1 || pending == 0) && SideRetreating(side))
        return;
    const int32_t sum = std::max(m_scoreboard->Sum(), 0);
    const SideRecord& record = m_sides[static_cast<size_t>(side)];
    if (sum + record.score + step > m_target)
        return;
    // The sum may not exceed what the dice can show: with two dice 12 is accepted, and a step to
    // 13 locks the entry and brings a spoken hint.
    if (sum + step > 6 * m_diceCount) {
        LockEntry();
        SayQueued(m_diceCount == 2 ? "DRPI049" : "DRPI053A", 1);
        return;
    }
    if (sum + step < 0) {
        m_scoreboard->ShowSum(false, -1);
        return;
    }
    m_scoreboard->ShowSum(true, -1);
    int32_t& moves = m_pending[static_cast<size_t>(side)];
    moves += step;
    EnableButton(kEnter, true);
    if (step > 0) {
        // The step that brings the count to 1 launches a token at once; further ones are just
        // counted. Three quick presses make 1, 2 and 3: one launch now, two more owed, and a sum
        // of 3 if the launch succeeds.
        if (moves == 1) {
            if (LaunchToken(side))
                m_scoreboard->AddToSum(step);
        } else if (moves > 1 && m_tokenCount[static_cast<size_t>(side)] < m_target) {
            m_scoreboard->AddToSum(step);
        }
    } else {
        // The mirror of the launch: the first step below zero calls a token back now, and later
        // ones are counted.
        if (moves == -1) {
            RecallToken(side);
            m_scoreboard->DecrementSum();
        } else if (moves < -1 && m_tokenCount[static_cast<size_t>(side)] < m_target) {
            m_scoreboard->DecrementSum();
        }
    }
}

// Checks the entered sum against the dice. A correct sum leads to the total stage, except on a
// side's first scoring throw, where the total equals the sum and is scored directly.
void DiceScene::SubmitSum(bool withSound)
{
    const int32_t side = m_currentSide;
    SideRecord& record = m_sides[static_cast<size_t>(side)];
    const int32_t sum = m_scoreboard->Sum();
    const int32_t dice = record.die1 + record.die2;
    if (sum != dice) {
        // Passes the signed difference, positive when the entry is too high: 9 entered for a throw
        // of 7 gives 2.
        WrongSum(sum - dice);
        return;
    }
    if (withSound)
        PlaySceneSound(6508);
    if (record.score != 0 || m_tutorialRunning) {
        SumPraise();
        m_state = kEnterTotal;
        m_scoreboard->ClearTotal();
        m_scoreboard->SetMode(DiceScoreboard::kEnterTotal, side);
        return;
    }
    m_scoreboard->SetTotal(sum);
    EnableButton(kPlus, false);
    EnableButton(kMinus, false);
    ScoreTurn(false);
}

// Adds the throw to the score once the answer is right. totalAsked tells whether the player also
// entered the total, which decides the praise.
void DiceScene::ScoreTurn(bool totalAsked)
{
    const int32_t side = m_currentSide;
    SideRecord& record = m_sides[static_cast<size_t>(side)];
    if (totalAsked)
        SetEntryButtons(false, false, false);
    ColourTokens(side);
    record.score += record.die1 + record.die2;
    SetScoreCaption(side, record.score);
    ShowScore(side, true);
    if (totalAsked)
        TotalPraise();
    else
        SumPraise();
    PlaySceneSound(6509);
    EnableButton(kEnter, false);
    if (!m_tutorialRunning)
        m_state = kScored;
    m_scoreboard->SetMode(DiceScoreboard::kResult, side);
    // Keeps the result on view for 30 frames before TickTurnFlow handles kScored.
    SetDelay(30);
}

// Takes the first press as the sum and the second as the total. A side that is not current is
// ignored.
void DiceScene::EnterPressed(int32_t side)
{
    if (side != m_currentSide)
        return;
    if (m_state == kEnterSum) {
        SubmitSum(true);
    } else if (m_state == kEnterTotal) {
        PlaySceneSound(6508);
        const SideRecord& record = m_sides[static_cast<size_t>(side)];
        // The score does not include this throw yet: 17 points and dice 4 and 5 need 26. A wrong
        // answer clears the field and leaves the state, so the player can try again.
        if (m_scoreboard->Total() != record.score + record.die1 + record.die2) {
            WrongTotal();
            m_scoreboard->ClearTotal();
            return;
        }
        ScoreTurn(true);
    }
}

// Takes a side out of further throws. Its score stays and still counts when EndGame compares the
// sides.
void DiceScene::StopSide(int32_t side)
{
    m_sides[static_cast<size_t>(side)].inPlay = false;
    EnableButton(side == 0 ? kStop0 : kStop1, false);
}

void DiceScene::StopPressed(int32_t side)
{
    if (!(m_twoPlayer && m_currentSide == 1 && side == 1))
        PlaySceneSound(6510);
    StopSide(side);
    // The game ends as soon as neither side is in play, whoever's turn it is.
    if (!m_sides[0].inPlay && !m_sides[1].inPlay) {
        EndGame();
        return;
    }
    // The stop button is open to the side that has just played while the other has its turn. Such
    // a stop is recorded and leaves the running turn alone.
    if (side != m_currentSide)
        return;
    ShowDiceFaces(false);
    NextTurn();
    if (m_twoPlayer)
        SayOneOf({"DRPP008", "DRPP010", "DRPP012"});
    else
        SayOneOf({"DRPI150A", "DRPI152A", "DRPI156A", "DRPI156B"});
}

// Clears the current side's throw away and hands the turn over. If the other side has stopped, the
// same side goes again.
void DiceScene::NextTurn()
{
    LowerCard();
    const int32_t side = m_currentSide;
    const size_t s = static_cast<size_t>(side);
    for (DiceSprite* face : m_dice[s])
        if (face)
            ShowDrawable(face, false);
    for (DiceSprite* blur : m_blur[s])
        if (blur)
            ShowDrawable(blur, false);
    EnableButton(side == 0 ? kCup0 : kCup1, false);
    EnableButton(kEnter, false);
    // Offered to the side that has just finished, which may stop while the other plays. Roll
    // disables it again on that side's next throw.
    if (m_sides[s].inPlay)
        EnableButton(side == 0 ? kStop0 : kStop1, true);
    if (m_sides[static_cast<size_t>(1 - side)].inPlay)
        m_currentSide = 1 - side;
    m_state = kTurnPassed;
    // Side 1 starts after a short pause, whether it is a second player or the character.
    if (m_currentSide == 1)
        SetDelay(20);
    m_scoreboard->SetMode(DiceScoreboard::kHidden, m_currentSide);
}

// Settles the game and sets kGameOver; TickTurnFlow then opens the trap door. The scores must
// still be intact on entry, with -1 for a side that went over.
void DiceScene::EndGame()
{
    const SideRecord& current = m_sides[static_cast<size_t>(m_currentSide)];
    // The card of a side that went over stays up to show the result; FrameTick lowers it after the
    // loser's tokens have fallen.
    if (m_cardShown && current.score != -1)
        LowerCard();
    EnableButton(kStop0, false);
    EnableButton(kStop1, false);
    ShowDiceFaces(false);
    const int32_t score0 = m_sides[0].score;
    const int32_t score1 = m_sides[1].score;
    if (score0 == score1) {
        if (!m_twoPlayer)
            SayOneOf({"DRPI130", "DRPI132"});
        else if (Random(0, 3) == 0)
            SayQueued("DRPI132", 1);
        // Clears the scores but keeps the dice values, since ShowDiceFaces draws its faces from
        // them.
        for (SideRecord& side : m_sides)
            side = SideRecord{false, 0, side.die1, side.die2};
        // A draw gives both sides half the target in credits. The 255 below is no side number; it
        // tells TickTurnFlow to drop both sides' tokens.
        ScheduleCredits(0, m_target / 2);
        ScheduleCredits(1, m_target / 2);
        m_doorLoser = 255;
    } else {
        const int32_t winner = score0 > score1 ? 0 : 1;
        const int32_t loser = 1 - winner;
        // Must be read before the loser's record is replaced below, which turns the -1 into 0.
        const bool wentOver = m_sides[static_cast<size_t>(loser)].score == -1;
        EndRemarks(winner, wentOver);
        m_sides[static_cast<size_t>(loser)] = SideRecord{false, 0, m_sides[static_cast<size_t>(loser)].die1,
                                                         m_sides[static_cast<size_t>(loser)].die2};
        AwardWinner(winner);
        m_doorLoser = loser;
    }
    m_state = kGameOver;
}

void DiceScene::AwardWinner(int32_t winner)
{
    CelebrateTokens(winner);
    ScheduleCredits(winner, m_target);
}

// The count is the number of messages, and HandleEvent pays one credit for each. At fifteen a
// second, 30 credits take about two seconds.
void DiceScene::ScheduleCredits(int32_t param, int32_t count)
{
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->AddTask(1.0 / 15.0, static_cast<uint16_t>(count), EventMessage(kMsgCredit, param), this);
}

bool DiceScene::HitTest(Point point)
{
    return AcceptEveryPoint(point);
}

// Takes in button commands, scheduled messages and events from the two sequences; what it does not
// know goes to PimScene. The result says whether the message was used.
bool DiceScene::HandleEvent(const EventMessage& message)
{
    if (message.type == kMsgLineEnded)
        return PimScene::HandleEvent(message);
    // Accepts events only from the scene's own tutorial and hints. For a voice event param1 is a
    // pointer to it, for a data event a plain number, so the type must be tested before the cast.
    if ((message.type == SequenceEvent::kVoiceType || message.type == SequenceEvent::kDataType) &&
        ((m_tutorial && message.sender == m_tutorial.get()) || (m_hints && message.sender == m_hints.get()))) {
        if (message.type == SequenceEvent::kVoiceType) {
            const auto* event = reinterpret_cast<const VoiceEvent*>(message.param1);
            SayQueued(event ? Intern(event->Voice().CStr()) : "", 1);
        } else {
            DataEvent(static_cast<int32_t>(message.param1), static_cast<int32_t>(message.param2));
        }
        return true;
    }
    switch (message.type) {
    case kMsgControlCommand:
        switch (message.param1) {
        case kStop0:
            StopPressed(0);
            return true;
        case kStop1:
            // In a one-player game the right stop button belongs to the character, so a press is
            // swallowed.
            if (m_twoPlayer && !m_tutorialRunning)
                StopPressed(1);
            return true;
        case kPlus:
        case kMinus:
            StepEntry(message.param1 == kPlus ? 1 : -1);
            return true;
        case kEnter:
            if (!m_tutorialRunning)
                RemoveGlow();
            EnterPressed(m_currentSide);
            return true;
        case kCup1:
            // The space bar serves both cups, so a press for the side whose turn it is not is used
            // up without effect.
            if (!(m_twoPlayer && m_currentSide == 1))
                return true;
            [[fallthrough]];
        case kCup0:
            if (message.param1 == kCup0 && m_currentSide != 0)
                return true;
            // While the turn has just passed, a press starts the shake; during the shake it throws
            // with random dice.
            if (m_state == kTurnPassed) {
                StartShake();
                m_state = kShaking;
            } else if (m_state == kShaking) {
                Roll(1, -1, -1);
            }
            return true;
        default:
            return false;
        }
    case kMsgCredit:
        // Credits go to account 0 for side 0. Side 1 is account 1 for a second player and 2 for
        // the character, the same numbering as for the colours.
        if (GameApp* app = GameApp::Get())
            app->AddCredits(message.param1 == 0 ? 0 : (m_twoPlayer ? 1 : 2), 1);
        return true;
    case kMsgGlowOff:
        RemoveGlow();
        return true;
    case kMsgIdleGesture:
        Gesture(17);
        // The task runs once, so the gesture schedules its successor with a new random pause.
        if (Scheduler* scheduler = GetAppScheduler())
            scheduler->AddTask(2.5 + 0.5 * Random(0, 6), 1, EventMessage(kMsgIdleGesture), this);
        return true;
    case kMsgPuppetEvent:
        // Moves the queue on only if an action stands at its head. Otherwise an event from the
        // puppet would cut off a waiting line.
        if (message.param1 == 0 && !m_queue.IsEmpty() && m_queue.At(0).kind == kQueueAction) {
            PopQueue();
            RunQueue();
        }
        return true;
    case kMsgStopBlinkOver:
        // -1 switches off the counting in FrameTick. Both buttons are shown again, in case the
        // blinking ended in a hidden phase.
        m_blinkFrames = -1;
        ShowButton(kStop1, true);
        ShowButton(kStop0, true);
        EnableButton(m_blinkSide == 0 ? kStop0 : kStop1, false);
        return true;
    case kMsgScriptPause:
        FireNext(false);
        return true;
    case kMsgTutorialRequest:
        TutorialRequest();
        return true;
    case kMsgOptions:
        ChangeLevel();
        return true;
    default:
        return PimScene::HandleEvent(message);
    }
}

// Opens the options and applies a new level. The tutorial also blocks it, since the change would
// reset the round under it.
void DiceScene::ChangeLevel()
{
    // Not while the platforms still fly in.
    if (m_platformFrames > 0 || m_tutorialRunning)
        return;
    RemoveGlow();
    int32_t result = kMsgDialogCancel;
    {
        // Run returns when the dialog is finished, and the inner block destroys the dialog before
        // the two tables are set again.
        OptionsScene options(OptionsScene::kLayer, 3);
        result = options.Run();
    }
    SetPaletteRangeHsl(kNeutralTable, 1, 253, -1, 0, -1);
    SetPaletteRangeHsl(kLeavingTable, 1, 253, -1, 0, -1);
    ApplyLevelChange(result, StoredLevel());
}

// Reads the saved level, from the player's record with one player and from the preferences with
// two. If neither is available it returns the current level, which ApplyLevelChange takes as no
// change.
int32_t DiceScene::StoredLevel() const
{
    GameApp* app = GameApp::Get();
    const size_t index = static_cast<size_t>(kSceneDice / 1000);
    if (!app)
        return Level();
    if (app->IsOnePlayer()) {
        if (PlayerFile* file = app->GetPlayerFile()) {
            UserRecord record;
            record.Read(*file);
            return record.levels[index];
        }
    } else if (Preferences* preferences = app->GetPreferences()) {
        return preferences->levels[index];
    }
    return Level();
}

void DiceScene::ApplyLevelChange(int32_t result, int32_t level)
{
    if (result != kMsgDialogOk || level == Level())
        return;
    // The round is cleared before SetLevel moves the platforms. The starting side given here does
    // not last, since kAllGone leads to StartNewGame, which begins with side 0.
    ResetRound(1);
    ClearTokens();
    SetLevel(level);
    m_state = kAllGone;
    ClearQueue();
}

// Handles typing for a human side. Returning true uses the key up, even where it changes nothing.
bool DiceScene::KeyDown(int16_t key, uint16_t)
{
    const bool ownEntry = m_currentSide == 0 || m_twoPlayer;
    switch (key) {
    case kKeyEnter:
    case 13:
        if (ownEntry && IsButtonEnabled(kEnter)) {
            EnterPressed(m_currentSide);
            return true;
        }
        return false;
    case kKeyBackspace:
    case kKeyEscape:
    case kKeyRight:
        // These keys empty the typed total; the sum is changed by plus and minus, not by erasing.
        if (m_state == kEnterTotal && ownEntry && !m_tutorialRunning)
            m_scoreboard->ClearTotal();
        return true;
    default:
        break;
    }
    if (key < '0' || key > '9')
        return false;
    if (!IsButtonEnabled(kEnter) || m_tutorialRunning)
        return true;
    // A digit typed in the sum stage submits the sum first. If it is right and a total is asked
    // for, the same digit begins the total: with 12 points and a sum of 7, typing 1 accepts the 7
    // and enters 1. In other cases the digit is dropped.
    if (m_state == kEnterSum && ownEntry) {
        SubmitSum(false);
        if (m_state != kEnterTotal)
            return true;
    }
    if (m_state == kEnterTotal && ownEntry) {
        m_scoreboard->TypeDigit(key - '0');
        PlayNamed("ui_keystroke_01", 0);
    }
    return true;
}

void DiceScene::HelperOn()
{
    // Static, so a scene opened later in the same run gives the second introduction.
    static bool s_introduced = false;
    if (GameApp* app = GameApp::Get()) {
        if (SoundChannelPool* pool = app->GetSoundPool())
            pool->PauseAll(127);
        GetAnimator()->Stop();
        static constexpr Rect kHelpRect{300, 150, 340, 320};
        app->HelperSay(s_introduced ? "HL_DD_Intro2.str" : "HL_DD_Intro1.str", &kHelpRect);
        s_introduced = true;
    }
}

// Finds the help text for what lies under the pointer. The first match wins, so the order of the
// tests settles overlaps: buttons come first and the character's large area last.
bool DiceScene::HoverHelp(Point point)
{
    GameApp* app = GameApp::Get();
    if (!app)
        return false;
    const auto over = [&](int32_t id) {
        for (size_t i = 0; i < std::size(kButtons); ++i)
            if (kButtons[i].id == id)
                return m_buttonSprites[i]->HideCount() == 0 && PointInRect(point, m_buttonSprites[i]->GetBounds());
        return false;
    };
    auto* control = dynamic_cast<ControlScene*>(app->GetControlScene());
    const auto say = [&](const char* text) {
        m_lastHelp = text;
        app->HelperSay(text, nullptr);
        return true;
    };
    if (over(kEnter))
        return say("HL_DD_EnterButton.str");
    if (over(kPlus))
        return say("HL_DD_PlusButton.str");
    if (over(kMinus))
        return say("HL_DD_MinusButton.str");
    for (int32_t s = 0; s < 2; ++s) {
        for (DiceSprite* platform : m_platforms[static_cast<size_t>(s)])
            if (platform && platform->HideCount() == 0 && PointInRect(point, platform->GetBounds()))
                return say("HL_DD_Platform.str");
        StaticSprite* card = m_cards[static_cast<size_t>(m_cardShowing)];
        // The card is tested on the current side's pass only, as m_cardShowing names a single card
        // for both passes.
        if (m_cardShown && s == m_currentSide && card && card->HideCount() == 0 && PointInRect(point, card->GetBounds()))
            return say("HL_DD_EquationCard.str");
        if (over(s == 0 ? kStop0 : kStop1))
            return say("HL_DD_StopButton.str");
        for (size_t d = 0; d < 2; ++d) {
            DiceSprite* sprites[2] = {m_dice[static_cast<size_t>(s)][d], m_blur[static_cast<size_t>(s)][d]};
            for (DiceSprite* die : sprites)
                if (die && die->HideCount() == 0 && PointInRect(point, die->GetBounds()))
                    return say(m_diceCount == 1 ? "HL_DD_Die.str" : "HL_DD_Dice.str");
        }
        // The launchers stand at the screen's foot, partly under the control panel.
        DiceSprite* launcher = m_launchers[static_cast<size_t>(s)];
        if (launcher && launcher->HideCount() == 0 && PointInRect(point, launcher->GetBounds()) &&
            !(control && control->IsOverPanel(point)))
            return say("HL_DD_Fan.str");
    }
    for (const TokenList* list : {&m_track, &m_celebrating})
        for (const auto& token : *list)
            if (token->sprite && PointInRect(point, token->sprite->GetBounds()))
                return say("HL_DD_Robot.str");
    if (m_scoreboard && m_scoreboard->HoverHelp(point))
        return true;
    // Over a cup no text is given, but true still ends the search before the areas behind it.
    if (over(kCup0) || over(kCup1))
        return true;
    if (m_trapDoor && m_trapDoor->HideCount() == 0 && PointInRect(point, m_trapDoor->GetBounds()))
        return say("HL_DD_Grate.str");
    if (control) {
        const int32_t label = control->PlayerLabelAt(point);
        // Label 1 stands for the second player or for the character, so the number of players
        // decides the text.
        if (label == 0 || (label == 1 && m_twoPlayer))
            return say("HL_DD_PlayerScore.str");
        if (label == 1)
            return say("HL_DD_DravulkScore.str");
    }
    static constexpr Rect kDravulk{220, 100, 420, 380};
    if (PointInRect(point, kDravulk)) {
        m_lastHelp = "HL_DD_Dravulk.str";
        app->HelperSay("HL_DD_Dravulk.str", &kDravulk);
        return true;
    }
    return false;
}

// Runs the scene's clock. Countdowns and tokens move first, and the turn flow comes last, so it
// sees the results of this frame.
void DiceScene::FrameTick()
{
    // A stopped animator, as after HelperOn, freezes the countdowns too; otherwise they would run
    // ahead of the pictures.
    if (GetAnimator()->StopCount() != 0)
        return;
    if (m_dravulk)
        m_dravulk->TickDelayedEvents();
    TickTokens();
    m_scoreboard->Tick();
    if (m_platformFrames > 0 && --m_platformFrames == 0)
        PlatformsArrived();
    for (int32_t s = 0; s < 2; ++s) {
        int32_t& frames = m_launcherFrames[static_cast<size_t>(s)];
        if (frames > 0 && --frames == 0) {
            // The launcher shows frame 2: the remembered token jumps out.
            if (RobotInfo* token = m_launcherToken[static_cast<size_t>(s)]) {
                token->framesLeft = kEnterFrames;
                if (token->sprite) {
                    ShowDrawable(token->sprite, true);
                    token->sprite->Play(1, 0, 1000, 0, 1);
                }
            }
            // Forgotten once the token is out, so a later countdown cannot release it a second
            // time.
            m_launcherToken[static_cast<size_t>(s)] = nullptr;
        }
    }
    if (m_cardFrames > 0 && --m_cardFrames == 0) {
        if (m_cardGoingUp) {
            CardUp();
        } else {
            // Cleared only now that the card is down; this is what lets TickTurnFlow start the
            // next shake.
            m_cardShown = false;
            const size_t i = static_cast<size_t>(m_cardShowing);
            ShowDrawable(m_cards[i], false);
            ShowDrawable(m_plates[i], false);
        }
    }
    // Plays a rattle each frame of a human side's shake, with ids from 6501 to 6506.
    if (m_state == kShaking && (m_currentSide == 0 || m_twoPlayer))
        PlaySceneSound(static_cast<int16_t>(6501 + Random(0, 6)));
    if (m_state == kSparkles && !m_celebrating.empty()) {
        // Takes one token per frame, so the winner's tokens turn into sparkles one after another.
        // The token is moved out before pop_back, which would otherwise destroy it.
        std::unique_ptr<RobotInfo> token = std::move(m_celebrating.back());
        m_celebrating.pop_back();
        RemoveTokenSprite(token.get());
        PlayNamed("holo_yourTurn_01", 0);
        // A position below 0 is no place on the track, so place 0 is used. The sparkle then
        // appears 18 to 24 pixels higher.
        Point at = PlacePoint(token->owner, std::max(token->position, 0));
        at.y = static_cast<int16_t>(at.y - 18 - Random(0, 7));
        token->state = RobotInfo::kSparkle;
        SetTokenLook(token.get(), kImgFlair, at, kFlairTable, kFlairFrames);
        m_sparkles.push_back(std::move(token));
    }
    if (m_blinkFrames >= 0) {
        ++m_blinkFrames;
        // Changes every eight frames: hidden at 8, shown at 16, hidden at 24. kMsgStopBlinkOver
        // ends it.
        if (m_blinkFrames % 8 == 0)
            ShowButton(m_blinkSide == 0 ? kStop0 : kStop1, (m_blinkFrames / 8) % 2 == 0);
    }
    // When the last token has fallen, the winner's tokens sparkle if there are any; after a draw
    // or with none left, the table is ready for a new game.
    if (m_state == kTokensFalling && m_falling.empty()) {
        m_state = m_celebrating.empty() ? kAllGone : kSparkles;
        LowerCard();
        m_scoreboard->SetMode(DiceScoreboard::kHidden, -1);
    }
    if (m_diceBlink > 0) {
        --m_diceBlink;
        if (m_diceBlink % 8 == 0) {
            const size_t s = static_cast<size_t>(m_currentSide);
            for (DiceSprite* face : m_dice[s])
                if (face)
                    ShowDrawable(face, face->HideCount() != 0);
        }
        // The turn flow waits for the blinking, because NextTurn would change m_currentSide and
        // the wrong dice would blink.
        return;
    }
    if (m_frameDelay > 0) {
        --m_frameDelay;
        return;
    }
    if (m_voiceWait && m_voiceBusy)
        return;
    TickTurnFlow();
}

// Moves the game on by one step. Cases that return keep the character and the idle tokens still
// for this frame; those that break let both act below.
void DiceScene::TickTurnFlow()
{
    switch (m_state) {
    case kGameOver:
        if (m_tutorialRunning)
            break;
        // Gives the trap door four frames to open before kDoorOpening drops the tokens.
        m_doorFrames = kDoorOpenFrames;
        if (m_trapDoor)
            m_trapDoor->Play(1, 0, 3, 0, 1);
        PlaySceneSound(6507);
        m_state = kDoorOpening;
        return;
    case kDoorOpening:
        if (m_doorFrames > 0 && --m_doorFrames == 0) {
            m_state = kTokensFalling;
            if (m_doorLoser == 255) {
                DropTokens(0);
                DropTokens(1);
            } else {
                DropTokens(m_doorLoser);
            }
        }
        return;
    case kTurnPassed:
        if ((m_currentSide == 0 || m_twoPlayer) && !m_tutorialRunning) {
            // Waits for the old card to be down, so the shake does not begin under it. A turn of
            // the character skips this and goes on to OpponentTurn.
            if (!m_cardShown) {
                StartShake();
                m_state = kShaking;
            }
            return;
        }
        break;
    case kScored:
        // Waits until no token moves are owed on either side. A double one with the other side
        // already stopped ends the game here.
        if (m_pending[0] == 0 && m_pending[1] == 0) {
            if (!m_sides[0].inPlay && !m_sides[1].inPlay)
                EndGame();
            else
                NextTurn();
        }
        return;
    case kAllGone:
        // Starts again only when the four lists are empty, since StartNewGame clears the tokens
        // and would cut their animations short.
        if (m_celebrating.empty() && m_falling.empty() && m_leaving.empty() && m_sparkles.empty() && !m_tutorialRunning)
            StartNewGame();
        return;
    default:
        break;
    }
    OpponentTurn();
    TokenIdleTick();
}

// Starts the next game on the platforms already in place. ResetRound makes side 0 current before
// StartShake picks the dice and cup to use.
void DiceScene::StartNewGame()
{
    ResetRound(0);
    ClearTokens();
    StartShake();
    Gesture(3);
    const int32_t used = m_target / 10;
    for (int32_t s = 0; s < 2; ++s)
        for (int32_t r = 0; r < kRows; ++r) {
            if (DiceSprite* platform = m_platforms[static_cast<size_t>(s)][static_cast<size_t>(r)])
                if (platform->GetFrame() != 0)
                    platform->Play(-1, 0, 1000, 0, 1);
            m_lightFrame[static_cast<size_t>(s)][static_cast<size_t>(r)] = 0;
            if (DiceSprite* light = m_lights[static_cast<size_t>(s)][static_cast<size_t>(r)]) {
                light->SetFrame(0);
                ShowDrawable(light, r < used);
            }
        }
    ShowScore(0, false);
    ShowScore(1, false);
    if (m_trapDoor)
        m_trapDoor->Play(1, 4, 1000, 0, 1);
    m_state = kShaking;
}
