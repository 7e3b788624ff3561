#include "games/race/BoardGameScene.h"

#include "games/race/BoardGameSceneInternal.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/StringList.h"
#include "engine/core/TextCompare.h"
#include "engine/core/Trace.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/FadingSprites.h"
#include "engine/media/graphics/LipSyncSprite.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/StaticSprite.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFkt.h"
#include "engine/media/sound/SoundPlayList.h"
#include "games/race/cards/CardScene.h"
#include "games/race/cards/RaceCards.h"
#include "games/widgets/ActivityWidgets.h"
#include "shell/app/GameApp.h"
#include "shell/app/Preferences.h"
#include "shell/controls/Caption.h"
#include "shell/controls/StdButton.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/OptionsScene.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/UserRecord.h"
#include "shell/sound/GameSoundList.h"
#include "shell/scenes/Puppet.h"
#include "shell/scenes/EventSequence.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr TypeCode kBmpc = MakeTypeCode("BMPC");
constexpr int32_t kSkeevSlot = 161;
constexpr int32_t kChooserLayer = 255;
constexpr int16_t kScreenRise = 200;
constexpr uint16_t kPlayString = 12;
constexpr int32_t kPlayFont = 12;
constexpr int16_t kButtonClickSound = 1501;
constexpr int16_t kButtonRolloverSound = 1502;

// Colour tables of the scene (slot, name); the chooser's follow.
struct Table {
    int32_t slot;
    const char* name;
};
constexpr Table kTables[] = {
    {150, "LF_Backdrop.act"},   {151, "LF_Background.act"},  {154, "HO_Colors.act"},
    {155, "LF_City.act"},       {156, "LF_Pyramid.act"},     {157, "LF_Water.act"},
    {158, "LF_Bridge.act"},     {159, "LF_Plants.act"},      {160, "LF_Arrows.act"},
    {161, "LF_Skeev.act"},      {162, "LF_Skeevs_Screen_Lights.act"},
    {163, "LF_Flitch.act"},     {164, "LF_Trail_Boarder.act"}, {166, "LF_Play.act"},
    {167, "LF_Spinner.act"},    {168, "LF_Spinner_Blur.act"}, {169, "LF_Spinner_Button.act"},
    {170, "LF_PathGlows.act"},  {171, "LF_Bubbles.act"},     {172, "LF_WaterEffect.act"},
    {173, "LF_Fish.act"},       {174, "LF_Glorp.act"},       {175, "LF_Ball.act"},
    {176, "LF_homeglow.act"},   {177, "LF_Credits.act"},     {178, "LF_Fireworks.act"},
};
constexpr Table kChooserTables[] = {
    {152, "LF_Chooser_BG.act"}, {153, "LF_Chooser_Interface.act"}, {165, "LF_Name_Labels.act"}};
constexpr int32_t kFonts[] = {12, 56, 57, 58, 59};
constexpr const char* kAmbientLoops[] = {"race_Murrowa_lp", "race_verdis_lp", "race_olmar_lp",
                                         "race_waterfall_lp", "race_centerArea_lp"};

// Pose names (start, mouth, end) by pose + 2 x screen.
constexpr const char* kPoses[4][3] = {
    {"NeutANeutTalk", "NeutTalkASmush", "NeutTalkANeut"},
    {"ScreenAScreenTalk", "ScreenTalkASmush", "ScreenTalkAScreen"},
    {"NeutBNeutTalk", "NeutTalkBSmush", "NeutTalkBNeut"},
    {"ScreenBScreenTalk", "ScreenTalkBSmush", "ScreenTalkBScreen"},
};

std::string s_lastLine;

} // namespace

using namespace race;

int32_t race::CardPoints(int32_t kind, int32_t level)
{
    static constexpr int32_t kPlain[3] = {15, 25, 40};
    static constexpr int32_t kSubtraction[3] = {25, 50, 75};
    static constexpr int32_t kMultiplication[3] = {35, 50, 75};
    const size_t l = static_cast<size_t>(std::clamp(level, 0, 2));
    if (kind == kSquareSubtraction)
        return kSubtraction[l];
    if (kind == kSquareMultiplication)
        return kMultiplication[l];
    return kPlain[l];
}

bool BoardEvent::Push(BoardGameScene& scene, const char* name, int32_t kind, uint8_t flag, int32_t value)
{
    const bool wasEmpty = scene.Queue().IsEmpty();
    if (!scene.Queue().Push(VoiceEntry{name, kind, flag, value})) {
        Trace("BoardEvent: the queue is full; event of kind %d refused", static_cast<int>(kind));
        return false;
    }
    if (wasEmpty)
        scene.RunNextEvent();
    return true;
}

// ---------------------------------------------------------------------------------------
// Construction.

BoardGameScene::BoardGameScene(int32_t layer, bool ownedByLayers, bool spare)
    : PimScene(kSceneRace, layer, ownedByLayers, spare)
{
    GameApp* app = App();
    m_queue.Clear();
    SetBounds(Rect(0, 0, 640, 480));
    // The ambient loop follows the cursor wherever it goes.
    EnableMoveAnywhere();
    if (app)
        for (int32_t font : kFonts)
            app->LoadFont(font);
    m_sounds = std::make_unique<SoundPlayList>(app ? app->GetSoundPool() : nullptr, "RaceSceneSounds.txt", 4);
    for (size_t i = 0; i < m_ambientLoops.size(); ++i)
        m_ambientLoops[i] = MakeAmbientLoop(kAmbientLoops[i], static_cast<int16_t>(kAmbientLoopFirstId + i));
    if (PaletteTable* tables = GetAppPaletteTable())
        for (const Table& t : kTables)
            tables->LoadPalette(t.slot, t.name);

    m_twoPlayer = app && !app->IsOnePlayer();
    if (app) {
        if (!m_twoPlayer) {
            app->SetSecondSide(kOpponentSlot);
            app->SetColourChoice(5, static_cast<uint8_t>((app->ColourChoice(0) + 3) % 8));
        }
        m_saved[0] = app->Credits(0);
        m_saved[1] = app->Credits(SecondSlot());
    }
    if (ControlScene* control = Control()) {
        // The labels in the colours of "HO_Colors.act" chosen by each side.
        uint8_t tints[2][4] = {};
        const Palette* colours = GetAppPaletteTable() ? GetAppPaletteTable()->GetPalette(154) : nullptr;
        for (int32_t side = 0; side < 2 && colours && app; ++side) {
            const ColorEntry& c = colours->Entries()[app->ColourChoice(side == 0 ? 0 : SecondSlot()) % 256];
            tints[side][0] = c.red;
            tints[side][1] = c.green;
            tints[side][2] = c.blue;
            tints[side][3] = c.flags;
        }
        control->TintPlayerLabels(colours ? tints[0] : nullptr, colours ? tints[1] : nullptr);
        control->LayoutPlayerLabels(-1);
    }

    LoadPictures();
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->AddTask(5.0, 1, EventMessage(kMsgGlorpIdle), this);

    m_characters[0] = RandomInRange(0, 4);
    if (m_twoPlayer) {
        do
            m_characters[1] = RandomInRange(0, 4);
        while (m_characters[1] == m_characters[0]);
    } else {
        m_characters[1] = -1;
    }

    m_board = std::make_unique<RaceBoard>(*this, m_sounds.get(), 0);
    m_boardSprite = GetAnimator()->AddDrawable(m_board.get(), false, 5);
    m_board->SetFlitch(m_flitch);
    m_target = -1;
    // A first visit starts with the tutorial, whose square 7 is an addition square.
    m_playedBefore = Visited();
    m_board->DealKinds(Level(), !m_playedBefore);

    m_skeev = std::make_unique<Puppet>(this, String("Skeev.txt"), kSkeevSlot, nullptr, 20);
    for (int32_t side = 0; side < 2; ++side) {
        m_lamps[static_cast<size_t>(side)] = std::make_unique<RaceCreditLamps>(*this, 14, side);
        m_board->SetLamps(side + 1, m_lamps[static_cast<size_t>(side)].get());
    }
    for (auto& lamps : m_lamps)
        lamps->Refresh();

    m_sequence = std::make_unique<EventSequence>(String("RaceTutorials.txt"), this);

    m_state = 1;
    OpenChooserOrTutorial();
    Schedule(1.5 + 0.5 * RandomInRange(0, 5), EventMessage(kMsgSkeevIdle));
    PlaySceneMusic();
}

BoardGameScene::~BoardGameScene()
{
    ShowCursorAfterScript();
    if (GameApp* app = App()) {
        app->SetCredits(0, m_saved[0]);
        if (m_twoPlayer) {
            app->SetCredits(1, m_saved[1]);
            // The preferences keep the two players' counters.
            app->RecordActivity(kSceneRace, -1);
        }
    }
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->RemoveTasksFor(this);
    if (m_sounds)
        m_sounds->Stop();
    for (std::unique_ptr<SoundFkt>& loop : m_ambientLoops) {
        if (GameApp* app = App(); loop && app && app->GetSoundPool())
            app->GetSoundPool()->Release(loop.get());
        loop.reset();
    }
    CloseCard();
    CloseChooser();
    m_skeev.reset();
    if (m_boardSprite)
        GetAnimator()->RemoveSprite(m_boardSprite, true);
    m_board.reset();
    m_lamps[0].reset();
    m_lamps[1].reset();
    for (OvkSprite* sprite : m_sprites)
        GetAnimator()->RemoveSprite(sprite, true);
    m_sprites.clear();
    m_sounds.reset();
    if (GameApp* app = App())
        for (int32_t font : kFonts)
            app->RemoveFont(font);
    if (PaletteTable* tables = GetAppPaletteTable())
        for (const Table& t : kTables)
            tables->ReleasePalette(t.slot);
}

AnimSprite* BoardGameScene::AddAnim(const char* name, int32_t slot, int16_t layer, bool shown)
{
    auto* sprite = new AnimSprite(kAnmc, name, nullptr, layer);
    sprite->SetPaletteSlot(slot);
    if (!shown)
        sprite->Hide(1);
    GetAnimator()->AddSprite(sprite, true);
    m_sprites.push_back(sprite);
    return sprite;
}

StaticSprite* BoardGameScene::AddPicture(const char* name, int32_t slot, int16_t layer)
{
    auto* sprite = new StaticSprite(kBmpc, name, nullptr, layer, false);
    sprite->SetPaletteSlot(slot);
    GetAnimator()->AddSprite(sprite, true);
    m_sprites.push_back(sprite);
    return sprite;
}

void BoardGameScene::LoadPictures()
{
    // The five background pictures, bottom to top.
    AddPicture("LF_Backdrop.bmc", 150, 0);
    AddPicture("LF_Background.bmc", 151, 0);
    AddPicture("LF_City.bmc", 155, 0);
    AddPicture("LF_Pyramid.bmc", 156, 0);
    AddPicture("LF_Water.bmc", 157, 1);
    AddPicture("LF_Trail_Boarder.bmc", 164, 4);
    AddPicture("LF_Bridge.bmc", 158, 9);
    AddPicture("LF_MidPlants.bmc", 159, 12);
    AddPicture("LF_SwampPlants.bmc", 159, 13);
    AddPicture("LF_FennickTree.bmc", 159, 15);
    for (int32_t side = 0; side < 2; ++side) {
        auto* glow = new FadingStaticSprite(kBmpc, side == 0 ? "LF_Plr1_homeglow.bmc" : "LF_Plr2_homeglow.bmc",
                                            nullptr, 6, false);
        glow->SetPaletteSlot(176);
        glow->Hide(1);
        GetAnimator()->AddSprite(glow, true);
        m_sprites.push_back(glow);
        m_homeGlows[static_cast<size_t>(side)] = glow;
    }
    m_arrowsFar = AddAnim("LF_Arrows_Far.amc", 160, 6, false);
    m_arrowsNear = AddAnim("LF_Arrows_Near.amc", 160, 6, false);
    AddAnim("LF_WaterFall.amc", 172, 6, true)->Play(AnimSprite::kLoop, 0, 999, -1, 1);
    AddAnim("LF_WaterFall2.amc", 172, 6, true)->Play(AnimSprite::kLoop, 0, 999, -1, 1);
    AddAnim("LF_Bubbles.amc", 171, 2, true)->Play(AnimSprite::kLoop, 0, 999, -1, 2);
    m_fish = AddAnim("LF_Fish.amc", 173, 3, true);
    m_fish->NotifyMessage() = EventMessage(kMsgFishArrived);
    m_fish->NotifyMessage().target = this;
    SwimFish();
    AddAnim("LF_RiverMouth.amc", 172, 4, true)->Play(AnimSprite::kLoop, 0, 999, -1, 2);
    AddAnim("LF_NorthShore.amc", 172, 4, true)->Play(AnimSprite::kLoop, 0, 999, -1, 2);
    m_flitch = AddAnim("LF_Flitch.amc", 163, 14, false);
    for (int32_t h = 0; h < 8; ++h)
        m_flitch->AddFrameSound(h * RaceBoard::kFlitchFramesPerHeading, m_sounds.get(), 9546, 64, 0);
    m_peaceBall = AddAnim("LF_Ball_idle.amc", 175, 14, true);
    m_peaceBall->Play(AnimSprite::kLoop, 0, 999, -1, 1);
    m_victoryBall = AddAnim("LF_Ball_Victory.amc", 175, 14, false);
    m_spinner = AddAnim("LF_Spinner.amc", 167, 16, true);
    m_spinnerBlur = AddAnim("LF_Spinner_Blur.amc", 168, 16, false);
    m_fireworks = AddAnim("LF_Fireworks.amc", 178, 16, false);
    m_spinnerButton = new StdButton(kSpinnerButton, this, 0, kAnmc, "LF_Spinner_Button.amc");
    m_spinnerButton->SetPaletteSlot(169);
    m_spinnerButton->SetSounds(m_sounds.get(), 0, 0, 0, 0);
    m_sprites.push_back(AddButton(m_spinnerButton, 17));
    EnableControl(m_spinnerButton, false);
    m_tongue = AddAnim("LF_Glorp_tongue01.amc", 174, 18, true);
    m_tongue->NotifyMessage() = EventMessage(kMsgSpriteNotice, kTagTongueDone);
    m_tongue->NotifyMessage().target = this;
    m_tongue->AddFrameSound(0, m_sounds.get(), 9514, 64, 0);
    m_glorpIdle = AddAnim("LF_Glorp_idle.amc", 174, 18, false);
    m_glorpIdle->NotifyMessage() = EventMessage(kMsgSpriteNotice, kTagGlorpIdle);
    m_glorpIdle->NotifyMessage().target = this;
    for (int32_t s = 0; s < 2; ++s) {
        StaticSprite* screen = AddPicture(s == 0 ? "LF_Skeevs_Screen_A.bmc" : "LF_Skeevs_Screen_B.bmc", 162, 100);
        screen->Offset(0, -kScreenRise);
        screen->Hide(1);
        screen->NotifyMessage().target = this;
        m_screens[static_cast<size_t>(s)] = screen;
        m_screenLights[static_cast<size_t>(s)] =
            AddAnim(s == 0 ? "LF_Skeevs_Lights_A.amc" : "LF_Skeevs_Lights_B.amc", 162, 101, false);
    }
}

StaticSprite* BoardGameScene::AddButton(StdButton* button, int16_t layer)
{
    if (EventManager* events = GetAppEventManager())
        events->Register(button);
    return GetAnimator()->AddControl(button, true, layer);
}

void BoardGameScene::Schedule(double seconds, const EventMessage& message)
{
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->AddTask(seconds, 1, message, this);
}

void BoardGameScene::LayoutLabels(int32_t side)
{
    if (ControlScene* control = Control())
        control->LayoutPlayerLabels(side);
}

void BoardGameScene::RemoveReminder()
{
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->RemoveTasksByType(kMsgSpinReminder, this);
}

const std::string& BoardGameScene::LastLineStarted()
{
    return s_lastLine;
}

bool BoardGameScene::AllLit(int32_t side) const
{
    const RaceCreditLamps* lamps = Lamps(side);
    return lamps && lamps->AllLit();
}

bool BoardGameScene::TwoStepsFromCentre(int32_t square) const
{
    const int32_t centre = m_board->FirstOfKind(kSquareCentre);
    return square >= 0 && centre >= 0 && m_board->PathExactly(square, centre, 2);
}

// ---------------------------------------------------------------------------------------
// The chooser.

void BoardGameScene::OpenChooser()
{
    if (ChooserOpen())
        return;
    if (PaletteTable* tables = GetAppPaletteTable())
        for (const Table& t : kChooserTables)
            tables->LoadPalette(t.slot, t.name);
    auto add = [&](OvkSprite* sprite, int16_t layer) {
        (void)layer;
        GetAnimator()->AddSprite(sprite, true);
        m_chooserSprites.push_back(sprite);
    };
    const int16_t shift = m_twoPlayer ? 0 : 30;
    m_chooserBackground = new StaticSprite(kBmpc, "LF_Chooser_BG.bmc", nullptr, kChooserLayer, false);
    m_chooserBackground->SetPaletteSlot(152);
    add(m_chooserBackground, kChooserLayer);
    const int32_t rows = m_twoPlayer ? 2 : 1;
    for (int32_t row = 0; row < rows; ++row) {
        char name[40];
        std::snprintf(name, sizeof name, "LF_Player%d_Name.bmc", static_cast<int>(row + 1));
        auto* label = new StaticSprite(kBmpc, name, nullptr, 256, false);
        label->SetPaletteSlot(165);
        label->Offset(0, shift);
        add(label, 256);
        GameApp* app = App();
        const Rect nameRect(250, static_cast<int16_t>(100 + 250 * row + shift), 400,
                            static_cast<int16_t>(125 + 250 * row + shift));
        auto* caption = new Caption(app ? app->SideName(row == 0 ? 0 : 1).CStr() : "", app ? app->FindFont(56) : nullptr,
                                    nameRect, 1, 1, 0);
        caption->SetPaletteSlot(165);
        m_chooserSprites.push_back(GetAnimator()->AddDrawable(caption, true, 257));
        std::snprintf(name, sizeof name, "LF_Player%d_Selected.amc", static_cast<int>(row + 1));
        auto* selected = new AnimSprite(kAnmc, name, nullptr, 265);
        selected->SetPaletteSlot(153);
        selected->Offset(0, shift);
        selected->SetFrame(m_characters[static_cast<size_t>(row)]);
        add(selected, 265);
        m_selected[static_cast<size_t>(row)] = selected;
        for (int32_t c = 0; c < 4; ++c) {
            std::snprintf(name, sizeof name, "LF_Player%d_%s.amc", static_cast<int>(row + 1), kCharacterNames[c]);
            auto* button = new StdButton(row * 4 + c + 1, this, 0, kAnmc, name);
            button->SetPaletteSlot(153);
            button->Offset(0, shift);
            m_chooserSprites.push_back(AddButton(button, 258));
            m_characterButtons[static_cast<size_t>(row)][static_cast<size_t>(c)] = button;
        }
    }
    // Its word is entry 12 of the application's strings, written in font 12.
    String playWord;
    if (StringList* strings = GetAppStringList())
        strings->Get(static_cast<uint16_t>(kPlayString), playWord);
    GameApp* app = App();
    auto* play = new StdButton(kPlayButton, this, kKeyEnter, kAnmc, "LF_Play.amc", playWord.CStr(),
                               app ? app->FindFont(kPlayFont) : nullptr);
    play->SetPaletteSlot(166);
    if (app)
        play->SetSounds(app->GetAppSounds(), 0, 0, kButtonClickSound, kButtonRolloverSound);
    m_chooserSprites.push_back(AddButton(play, 258));
    // A character chosen by either side is disabled in both rows.
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t side = 0; side < 2; ++side)
            if (m_characters[static_cast<size_t>(side)] >= 0)
                EnableControl(m_characterButtons[static_cast<size_t>(row)]
                                                [static_cast<size_t>(m_characters[static_cast<size_t>(side)])],
                              false);
}

void BoardGameScene::CloseChooser()
{
    for (OvkSprite* sprite : m_chooserSprites)
        GetAnimator()->RemoveSprite(sprite, true);
    m_chooserSprites.clear();
    m_chooserBackground = nullptr;
    m_selected = {};
    m_characterButtons = {};
    if (PaletteTable* tables = GetAppPaletteTable())
        for (const Table& t : kChooserTables)
            tables->ReleasePalette(t.slot);
}

void BoardGameScene::ChooseCharacter(int32_t side, int32_t character)
{
    const size_t s = static_cast<size_t>(side);
    // The other side's character stays its own.
    if (m_characters[1 - s] == character)
        return;
    const int32_t old = m_characters[s];
    for (auto& row : m_characterButtons) {
        if (old >= 0 && row[static_cast<size_t>(old)])
            EnableControl(row[static_cast<size_t>(old)], true);
        if (row[static_cast<size_t>(character)])
            EnableControl(row[static_cast<size_t>(character)], false);
    }
    m_characters[s] = character;
    if (m_selected[s])
        m_selected[s]->SetFrame(character);
    if (App())
        App()->DrawFrameNow();
}

void BoardGameScene::PlayChooser(int32_t command)
{
    if (command >= 1 && command <= 4) {
        ChooseCharacter(0, command - 1);
        return;
    }
    if (command >= 5 && command <= 8) {
        if (m_twoPlayer)
            ChooseCharacter(1, command - 5);
        return;
    }
    // Without a track there is no race to start.
    if (command != kPlayButton || m_board->SquareCount() == 0)
        return;
    if (!m_twoPlayer) {
        do
            m_characters[1] = RandomInRange(0, 4);
        while (m_characters[1] == m_characters[0]);
    }
    CloseChooser();
    m_board->SetCharacter(1, m_characters[0]);
    m_board->SetCharacter(2, m_characters[1]);
    m_board->RestorePathTable(200 - RaceBoard::kPathSlot);
    m_board->RestorePathTable(201 - RaceBoard::kPathSlot);
    m_board->ClearPieces();
    m_board->PlacePieces();
    if (m_tutorial || !m_playedBefore) {
        HideCursorForScript();
        BlockInput();
        if (m_sequence)
            m_sequence->NextEvent(-1);
        return;
    }
    static const char* const kOne[] = {"SKSR260", "SKSR262", "SKSR264"};
    static const char* const kTwo[] = {"SKSR260", "SKSR262"};
    QueueVoice(m_twoPlayer ? Pick(kTwo) : Pick(kOne), 0, true);
    m_state = 2;
    EnableControl(m_spinnerButton, true);
    LayoutLabels(0);
    Schedule(7.0, EventMessage(kMsgSpinReminder));
    m_fudgeReference = 1;
    m_homeGlows[0]->StartPulse(4);
    ShowDrawable(m_homeGlows[0], true);
}

// ---------------------------------------------------------------------------------------
// The event queue.

void BoardGameScene::ClearQueue()
{
    m_queue.Clear();
}

bool BoardGameScene::IsQueued(const char* clip) const
{
    for (int32_t i = 0; i < m_queue.Count(); ++i) {
        const VoiceEntry& e = m_queue.At(i);
        if (e.kind == BoardEvent::kVoice && e.name && CompareText(e.name, clip, false) == 0)
            return true;
    }
    return false;
}

void BoardGameScene::QueueVoice(const char* clip, int32_t pose, bool keep)
{
    if (!clip || IsQueued(clip))
        return;
    if (!keep) {
        if (m_skeev)
            m_skeev->StopTalking();
        ClearQueue();
    }
    if (pose == 2) {
        BoardEvent::Push(*this, clip, BoardEvent::kVoice, 1, 0);
        return;
    }
    const auto& poses = kPoses[static_cast<size_t>(std::clamp(pose, 0, 1) + 2 * m_skeevScreen)];
    if (!m_tutorial)
        BoardEvent::Push(*this, poses[0], BoardEvent::kPose, 1, 0);
    BoardEvent::Push(*this, poses[1], BoardEvent::kPose, 1, 0);
    BoardEvent::Push(*this, clip, BoardEvent::kVoice, 1, 0);
    if (!m_tutorial)
        BoardEvent::Push(*this, poses[2], BoardEvent::kPose, 1, 0);
}

void BoardGameScene::QueueLineList(const char* list, int32_t pose, bool keep)
{
    if (!list)
        return;
    if (!keep) {
        if (m_skeev)
            m_skeev->StopTalking();
        ClearQueue();
    }
    if (pose == 2) {
        BoardEvent::Push(*this, list, BoardEvent::kLineList, 1, 0);
        return;
    }
    const auto& poses = kPoses[static_cast<size_t>(std::clamp(pose, 0, 1) + 2 * m_skeevScreen)];
    BoardEvent::Push(*this, poses[0], BoardEvent::kPose, 1, 0);
    BoardEvent::Push(*this, poses[1], BoardEvent::kPose, 1, 0);
    BoardEvent::Push(*this, list, BoardEvent::kLineList, 1, 0);
    BoardEvent::Push(*this, poses[2], BoardEvent::kPose, 1, 0);
}

void BoardGameScene::Gesture(int32_t code)
{
    auto pose = [&](const char* name) { BoardEvent::Push(*this, name, BoardEvent::kPose, 1, 0); };
    const bool a = m_skeevScreen == 0;
    switch (code) {
    case 1:
        pose(a ? "NeutANeutB" : "NeutBNeutA");
        m_skeevScreen = a ? 1 : 0;
        break;
    case 2:
        if (RandomInRange(0, 5) == 0)
            Gesture(1);
        else if (RandomInRange(0, 3) == 0)
            Gesture(4);
        else
            Gesture(3);
        break;
    case 3:
        pose(a ? "NeutABlink" : "NeutBBlink");
        break;
    case 4:
        if (a) {
            pose("NeutALeft");
            pose("LeftARight");
            pose("RightANeut");
        } else {
            pose("NeutBLeft");
            pose("LeftBCenter");
            pose("CenterBNeut");
        }
        break;
    case 5:
        if (a)
            pose("NeutACry");
        break;
    case 6:
        pose(a ? "NeutAJoy" : "NeutBJoy");
        break;
    case 7:
        pose(a ? "NeutAPleased" : "NeutBCongrats");
        break;
    case 8:
        pose(a ? "NeutAMad" : "NeutBMad");
        break;
    case 9:
        pose(a ? "NeutAScreen" : "NeutBScreen");
        break;
    case 10:
        pose(a ? "ScreenANeut" : "ScreenBNeut");
        break;
    case 11:
        pose(a ? "ScreenAPunch" : "ScreenBPunch");
        break;
    case 12:
        pose(a ? "ScreenADoh" : "ScreenBDoh");
        break;
    case 13:
        pose(a ? "NeutAWatchSpinner" : "NeutBWatchSpinner");
        pose(a ? "LeftANeut" : "LeftBNeut");
        break;
    case 14:
        if (!a)
            pose("NeutBJumpAVictory");
        pose("NeutANeutBVictory");
        m_skeevScreen = 1;
        break;
    default:
        break;
    }
}

void BoardGameScene::PopAndRunNext()
{
    m_queue.PopFront();
    RunNextEvent();
}

void BoardGameScene::RunNextEvent()
{
    if (m_queue.IsEmpty())
        return;
    const VoiceEntry head = m_queue.Front();
    switch (head.kind) {
    case BoardEvent::kVoice: {
        bool started = false;
        if (m_skeev) {
            m_skeev->StopTalking();
            // His mouth: four rows of opening, one frame each.
            static constexpr int32_t kMouthTable[kMouthRows] = {0, 1, 2, 3};
            if (LipSyncSprite* mouth = m_skeev->TalkSprite())
                mouth->SetGrid(1, kMouthRows, kMouthTable);
            started = m_skeev->Say(String(head.name), nullptr, true, CaptionPlacement());
        }
        // A line that cannot start never ends: it counts as ended at once.
        if (!started) {
            Trace("BoardGameScene: the line %s could not start", head.name);
            VoiceHeadEnded();
        }
        return;
    }
    case BoardEvent::kLineList:
        if (m_skeev) {
            m_skeev->StopTalking();
            const String list(head.name);
            m_skeev->SayLines(&list, false);
        }
        if (!m_skeev || !m_skeev->HasLineList())
            PopAndRunNext();
        return;
    case BoardEvent::kPose:
        if (m_skeev && m_skeev->ActionCount() > 0)
            m_skeev->PlaySequence(head.name, true, head.wait);
        else
            PopAndRunNext();
        return;
    case BoardEvent::kCardSolved: {
        const int32_t mover = m_state == 9 ? 2 : 1;
        const int32_t kind = m_card ? m_cardKind : kSquareAddition;
        if (App() && m_card)
            App()->AddCredits(mover == 1 ? 0 : 1, m_card->Points());
        CloseCard();
        const bool had = Lamps(mover)->IsLit(kind);
        const bool all = AllLit(mover);
        Lamps(mover)->Light(kind);
        BoardEvent::Push(*this, nullptr, BoardEvent::kWait, 0, 1);
        if (AllLit(mover) && !all) {
            if (m_twoPlayer) {
                static const char* const kLines[] = {"SKSR056", "SKSR058", "SKRP010", "SKSR088", "SKSR090"};
                QueueVoice(Pick(kLines), 0, true);
            } else {
                static const char* const kLines[] = {"SKSR056", "SKSR058", "SKSR060", "SKSR062"};
                static constexpr int32_t kGestures[] = {7, 7, 4, 5};
                int32_t m = RandomInRange(0, 4);
                const int32_t skeevAt = m_board->SquareOf(2);
                if (m == 2 && skeevAt >= m_board->FirstInner() && !m_board->IsStart(skeevAt))
                    m = 3;
                QueueVoice(kLines[m], 0, true);
                static const char* const kThen[] = {"SKSR088", "SKSR090"};
                QueueVoice(Pick(kThen), 0, true);
                Gesture(kGestures[m]);
            }
        } else if (!had) {
            QueueVoice("SKSR086", 0, true);
        }
        if (!had)
            BlinkPiece(mover, kind);
        BoardEvent::Push(*this, nullptr, BoardEvent::kNextPlayer, 0, m_state == 8 ? 2 : 1);
        PopAndRunNext();
        return;
    }
    case BoardEvent::kCardFailed: {
        const int32_t mover = m_state == 9 ? 2 : 1;
        CloseCard();
        if (m_board->IsInner(m_board->SquareOf(mover)))
            PushBack(mover);
        else
            BoardEvent::Push(*this, nullptr, BoardEvent::kNextPlayer, 0, mover == 1 ? 2 : 1);
        PopAndRunNext();
        return;
    }
    case BoardEvent::kShowAnswer:
        if (m_card) {
            m_card->ShowAnswer();
            m_card->DisableInput();
        }
        PopAndRunNext();
        return;
    case BoardEvent::kSkeevWrongTry: {
        AnimSprite* lights = m_screenLights[static_cast<size_t>(m_skeevScreen)];
        if (lights) {
            ShowDrawable(lights, true);
            lights->SetFrame(lights->GetFrame() + 1);
        }
        m_sounds->PlayById(9554, 100, 0);
        static const char* const kLines[] = {"SKSR146", "SKSR148", "SKSR150", "SKSR152"};
        const int32_t e = RandomInRange(0, 4);
        if (RandomInRange(0, 3) == 0)
            Gesture(12);
        if (RandomInRange(0, 4) == 0 && head.value > 0) {
            QueueVoice(kLines[e], 1, true);
            BoardEvent::Push(*this, nullptr, BoardEvent::kWait, 0, 1);
        }
        PopAndRunNext();
        return;
    }
    case BoardEvent::kNextPlayer:
        m_queue.PopFront();
        StartTurn(head.value);
        RunNextEvent();
        return;
    case BoardEvent::kWait:
        Schedule(static_cast<double>(head.value), EventMessage(kMsgWaitOver));
        return;
    case BoardEvent::kSkeevThinksSolves:
    case BoardEvent::kSkeevThinksFails:
        if (head.value > 0) {
            Gesture(11);
            BoardEvent::Push(*this, nullptr, BoardEvent::kSkeevWrongTry, 0, head.value - 1);
            BoardEvent::Push(*this, nullptr, head.kind, 0, head.value - 1);
        } else {
            if (head.kind == BoardEvent::kSkeevThinksSolves)
                Gesture(11);
            BoardEvent::Push(*this, nullptr,
                             head.kind == BoardEvent::kSkeevThinksSolves ? BoardEvent::kSkeevSolves
                                                                          : BoardEvent::kSkeevFails,
                             0, 0);
        }
        PopAndRunNext();
        return;
    case BoardEvent::kSkeevFails:
        SkeevFails();
        PopAndRunNext();
        return;
    case BoardEvent::kSkeevSolves:
        m_queue.PopFront();
        RunNextEvent();
        SkeevSolves();
        return;
    case BoardEvent::kShowSkeevCard: {
        m_queue.PopFront();
        RunNextEvent();
        const size_t s = static_cast<size_t>(m_skeevScreen);
        ShowDrawable(m_screens[s], true);
        ShowDrawable(m_screenLights[s], true);
        m_screenLights[s]->SetFrame(0);
        m_screens[s]->NotifyMessage() = EventMessage(kMsgSpriteNotice, kTagScreenIn);
        m_screens[s]->NotifyMessage().target = this;
        m_sounds->PlayById(9551, 100, 0);
        Point to = Point(m_screens[s]->GetBounds().left, m_screens[s]->GetBounds().top);
        to.y = static_cast<int16_t>(to.y + kScreenRise);
        m_screens[s]->StartMotion(to, s == 0 ? 14 : 6, 0);
        return;
    }
    case BoardEvent::kRemoveSkeevCard: {
        m_queue.PopFront();
        RunNextEvent();
        const size_t s = static_cast<size_t>(m_skeevScreen);
        ShowDrawable(m_screenLights[s], false);
        m_screens[s]->NotifyMessage() = EventMessage(kMsgSpriteNotice, kTagScreenOut);
        m_screens[s]->NotifyMessage().target = this;
        m_sounds->PlayById(9552, 100, 0);
        Point to = Point(m_screens[s]->GetBounds().left, m_screens[s]->GetBounds().top);
        to.y = static_cast<int16_t>(to.y - kScreenRise);
        m_screens[s]->StartMotion(to, 10, 0);
        return;
    }
    default:
        PopAndRunNext();
        return;
    }
}

bool BoardGameScene::OnVoiceEvent(const EventMessage& message)
{
    const auto* sound = reinterpret_cast<const SoundFkt*>(message.param2);
    if (message.param1 == -1) {
        if (sound && sound->GetName())
            s_lastLine = sound->GetName();
        return true;
    }
    if (message.param1 != -2 || m_queue.IsEmpty())
        return true;
    const VoiceEntry& head = m_queue.At(0);
    if (head.kind != BoardEvent::kVoice || !head.name)
        return true;
    // The end is matched with the name from the line's start notice.
    if (CompareText(s_lastLine.substr(0, 7).c_str(), std::string(head.name).substr(0, 7).c_str(), false) == 0)
        VoiceHeadEnded();
    return true;
}

void BoardGameScene::VoiceHeadEnded()
{
    PopAndRunNext();
    ContinueScriptAfterVoice();
}

// ---------------------------------------------------------------------------------------
// Events and clicks.

bool BoardGameScene::HandleEvent(const EventMessage& message)
{
    if (PimScene::HandleEvent(message))
        return true;
    switch (message.type) {
    case kMsgControlCommand:
        if (message.param1 == kSpinnerButton)
            PressSpinner();
        else
            PlayChooser(static_cast<int32_t>(message.param1));
        return true;
    case kMsgSpriteNotice:
        switch (message.param1) {
        case kTagTongueCaught:
            RunSpin();
            m_tongue->NotifyMessage().param1 = kTagTongueDone;
            m_tongue->Play(AnimSprite::kOnce, 4, 999, 0, 0);
            return true;
        case kTagScreenIn:
            SkeevCardArrived();
            return true;
        case kTagScreenOut:
            for (size_t s = 0; s < 2; ++s)
                if (!m_screens[s]->IsMoving())
                    ShowDrawable(m_screens[s], false);
            return true;
        case kTagGlorpIdle:
            ShowDrawable(m_glorpIdle, false);
            ShowDrawable(m_tongue, true);
            return true;
        default:
            return false;
        }
    case kMsgPuppetEvent:
        if (!m_queue.IsEmpty()) {
            const int32_t kind = m_queue.At(0).kind;
            if ((kind == BoardEvent::kPose && message.param1 == 0) ||
                (kind == BoardEvent::kLineList && message.param1 == 1))
                PopAndRunNext();
        }
        return true;
    case kMsgArrival:
        OnArrival();
        return true;
    case kMsgPieceOff:
    case kMsgPieceOn: {
        RaceCreditLamps* lamps = Lamps(static_cast<int32_t>(message.param1) + 1);
        if (lamps)
            lamps->ShowPiece(static_cast<int32_t>(message.param2), message.type == kMsgPieceOn);
        return true;
    }
    case kMsgGlorpCatches:
        m_tongue->NotifyMessage().param1 = kTagTongueCaught;
        m_tongue->Play(AnimSprite::kOnce, 0, 3, 0, 0);
        return true;
    case kMsgSetState:
        m_state = static_cast<int32_t>(message.param1);
        if (m_state == 3)
            StartTurn(2);
        return true;
    case kMsgWaitOver:
        if (!m_queue.IsEmpty() && m_queue.At(0).kind == BoardEvent::kWait)
            PopAndRunNext();
        return true;
    case kMsgGlorpIdle:
        RunGlorpIdle();
        return true;
    case kMsgSkeevIdle:
        RunSkeevIdle();
        return true;
    case kMsgFishArrived:
        SwimFish();
        return true;
    case kTutorialVoice: {
        const auto* event = reinterpret_cast<const VoiceEvent*>(message.param1);
        if (m_sequence && m_sequence->Contains(event))
            QueueVoice(event->Voice().CStr(), 0, true);
        return true;
    }
    case kTutorialData:
        TutorialData(static_cast<int32_t>(message.param1), static_cast<int32_t>(message.param2),
                     m_sequence && message.sender == m_sequence.get());
        return true;
    case kMsgTutorialRequest:
        if (!m_tutorial && !ChooserOpen())
            AskForTutorial(false);
        return true;
    case kMsgSpinReminder:
        if (GetAnimator()->StopCount() == 0)
            QueueVoice("SKSR270", 0, true);
        Schedule(12.0, EventMessage(kMsgSpinReminder));
        return true;
    case kMsgNextRace:
        StartNextRace(false);
        return true;
    case kMsgBlink:
        m_board->Blink(static_cast<int32_t>(message.param1));
        return true;
    case kMsgCardAnswer:
        CardAnswered();
        return true;
    case kMsgDifficultyButton:
        RunOptions();
        return true;
    default:
        return false;
    }
}

void BoardGameScene::RunOptions()
{
    if (m_tutorial)
        return;
    if (RunOptionsPanel() != kMsgDialogOk)
        return;
    const int32_t level = SavedLevel();
    if (level >= 0 && level != Level()) {
        SetLevel(level);
        StartNextRace(true);
    }
}

int32_t BoardGameScene::RunOptionsPanel()
{
    OptionsScene options(OptionsScene::kLayer, kOptionsKind);
    return options.Run();
}

int32_t BoardGameScene::SavedLevel() const
{
    GameApp* app = App();
    if (!app)
        return -1;
    const size_t index = static_cast<size_t>(kSceneRace / 1000);
    if (app->IsOnePlayer()) {
        PlayerFile* file = app->GetPlayerFile();
        if (!file)
            return -1;
        UserRecord record;
        record.Read(*file);
        return record.levels[index];
    }
    Preferences* preferences = app->GetPreferences();
    return preferences ? preferences->levels[index] : -1;
}

bool BoardGameScene::HitTest(Point point)
{
    return AcceptEveryPoint(point);
}

bool BoardGameScene::MouseDown(Point point, int16_t, uint16_t, int16_t)
{
    if (m_tutorial)
        return true;
    if (m_state == 17) {
        Schedule(0.0, EventMessage(kMsgNextRace));
        return true;
    }
    if (!m_twoPlayer && m_skeev && m_skeev->HitTest(point) && m_queue.IsEmpty() && !m_card &&
        m_screens[static_cast<size_t>(m_skeevScreen)]->HideCount() != 0 && GetAnimator()->StopCount() == 0) {
        Gesture(1);
        return true;
    }
    if (m_state == 4)
        ChooseSquare(1, m_board->HitSquare(point));
    else if (m_state == 5 && m_twoPlayer)
        ChooseSquare(2, m_board->HitSquare(point));
    return true;
}

void BoardGameScene::ChooseSquare(int32_t side, int32_t square)
{
    if (square < 0)
        return;
    const int32_t other = side == 1 ? 2 : 1;
    if (m_board->SquareOf(other) == square) {
        QueueVoice("SKSR268", 0, true);
        return;
    }
    if (m_board->IsInner(square) && !AllLit(side)) {
        if (!IsQueued("SKSR042") && !IsQueued("SKSR044") && !IsQueued("SKSR046")) {
            static const char* const kLines[] = {"SKSR042", "SKSR044", "SKSR046"};
            QueueVoice(Pick(kLines), 0, true);
        }
        return;
    }
    const int32_t from = m_board->SquareOf(side);
    if (!m_board->MoveAllowed(side, from, square))
        return;
    RaceWalk walk;
    bool flitch = false;
    if (!m_board->ResolveTarget(side, from, square, m_spin, walk, flitch)) {
        m_target = -1;
        return;
    }
    StartWalk(side, walk.target, walk.direction, flitch);
}

void BoardGameScene::StartWalk(int32_t side, int32_t target, int32_t direction, bool flitch)
{
    const int32_t from = m_board->SquareOf(side);
    m_target = target;
    m_direction = direction;
    ShowDrawable(m_arrowsFar, false);
    ShowDrawable(m_arrowsNear, false);
    m_arrowsFar->Stop();
    m_arrowsNear->Stop();
    if (flitch)
        m_board->FlitchFlyTo(from);
    RaceWalk walk;
    walk.side = side;
    walk.origin = from;
    walk.spin = m_spin;
    walk.target = target;
    walk.direction = direction;
    m_state = side == 1 ? 8 : 9;
    m_board->StartWalk(walk);
}

void BoardGameScene::FrameTick()
{
    PimScene::FrameTick();
    // Nothing moves or plays while the race is stopped (the help character is on).
    if (GetAnimator()->StopCount() != 0)
        return;
    AmbientTick();
    if (m_skeev)
        m_skeev->TickDelayedEvents();
    if ((m_state == 6 || m_state == 7) && m_spinnerBlur->HideCount() == 0) {
        FadingAnimSprite* glow = m_board->Glow(0);
        if (glow && m_board->FirstInner() > 0) {
            glow->SetFrame(RandomInRange(0, m_board->FirstInner()));
            glow->SetLevel(32);
            ShowDrawable(glow, true);
        }
        m_sounds->PlayById(static_cast<int16_t>(9515 + RandomInRange(0, 10)), 60, 0);
    }
    if (!m_twoPlayer && !m_tutorial && m_queue.IsEmpty())
        SkeevTurn();
}

// ---------------------------------------------------------------------------------------
// Turns and spins.

void BoardGameScene::PassTurn(int32_t side)
{
    BoardEvent::Push(*this, nullptr, BoardEvent::kNextPlayer, 0, side == 1 ? 2 : 1);
}

void BoardGameScene::ShowChoices(int32_t side)
{
    m_board->StartChoosing(side, m_spin, m_choices);
}

void BoardGameScene::StartTurn(int32_t side)
{
    m_state = side == 1 ? 2 : 3;
    const bool skeev = side == 2 && !m_twoPlayer;
    const int32_t at = m_board->SquareOf(side);
    if (m_board->IsStart(at)) {
        m_homeGlows[static_cast<size_t>(side - 1)]->StartPulse(4);
        ShowDrawable(m_homeGlows[static_cast<size_t>(side - 1)], true);
    } else if (FadingAnimSprite* glow = m_board->Glow(0)) {
        glow->SetFrame(at);
        glow->StartPulse(4);
        ShowDrawable(glow, true);
    }
    const bool junctionReady = m_board->IsJunction(at) && AllLit(side);
    if (m_board->IsInner(at) || junctionReady) {
        RemoveReminder();
        m_spin = 1;
        LayoutLabels(side - 1);
        std::vector<int32_t> reachable;
        m_board->Reachable(side, at, 1, reachable);
        const int32_t other = m_board->SquareOf(side == 1 ? 2 : 1);
        if (reachable.empty() || (reachable.size() == 1 && reachable[0] == other)) {
            QueueVoice(skeev ? "SKSR054" : "SKSR266", 0, true);
            PassTurn(side);
            return;
        }
        ShowChoices(side);
        BoardEvent::Push(*this, nullptr, BoardEvent::kWait, 0, 1);
        m_state = side == 1 ? 4 : 5;
    } else {
        if (!skeev) {
            EnableControl(m_spinnerButton, true);
            if (!m_tutorial)
                Schedule(5.0, EventMessage(kMsgSpinReminder));
        }
        LayoutLabels(side - 1);
    }
    if (m_board->IsJunction(at) && AllLit(side)) {
        if (skeev) {
            static const char* const kLines[] = {"SKSR162", "SKSR164"};
            QueueVoice(Pick(kLines), 0, true);
        } else {
            if (!m_twoPlayer)
                QueueVoice("SKSR054", 0, true);
            QueueVoice("SKSR066", 0, true);
            RemoveReminder();
        }
    }
}

void BoardGameScene::PressSpinner()
{
    RemoveReminder();
    if (m_state == 2) {
        EnableControl(m_spinnerButton, false);
        StartSpinning(1);
    } else if (m_state == 3 && m_twoPlayer) {
        EnableControl(m_spinnerButton, false);
        StartSpinning(2);
    }
}

void BoardGameScene::StartSpinning(int32_t side)
{
    m_state = side == 1 ? 6 : 7;
    for (FadingStaticSprite* glow : m_homeGlows) {
        glow->StopPulse();
        ShowDrawable(glow, false);
    }
    if (FadingAnimSprite* glow = m_board->Glow(0)) {
        glow->StopPulse();
        ShowDrawable(glow, false);
    }
    ShowDrawable(m_spinner, false);
    ShowDrawable(m_spinnerBlur, true);
    m_spinnerBlur->Play(AnimSprite::kLoop, 0, 999, -1, 0);
    const int32_t a = RandomInRange(0, 2);
    m_sounds->PlayById(a == 0 ? 9513 : 9512, 100, 0);
    Schedule(2.5 + a, EventMessage(kMsgGlorpCatches));
    if (m_queue.IsEmpty())
        Gesture(13);
}

int32_t BoardGameScene::FudgeSpin(int32_t spin, int32_t mover)
{
    const bool bothHome = m_board->Square(m_board->SquareOf(1)).kind == kSquareStartOne &&
                          m_board->Square(m_board->SquareOf(2)).kind == kSquareStartTwo;
    if (spin % 2 != 0 || !bothHome)
        return spin;
    if (m_fudgeReference != mover)
        return spin - 1;
    return RandomInRange(0, 2) == 0 ? spin - 1 : spin;
}

void BoardGameScene::RunSpin(int32_t forced)
{
    if (m_state != 6 && m_state != 7)
        return;
    const int32_t mover = m_state == 6 ? 1 : 2;
    const bool skeev = mover == 2 && !m_twoPlayer;
    ShowDrawable(m_spinner, true);
    m_spinnerBlur->Stop();
    ShowDrawable(m_spinnerBlur, false);
    if (FadingAnimSprite* glow = m_board->Glow(0))
        ShowDrawable(glow, false);
    m_spin = forced > 0 ? forced : RandomInRange(0, 6) + 1;
    if (m_tutorial)
        m_spin = 3;
    m_spin = FudgeSpin(m_spin, mover);
    m_spinner->SetFrame(m_spin - 1);
    const int32_t at = m_board->SquareOf(mover);
    const int32_t other = mover == 1 ? 2 : 1;
    if (m_board->IsStart(at)) {
        if (m_spin % 2 == 0) {
            if (skeev) {
                ++m_skeevEvens;
                static const char* const kLines[] = {"SKSR252A", "SKSR054"};
                QueueVoice(Pick(kLines), 0, true);
                Gesture(8);
            } else {
                QueueVoice("SKSR020A", 0, true);
            }
            if (m_twoPlayer || skeev) {
                PassTurn(mover);
            } else {
                Schedule(2.0, EventMessage(kMsgSetState, 3));
                m_state = 0;
                LayoutLabels(0);
            }
            return;
        }
        if (m_spin == 1 && m_board->SquareOf(other) == m_board->StartExit(mover)) {
            QueueVoice(m_twoPlayer || mover == 1 ? "SKSR266" : "SKSR054", 0, true);
            PassTurn(mover);
            return;
        }
        if (!m_tutorial) {
            if (!skeev) {
                static const char* const kLines[] = {"SKSR002", "SKSR004", "SKSR006", "SKSR008"};
                QueueVoice(m_spin == 5 ? "SKSR010" : Pick(kLines), 0, true);
                Gesture(7);
            } else {
                static const char* const kFew[] = {"SKSR096", "SKSR100"};
                static const char* const kMany[] = {"SKSR096", "SKSR098", "SKSR100"};
                QueueVoice(m_skeevEvens <= 1 ? Pick(kFew) : Pick(kMany), 0, true);
                Gesture(6);
                m_skeevEvens = 0;
            }
        }
    } else {
        if (!skeev) {
            static const char* const kLines[] = {"SKSR014", "SKSR018", "SKSR020"};
            QueueVoice(Pick(kLines), 0, true);
        } else {
            static const char* const kLines[] = {"SKSR104", "SKSR108", "SKSR110", "SKSR112"};
            QueueVoice(Pick(kLines), 0, true);
        }
        if (AllLit(mover)) {
            ShowDrawable(m_arrowsFar, true);
            ShowDrawable(m_arrowsNear, true);
            m_arrowsFar->Play(AnimSprite::kLoop, 0, 999, -1, 1);
            m_arrowsNear->Play(AnimSprite::kLoop, 0, 999, -1, 1);
        }
    }
    m_sounds->PlayById(9525, 100, 0);
    ShowChoices(mover);
    m_state = mover == 1 ? 4 : 5;
    if (m_tutorial && m_sequence)
        m_sequence->NextEvent(-1);
}

// ---------------------------------------------------------------------------------------
// Walking and landing.

void BoardGameScene::OnArrival()
{
    const RaceTrack::Arrival arrival = m_board->OnArrival();
    if (arrival == RaceTrack::Arrival::kStepOn)
        return;
    if (arrival == RaceTrack::Arrival::kHome) {
        // The side sent home plays next.
        const int32_t home = m_state == 10 ? 1 : 2;
        BoardEvent::Push(*this, nullptr, BoardEvent::kNextPlayer, 0, home);
        return;
    }
    if (m_state == 12 || m_state == 13) {
        const int32_t side = m_state == 12 ? 1 : 2;
        BoardEvent::Push(*this, nullptr, BoardEvent::kNextPlayer, 0, side == 1 ? 2 : 1);
        return;
    }
    if (m_state == 10 || m_state == 11) {
        BoardEvent::Push(*this, nullptr, BoardEvent::kNextPlayer, 0, m_state == 10 ? 1 : 2);
        return;
    }
    const int32_t side = m_state == 9 ? 2 : 1;
    for (int32_t i = 0; i < RaceBoard::kGlows; ++i)
        if (FadingAnimSprite* glow = m_board->Glow(i)) {
            glow->StopPulse();
            ShowDrawable(glow, false);
        }
    if (m_flitch && m_flitch->HideCount() == 0) {
        m_flitch->Stop();
        ShowDrawable(m_flitch, false);
    }
    if (m_board->Square(m_board->SquareOf(side)).kind == kSquareChance)
        m_sounds->PlayById(9550, 100, 0);
    Land(side);
}

void BoardGameScene::Land(int32_t side)
{
    if (m_tutorial) {
        // The tutorial's walk ends on its addition square with the tutorial's card.
        OpenTutorialCard();
        if (m_sequence)
            m_sequence->NextEvent(-1);
        return;
    }
    if (side == 2 && !m_twoPlayer) {
        SkeevLands();
        return;
    }
    const int32_t at = m_board->SquareOf(side);
    const int32_t kind = m_board->Square(at).kind;
    const int32_t other = side == 1 ? 2 : 1;
    if (kind >= kSquareAddition && kind <= kSquareGeometryTwo) {
        OpenCard(side, kind);
        static const char* const kAdd[] = {"SKSR180", "SKSR182"};
        static const char* const kSub[] = {"SKSR192", "SKSR194"};
        static const char* const kMul[] = {"SKSR198", "SKSR200"};
        const char* line = kind == kSquareAddition         ? Pick(kAdd)
                           : kind == kSquareSubtraction    ? Pick(kSub)
                           : kind == kSquareMultiplication ? Pick(kMul)
                           : kind == kSquareEquivalency    ? "SKSR208"
                           : kind == kSquareGeometryOne    ? "SKSR216A"
                                                           : "SKSR226";
        QueueVoice(line, 0, false);
        return;
    }
    if (kind == kSquareChance) {
        m_board->StartChoosing(side, 0, m_choices);
        struct Line {
            const char* clip;
            int32_t gesture;
        };
        static constexpr Line kOne[] = {{"SKSR034", 5}, {"SKSR036", 4}, {"SKSR038", 7}, {"SKSR040", 7}};
        static constexpr Line kTwo[] = {{"SKRP002", 7}, {"SKRP004", 2}, {"SKRP006", 4}};
        const Line& l = m_twoPlayer ? kTwo[RandomInRange(0, 3)] : kOne[RandomInRange(0, 4)];
        QueueVoice(l.clip, 0, true);
        Gesture(l.gesture);
        m_spin = 0;
        m_state = side == 1 ? 4 : 5;
        return;
    }
    if (kind == kSquareGoHome) {
        const int32_t there = m_board->SquareOf(other);
        if (m_board->IsStart(there) || m_board->IsInner(there)) {
            if (m_twoPlayer) {
                static const char* const kLines[] = {"SKRP020", "SKRP022"};
                QueueVoice(Pick(kLines), 0, true);
            } else {
                static const char* const kLines[] = {"SKSR254", "SKSR256", "SKSR258"};
                QueueVoice(Pick(kLines), 0, true);
                Gesture(6);
            }
            PassTurn(side);
            return;
        }
        if (m_twoPlayer) {
            static const char* const kLines[] = {"SKRP008", "SKSR048", "SKSR050"};
            QueueVoice(Pick(kLines), 0, true);
        } else if (RandomInRange(0, 2) == 0) {
            static const char* const kLines[] = {"SKSR048", "SKSR050"};
            QueueVoice(Pick(kLines), 0, true);
            Gesture(5);
        } else {
            static const char* const kLines[] = {"SKSR052", "SKSR054"};
            QueueVoice(Pick(kLines), 0, true);
            Gesture(8);
        }
        SendHome(other, there);
        return;
    }
    if (kind == kSquareCentre) {
        Win(side);
        return;
    }
    PassTurn(side);
}

void BoardGameScene::SendHome(int32_t side, int32_t from)
{
    RaceWalk home;
    home.side = side;
    home.kind = WalkKind::kSendHome;
    home.origin = from;
    home.target = m_board->StartExit(side);
    home.direction = m_board->RingDirection(from, home.target);
    m_board->FlitchFlyTo(from);
    m_state = side == 1 ? 10 : 11;
    m_board->StartWalk(home);
}

void BoardGameScene::PushBack(int32_t side)
{
    m_state = side == 1 ? 12 : 13;
    m_board->PushBack(side);
}

void BoardGameScene::PutPiece(int32_t side, int32_t square)
{
    m_board->ClearPieces();
    m_board->Square(m_board->SquareOf(side)).occupant = 0;
    m_board->Square(square).occupant = side;
    m_board->PlacePieces();
}

void BoardGameScene::OpenCard(int32_t side, int32_t kind)
{
    CloseCard();
    m_card = MakeRaceCard(*this, kind, side - 1, GetLayer() + 100);
    m_cardKind = kind;
    m_card->Activate();
}

void BoardGameScene::CloseCard()
{
    if (!m_card)
        return;
    m_card->Deactivate();
    // The card's tables go before the race's own come back into slots 200 and 201.
    m_card->ReleaseTables();
    m_card.reset();
    if (m_board) {
        m_board->RestorePathTable(200 - RaceBoard::kPathSlot);
        m_board->RestorePathTable(201 - RaceBoard::kPathSlot);
    }
}

void BoardGameScene::CardAnswered()
{
    if (!m_card)
        return;
    const int32_t mover = m_card->Player() + 1;
    if (m_card->IsAnswerRight()) {
        static const char* const kRight[] = {"SKSR174", "SKSR176", "SKSR178"};
        QueueVoice(Pick(kRight), 0, false);
        m_card->UncountTry();
        m_card->DisableInput();
        BoardEvent::Push(*this, nullptr, BoardEvent::kCardSolved, 0, 0);
        if ((mover == 1 || m_twoPlayer) && TwoStepsFromCentre(m_board->SquareOf(mover))) {
            static const char* const kTwo[] = {"SKSR076", "SKSR078", "SKRP014"};
            static const char* const kOne[] = {"SKSR076", "SKSR078", "SKSR080", "SKSR082", "SKSR084"};
            QueueVoice(m_twoPlayer ? Pick(kTwo) : Pick(kOne), 0, true);
        }
        return;
    }
    if (m_card->Tries() < CardScene::kMaxTries) {
        m_card->OnWrongAnswer();
        return;
    }
    static const char* const kWrong[] = {"SKSR234", "SKSR236", "SKSR238"};
    QueueVoice(Pick(kWrong), 2, false);
    BoardEvent::Push(*this, nullptr, BoardEvent::kShowAnswer, 0, 0);
    QueueVoice("SKSR240", 2, true);
    m_card->DisableInput();
    BoardEvent::Push(*this, nullptr, BoardEvent::kCardFailed, 0, 0);
}

void BoardGameScene::BlinkPiece(int32_t side, int32_t kind)
{
    const EventMessage on(kMsgPieceOn, side - 1, kind);
    const EventMessage off(kMsgPieceOff, side - 1, kind);
    for (int32_t k = 1; k <= 5; ++k) {
        Schedule(0.5 * k, on);
        Schedule(0.5 * k + 0.25, off);
    }
    Schedule(3.0, on);
}

void BoardGameScene::Win(int32_t side)
{
    GameApp* app = App();
    const int32_t prize = kPrize[static_cast<size_t>(std::clamp(Level(), 0, 2))];
    if (app) {
        if (side == 1) {
            app->AddCredits(0, prize);
            m_saved[0] = app->Credits(0);
            app->SetCredits(SecondSlot(), m_saved[1]);
        } else {
            app->SetCredits(0, m_saved[0]);
            app->AddCredits(SecondSlot(), prize);
            m_saved[1] = app->Credits(SecondSlot());
        }
    }
    ShowDrawable(m_peaceBall, false);
    ShowDrawable(m_victoryBall, true);
    m_victoryBall->Play(AnimSprite::kLoop, 0, 999, -1, 1);
    ShowDrawable(m_fireworks, true);
    m_fireworks->Play(AnimSprite::kLoop, 0, 999, -1, 1);
    m_sounds->PlayById(9549, 100, 0);
    m_state = 17;
    Schedule(20.0, EventMessage(kMsgNextRace));
    const int32_t at = m_board->SquareOf(side);
    if (RaceSquare& square = m_board->Square(at); square.piece) {
        m_board->ClearPieces();
        m_board->PlacePieces();
        if (FadingAnimSprite* piece = m_board->Square(at).piece) {
            GetAnimator()->RemoveSprite(piece, true);
            m_board->Square(at).piece =
                m_board->MakePiece(side, at, RaceBoard::Look::kCelebrating, m_board->Heading(at, at, 0));
        }
    }
    if (m_twoPlayer) {
        static const char* const kLines[] = {"SKRP016", "SKRP018"};
        QueueVoice(Pick(kLines), 0, true);
    } else if (side == 1) {
        static const char* const kLines[] = {"SKSR092", "SKSR094"};
        QueueVoice(Pick(kLines), 0, true);
    } else {
        Gesture(14);
        static const char* const kLines[] = {"SKSR170", "SKSR172"};
        QueueVoice(Pick(kLines), 0, true);
    }
}

void BoardGameScene::ClearRace()
{
    CloseCard();
    ShowDrawable(m_peaceBall, true);
    m_victoryBall->Stop();
    ShowDrawable(m_victoryBall, false);
    m_fireworks->Stop();
    ShowDrawable(m_fireworks, false);
    m_sounds->StopById(9549);
    if (m_skeev)
        m_skeev->StopTalking();
    ClearQueue();
    Gesture(3);
}

void BoardGameScene::StartNextRace(bool clearFirst)
{
    if (clearFirst)
        ClearRace();
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->RemoveTasksFor(this);
    ShowDrawable(m_peaceBall, true);
    m_victoryBall->Stop();
    ShowDrawable(m_victoryBall, false);
    m_fireworks->Stop();
    ShowDrawable(m_fireworks, false);
    m_sounds->StopById(9549);
    m_board->RestorePathTable(200 - RaceBoard::kPathSlot);
    m_board->RestorePathTable(201 - RaceBoard::kPathSlot);
    for (auto& lamps : m_lamps) {
        lamps->Reset();
        lamps->Refresh();
    }
    m_board->DealKinds(Level(), m_tutorial);
    // The squares show their new colours at once, not when something next covers them.
    GetAnimator()->Invalidate(m_board->GetBounds(), Animator::kAnimatorOnly);
    if (m_flitch->HideCount() == 0) {
        m_flitch->Stop();
        ShowDrawable(m_flitch, false);
    }
    m_glorpIdle->Stop();
    ShowDrawable(m_glorpIdle, false);
    m_tongue->Stop();
    m_tongue->SetFrame(0);
    ShowDrawable(m_tongue, true);
    if (!ChooserOpen() && m_board->SquareCount() > 0) {
        m_board->ClearPieces();
        for (int32_t p = 0; p < m_board->SquareCount(); ++p) {
            m_board->Square(p).occupant = 0;
            m_board->Square(p).secondOccupant = 0;
        }
        m_board->Square(m_board->FirstOfKind(kSquareStartOne)).occupant = 1;
        m_board->Square(m_board->FirstOfKind(kSquareStartTwo)).occupant = 2;
        for (int32_t i = 0; i < RaceBoard::kGlows; ++i)
            if (FadingAnimSprite* glow = m_board->Glow(i))
                glow->FadeOut(16);
        for (size_t s = 0; s < 2; ++s) {
            m_screens[s]->StopMotion();
            if (m_screens[s]->HideCount() == 0) {
                m_screens[s]->Offset(0, -kScreenRise);
                ShowDrawable(m_screens[s], false);
            }
            m_screenLights[s]->SetFrame(0);
            ShowDrawable(m_screenLights[s], false);
        }
        m_spinnerBlur->Stop();
        ShowDrawable(m_spinnerBlur, false);
        ShowDrawable(m_spinner, true);
        m_tongue->NotifyMessage().param1 = kTagTongueDone;
        m_board->PlacePieces();
        m_state = 2;
        m_fudgeReference = 1;
        EnableControl(m_spinnerButton, true);
        LayoutLabels(0);
    }
    Schedule(1.5 + 0.5 * RandomInRange(0, 5), EventMessage(kMsgSkeevIdle));
    // Glorp's timer went with the others; he idles on in the new race.
    Schedule(5.0, EventMessage(kMsgGlorpIdle));
}

// ---------------------------------------------------------------------------------------
// `Skeev`.

int32_t BoardGameScene::SkeevWrongTries(int32_t level)
{
    static constexpr int32_t kT[3] = {5, 4, 3};
    return std::min(RandomInRange(0, kT[static_cast<size_t>(std::clamp(level, 0, 2))] + 1), 3);
}

void BoardGameScene::SkeevTurn()
{
    if (m_state == 3 && !m_card) {
        const int32_t at = m_board->SquareOf(2);
        if (m_board->IsInner(at) || (m_board->IsJunction(at) && AllLit(2))) {
            m_spin = 1;
            LayoutLabels(0);
            ShowChoices(2);
            BoardEvent::Push(*this, nullptr, BoardEvent::kWait, 0, 1);
            m_state = 5;
        } else {
            StartSpinning(2);
        }
        return;
    }
    if (m_state == 5)
        SkeevChooses();
}

int32_t BoardGameScene::SkeevTarget(int32_t spin, int32_t& direction)
{
    const int32_t at = m_board->SquareOf(2);
    const bool all = AllLit(2);
    std::vector<int32_t> junctions;
    m_board->Junctions(junctions);
    if (m_board->Square(at).kind == kSquareChance && spin == 0) {
        int32_t target = -1;
        if (all && junctions.size() == 2) {
            const int32_t d0 = m_board->RingDistance(at, junctions[0]);
            const int32_t d1 = m_board->RingDistance(at, junctions[1]);
            int32_t near = d0 < d1 ? 0 : 1;
            if (m_board->Square(junctions[static_cast<size_t>(near)]).occupant != 0)
                near = 1 - near;
            target = junctions[static_cast<size_t>(near)];
        } else {
            // His first missing kind; a kind the board lacks gives way to the next.
            for (int32_t kind = kSquareAddition; kind <= kSquareGeometryOne && target < 0; ++kind)
                if (!Lamps(2)->IsLit(kind))
                    target = m_board->FirstOfKind(kind);
            if (target < 0) {
                std::vector<int32_t> any;
                for (int32_t p = 0; p < m_board->FirstInner(); ++p)
                    if (p != at && m_board->Square(p).occupant == 0)
                        any.push_back(p);
                if (!any.empty())
                    target = any[static_cast<size_t>(RandomInRange(0, static_cast<int32_t>(any.size())))];
            }
        }
        direction = target >= 0 ? m_board->RingDirection(at, target) : 0;
        return target;
    }
    if (m_board->IsInner(at) || (m_board->IsJunction(at) && all)) {
        const int32_t centre = m_board->FirstOfKind(kSquareCentre);
        direction = m_board->IsJunction(at) ? 0 : (centre < at ? +1 : -1);
        return m_board->Neighbour(at, direction);
    }
    std::vector<int32_t> candidates;
    m_board->Reachable(2, at, spin, candidates);
    int32_t target = -1;
    for (int32_t c : candidates) {
        const int32_t kind = m_board->Square(c).kind;
        if ((kind >= kSquareAddition && kind <= kSquareGeometryOne && !Lamps(2)->IsLit(kind)) ||
            kind == kSquareChance || kind == kSquareGoHome)
            target = c;
    }
    if (all) {
        for (int32_t c : candidates)
            if (m_board->IsInner(c))
                target = c;
        if (target < 0) {
            int32_t best = 1 << 30;
            for (int32_t c : candidates)
                for (int32_t j : junctions) {
                    const int32_t d = m_board->RingDistance(c, j);
                    if (d < best) {
                        best = d;
                        target = c;
                    }
                }
        }
    } else if (target < 0 && !candidates.empty()) {
        target = candidates[static_cast<size_t>(RandomInRange(0, static_cast<int32_t>(candidates.size())))];
    }
    if (target < 0) {
        direction = 0;
        return -1;
    }
    if (m_board->IsInner(at) || at >= m_board->FirstInner() || !m_board->IsInner(target)) {
        direction = m_board->FirstStepDirection(at, target, spin);
    } else {
        int32_t junction = target;
        for (int32_t j : junctions)
            if (m_board->Neighbour(j, 0) == target)
                junction = j;
        direction = m_board->FirstStepDirection(at, junction, spin);
    }
    return target;
}

void BoardGameScene::SkeevChooses()
{
    const int32_t at = m_board->SquareOf(2);
    const bool chance = m_spin == 0 && m_board->Square(at).kind == kSquareChance;
    if (chance) {
        static const char* const kLines[] = {"SKSR126B", "SKSR130B"};
        QueueVoice(Pick(kLines), 0, true);
    }
    int32_t direction = 0;
    const int32_t target = SkeevTarget(m_spin, direction);
    if (target < 0) {
        PassTurn(2);
        m_state = 0;
        return;
    }
    if (chance)
        m_board->FlitchFlyTo(at);
    StartWalk(2, target, direction, false);
}

void BoardGameScene::SkeevLands()
{
    const int32_t at = m_board->SquareOf(2);
    const int32_t kind = m_board->Square(at).kind;
    if (kind >= kSquareAddition && kind <= kSquareGeometryTwo) {
        BoardEvent::Push(*this, nullptr, BoardEvent::kShowSkeevCard, 0, 0);
        Gesture(9);
        return;
    }
    if (kind == kSquareChance) {
        m_board->StartChoosing(2, 0, m_choices);
        Gesture(6);
        static const char* const kLines[] = {"SKSR126A", "SKSR130A"};
        QueueVoice(Pick(kLines), 0, true);
        m_spin = 0;
        m_state = 5;
        return;
    }
    if (kind == kSquareGoHome) {
        const int32_t there = m_board->SquareOf(1);
        if (m_board->IsStart(there) || m_board->IsInner(there)) {
            static const char* const kLines[] = {"SKSR250", "SKSR252"};
            QueueVoice(Pick(kLines), 0, true);
            Gesture(8);
            PassTurn(2);
            return;
        }
        static const char* const kLines[] = {"SKSR132", "SKSR134", "SKSR136", "SKSR138"};
        QueueVoice(Pick(kLines), 0, true);
        SendHome(1, there);
        return;
    }
    if (kind == kSquareCentre) {
        Win(2);
        return;
    }
    PassTurn(2);
}

void BoardGameScene::SkeevCardArrived()
{
    m_screenLights[static_cast<size_t>(m_skeevScreen)]->SetFrame(0);
    const int32_t w = SkeevWrongTries(Level());
    BoardEvent::Push(*this, nullptr, BoardEvent::kWait, 0, 1);
    if (w == 3)
        BoardEvent::Push(*this, nullptr, BoardEvent::kSkeevThinksFails, 0, 3);
    else
        BoardEvent::Push(*this, nullptr, BoardEvent::kSkeevThinksSolves, 0, w);
}

void BoardGameScene::SkeevFails()
{
    const int32_t at = m_board->SquareOf(2);
    const bool inner = m_board->IsInner(at);
    if (inner)
        PushBack(2);
    static const char* const kLines[] = {"SKSR084", "SKSR054", "SKSR252A"};
    QueueVoice(Pick(kLines), 1, true);
    BoardEvent::Push(*this, nullptr, BoardEvent::kRemoveSkeevCard, 0, 0);
    Gesture(10);
    if (!inner)
        BoardEvent::Push(*this, nullptr, BoardEvent::kNextPlayer, 0, 1);
}

void BoardGameScene::SkeevSolves()
{
    const int32_t at = m_board->SquareOf(2);
    const int32_t kind = m_board->Square(at).kind;
    if (App())
        App()->AddCredits(5, RaceCardPoints(kind, Level()));
    RaceCreditLamps* lamps = Lamps(2);
    const int32_t h = lamps->CountLit();
    const bool had = lamps->IsLit(kind);
    const bool all = lamps->AllLit();
    lamps->Light(kind);
    if (lamps->AllLit() && !all) {
        QueueVoice("SKSR160", 1, true);
    } else if (!had) {
        static const char* const kLines[] = {"SKSR154", "SKSR156", "SKSR158"};
        QueueVoice(h == 0 ? "SKSR154" : Pick(kLines), 1, true);
    } else {
        static const char* const kLines[] = {"SKSR140", "SKSR142", "SKSR144"};
        QueueVoice(Pick(kLines), 1, true);
    }
    if (!had)
        BlinkPiece(2, kind);
    BoardEvent::Push(*this, nullptr, BoardEvent::kRemoveSkeevCard, 0, 0);
    Gesture(10);
    Gesture(6);
    if (TwoStepsFromCentre(at)) {
        static const char* const kLines[] = {"SKSR166", "SKSR168"};
        QueueVoice(Pick(kLines), 0, true);
    }
    BoardEvent::Push(*this, nullptr, BoardEvent::kNextPlayer, 0, 1);
}
