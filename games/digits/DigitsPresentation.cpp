// The place-value game's pictures and sounds: construction and destruction, the colour
// tables, the tables, lids, circles, shells and turning table of a level, the lever, the
// rule caption, the drum loop and the instrument layers, and the sprites' notifications.
#include "games/digits/DigitsScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Loader.h"
#include "engine/core/Random.h"
#include "engine/core/StringList.h"
#include "engine/media/MediaServices.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FadingSprites.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/StaticSprite.h"
#include "engine/media/sound/QIRASoundFkt.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundPlayList.h"
#include "games/widgets/ActivityWidgets.h"
#include "shell/app/GameApp.h"
#include "shell/controls/Caption.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/EventSequence.h"
#include "shell/scenes/Puppet.h"
#include "shell/scenes/ScenePalettes.h"
#include "shell/sound/SoundPlayer.h"

#include <cstdio>

using namespace digits;

namespace {

constexpr TypeCode kPicture = MakeTypeCode("BMPC");
constexpr TypeCode kAnimation = MakeTypeCode("ANMC");
constexpr TypeCode kSound = MakeTypeCode("SOUN");
// These slots repeat numbers from kTables below, so a slot that moves has to be changed in both
// places.
constexpr int32_t kBackgroundSlot = 150;
constexpr int32_t kYemmoSlot = 172;
constexpr int32_t kCircleSlot = 162;
constexpr int32_t kColoursSlot = 175;
constexpr int16_t kDrumsId = 7503;
// The instrument layers use four consecutive ids from here, 7504 to 7507, one for each index of
// m_layers.
constexpr int16_t kFirstLayerId = 7504;
constexpr uint32_t kLayerBytes = 153600;
constexpr int16_t kMusicPriority = 128;
constexpr int16_t kLayerVolume = 80;
constexpr int32_t kFonts[] = {3, 4, 5};
constexpr Rect kRuleRect{259, 435, 486, 460};
// Blend levels (0 to 32) of the fading pictures at rest: a table front half lit, an unlit
// circle or turn light faint but visible.
constexpr uint8_t kFrontLevel = 16;
constexpr uint8_t kDimLevel = 10;

// Pairs a colour table slot with its file. LoadTables loads the rows, and the destructor releases
// them again by slot.
struct SceneTable {
    int32_t slot;
    const char* name;
};
constexpr SceneTable kTables[] = {
    {150, "DG_Background.act"}, {151, "DG_Front_Base.act"}, {152, "DG_Front_Lid.act"},
    {153, "DG_Handle.act"},     {154, "DG_Handle_Hilite.act"}, {155, "DG_Hose.act"},
    {156, "DG_Machine.act"},    {157, "DG_Machine_Layer.act"}, {158, "DG_PlayerTable.act"},
    {160, "DG_Rear_Base.act"},  {161, "DG_Rear_Lid.act"},      {165, "DG_Shells.act"},
    {166, "DG_Shells_Yemmo.act"}, {167, "DG_Tableturn.act"},   {170, "DG_Yemmo_Table.act"},
    {172, "DG_Yemmo.act"},      {174, "DG_Robots.act"},        {162, "DG_Circle.act"},
    {164, "DG_Cagefront.act"},  {163, "DG_CAGE_Yemmo.ACT"},    {175, "HO_Colors.act"},
};
// The tinted table fronts and turn lights: side 0's and side 1's front, then their lights.
constexpr int32_t kTintSlots[4] = {159, 168, 169, 171};
// Position i stands for side i % 2, with fronts below 2 and turn lights from 2 on. BuildPictures
// counts through this array and kTintSlots in that order.
constexpr const char* kTintNames[4] = {"DG_Player_TB_%u", "DG_Yemmo_TB_%u", "DG_Player_SC_%u", "DG_Yemmo_SC_%u"};
// Digit d plays entry d - 1: 1 is the flute and 9 the bass.
constexpr const char* kInstruments[9] = {"flute", "vln", "tpt", "perc", "vibes", "pno", "org", "trb", "bass"};

GameApp* App()
{
    return GameApp::Get();
}

StaticSprite* AddPicture(Animator* animator, const char* name, int32_t slot, int16_t layer)
{
    auto* sprite = new StaticSprite(kPicture, name, nullptr, layer, false);
    sprite->SetPaletteSlot(slot);
    animator->AddSprite(sprite, true);
    return sprite;
}

// A notifyId of 0 switches the sprite's notification off; otherwise its animation reports to the
// target under that id, as handled in NotifySprite.
AnimSprite* AddAnimation(Animator* animator, const char* name, int32_t slot, int16_t layer, EventHandler* target,
                         int32_t notifyId)
{
    auto* sprite = new AnimSprite(kAnimation, name, nullptr, layer);
    sprite->SetPaletteSlot(slot);
    if (notifyId != 0) {
        sprite->NotifyMessage().param1 = notifyId;
        sprite->NotifyMessage().target = target;
    } else {
        sprite->NotifyMessage().type = 0;
    }
    animator->AddSprite(sprite, true);
    return sprite;
}

FadingStaticSprite* AddFading(Animator* animator, const char* name, int32_t slot, int16_t layer)
{
    auto* sprite = new FadingStaticSprite(kPicture, name, nullptr, layer, false);
    sprite->SetPaletteSlot(slot);
    animator->AddSprite(sprite, true);
    return sprite;
}

// TurnYemmoTable depends on a notification from an animation, so it has to know beforehand whether
// there is anything to play.
bool HasFrames(AnimSprite* sprite)
{
    return sprite && sprite->GetContent() && sprite->GetContent()->GetFrameCount() > 0;
}

} // namespace

// The order matters: colour tables are loaded before the labels read their tint from one of them,
// the sound list exists before BuildPictures attaches a sound to the machine, and the pictures
// exist before ApplyLevel and ArmLever change them. The event sequence is made before a first
// visit starts its first line.
DigitsScene::DigitsScene(int32_t layer, bool ownedByLayers, bool spare)
    : GameSceneStandIn(kScenePlaceValue, 4, layer, ownedByLayers, spare), m_random(RandomInRange)
{
    m_slots[0] = m_slots[1] = EmptyRecord();
    SetBounds(Rect(0, 0, 640, 480));
    // A held ball and Yemmo's eyes follow the pointer wherever it goes.
    EnableMoveAnywhere();
    GameApp* app = App();
    if (app)
        for (int32_t font : kFonts)
            app->LoadFont(font);
    m_twoPlayer = app && !app->IsOnePlayer();
    // Against Yemmo the second player is entry 3, not 1. His colour lies three steps from the
    // child's, so the two always differ: choice 6 gives (6 + 3) % 8 = 1.
    if (app && !m_twoPlayer) {
        app->SetSecondSide(3);
        app->SetColourChoice(3, static_cast<uint8_t>((app->ColourChoice(0) + 3) % 8));
    }
    LoadTables();
    TintLabels();
    if (app && app->GetSoundPool())
        m_sounds = std::make_unique<SoundPlayList>(app->GetSoundPool(), "DigitsSceneSounds.txt", 4);
    BuildPictures();
    if (app && app->GetSoundPlayer())
        app->GetSoundPlayer()->StopMusic();
    StartDrums();
    if (m_machine)
        m_machine->Play(1, 0, 1000, 0, 0);

    Font* font = app ? app->FindFont(3) : nullptr;
    m_caption = std::make_unique<MarqueeCaption>("", font, kRuleRect, Font::kJustifyCentre, 42, 0);
    // The scene keeps ownership of the caption and the animator only displays it, which is why the
    // destructor removes the sprites before it frees m_caption.
    m_captionSprite = GetAnimator()->AddDrawable(m_caption.get(), false, static_cast<int16_t>(GetLayer() + 30));
    m_captionSprite->SetPaletteSlot(1);

    ApplyLevel(Level());
    ArmLever();
    // The first idle message is scheduled at 2 to 3.25, in steps of 0.25.
    Schedule(kMsgIdle, 2 + 0.25 * Random(0, 6));
    m_currentSide = 0;
    m_sequence = std::make_unique<EventSequence>(String("DigitsTutorials.txt"), this);

    if (Visited()) {
        if (!m_twoPlayer) {
            constexpr const char* kGreetings[] = {"YEDI108", "YEDI110", "YEDT008"};
            SayLine(kGreetings[Random(0, 3)]);
        } else {
            SayLine(Random(0, 2) == 0 ? "YEDI108" : "YEDC002");
        }
        RestartReminder();
    } else {
        // ArmLever has just lit the highlight, and it goes out again for the tutorial. The lever
        // itself stays armed, but MouseUp ignores it while m_tutorial is set.
        ShowLeverHighlight(false, false);
        m_tutorial = true;
        BlockInput();
        m_sequence->StartLine(1);
    }
}

DigitsScene::~DigitsScene()
{
    // Pending tasks go first, so that no timer message can reach the scene while its members are
    // being taken apart.
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->RemoveTasksFor(this);
    StopLayers();
    if (SoundChannelPool* pool = GetAppSoundPool()) {
        pool->Stop(kDrumsId);
        pool->ReleaseById(kDrumsId);
    }
    m_sounds.reset();
    m_sequence.reset();
    if (m_yemmo)
        m_yemmo->StopTalking();
    // Yemmo is silenced and freed before the sweep over the animator's remaining sprites.
    m_yemmo.reset();
    if (GetAnimator()) {
        for (OvkSprite* sprite : GetAnimator()->Sprites())
            GetAnimator()->RemoveSprite(sprite, false);
    }
    m_captionSprite = nullptr;
    m_caption.reset();
    for (const SceneTable& table : kTables)
        ReleaseSceneTables(table.slot, table.slot);
    // The four tint slots aren't listed in kTables; BuildPictures noted them in m_tintSlots so
    // that they can be released here.
    for (int32_t slot : m_tintSlots)
        ReleaseSceneTables(slot, slot);
    if (GameApp* app = App())
        for (int32_t font : kFonts)
            app->RemoveFont(font);
}

void DigitsScene::LoadTables()
{
    for (const SceneTable& table : kTables)
        LoadSceneTable(table.slot, table.name);
}

// Looks up both players' colours in the table at kColoursSlot and passes them to the control
// scene's labels as red, green, blue and flags. If that table isn't available, the labels receive
// null instead of a colour.
void DigitsScene::TintLabels()
{
    GameApp* app = App();
    if (!app)
        return;
    const int32_t second = m_twoPlayer ? 1 : 3;
    uint8_t tints[2][4] = {};
    const Palette* colours = GetAppPaletteTable() ? GetAppPaletteTable()->GetPalette(kColoursSlot) : nullptr;
    for (int32_t side = 0; side < 2 && colours; ++side) {
        const ColorEntry& c = colours->Entries()[app->ColourChoice(side == 0 ? 0 : second) % 256];
        tints[side][0] = c.red;
        tints[side][1] = c.green;
        tints[side][2] = c.blue;
        tints[side][3] = c.flags;
    }
    if (auto* control = dynamic_cast<ControlScene*>(app->GetControlScene())) {
        control->TintPlayerLabels(colours ? tints[0] : nullptr, colours ? tints[1] : nullptr);
        control->LayoutPlayerLabels(-1);
    }
}

// Builds the pictures that stay the same on every level, at layers counted from the scene's own.
// Whatever depends on the number of places is left to BuildCircles and BuildLevelSprites.
void DigitsScene::BuildPictures()
{
    Animator* animator = GetAnimator();
    const int16_t base = static_cast<int16_t>(GetLayer());
    auto at = [base](int32_t plus) { return static_cast<int16_t>(base + plus); };
    AddPicture(animator, "DG_Machine_Layer.bmc", 157, at(13));
    AddPicture(animator, "DG_Rear_Base.bmc", 160, at(12));
    AddPicture(animator, "DG_Yemmo_Table.bmc", 170, at(15));
    AddPicture(animator, "DG_Front_Base.bmc", 151, at(15));
    AddPicture(animator, "DG_PlayerTable.bmc", 158, at(17));
    AddPicture(animator, "DG_CageFront.bmc", 164, at(24));
    m_cage = AddPicture(animator, "DG_CAGE_Yemmo.bmc", 163, at(25));
    // Stays hidden until ApplyLevel or ShowYemmoSlots finds a level with a reject slot.
    m_cage->Hide(1);
    m_yemmo = std::make_unique<Puppet>(this, String("Yemmo.txt"), kYemmoSlot, "Default", at(14));
    m_frontLid = AddAnimation(animator, "DG_Front_Lid.amc", 152, at(16), this, 0);
    m_rearLid = AddAnimation(animator, "DG_Rear_Lid.amc", 161, at(13), this, 0);

    // The tinted table fronts and turn lights, each with its own colour table.
    GameApp* app = App();
    const int32_t tint[2] = {app ? app->ColourChoice(0) % 8 : 0, app ? app->ColourChoice(m_twoPlayer ? 1 : 3) % 8 : 3};
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t side = i % 2;
        char name[40];
        // File numbers start at 1 while colour choices start at 0: choice 6 for side 0 gives
        // DG_Player_TB_7 for both the picture and its colour table.
        std::snprintf(name, sizeof name, kTintNames[i], static_cast<unsigned>(tint[side] + 1));
        const std::string picture = std::string(name) + ".bmc";
        LoadSceneTable(kTintSlots[i], (std::string(name) + ".act").c_str());
        m_tintSlots.push_back(kTintSlots[i]);
        FadingStaticSprite* sprite = AddFading(animator, picture.c_str(), kTintSlots[i], at(side == 0 ? 18 : 16));
        // Positions 0 and 1 are the table fronts, 2 and 3 the turn lights. Position 3, for
        // example, is side 1's light: layer 16 at the dim level.
        sprite->SetLevel(i < 2 ? kFrontLevel : kDimLevel);
        ShowDrawable(sprite, true);
        (i < 2 ? m_tableFront : m_turnLight)[side] = sprite;
    }

    m_machine = AddAnimation(animator, "DG_Machine.amc", 156, at(11), this, 0);
    if (m_sounds)
        m_machine->AddFrameSound(3, m_sounds.get(), 7001, 100, 0);
    m_machineIdle = AddPicture(animator, "DG_Machine_Idle.bmc", 156, at(11));
    m_machineIdle->Hide(1);
    // The end of the hose animation arrives as 101, on which NotifySprite lets the balls rise.
    m_hose = AddAnimation(animator, "DG_Hose.amc", 155, at(14), this, 101);
    m_lever = AddAnimation(animator, "DG_Handle.amc", 153, at(23), this, 112);
    m_leverHighlight = AddFading(animator, "DG_Handle_Hilite.bmc", 154, at(24));
    m_leverHighlight->Hide(1);
    // Only side 0's shells are made here. Side 1's depend on the number of places and are replaced
    // with every level.
    m_shells[0] = AddAnimation(animator, "DG_Shells.amc", 165, at(19), this, 0);
}

void DigitsScene::RemoveCircles()
{
    for (auto& side : m_circles)
        for (FadingStaticSprite*& circle : side) {
            if (circle)
                GetAnimator()->RemoveSprite(circle, true);
            circle = nullptr;
        }
}

// Makes four circles for each side and shows only those that the level uses. Against Yemmo his
// circles stay hidden until ShowYemmoSlots turns them up.
void DigitsScene::BuildCircles()
{
    RemoveCircles();
    const int32_t level = Level();
    for (int32_t side = 0; side < 2; ++side) {
        for (int32_t n = 1; n <= 4; ++n) {
            char name[40];
            // On the lowest level side 0's second circle has a picture of its own, so its name
            // doesn't follow the pattern.
            if (side == 0 && level == 0 && n == 2)
                std::snprintf(name, sizeof name, "DG_Circle_Player_021.bmc");
            else
                std::snprintf(name, sizeof name, "%s0%u.bmc", side == 0 ? "DG_Circle_Player_" : "DG_Circle_Yemmo_",
                              static_cast<unsigned>(n));
            FadingStaticSprite* circle =
                AddFading(GetAnimator(), name, kCircleSlot, static_cast<int16_t>(GetLayer() + (side == 0 ? 18 : 16)));
            circle->SetLevel(kDimLevel);
            m_circles[side][n - 1] = circle;
        }
        bool shown[4] = {};
        for (int32_t i = 0; i < 4; ++i)
            if (i < PlacesOf(level) || (HasRejectSlot(level) && i == 3))
                shown[SlotAnchor(level, i)] = true;
        for (int32_t a = 0; a < 4; ++a)
            if (shown[a] && (side == 0 || m_twoPlayer))
                ShowDrawable(m_circles[side][a], true);
    }
}

bool DigitsScene::CircleShown(int32_t side, int32_t index) const
{
    FadingStaticSprite* circle = m_circles[side == 1 ? 1 : 0][std::clamp(index, 0, 3)];
    return circle && circle->HideCount() == 0;
}

void DigitsScene::RemoveLevelSprites()
{
    // The list holds the addresses of the members, so each one is set to null after its sprite is
    // removed. m_shells[0] isn't in it because it outlives a change of level.
    for (AnimSprite** sprite : {&m_shells[1], &m_tableTurn, &m_rejectLid[0], &m_rejectLid[1], &m_yemmoOpenLid}) {
        if (*sprite)
            GetAnimator()->RemoveSprite(*sprite, true);
        *sprite = nullptr;
    }
}

void DigitsScene::BuildLevelSprites()
{
    RemoveLevelSprites();
    const int32_t places = Places();
    const int16_t base = static_cast<int16_t>(GetLayer());
    char name[40];
    std::snprintf(name, sizeof name, "DG_Shells_Yemmo_%d.amc", static_cast<int>(places));
    m_shells[1] = AddAnimation(GetAnimator(), name, 166, static_cast<int16_t>(base + 16), this, 0);
    std::snprintf(name, sizeof name, "DG_TableTurn_%d.amc", static_cast<int>(places));
    m_tableTurn = AddAnimation(GetAnimator(), name, 167, static_cast<int16_t>(base + 15), this, 110);
    m_tableTurn->Hide(1);
    if (m_twoPlayer)
        m_shells[1]->SetFrame(1);
    // Levels without a reject slot end here with the lid pointers null, as RemoveLevelSprites left
    // them, so users of the lids have to test them.
    if (!HasRejectSlot(Level()))
        return;
    m_rejectLid[0] = AddAnimation(GetAnimator(), "DG_Cagelid.amc", 164, static_cast<int16_t>(base + 25), this, 0);
    m_yemmoOpenLid = AddAnimation(GetAnimator(), "DG_Cagelid_Yemmo2.amc", 163, static_cast<int16_t>(base + 26), this, 0);
    if (m_twoPlayer) {
        // With two players the open lid serves as side 1's normal lid. The pointer is moved and
        // not copied, because RemoveLevelSprites would otherwise remove the same sprite twice.
        m_rejectLid[1] = m_yemmoOpenLid;
        m_yemmoOpenLid = nullptr;
    } else {
        m_rejectLid[1] = AddAnimation(GetAnimator(), "DG_Cagelid_Yemmo.amc", 163, static_cast<int16_t>(base + 26), this, 0);
        // Against Yemmo both lids exist at once and only one is visible: this one takes over when
        // his table turns to the child.
        m_yemmoOpenLid->Hide(1);
    }
}

bool DigitsScene::RejectLidShown(int32_t side) const
{
    // Chooses the lid in the same way as the turning table does: the open one only in a one player
    // game while Yemmo's table faces the child.
    AnimSprite* lid = side == 1 && !m_twoPlayer && m_tableFacing ? m_yemmoOpenLid : m_rejectLid[side == 1 ? 1 : 0];
    return lid && lid->HideCount() == 0;
}

Point DigitsScene::LeverPoint() const
{
    const Rect bounds = m_lever ? m_lever->GetBounds() : Rect();
    return Point(static_cast<int16_t>((bounds.left + bounds.right) / 2), static_cast<int16_t>((bounds.top + bounds.bottom) / 2));
}

bool DigitsScene::CageShown() const
{
    return m_cage && m_cage->HideCount() == 0;
}

void DigitsScene::ApplyLevel(int32_t level)
{
    // The level has to be stored first, because both builders read it back through Level(). Values
    // outside 0 to 2 are pulled to the nearest end.
    SetLevel(std::clamp(level, 0, 2));
    BuildCircles();
    BuildLevelSprites();
    if (m_cage)
        ShowDrawable(m_cage, m_twoPlayer && HasRejectSlot(Level()));
    // With two players side 1's slots are in view from the start; Yemmo's table begins turned
    // away.
    m_tableFacing = m_twoPlayer;
}

void DigitsScene::Draw(const DrawTarget& target, const Rect& clip)
{
    GameSceneStandIn::Draw(target, clip);
    // The background is made at the first draw and kept for later ones.
    if (!m_background) {
        m_background = std::make_unique<DrawableImage>(kPicture, "DG_Background.bmc");
        m_background->SetPaletteSlot(kBackgroundSlot);
    }
    m_background->Draw(target, clip);
}

// ---- sounds ----

void DigitsScene::PlayCue(int16_t id)
{
    if (m_sounds)
        m_sounds->PlayById(id, 100, 0);
}

namespace {

SoundFkt* StartLoop(const char* name, int16_t id, uint32_t bytes, int16_t volume)
{
    SoundChannelPool* pool = GetAppSoundPool();
    Loader* loader = GetAppLoader();
    uint32_t size = 0;
    // Asking for the size first tells whether the sound exists, so a missing file gives null and
    // the game goes on without that loop.
    if (!pool || !loader || loader->GetSize(kSound, name, &size) != kNoError)
        return nullptr;
    auto* sound = new QIRASoundFkt(id, kSound, name, bytes);
    sound->SetPriority(kMusicPriority);
    sound->SetVolume(volume);
    sound->SetLoopFlag(true);
    sound->SetLoopCount(-1);
    if (!pool->Play(sound, true))
        return nullptr;
    pool->SetVolume(id, volume, false);
    return sound;
}

} // namespace

void DigitsScene::StartDrums()
{
    m_drums = StartLoop("rumbello_drums_02.afc", kDrumsId, kLayerBytes, kLayerVolume);
}

// Starts one loop per place, plus one for the reject slot, at most four. They all start now at
// volume 0 and FadeInLayer only raises the volume, so an instrument joins music that is already
// running. Earlier layers are stopped first because the ids are used again.
void DigitsScene::BuildLayers()
{
    StopLayers();
    const int32_t count = Places() + (HasRejectSlot(Level()) ? 1 : 0);
    for (int32_t k = 0; k < count && k < 4; ++k) {
        // The clamp keeps the index inside kInstruments. Digit 5 picks vibes, and the random
        // letter A to C makes it, for instance, rumbello_vibes_B.afc.
        const int32_t digit = std::clamp(m_digits[static_cast<size_t>(k)], 1, 9);
        char name[40];
        std::snprintf(name, sizeof name, "rumbello_%s_%c.afc", kInstruments[digit - 1], 'A' + Random(0, 3));
        m_layers[static_cast<size_t>(k)] = StartLoop(name, static_cast<int16_t>(kFirstLayerId + k), kLayerBytes, 0);
    }
}

void DigitsScene::FadeInLayer(int32_t k)
{
    // A layer whose loop couldn't be started is null and is passed over.
    if (SoundChannelPool* pool = GetAppSoundPool(); pool && k >= 0 && k < 4 && m_layers[static_cast<size_t>(k)])
        pool->FadeSound(static_cast<int16_t>(kFirstLayerId + k), kLayerVolume, 0, 1.0);
}

// Works by id and not by pointer, so it may be called when nothing is playing. The pointers are
// cleared so that a later FadeInLayer can't refer to a released loop.
void DigitsScene::StopLayers()
{
    SoundChannelPool* pool = GetAppSoundPool();
    for (int32_t k = 0; k < 4; ++k) {
        if (pool) {
            pool->Stop(static_cast<int16_t>(kFirstLayerId + k));
            pool->ReleaseById(static_cast<int16_t>(kFirstLayerId + k));
        }
        m_layers[static_cast<size_t>(k)] = nullptr;
    }
}

// ---- captions, lever, lights ----

std::string DigitsScene::StringText(int32_t id) const
{
    String text;
    if (StringList* strings = GetAppStringList())
        strings->Get(static_cast<uint16_t>(id), text);
    // A missing string list or an empty entry gives an empty text, so a null pointer never reaches
    // std::string.
    return text.CStr() ? text.CStr() : "";
}

void DigitsScene::SetCaption(const std::string& text)
{
    m_captionText = text;
    if (!m_caption)
        return;
    // The area is marked both before and after the change, so the old text is erased and the new
    // one drawn even if the bounds differ.
    GetAnimator()->Invalidate(m_caption->GetBounds(), Animator::kAnimatorOnly);
    m_caption->SetText(text.c_str());
    GetAnimator()->Invalidate(m_caption->GetBounds(), Animator::kAnimatorOnly);
}

void DigitsScene::ShowLeverHighlight(bool show, bool pulse)
{
    if (!m_leverHighlight)
        return;
    ShowDrawable(m_leverHighlight, show);
    // A pulse is started only together with showing; every other combination also stops one that
    // is running.
    if (show && pulse)
        m_leverHighlight->StartPulse(1);
    else
        m_leverHighlight->StopPulse();
}

void DigitsScene::ArmLever()
{
    m_leverArmed = true;
    ShowLeverHighlight(true, true);
}

void DigitsScene::Rest(FadingStaticSprite* sprite, bool lit)
{
    if (!sprite || sprite->HideCount() != 0)
        return;
    // The running pulse is ended before the level is set, so that the resting level is the last
    // one written. Hidden sprites were turned away above and keep their state.
    sprite->StartPulse(1);
    sprite->Fade().StopPulse();
    sprite->SetLevel(lit ? kFrontLevel : kDimLevel);
    sprite->AddChangeFlags(OvkSprite::kChangedLook);
}

void DigitsScene::LightCircle(int32_t side, int32_t slot, bool on)
{
    // The reject slot shares the circle of index 3, matching the choice made in BuildCircles.
    const int32_t anchor = slot == kRejectSlot ? SlotAnchor(Level(), 3) : SlotAnchor(Level(), slot);
    FadingStaticSprite* circle = m_circles[side == 1 ? 1 : 0][anchor];
    if (!circle || circle->HideCount() != 0)
        return;
    if (on)
        circle->FadeIn(2);
    else
        Rest(circle, false);
}

// The light of the other side goes to rest, so at most one pulses. A side that is neither 0 nor 1
// puts both to rest.
void DigitsScene::LightTurn(int32_t side)
{
    for (int32_t s = 0; s < 2; ++s) {
        if (!m_turnLight[s])
            continue;
        if (s == side)
            m_turnLight[s]->StartPulse(1);
        else
            Rest(m_turnLight[s], false);
    }
}

void DigitsScene::SetCursor(uint8_t id)
{
    if (GameApp* app = App())
        app->SetDefaultCursor(id);
}

void DigitsScene::TurnYemmoTable(bool toPlayer)
{
    if (m_shells[1])
        m_shells[1]->Hide(1);
    PlayCue(7010);
    // When the table turns away, the cage, lids and circles disappear before the movement starts.
    // When it turns towards the child they appear only after it, in ShowYemmoSlots.
    if (!toPlayer) {
        m_tableFacing = false;
        ShowDrawable(m_cage, false);
        for (AnimSprite* lid : {m_rejectLid[1], m_yemmoOpenLid})
            if (lid)
                ShowDrawable(lid, false);
        for (FadingStaticSprite* circle : m_circles[1])
            if (circle)
                ShowDrawable(circle, false);
    }
    if (!HasFrames(m_tableTurn)) {
        // Without frames no animation would end, so the notification is delivered directly and the
        // round still continues.
        NotifySprite(toPlayer ? 110 : 111);
        return;
    }
    // One sprite serves both directions, so its id is set for each turn: 110 leads to
    // ShowYemmoSlots and 111 to the closed table. Turning away plays the same frames backwards.
    m_tableTurn->NotifyMessage().param1 = toPlayer ? 110 : 111;
    ShowDrawable(m_tableTurn, true);
    if (toPlayer)
        m_tableTurn->Play(1, 0, 1000, 0, 0);
    else
        m_tableTurn->Play(-1, 0, 1000, 0, 0);
}

void DigitsScene::ShowYemmoSlots()
{
    m_tableFacing = true;
    if (m_shells[1])
        ShowDrawable(m_shells[1], true);
    if (m_tableTurn)
        ShowDrawable(m_tableTurn, false);
    if (HasRejectSlot(Level())) {
        ShowDrawable(m_cage, true);
        if (m_yemmoOpenLid)
            ShowDrawable(m_yemmoOpenLid, true);
        // The normal lid is hidden only if the open one can replace it. With two players
        // m_yemmoOpenLid is null and the normal lid stays.
        if (m_rejectLid[1] && m_yemmoOpenLid)
            ShowDrawable(m_rejectLid[1], false);
    }
    bool shown[4] = {};
    for (int32_t i = 0; i < 4; ++i)
        if (i < Places() || (HasRejectSlot(Level()) && i == 3))
            shown[SlotAnchor(Level(), i)] = true;
    for (int32_t a = 0; a < 4; ++a) {
        if (!shown[a] || !m_circles[1][a])
            continue;
        ShowDrawable(m_circles[1][a], true);
        if (!m_tutorial)
            m_circles[1][a]->StartPulse(1);
    }
    if (!m_tutorial) {
        for (FadingStaticSprite* circle : m_circles[0])
            if (circle && circle->HideCount() == 0)
                circle->StartPulse(1);
        // Yemmo's placed balls get their pictures now that his table faces the child. If he won
        // they use variant C, except for a ball in the reject slot, which always gets A.
        for (int32_t s = 0; s < kSlotsPerSide; ++s)
            if (m_slots[1][static_cast<size_t>(s)] != kEmpty)
                MakePlacedBall(1, s, m_lastWinner == 1 && s != kRejectSlot ? 'C' : 'A', false);
    }
}

// ---- notifications ----

void DigitsScene::NotifySprite(int32_t id)
{
    // Receives the ends of the scene's animations by number and turns them into the next step of
    // the round. While the tutorial runs, several of them also continue its script, which
    // otherwise would stand still.
    switch (id) {
    case 101:
        BallsRise();
        break;
    case 102:
    case 103:
    case 104:
    case 105:
        for (int32_t side = 0; side < 2; ++side) {
            BallPair& pair = m_waitingBall[side];
            // Notification 103 concerns only the side whose turn it is; the other three numbers
            // treat both sides.
            if (!pair.body || (id == 103 && side != (m_twoPlayer ? m_currentSide : 0)))
                continue;
            // After the rise the waiting ball repeats frames 20 to 99.
            pair.body->Play(2, 20, 99, -1, 0);
            pair.digit->Play(2, 20, 99, -1, 0);
        }
        if (id == 103)
            m_offered = true;
        if (m_tutorial && m_tutorialWaitsRise && (id == 102 || id == 104 || id == 105)) {
            // The flag is cleared before the script continues, so a new wait set by the next event
            // isn't wiped out, and a second ball's notification doesn't advance the script again.
            m_tutorialWaitsRise = false;
            ContinueSequence();
        }
        if ((id == 102 || id == 103) && !m_tutorial) {
            if (m_twoPlayer)
                m_ballBlink = 39;
            // The look down is queued only when at most one entry is pending, so it doesn't pile
            // up behind longer speech.
            if (m_queue.Count() <= 1) {
                Push("EyesDown", kAction);
                Push("Watch", kAction);
            }
        }
        if (id == 103 && !m_tutorial)
            LightTurn(m_twoPlayer ? m_currentSide : 0);
        break;
    case 106:
    case 109:
        // The id doesn't say which robot has finished, so the first one that has stopped is
        // removed. One goes per notification, and the loop must end after the erase because the
        // iterator is no longer valid.
        for (auto it = m_robots.begin(); it != m_robots.end(); ++it) {
            if (!(*it)->IsPlaying()) {
                GetAnimator()->RemoveSprite(*it, true);
                m_robots.erase(it);
                break;
            }
        }
        if (id == 109 && m_tutorial)
            ContinueSequence();
        break;
    case 108:
        // A landed ball idles: A, B or D, or C while its side celebrates.
        for (int32_t side = 0; side < 2; ++side) {
            for (int32_t slot = 0; slot < kSlotsPerSide; ++slot) {
                // Balls still in the air are passed over and keep their flag for a later
                // notification.
                if (!m_landing[side][slot] || !m_placed[side][slot].body || m_placed[side][slot].body->IsPlaying())
                    continue;
                m_landing[side][slot] = false;
                constexpr char kVariants[3] = {'A', 'B', 'D'};
                MakePlacedBall(side, slot, kVariants[Random(0, 3)], false);
            }
        }
        if (m_tutorial)
            ContinueSequence();
        break;
    case 107:
        if (m_tutorial)
            ContinueSequence();
        break;
    case 110:
        ShowYemmoSlots();
        break;
    case 111:
        // The cage and circles were already hidden when the turn began; what remains is to swap
        // the turning table for the shells and the open lid for the normal one.
        m_tableFacing = false;
        if (m_shells[1])
            ShowDrawable(m_shells[1], true);
        if (m_tableTurn)
            ShowDrawable(m_tableTurn, false);
        if (HasRejectSlot(Level())) {
            if (m_rejectLid[1])
                ShowDrawable(m_rejectLid[1], true);
            if (m_yemmoOpenLid)
                ShowDrawable(m_yemmoOpenLid, false);
        }
        if (m_tutorial)
            ContinueSequence();
        break;
    default:
        break;
    }
}
