/*
 * Runs a flight in which the player steers among drifting rocks and junk, picks up junk whose
 * number fits a spoken rule and shoots the rest. The ship stays at the origin: each frame tick
 * burns fuel, eases speed and heading, resolves a pending shot, spawns objects, moves the whole
 * field past the ship and then projects it to find draw order, target and collisions. Input
 * handlers store just wishes such as a target speed or a fire request, which later ticks consume.
 * Voice markers drive the introduction and tutorial, which save and later restore fuel, shields
 * and heat. Field indices such as the target hold until records are removed, so the order within a
 * tick matters.
 */
#include "workshop/flight/AsteroidFieldScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Random.h"
#include "engine/core/StringList.h"
#include "engine/core/TextCompare.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/BlendBlitter.h"
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/ImageSet.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/ResImage.h"
#include "engine/media/MediaServices.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFkt.h"
#include "engine/media/sound/SoundPlayList.h"
#include "shell/app/GameApp.h"
#include "shell/app/Preferences.h"
#include "shell/dialogs/Dialog.h"
#include "shell/dialogs/MessageDialog.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/FlightResults.h"
#include "shell/scenes/OptionsScene.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/Puppet.h"
#include "shell/scenes/SayVoiceInterrupting.h"
#include "shell/scenes/SceneMakers.h"
#include "shell/sound/SoundPlayer.h"
#include "workshop/PaintRegion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr TypeCode kBmpc = MakeTypeCode("BMPC");
constexpr TypeCode kSoun = MakeTypeCode("SOUN");

// Base for the scene's sound ids. Callers add a small offset, and two sounds with the same offset
// share an id, so the engine loop's 7 must stay free for the volume and stop calls that use it.
constexpr int16_t kSceneSound = static_cast<int16_t>(kSceneAsteroidFlight);
constexpr int16_t kSoundPriority = 100;
constexpr int32_t kLevelIndex = kSceneAsteroidFlight / 1000;
constexpr int32_t kMusicId = 51;
// The hologram is drawn in the shock's blue table; the brackets in the gauges' table.
constexpr int32_t kGhostTable = 263;
constexpr int32_t kBracketTable = 261;

// Slots are used as an index into m_loadedTables after subtracting 250, so a new entry needs a
// slot of 250 or more that still fits that array.
struct TableFile {
    int32_t slot;
    const char* name;
};
// Slots 256 and 257 load the same file on purpose: 256 is recoloured as the shields change, while
// 257 keeps the original entries to start from again.
constexpr TableFile kTables[] = {
    {250, "AF_Stars.act"},      {251, "SP_Kessaro.act"}, {252, "SP_Meteor.act"},     {255, "SP_Boom.act"},
    {256, "SP_Shield.act"},     {257, "SP_Shield.act"},  {258, "SP_PowerUp.act"},    {259, "SP_ShieldsUp.act"},
    {260, "SP_Ship.act"},       {261, "SP_Gauges.act"},  {262, "SP_Radar.act"},      {263, "SP_Ship_Shock.act"},
    {264, "SP_Engine.act"},     {265, "SP_Star.act"},
};

constexpr const char* kAsteroidShotLines[] = {"TVAS006", "TVAS008", "TVAS010"};
constexpr const char* kAsteroidHitLines[] = {"TVAS012", "TVAS014", "TVAS016", "TVAS018"};
constexpr const char* kJunkHitLines[] = {"TVAS042", "TVAS044", "TVAS046", "TVAS082", "TVAS084"};
constexpr const char* kWrongShotLines[] = {"TVAS026", "TVAS028"};
constexpr const char* kRightShotLines[] = {"TVAS048", "TVAS052", "TVAS054"};
constexpr const char* kCollectLines[] = {"TVAS030", "TVAS032", "TVAS034", "TVAS036", "TVAS038",
                                         "TVAS040", "TVAS076", "TVAS078", "TVAS080"};

// Each list of 1 to 10 shuffled by ten swaps.
void ShuffledDesigns(int32_t (&out)[10])
{
    for (int32_t i = 0; i < 10; ++i)
        out[i] = i + 1;
    // The index range must exclude its upper bound, since out ends at 9. A swap of an element with
    // itself is harmless, and the list stays free of duplicates because values are only exchanged.
    for (int32_t i = 0; i < 10; ++i)
        std::swap(out[i], out[RandomInRange(0, 10)]);
}

std::unique_ptr<FrameImage> LoadAnimation(const char* name, int32_t slot)
{
    auto image = std::make_unique<FrameImage>(kAnmc, name);
    // A negative slot leaves the image with the palette slot it had when made.
    if (slot >= 0)
        image->SetPaletteSlot(slot);
    return image;
}

std::unique_ptr<Image> LoadPicture(const char* name, int32_t slot)
{
    auto image = std::make_unique<ResImage>(kBmpc, name);
    // Failure is reported as a null pointer, so users of these pictures must test for it, as
    // HoverHelp does with the radar.
    if (!image->IsValid())
        return nullptr;
    if (slot >= 0)
        image->SetPaletteSlot(slot);
    return image;
}

// A tutorial cue names its line by the first seven characters of the sound's name.
bool IsLine(const char* soundName, const char* line)
{
    // The length test comes first, so a name shorter than seven characters matches no line and is
    // not compared past its end.
    return std::strlen(soundName) >= 7 && CollatedEqual(soundName, 7, line, 7);
}

float Clamp(float value, float lowest, float highest)
{
    return std::min(std::max(value, lowest), highest);
}

} // namespace

// Builds the scene in dependency order: ship record and level first, then palettes, pictures and
// ship, then the rule. Input and speech come last because they rely on all of these.
AsteroidFieldScene::AsteroidFieldScene(int32_t layer, bool ownedByLayers, bool spare)
    : PimScene(kSceneAsteroidFlight, layer, ownedByLayers, spare)
{
    GameApp* app = GameApp::Get();
    // A row of -1 is empty; other values are indices into Field.Objects.
    DrawRows.fill(-1);
    SetFlightCollected(0);
    SetFlightOutcome(kFlightFlying);
    PlaySceneMusic();

    // The player's file is used in one-player mode alone. Without it the ship gets variant 1 for
    // engine, hull and wings, and the destructor has nothing to write back.
    PlayerFile* file = app && app->IsOnePlayer() ? app->GetPlayerFile() : nullptr;
    Ship = ShipRecord::ForScene(file);
    if (!file)
        Ship.EngineVariant = Ship.HullVariant = Ship.WingVariant = 1;

    FlightLevel = 1;
    if (app && app->GetPreferences())
        FlightLevel = app->GetPreferences()->levels[kLevelIndex];
    SetLevel(FlightLevel);
    if (app)
        for (int32_t font = 37; font <= 40; ++font)
            if (!app->FindFont(font))
                app->LoadFont(font);

    m_ghost = std::make_unique<Puppet>(this, String("TU_Ghost.txt"), kGhostTable, nullptr, 0);
    // The blitters must exist before LoadShip, which hands their raw pointers to the ship's
    // images.
    m_translucent = std::make_unique<BlendBlitter>();
    m_translucent->SetLevel(24);
    m_engineBlitter = std::make_unique<BlendBlitter>();

    // Indexed by engine variant 0 to 3; a higher variant takes 150 and does not read past the
    // table.
    static constexpr float kTopSpeeds[4] = {150.0f, 82.5f, 105.0f, 133.5f};
    TopSpeed = Ship.EngineVariant <= 3 ? kTopSpeeds[Ship.EngineVariant] : 150.0f;
    // Two tanks, for example, give 10000 + 2 * 2500 = 15000, and a stored 50 percent then starts
    // the flight with 7500.
    FuelCapacity = 10000.0f + 2500.0f * Ship.OwnedCount[ShipRecord::kFuelTank];
    Fuel = FuelCapacity * static_cast<float>(Ship.FuelPercent) * 0.01f;
    static constexpr int32_t kMaxObjects[3] = {100, 128, 175};
    // A level outside 0 to 2 gives 0, and then Spawn returns at once, because no object count is
    // below 0 - 25.
    MaxObjects = FlightLevel >= 0 && FlightLevel <= 2 ? kMaxObjects[FlightLevel] : 0;

    for (size_t i = 0; i < m_labels.size(); ++i)
        if (app && app->GetStringList())
            app->GetStringList()->Get(static_cast<uint16_t>(52 + i), m_labels[i]);
    SetBounds(Rect{0, 0, 640, 480});
    GetAnimator()->SetBounds(Rect{0, 0, 640, 480});
    // Remembers which loads succeeded, so the destructor releases those slots and no others.
    if (PaletteTable* table = GetAppPaletteTable())
        for (const TableFile& entry : kTables)
            m_loadedTables[static_cast<size_t>(entry.slot - 250)] = table->LoadPalette(entry.slot, entry.name);
    LoadPictures();
    // The region colours are applied to table 260, so this must follow the palette loading above,
    // which would otherwise overwrite them.
    for (int32_t region = 0; region < ShipRecord::kRegions; ++region)
        ApplyShipColour(kShipPaintRegions[static_cast<size_t>(region)], Ship.RegionColour[region], 260);
    LoadShip();
    MakeStars();
    StartEngineSound();
    // Must come before SpeakRule, which plays the clip list built here, and before the first tick,
    // whose junk draws its numbers from the rule.
    NewRule();

    EnableMoveAnywhere();
    if (KeysOffCount() > 0)
        EnableKeys();
    if (ClicksOffCount() > 0)
        EnableClicks();

    // A repeat visit starts at once. On a first visit input stays blocked, the cursor stays hidden
    // and FlightRunning stays unset, so objects do not drift, until LineEnded sees the end of line
    // MEAS004.
    if (Visited()) {
        ShowGhost(false);
        FlightRunning = true;
        SpeakRule();
    } else {
        if (app) {
            app->HideCursor();
            m_cursorHidden = true;
        }
        BlockInput();
        const String intro("FL_First_Time.str");
        m_ghost->SayLines(&intro, false);
    }
}

// Puts the remaining fuel back into the player's record, then undoes what the constructor took:
// sounds, cursor, fonts, the rule's event registration and palettes.
AsteroidFieldScene::~AsteroidFieldScene()
{
    GameApp* app = GameApp::Get();
    if (SoundPlayer* player = app ? app->GetSoundPlayer() : nullptr) {
        player->StopSound(kSceneSound + 7);
        player->StopSound(kSceneSound + 9);
    }
    // The tutorial flies on borrowed fuel, so leaving in the middle of it must save the amount
    // from before it began.
    if (m_tutorialRunning)
        Fuel = SavedFuel;
    const float share = FuelCapacity > 0 ? Fuel / FuelCapacity : 0.0f;
    // The 0.005 rounds to the nearest percent: a share of 0.746 becomes 75.1 and is cut to 75. A
    // zero capacity counts as an empty tank.
    Ship.FuelPercent = static_cast<int32_t>((share + 0.005f) * 100.0f);
    PlayerFile* file = app && app->IsOnePlayer() ? app->GetPlayerFile() : nullptr;
    // The file is flushed only when the record was written without error.
    if (file && Ship.WriteBack(file) == kNoError)
        file->Flush();
    if (m_cursorHidden && app)
        app->ShowCursor();
    if (app)
        for (int32_t font = 37; font <= 40; ++font)
            app->RemoveFont(font);
    if (RuleList) {
        RuleList->Stop();
        // The event manager was given a raw pointer, so it must let go of the list before the list
        // is destroyed.
        if (EventManager* events = GetAppEventManager())
            events->Unregister(RuleList.get());
    }
    // The ghost is drawn with table 263, so it goes before that table is released below.
    m_ghost.reset();
    if (PaletteTable* table = GetAppPaletteTable())
        for (const TableFile& entry : kTables)
            if (m_loadedTables[static_cast<size_t>(entry.slot - 250)])
                table->ReleasePalette(entry.slot);
}

// Fills m_pictures in a fixed layout that the rest of the scene relies on: 0 to 2 explosions, 3
// the shield power-up, 4 the fuel power-up, 5 to 7 junk, 8 to 10 fused junk, 11 to 13 asteroids.
// It also creates the shock, the gauges and the still pictures.
void AsteroidFieldScene::LoadPictures()
{
    int32_t a[10];
    int32_t b[10];
    ShuffledDesigns(a);
    ShuffledDesigns(b);
    char name[32];
    auto set = [&](int32_t index, const char* animation, int32_t slot) {
        Picture& picture = m_pictures[static_cast<size_t>(index)];
        picture.image = LoadAnimation(animation, slot);
        const Rect bounds = picture.image->GetBounds();
        // The artwork is positioned on a 640 by 480 page, so the pivot is its top left corner
        // relative to the page's centre. An image at (290, 215) gets (-30, -25), which
        // PlaceObjects scales and adds to the projected point.
        picture.pivot = Point(static_cast<int16_t>(bounds.left - 320), static_cast<int16_t>(bounds.top - 240));
        picture.width = static_cast<int16_t>(bounds.right - bounds.left);
        picture.height = static_cast<int16_t>(bounds.bottom - bounds.top);
        // At least one frame, so that random start frames and the wrapping in FrameOfObject have a
        // range to work with.
        picture.frames = std::max(1, picture.image->GetFrameCount());
    };
    for (int32_t i = 0; i < 3; ++i)
        set(i, "SP_BOOM.amc", 255);
    set(3, "SP_ShieldsUp.amc", 259);
    set(4, "SP_PowerUp.amc", 258);
    // Junk and fused junk of the same i use the same design a[i]. ResolveShot depends on this when
    // it subtracts 3 from the index to turn one into the other; asteroids are shuffled separately.
    for (int32_t i = 0; i < 3; ++i) {
        std::snprintf(name, sizeof name, "SP_trash%02d.amc", static_cast<int>(a[i]));
        set(5 + i, name, 252);
        std::snprintf(name, sizeof name, "SP_fused%02d.amc", static_cast<int>(a[i]));
        set(8 + i, name, 252);
        std::snprintf(name, sizeof name, "SP_meteor%02d.amc", static_cast<int>(b[i]));
        set(11 + i, name, 252);
    }

    static constexpr const char* kStarNames[5] = {"SP_Star_ExtraSmall.bmc", "SP_Star_Small.bmc", "SP_Star_Medium.bmc",
                                                  "SP_Star_Medium_Rays.bmc", "SP_Star_Large.bmc"};
    for (size_t i = 0; i < m_starPictures.size(); ++i)
        m_starPictures[i] = LoadPicture(kStarNames[i], 250);

    auto shock = std::make_unique<AnimSprite>(kAnmc, "SP_Ship_Shock.amc", nullptr, static_cast<int16_t>(GetLayer() + 10));
    shock->SetPaletteSlot(263);
    // The jolt shows only while it plays.
    shock->Hide(1);
    // The animator takes ownership of the sprite; the scene keeps a plain pointer, which must not
    // be deleted here. The gauges below work the same way.
    m_shock = shock.get();
    GetAnimator()->AddSprite(std::move(shock));
    static constexpr const char* kGaugeNames[3] = {"SP_GaugeLaser.amc", "SP_GaugeSpeed.amc", "SP_GaugeFuel.amc"};
    for (int32_t i = 0; i < 3; ++i) {
        auto gauge = std::make_unique<AnimSprite>(kAnmc, kGaugeNames[i], nullptr, static_cast<int16_t>(GetLayer() + 5));
        gauge->SetPaletteSlot(261);
        m_gauges[i] = gauge.get();
        // A gauge without content gets 0 frames, which makes UpdateGauges pass over it.
        m_gaugeFrames[i] = gauge->GetContent() ? gauge->GetContent()->GetFrameCount() : 0;
        GetAnimator()->AddSprite(std::move(gauge));
    }
    m_radar = LoadPicture("SP_Radar.bmc", 262);
    m_bracketRight = LoadPicture("SP_Bracket_R.bmc", kBracketTable);
    m_bracketLeft = LoadPicture("SP_Bracket_L.bmc", kBracketTable);
    m_bracketMid = LoadPicture("SP_Bracket_Mid.bmc", kBracketTable);
    m_planet = LoadPicture("SP_Kessaro.bmc", 251);
}

void AsteroidFieldScene::LoadShip()
{
    char digits[4];
    // The remainder by 10 keeps each variant to a single digit, so three digits and the terminator
    // fill the buffer exactly. Variants 1, 2 and 3 give "123" and so SP_Ship_123.amc.
    std::snprintf(digits, sizeof digits, "%u%u%u", Ship.EngineVariant % 10u, Ship.HullVariant % 10u,
                  Ship.WingVariant % 10u);
    char name[40];
    std::snprintf(name, sizeof name, "SP_Ship_%s.amc", digits);
    m_shipImage = LoadAnimation(name, 260);
    m_rangeImage = LoadAnimation("SP_Shoot_range.amc", 1);
    m_rangeImage->SetBlitter(m_translucent.get());
    std::snprintf(name, sizeof name, "SP_Engine%02u.amc", static_cast<unsigned>(Ship.EngineVariant));
    m_engineImage = LoadAnimation(name, 264);
    m_engineImage->SetBlitter(m_engineBlitter.get());
    std::snprintf(name, sizeof name, "SP_Shields_%s.amc", digits);
    m_shieldImage = LoadAnimation(name, 256);
    m_shieldImage->SetBlitter(m_translucent.get());
    auto topLeft = [](FrameImage& image) {
        const Rect& r = image.GetBounds();
        return Point(r.left, r.top);
    };
    m_shipAt = topLeft(*m_shipImage);
    m_engineAt = topLeft(*m_engineImage);
    m_shieldAt = topLeft(*m_shieldImage);
    m_shipRect = m_shipImage->GetBounds();
    // Ship, range, engine and shield share one frame order for banking, so all four start level
    // and must be moved together, as FrameTick does.
    const int32_t level = BankFrame(0);
    for (FrameImage* image : {m_shipImage.get(), m_rangeImage.get(), m_engineImage.get(), m_shieldImage.get()})
        image->SetFrame(level);
}

// Scatters the stars on rings around the flight axis. Successive stars are a third of a degree
// apart, so 1080 of them would make a full turn, with radii from 500 to 850.
void AsteroidFieldScene::MakeStars()
{
    for (size_t i = 0; i < Stars.size(); ++i) {
        Star& star = Stars[i];
        // Gives a position from -500 to 160.
        star.a = static_cast<float>(RandomInRange(0, 661) - 500);
        star.r = static_cast<float>(RandomInRange(0, 351) + 500);
        star.kind = RandomInRange(0, 16);
        // Each star keeps its own angle about the axis for good.
        const float angle = static_cast<float>(i) * 0.005817764f;
        star.x = star.r * std::cos(angle);
        star.y = star.r * std::sin(angle);
    }
}

void AsteroidFieldScene::StartEngineSound()
{
    SoundPlayer* player = GameApp::Get() ? GameApp::Get()->GetSoundPlayer() : nullptr;
    if (!player)
        return;
    static constexpr const char* kLoops[3] = {"asteroid_engine_lp_A", "asteroid_engine_lp_B", "asteroid_engine_lp_C"};
    // Variant 0 borrows the first loop and anything above 3 the last, so the index stays inside
    // kLoops.
    const int32_t variant = std::clamp<int32_t>(Ship.EngineVariant, 1, 3);
    SoundFkt* sound = player->MakeSound(kSoun, kLoops[variant - 1], kSceneSound + 7, kSoundPriority, 44100);
    if (!sound)
        return;
    sound->SetLoopFlag(true);
    // The loop starts quietly; FrameTick then sets its volume from the speed through the same
    // sound id.
    sound->SetBaseVolume(10);
    sound->SetVolume(10);
    player->PlaySound(sound, true);
}

// Chooses a rule for the level and prepares it twice over: as caption text and as a list of clips
// to be spoken in order. It can be called again, since the former clip list is stopped and
// unregistered before it is replaced.
void AsteroidFieldScene::NewRule()
{
    Rule = FlightRule::Choose(FlightLevel);
    String text;
    if (GameApp* app = GameApp::Get())
        if (StringList* strings = app->GetStringList())
            strings->Get(static_cast<uint16_t>(Rule.TextId), text);
    char expression[32];
    Rule.Expression(expression);
    // The text is data: its first "%s" takes the expression, nothing else of it is read
    // as a format.
    RuleCaption = String();
    const char* s = text.CStr();
    // A missing text gives a null pointer, which is tested before the search. For a text "Find %s
    // now", the part before the mark, the expression and the part after it are joined; the 2 steps
    // over the mark itself.
    const char* at = s ? std::strstr(s, "%s") : nullptr;
    if (at) {
        RuleCaption.Append(s, static_cast<uint32_t>(at - s));
        RuleCaption.Append(expression);
        RuleCaption.Append(at + 2);
    } else {
        RuleCaption = text;
    }

    if (RuleList) {
        RuleList->Stop();
        if (EventManager* events = GetAppEventManager())
            events->Unregister(RuleList.get());
    }
    RuleList = std::make_unique<SoundPlayList>(GetAppSoundPool(), 4);
    if (EventManager* events = GetAppEventManager())
        events->Register(RuleList.get());
    // Clip ids run on without overlap. AddNumberClips takes the first id to use and returns the
    // next free one, so the operator takes that id and the second number starts one higher.
    int16_t id = kNumberClipFirstId;
    if (const char* clip = Rule.RuleClip())
        RuleList->AddSound(clip, id, kVoicePriority);
    ++id;
    if (Rule.Operands >= 1)
        id = AddNumberClips(Rule.N, *RuleList, id);
    if (Rule.Operands == 2) {
        RuleList->AddSound(Rule.OperatorClip(), id, kVoicePriority);
        id = AddNumberClips(Rule.M, *RuleList, static_cast<int16_t>(id + 1));
    }
}

void AsteroidFieldScene::SpeakRule()
{
    if (RuleList)
        RuleList->Play(SoundPlayList::kSoundPlayInOrder);
}

SoundFkt* AsteroidFieldScene::SayVoice(const char* voiceName, EventHandler* notify, bool caption, intptr_t placement)
{
    // Stops the current voice first, so a new line cuts off the old one and the two do not talk
    // over each other.
    StopVoice(-1);
    return PimScene::SayVoice(voiceName, notify, caption, placement);
}

void AsteroidFieldScene::Say(const char* line)
{
    // Remarks on play are silent during the tutorial, because SayVoice would cut off the line
    // being explained.
    if (!m_tutorialRunning)
        SayVoice(line, nullptr, true, 0);
}

void AsteroidFieldScene::Say(const char* const* lines, int32_t count)
{
    // Picks one line at random; count must not exceed the length of the array passed.
    Say(lines[RandomInRange(0, count)]);
}

void AsteroidFieldScene::PlaySound(const char* name, int16_t offset, int16_t pan)
{
    SoundPlayer* player = GameApp::Get() ? GameApp::Get()->GetSoundPlayer() : nullptr;
    if (!player)
        return;
    // A centred sound can be played directly. Any other pan needs the sound object, so that it can
    // be set before playback starts.
    if (pan == 0) {
        player->Play(kSoun, name, static_cast<int16_t>(kSceneSound + offset), kSoundPriority);
        return;
    }
    SoundFkt* sound = player->MakeSound(kSoun, name, static_cast<int16_t>(kSceneSound + offset), kSoundPriority, 44100);
    if (!sound)
        return;
    sound->SetPan(pan);
    player->PlaySound(sound, true);
}

// Turns steering into a frame number: 1 to 7 for positive steering, 8 for level, 10 to 16 for
// negative. Steering 12 gives w = -4 and frame 4, -12 gives w = 4 and frame 13, and values within
// about 3 of zero stay level.
int32_t AsteroidFieldScene::BankFrame(float steer)
{
    const auto w = static_cast<int32_t>(steer * (-1.0f / 3.0f));
    if (w < 0)
        return std::min(-w, 7);
    if (w == 0)
        return 8;
    return 9 + std::min(w, 7);
}

int32_t AsteroidFieldScene::RangeFrameCount() const
{
    return m_rangeImage ? m_rangeImage->GetFrameCount() : 0;
}

// Advances the flight by one tick. Steering, fuel, speed and heading are settled first, since the
// movement of the field is computed from them; targets and collisions come last, from the new
// positions.
void AsteroidFieldScene::FrameTick()
{
    GameApp* app = GameApp::Get();
    // Everything, fuel included, stands still during help, while the animator is stopped and once
    // the flight has ended.
    if ((app && app->IsHelpMode()) || GetAnimator()->StopCount() != 0 || m_ended)
        return;
    FrameCounter = (FrameCounter + 1) % 17;
    // Collide reveals the shock and starts it; this hides it again when it has finished. Testing
    // the hide count keeps it from being hidden twice.
    if (m_shock && !m_shock->IsPlaying() && m_shock->HideCount() == 0)
        m_shock->Hide(1);

    if (m_tutorialRunning) {
        if (TimedSteer) {
            // Time is held at the end of the line, so a late tick stays at t = 1, where the swing
            // is back at zero.
            const double now = std::min(GetTimeSeconds(), SteerEnd);
            const double t = SteerDuration > 0 ? (now - SteerStart) / SteerDuration : 1.0;
            double s;
            // A triangle wave over the spoken line: s rises to 300 at a quarter, returns to 0 at
            // half, falls to -300 at three quarters and ends at 0. After the factor 0.125 the ship
            // swings between 37.5 and -37.5.
            if (t < 0.25)
                s = 1200 * t;
            else if (t < 0.5)
                s = 300 - 1200 * (t - 0.25);
            else if (t < 0.75)
                s = -1200 * (t - 0.5);
            else
                s = -300 + 1200 * (t - 0.75);
            TargetSteer = Steer = static_cast<float>(s * 0.125);
        } else {
            // Outside the timed swing the tutorial turns the ship back to heading 0, gently within
            // 5 units and faster beyond. Heading 8 goes to 5, then 4, 3 and so on down to 0.
            // Setting both steering values leaves the easing further down nothing to change.
            float pull = 0;
            if (Heading <= -6)
                pull = 3;
            else if (Heading <= -1)
                pull = 1;
            else if (Heading >= 6)
                pull = -3;
            else if (Heading >= 1)
                pull = -1;
            TargetSteer = Steer = pull;
        }
    }

    const int32_t tank = Ship.OwnedCount[ShipRecord::kFuelTank];
    // Even a ship at rest burns 3 less its number of tanks. At speed 100 with no tank the tick
    // costs 10 + 3 = 13, with three tanks 10.
    Fuel -= std::sqrt(Speed) + static_cast<float>(3 - tank);
    if (Fuel <= 0) {
        Fuel = 0;
        EndFlight(kFlightOutOfFuel);
        return;
    }
    // Said once per shortage: the flag is cleared when a fuel power-up is collected.
    if (!LowFuelWarned && Fuel < FuelCapacity * 0.25f && !m_tutorialRunning) {
        LowFuelWarned = true;
        Say("TVAS060");
    }

    // The step shrinks as speed nears the ceiling. From rest a key adds 5 percent of the ceiling,
    // and braking takes off twice the step.
    const float k = (kThrottleCeiling - Speed) * 0.05f;
    if (PendingKey == kKeyUp)
        TargetSpeed = std::min(TargetSpeed + k, kThrottleCeiling);
    else if (PendingKey == kKeyDown)
        TargetSpeed = std::max(TargetSpeed - 2 * k, 0.0f);
    // A key press counts for one tick; holding the key works through repeated key events.
    PendingKey = 0;

    if (Shields < kFullShields)
        Shields += static_cast<float>(Ship.OwnedCount[ShipRecord::kShields]) * 0.1f;
    // The shown value covers half the gap per tick, so a jump from 600 to 1000 appears as 800,
    // then 900, and the colour follows with a short delay.
    ShownShields += (Shields - ShownShields) * 0.5f;
    UpdateShieldColour();

    Steer += (TargetSteer - Steer) / 3.0f;
    const int32_t bank = BankFrame(Steer);
    for (FrameImage* image : {m_shipImage.get(), m_shieldImage.get(), m_rangeImage.get(), m_engineImage.get()})
        if (image)
            image->SetFrame(bank);

    // Speeding up closes a fiftieth of the gap per tick, slowing down a tenth, so the ship brakes
    // five times as readily as it accelerates.
    if (TargetSpeed > Speed)
        Speed += (TargetSpeed - Speed) / 50.0f;
    else
        Speed += (TargetSpeed - Speed) / 10.0f;
    // The target may lie above what this engine can reach, so the speed itself is held to
    // TopSpeed.
    Speed = Clamp(Speed, 0.0f, TopSpeed);

    if (SoundPlayer* player = app ? app->GetSoundPlayer() : nullptr)
        player->SetVolume(kSceneSound + 7, static_cast<int16_t>(std::max(5, static_cast<int32_t>(100 * Speed / TopSpeed))),
                          false);

    if (LaserHeat > 0)
        LaserHeat = std::max(0, LaserHeat - (Ship.OwnedCount[ShipRecord::kBlaster] + 1));
    RingAngleA = (RingAngleA + 6) % 360;
    RingAngleB = (RingAngleB + 8) % 360;
    if (Target >= 0 && CrosshairZoom > 1)
        CrosshairZoom = std::max(1.0f, CrosshairZoom * 0.8f);

    Heading = static_cast<int32_t>(static_cast<float>(Heading) + Steer);
    if (Heading > kHeadingUnits)
        Heading -= kHeadingUnits;

    UpdateGauges();
    // The shot remembers its target as an index, so it must be resolved before MoveObjects removes
    // records and the index could refer to something else.
    if (ShotPending)
        ResolveShot();
    Spawn();

    SetHeading(static_cast<float>(Heading) * 360.0f / kHeadingUnits);
    const double theta = HeadingDegrees * 0.017453292;
    // The world moves and the ship does not, so this is the ship's motion turned round. At heading
    // 0 it is (0, -Speed), which brings objects ahead, at positive Y, towards the origin.
    WorldDelta[0] = static_cast<float>(Speed * std::sin(theta));
    WorldDelta[1] = static_cast<float>(-Speed * std::cos(theta));
    MoveObjects(WorldDelta);

    const int32_t oldTarget = Target;
    PlaceObjects();
    // The whole view moves every frame.
    GetAnimator()->Invalidate(Rect{0, 0, 640, 480}, Animator::kAllPages);
    // A collision inside PlaceObjects may have ended the flight.
    if (m_ended)
        return;
    if (Target != oldTarget)
        CrosshairZoom = 3;
    // An overheated laser shows no target, and without a target TakeFireRequest refuses to shoot.
    if (LaserHeat > 79)
        Target = -1;
}

// Recolours the shield palette when the shown strength enters another band: below 330, below 660,
// or above. Comparing with the last band avoids palette work on the other ticks.
void AsteroidFieldScene::UpdateShieldColour()
{
    const int32_t band = ShownShields < 330 ? 1 : ShownShields < 660 ? 2 : 3;
    if (band == ShieldBand)
        return;
    ShieldBand = band;
    PaletteTable* table = GetAppPaletteTable();
    Palette* shields = table ? table->GetPalette(256) : nullptr;
    Palette* original = table ? table->GetPalette(257) : nullptr;
    if (!shields || !original)
        return;
    // Recolouring changes entries in place, so they are restored from slot 257 first; otherwise
    // one tint would be laid over the last. The copy's end of 238 is exclusive and so matches the
    // inclusive 237 below.
    std::copy(original->Entries() + 55, original->Entries() + 238, shields->Entries() + 55);
    static constexpr ColorEntry kBands[3] = {{255, 0, 0, 0}, {255, 255, 0, 0}, {0, 255, 0, 0}};
    RecolorPaletteRangeFromEntry(256, 55, 237, 181, kBands[band - 1]);
}

void AsteroidFieldScene::UpdateGauges()
{
    const float values[3] = {
        (static_cast<float>(LaserHeat) / 95.0f + 0.005f),
        (Speed / kThrottleCeiling + 0.005f),
        0,
    };
    for (int32_t i = 0; i < 3; ++i) {
        if (!m_gauges[i] || m_gaugeFrames[i] <= 0)
            continue;
        const auto frames = static_cast<float>(m_gaugeFrames[i]);
        int32_t frame;
        // The fuel gauge runs backwards, from full at frame 0 to empty at the last. With 20 frames
        // and half a tank it gives 20 - 10.1 = 9.9, hence frame 9.
        if (i == 2)
            frame = static_cast<int32_t>(frames - frames * (Fuel / FuelCapacity + 0.005f));
        else
            frame = static_cast<int32_t>(values[i] * frames);
        // The added 0.005 can push a full reading past the end: 1.005 * 20 gives 20, which is
        // brought back to 19.
        m_gauges[i]->SetFrame(std::clamp(frame, 0, m_gaugeFrames[i] - 1));
    }
}

// Turns the record itself into an explosion, keeping its place in the field. It must run forwards,
// since MoveObjects removes it on reaching the frame count; a reversed one would wrap round and
// remain.
void AsteroidFieldScene::Explode(FlightObject& object, int32_t picture, int16_t frame)
{
    object.Kind = kExplosion;
    object.SpriteIndex = picture;
    object.Pivot = m_pictures[static_cast<size_t>(picture)].pivot;
    object.Frame = frame;
    object.FrameStep = 1;
    object.Reverse = false;
    object.Collectable = false;
}

// Carries out the shot recorded by TakeFireRequest. Asteroids and fused junk count as destroyed,
// fused junk also leaves a piece to collect, and whatever is still the target at the end explodes.
void AsteroidFieldScene::ResolveShot()
{
    ShotPending = false;
    const int32_t index = m_shotTarget;
    m_shotTarget = -1;
    // There may have been no target, or the field may have been cleared since the shot was fired.
    if (index < 0 || index >= Field.ObjectCount)
        return;
    FlightObject* target = &Field.Objects[index];
    const int32_t centre = (target->ScreenRect.left + target->ScreenRect.right) / 2;
    // Maps the target's centre to stereo: 320 gives 0, and 520 or more gives the full 100.
    const auto pan = static_cast<int16_t>(std::clamp((centre - 320) / 2, -100, 100));
    if (target->Kind == kAsteroid || target->Kind == kFusedTrash) {
        PlaySound("asteroid_destroy_asteroid", 10, pan);
        SetFlightDestroyed(FlightDestroyed() + 1);
        Say(kAsteroidShotLines, 3);
        if (target->Kind == kFusedTrash) {
            target->Kind = kTrash;
            // From 8 to 10 down to 5 to 7, the loose junk of the same design.
            target->SpriteIndex -= 3;
            target->Pivot = m_pictures[static_cast<size_t>(target->SpriteIndex)].pivot;
            int32_t value = RandomValueForRule(false);
            // One second draw for a value that does not fit makes fitting numbers likelier without
            // guaranteeing one.
            if (!FitsRule(value))
                value = RandomValueForRule(false);
            target->Value = static_cast<int16_t>(value);
            target->Collectable = true;
            if (Field.ObjectCount < FlightField::kRecords) {
                // The record now holds the loose junk; a copy is appended and becomes the
                // explosion, so both appear at the same place. When the field is full the junk
                // simply replaces the fused piece, with no explosion.
                Field.Objects[Field.ObjectCount] = *target;
                target = &Field.Objects[Field.ObjectCount++];
            } else {
                return;
            }
        }
    } else if (target->Kind == kTrash && !m_tutorialRunning) {
        if (FitsRule(target->Value)) {
            PlaySound("asteroid_destroy_good_01", 10, pan);
            Say(kRightShotLines, 3);
        } else {
            PlaySound("asteroid_destroy_junk", 10, pan);
            Say(kWrongShotLines, 2);
        }
    }
    Explode(*target, RandomInRange(0, 3), 0);
}

// Tops the field up with random objects. It makes a tenth of MaxObjects attempts per call and
// stops once fewer than 26 places remain, which leaves room for demonstrations and fragments.
void AsteroidFieldScene::Spawn()
{
    if (Field.ObjectCount >= MaxObjects - 25)
        return;
    const bool first = Field.ObjectCount == 0;
    static constexpr int32_t kAsteroidChances[3] = {250, 750, 750};
    static constexpr int32_t kJunkChances[3] = {100, 200, 150};
    static constexpr int32_t kDriftChances[3] = {10, 5, 3};
    static constexpr int32_t kDriftRanges[3] = {61, 121, 181};
    const int32_t level = std::clamp(FlightLevel, 0, 2);
    for (int32_t attempt = 0; attempt < MaxObjects / 10; ++attempt) {
        // The first filling scatters objects from 500 to 2000 away, so the view is not empty.
        // Later ones appear 2900 to 3000 away, to drift in from afar; the tutorial uses 1500 to
        // 2500.
        int32_t d;
        if (m_tutorialRunning)
            d = 1500 + RandomInRange(0, 1001);
        else if (first)
            d = 500 + RandomInRange(0, 1501);
        else
            d = 2900 + RandomInRange(0, 101);
        const double angle = RandomInRange(0, 32401) / 90.0 * 0.017453292519943295;
        FlightObject o;
        o.X = static_cast<float>(d * std::sin(angle));
        o.Y = static_cast<float>(d * std::cos(angle));
        // An occupied cell uses up the attempt, which keeps objects from being placed on top of
        // one another.
        if (Field.CellTaken(o.X, o.Y))
            continue;
        if (Field.ObjectCount >= FlightField::kRecords)
            return;
        o.FrameStep = 1 + RandomInRange(0, 2);
        const int32_t b = RandomInRange(0, 3);
        o.Size = static_cast<float>(60 + RandomInRange(0, 31)) / 100.0f;
        // One object in 10, 5 or 3 drifts, depending on level. At level 0 the range is -30 to 30,
        // times 0.2, so at most 6 units per tick along either axis.
        if (RandomInRange(0, kDriftChances[level]) == 0) {
            const int32_t lowest = -(kDriftRanges[level] / 2);
            o.DriftX = static_cast<float>(RandomInRange(0, kDriftRanges[level]) + lowest) * 0.2f;
            o.DriftY = static_cast<float>(RandomInRange(0, kDriftRanges[level]) + lowest) * 0.2f;
        }
        const int32_t p = kAsteroidChances[level];
        const int32_t j = kJunkChances[level];
        // One draw decides the kind. At level 0, r runs from -250 to 125: up to 0 is an asteroid
        // (251 of 376), 1 to 100 junk, and 101 to 125 a power-up. The tutorial's draw stays below
        // 0, so it yields asteroids alone and the demonstrations supply the rest.
        const int32_t r = m_tutorialRunning ? RandomInRange(0, p) - p : RandomInRange(0, p + j + 26) - p;
        if (r < 1) {
            o.Kind = kAsteroid;
            o.SpriteIndex = 11 + b;
        } else if (r <= j) {
            o.DriftX = o.DriftY = 0;
            // One piece of junk in six is fused. It has no number yet and cannot be collected;
            // ResolveShot gives it both.
            if (RandomInRange(0, 6) == 0) {
                o.Kind = kFusedTrash;
                o.SpriteIndex = 8 + b;
            } else {
                o.Kind = kTrash;
                o.SpriteIndex = 5 + b;
                o.Value = static_cast<int16_t>(RandomValueForRule(false));
                o.Collectable = true;
            }
        } else {
            o.Kind = kPowerUp;
            o.DriftX /= 3;
            o.DriftY /= 3;
            o.FrameStep = 1;
            o.SpriteIndex = 3 + RandomInRange(0, 2);
            o.Collectable = true;
            o.Size = 0.75f;
        }
        if (m_tutorialRunning)
            o.DriftX = o.DriftY = 0;
        const Picture& picture = m_pictures[static_cast<size_t>(o.SpriteIndex)];
        o.Pivot = picture.pivot;
        o.Frame = static_cast<int16_t>(RandomInRange(0, picture.frames));
        o.Height = static_cast<float>(RandomInRange(0, 11) - 5);
        o.Reverse = RandomInRange(0, 2) != 0;
        Field.Append(o);
    }
}

// Shifts all objects by the ship's motion plus their own drift, advances their frames and drops
// those that left the field or finished exploding.
void AsteroidFieldScene::MoveObjects(const float (&delta)[2])
{
    for (int32_t i = 0; i < Field.ObjectCount; ++i) {
        // After a removal a different record stands at i, so the test is repeated until one inside
        // the field is found or none is left.
        while (i < Field.ObjectCount && FlightField::OutsideField(Field.Objects[i]))
            Field.Remove(i);
        if (i >= Field.ObjectCount)
            break;
        FlightObject& o = Field.Objects[i];
        // The mark is cleared at the old position and set at the new one. Moving between the two
        // keeps CellTaken in step with where objects really are.
        Field.MarkCell(o, 0);
        o.X += delta[0];
        o.Y += delta[1];
        if (FlightRunning) {
            o.X += o.DriftX;
            o.Y += o.DriftY;
        }
        Field.MarkCell(o, 1);
        FrameOfObject(o);
        if (o.Kind == kExplosion && o.Frame >= m_pictures[static_cast<size_t>(o.SpriteIndex)].frames)
            Field.Remove(i);
    }
}

// Backward animation goes one frame at a time whatever FrameStep says. Forward animation wraps by
// subtraction: frame 19 of 20 with step 2 becomes 21, then 1. Explosions are not wrapped, so that
// MoveObjects can see them end.
void AsteroidFieldScene::FrameOfObject(FlightObject& o)
{
    const int32_t frames = m_pictures[static_cast<size_t>(o.SpriteIndex)].frames;
    if (o.Reverse) {
        o.Frame = static_cast<int16_t>(o.Frame - 1);
        if (o.Frame < 0)
            o.Frame = static_cast<int16_t>(frames - 1);
        return;
    }
    o.Frame = static_cast<int16_t>(o.Frame + o.FrameStep);
    if (o.Frame >= frames && o.Kind != kExplosion)
        o.Frame = static_cast<int16_t>(o.Frame - frames);
}

// Projects the field for this tick and derives the draw order, the radar positions, the target,
// passing sounds and collisions. Lookups start from scratch, as indices of the last tick may no
// longer hold.
void AsteroidFieldScene::PlaceObjects()
{
    DrawRows.fill(-1);
    DrawRowsFirst = kDrawRows;
    DrawRowsLast = 0;
    Target = -1;
    float best = 2000;
    const Matrix4 banked = BuildViewMatrix(true);
    const Matrix4 flat = BuildViewMatrix(false);
    ImageSet* range = m_rangeImage ? m_rangeImage->GetImageSet() : nullptr;
    Image* rangeFrame = range ? range->GetFrame(m_rangeImage->GetCurrentFrame()) : nullptr;
    // The range picture's current frame doubles as a mask: its pixels tell where the laser can
    // reach. If it is not a readable picture, nothing is targeted.
    auto* rangeMask = dynamic_cast<ResImage*>(rangeFrame);
    for (int32_t i = 0; i < Field.ObjectCount; ++i) {
        FlightObject& o = Field.Objects[i];
        float sx;
        float sy;
        float sx10;
        float sy10;
        Project(banked, o.X, o.Y, o.Height, sx, sy);
        // The same point 10 units higher: the vertical gap on screen between the two tells how
        // large things appear at that distance.
        Project(banked, o.X, o.Y, o.Height + 10, sx10, sy10);
        Project(flat, static_cast<float>(o.X * 0.017241379310344827), static_cast<float>(o.Y * 0.017241379310344827),
                0, o.RadarX, o.RadarY);
        o.OnScreen = false;
        o.Distance = std::sqrt(o.X * o.X + o.Y * o.Y);
        // Objects well outside the view take no further part this tick: they are not drawn,
        // targeted or collided with. Written as a negation, the test also rejects coordinates that
        // are not numbers.
        if (!(sx > -100 && sx < 700 && sy > -100 && sy < 500))
            continue;
        const Picture& picture = m_pictures[static_cast<size_t>(o.SpriteIndex)];
        // A gap of 8 pixels and size 0.75 give 0.75 * 8 * 0.1 = 0.6. The cap of 1.25 keeps near
        // objects from filling the screen.
        const float s = std::min(1.25f, o.Size * std::fabs(sy - sy10) * 0.1f);
        Rect& r = o.ScreenRect;
        r.left = static_cast<int16_t>(static_cast<int32_t>(sx) + static_cast<int32_t>(s * picture.pivot.x));
        r.top = static_cast<int16_t>(static_cast<int32_t>(sy) + static_cast<int32_t>(s * picture.pivot.y));
        r.right = static_cast<int16_t>(r.left + static_cast<int32_t>(s * picture.width));
        r.bottom = static_cast<int16_t>(r.top + static_cast<int32_t>(s * picture.height));
        if (RectsOverlap(r, Rect{0, 0, 640, 480})) {
            o.OnScreen = true;
            // Rows sort objects by their lower edge, two rows per pixel. Two objects ending at 200
            // take rows 400 and 401, so ties keep the order of the field. An object that finds no
            // free row up to the end is left without one.
            for (int32_t row = std::max(0, 2 * r.bottom); row < kDrawRows; ++row) {
                if (DrawRows[static_cast<size_t>(row)] == -1) {
                    DrawRows[static_cast<size_t>(row)] = i;
                    DrawRowsFirst = std::min(DrawRowsFirst, row);
                    DrawRowsLast = std::max(DrawRowsLast, row);
                    break;
                }
            }
        }
        // Explosions need a draw row but can be neither aimed at nor hit.
        if (o.Kind == kExplosion)
            continue;
        // Among objects whose projected point falls on a mask pixel of 255, the nearest within
        // 2000 wins.
        if (o.Distance < best && rangeMask) {
            const Point at(static_cast<int16_t>(sx), static_cast<int16_t>(sy));
            uint8_t value = 0;
            if (rangeMask->GetPixelAt(at, value) == kNoError && value == 255) {
                best = o.Distance;
                Target = i;
            }
        }
        // Near passers-by make a sound from their own side. Left and right have separate ids,
        // three each, and one that is still playing is not restarted.
        if (Speed > 20 && o.Distance < kWhooshDistance && r.bottom > m_shipRect.top && r.bottom < 640) {
            const int32_t k = RandomInRange(0, 3);
            SoundChannelPool* pool = GetAppSoundPool();
            const bool left = (r.left + r.right) / 2 <= 320;
            const auto id = static_cast<int16_t>(left ? 30 + k : 20 + k);
            static constexpr const char* kWhooshes[3] = {"asteroid_whooshBy_01", "asteroid_whooshBy_02",
                                                         "asteroid_whooshBy_03"};
            if (!pool || !pool->IsPlaying(static_cast<int16_t>(kSceneSound + id)))
                PlaySound(kWhooshes[k], id, static_cast<int16_t>(left ? -70 : 70));
        }
        // A false result means the flight is over, so the remaining objects are not examined.
        if (o.Distance < kCollisionDistance && !Collide(i))
            return;
    }
}

// Settles contact with one object: a pick-up if it is a power-up or carries a fitting number, a
// crash otherwise. Returns false when the crash has ended the flight.
bool AsteroidFieldScene::Collide(int32_t index)
{
    FlightObject& o = Field.Objects[index];
    if (o.Collectable && (o.Kind == kPowerUp || FitsRule(o.Value))) {
        if (o.Kind == kTrash) {
            PlaySound("asteroid_correctPickup", 3, 0);
            if (!m_tutorialRunning && RandomInRange(0, 5) == 0)
                Say(kCollectLines, 9);
            SetFlightCollected(FlightCollected() + 1);
        } else if (o.Kind == kPowerUp) {
            PlaySound("asteroid_powerup", 3, 0);
            // Picture 3 refills the shields; the other, 4, refills the tank and allows the low
            // fuel warning again.
            if (o.SpriteIndex == 3) {
                Say("TVAS058");
                Shields = kFullShields;
            } else {
                Say("TVAS056");
                Fuel = FuelCapacity;
                LowFuelWarned = false;
            }
        }
        // Starting on the last explosion frame makes a collected object vanish without a blast:
        // the next MoveObjects steps past it and removes the record.
        Explode(o, 0, static_cast<int16_t>(m_pictures[0].frames - 1));
        if (Shields < kFullShields)
            Shields += 1;
        return true;
    }
    if (m_shock && m_shock->GetContent()) {
        if (m_shock->HideCount() > 0)
            m_shock->Show(true);
        m_shock->Play(AnimSprite::kOnce, 0, static_cast<uint32_t>(std::max(0, m_shock->GetContent()->GetFrameCount() - 1)),
                      0, 0);
    }
    if (o.Kind == kAsteroid)
        Say(kAsteroidHitLines, 4);
    else
        Say(kJunkHitLines, 5);
    PlaySound("asteroid_collision_01", 11, 0);
    PlaySound("vq_uh_oh", 4, 0);
    const int32_t shieldLevel = Ship.OwnedCount[ShipRecord::kShields];
    // Speed 50 and size 0.8 give 400, capped at 333. Without shield upgrades the factor is 1.2, so
    // about 400 is lost; with three it is 0.9, so about 300.
    const float damage = std::min(333.0f, Speed * o.Size * 10.0f) * (0.9f + 0.1f * static_cast<float>(3 - shieldLevel));
    Shields -= damage;
    // The tutorial shows weak shields after a crash, and the fixed value keeps them from running
    // out.
    if (m_tutorialRunning)
        Shields = ShownShields = 200;
    PlaySound(Shields < 330   ? "asteroid_shield_small"
              : Shields < 660 ? "asteroid_shield_med"
                              : "asteroid_shield_large",
              8, 0);
    if (!m_tutorialRunning && !LowShieldWarned && Shields > 0 && Shields < 250) {
        LowShieldWarned = true;
        Say("TVAS066");
    }
    if (Shields < 0) {
        Shields = 0;
        // Losing the shields also costs half the fuel, which the destructor then stores with the
        // ship.
        Fuel *= 0.5f;
        EndFlight(kFlightShieldsGone);
        return false;
    }
    Explode(o, RandomInRange(0, 3), 0);
    // The target speed is left alone, so the ship picks up speed again by itself after the crash.
    Speed = 0;
    return true;
}

// Turns a fire request into a shot if heat and target allow, and returns whether one was fired. A
// refused request is used up too, so it does not go off later.
bool AsteroidFieldScene::TakeFireRequest()
{
    if (!FireRequested)
        return false;
    FireRequested = false;
    if (LaserHeat >= kHotBlaster)
        return false;
    // The overheating remark is allowed again only after the laser has cooled down completely.
    if (LaserHeat == 0)
        OverheatWarned = false;
    if (Target < 0)
        return false;
    // The cost depends on the heat before this shot: a cold laser fires for free, and heat 40
    // costs 1 unit of fuel.
    Fuel -= static_cast<float>(LaserHeat) * 0.025f;
    if (Fuel < 0) {
        Fuel = 0;
    } else if (!LowFuelWarned && Fuel < FuelCapacity * 0.25f) {
        LowFuelWarned = true;
        if (!m_tutorialRunning) {
            PlaySound("asteroid_lowFuel_lp", 9, 0);
            Say("TVAS060");
        }
    }
    static constexpr int32_t kHeat[4] = {15, 25, 10, 5};
    LaserHeat += Ship.HullVariant <= 3 ? kHeat[Ship.HullVariant] : 15;
    if (!m_tutorialRunning && !OverheatWarned && LaserHeat > 60) {
        OverheatWarned = true;
        Say(RandomInRange(0, 2) != 0 ? "TVAS070" : "TVAS072");
    }
    if (Ship.HullVariant <= 1) {
        // Hull variants 0 and 1 fire from alternating sides, each with its own sound and pan; the
        // others have one centred sound.
        if (LaserSide == 0)
            PlaySound("asteroid_laser_B_L_01", 3, 20);
        else
            PlaySound("asteroid_laser_B_R_02", 2, -20);
        LaserSide = 1 - LaserSide;
    } else {
        PlaySound("asteroid_laser_A_01", 2, 0);
    }
    ShotPending = true;
    // Target is chosen anew on each tick, so the object aimed at now is kept separately until
    // ResolveShot runs.
    m_shotTarget = Target;
    return true;
}

// Records the outcome and asks the control scene to close the flight. The request is posted, not
// carried out here, because callers are still in the middle of a tick and use the scene's data
// after returning.
void AsteroidFieldScene::EndFlight(int32_t outcome)
{
    SetFlightOutcome(outcome);
    m_ended = true;
    GameApp* app = GameApp::Get();
    EventManager* events = GetAppEventManager();
    if (events && app && app->GetControlScene()) {
        EventMessage message(kMsgControlCommand, kEndCommand, 0);
        events->Post(message, app->GetControlScene()->AsHandler());
    }
    GetAnimator()->Stop();
}

bool AsteroidFieldScene::HandleEvent(const EventMessage& message)
{
    if (PimScene::HandleEvent(message))
        return true;
    switch (message.type) {
    case kAskTutorial:
        AskTutorial();
        return true;
    case kOptionsRequest: {
        OptionsScene options(OptionsScene::kLayer, 0);
        options.Run();
        return true;
    }
    // Starts the sequence but still reports the message as unhandled, unlike the cases around it.
    case kStartTutorial:
        StartSequence();
        return false;
    case kMsgSpokenLineEnd:
        return true;
    default:
        return false;
    }
}

// Follows the spoken lines by their start and end markers. A start can launch a timed swing or a
// demonstration whose length matches the line; an end is passed on to LineEnded.
bool AsteroidFieldScene::OnVoiceEvent(const EventMessage& message)
{
    // The line's sound is released before its end is told: its name is kept from its start.
    if (message.param1 == kEndMarker) {
        if (m_lineName.empty())
            return false;
        // The name is taken out before the call, because LineEnded can open a dialog or start
        // speech, which may bring further markers here.
        const std::string ended = std::move(m_lineName);
        m_lineName.clear();
        LineEnded(ended.c_str());
        return false;
    }
    const auto* sound = reinterpret_cast<const SoundFkt*>(message.param2);
    // Only a sound the pool still holds is looked at: a line's sound may be gone by now.
    SoundChannelPool* pool = GetAppSoundPool();
    if (!sound || !pool || !pool->HoldsSound(sound))
        return false;
    const char* name = sound->GetName();
    if (!name)
        return false;
    auto is = [name](const char* line) { return IsLine(name, line); };
    // Seconds are frames divided by rate; 44100 frames at 22050 give 2. Without a rate one second
    // is assumed.
    const double duration = sound->Rate() > 0 ? static_cast<double>(sound->Frames()) / sound->Rate() : 1.0;
    if (message.param1 == kStartMarker) {
        m_lineName = name;
        if (is("MEAS008")) {
            TimedSteer = true;
            SteerStart = sound->StartTime();
            SteerDuration = duration;
            SteerEnd = SteerStart + duration;
        } else {
            AddDemonstration(name, duration);
        }
    }
    return false;
}

// Moves the scene on when particular lines end: MEAS004 closes the introduction, MEAS005 dismisses
// the ghost, MEAS008 stops the timed swing and MEAS044 ends the tutorial and then states the rule.
void AsteroidFieldScene::LineEnded(const char* name)
{
    auto is = [name](const char* line) { return IsLine(name, line); };
    if (is("MEAS004")) {
        GameApp* app = GameApp::Get();
        if (m_cursorHidden && app) {
            app->ShowCursor();
            m_cursorHidden = false;
        }
        // Input and cursor must be back before the question, which runs as a dialog the player has
        // to answer.
        UnblockInput();
        AskTutorial();
        FlightRunning = true;
    } else if (is("MEAS005")) {
        ShowGhost(false);
    } else if (is("MEAS008")) {
        TimedSteer = false;
    } else if (is("MEAS044")) {
        InterruptSequence();
        SpeakRule();
    }
}

void AsteroidFieldScene::AskTutorial()
{
    if (RunTutorialQuestion() == Dialog::kResultOk) {
        if (EventManager* events = GetAppEventManager())
            events->Post(EventMessage(kStartTutorial));
    } else if (m_ghost) {
        ShowGhost(true);
        const String refused("FL_RefusedTutorial.str");
        m_ghost->SayLines(&refused, false);
    }
    FlightRunning = true;
}

int32_t AsteroidFieldScene::RunTutorialQuestion()
{
    MessageDialog dialog("SingleCaption.txt", 16000, 135, 137, 136, MessageDialog::kNoButton, 32000);
    return dialog.RunModal();
}

// Places the object a tutorial line talks about 1000 units ahead, with a drift derived from the
// line's length. Lines without a demonstration add nothing.
void AsteroidFieldScene::AddDemonstration(const char* name, double duration)
{
    auto is = [name](const char* line) { return IsLine(name, line); };
    const double span = duration > 0 ? duration : 1.0;
    FlightObject o;
    o.X = 0;
    o.Y = 1000;
    o.Size = 1;
    o.FrameStep = 1;
    // The tutorial's numbered junk: a bounded number of draws, then a number of the
    // kind wanted that the rule gives directly.
    auto drawValue = [this](bool fitting) {
        // The limit keeps a rule that rarely gives the wanted kind from looping for long. After
        // 100 draws the fitting value is requested outright, or one above RuleMax is taken.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const int32_t value = RandomValueForRule(false);
            if (FitsRule(value) == fitting)
                return value;
        }
        return fitting ? RandomValueForRule(true) : Rule.RuleMax + 1;
    };
    if (is("MEAS016") || is("MEAS018")) {
        const bool fitting = is("MEAS016");
        o.Kind = kTrash;
        o.X = fitting ? 1.0f : 0.0f;
        // For a line of 5 seconds, fitting junk moves -1000 / 5 * 0.125 = -25 per tick and covers
        // the distance in 40 ticks; the other kind moves -10 and needs 100.
        o.DriftY = static_cast<float>(-1000.0 / span * (fitting ? 0.125 : 0.05));
        o.SpriteIndex = 5 + RandomInRange(0, 3);
        o.Value = static_cast<int16_t>(drawValue(fitting));
        o.Collectable = true;
        o.FrameStep = 1 + RandomInRange(0, 2);
        o.Frame = static_cast<int16_t>(RandomInRange(0, m_pictures[static_cast<size_t>(o.SpriteIndex)].frames));
        o.Height = fitting ? static_cast<float>(RandomInRange(0, 11) - 5) : 0.0f;
        o.Reverse = RandomInRange(0, 2) != 0;
    } else if (is("MEAS028")) {
        // Full shields make the damage from the coming crash plain to see.
        Shields = ShownShields = kFullShields;
        o.Kind = kAsteroid;
        o.DriftY = static_cast<float>(-1000.0 / span / 12);
        o.SpriteIndex = 11 + RandomInRange(0, 3);
    } else if (is("MEAS024") || is("MEAS030")) {
        const bool fuel = is("MEAS024");
        o.Kind = kPowerUp;
        // The same picture numbers by which Collide tells a fuel power-up, 4, from a shield
        // power-up, 3.
        o.SpriteIndex = fuel ? 4 : 3;
        o.DriftY = static_cast<float>(fuel ? -1000.0 / span / 15 : -1000.0 / span * 0.05);
        o.Size = 0.75f;
        o.Collectable = true;
    } else {
        return;
    }
    o.Pivot = m_pictures[static_cast<size_t>(o.SpriteIndex)].pivot;
    Field.Append(o);
}

// Starts the tutorial from a known state. Fuel, shields and heat are saved first, then replaced,
// and InterruptSequence or the destructor puts them back as needed.
void AsteroidFieldScene::StartSequence()
{
    GameApp* app = GameApp::Get();
    SavedFuel = Fuel;
    SavedShields = Shields;
    SavedHeat = LaserHeat;
    Shields = ShownShields = kFullShields;
    Fuel = 0.8f * FuelCapacity;
    LaserHeat = 0;
    SetFlightCollected(0);
    SetFlightDestroyed(0);
    Speed = TargetSpeed = 0;
    BlockInput();
    if (app && !m_cursorHidden) {
        app->HideCursor();
        m_cursorHidden = true;
    }
    m_tutorialRunning = true;
    ShowGhost(true);
    if (m_ghost) {
        const String script("FL_Full_Tutorial.str");
        m_ghost->SayLines(&script, false);
    }
    TargetSteer = Steer = 0;
    // Clearing the field makes stored indices meaningless, so the draw rows and the target are
    // reset with it.
    Field.Clear();
    std::fill(DrawRows.begin(), DrawRows.end(), -1);
    Target = -1;
}

void AsteroidFieldScene::InterruptSequence()
{
    // Without this test a second call would restore stale values and release an input block it had
    // not set.
    if (!m_tutorialRunning)
        return;
    Fuel = SavedFuel;
    Shields = ShownShields = SavedShields;
    LaserHeat = SavedHeat;
    RemoveBackground();
    UnblockInput();
    if (GameApp* app = GameApp::Get(); app && m_cursorHidden) {
        app->ShowCursor();
        m_cursorHidden = false;
    }
    m_tutorialRunning = false;
    TimedSteer = false;
    if (m_ghost)
        m_ghost->StopTalking();
    ShowGhost(false);
}

void AsteroidFieldScene::ShowGhost(bool shown)
{
    // Repeated requests for the same state are dropped, because hiding is counted per sprite and a
    // second hide would need a second show.
    if (!m_ghost || shown == m_ghostShown)
        return;
    m_ghostShown = shown;
    for (int i = 0; i < m_ghost->SpriteCount(); ++i) {
        OvkSprite* sprite = m_ghost->SpriteObject(i);
        if (!sprite)
            continue;
        if (shown)
            sprite->Show(true);
        else
            sprite->Hide(1);
    }
}

void AsteroidFieldScene::HelperOn()
{
    if (GameApp* app = GameApp::Get())
        app->HelperSay("HL_AS_Intro.str", nullptr);
}

// Finds the part of the screen under the pointer and has the helper explain it. The first match
// wins, so the ship and its shield take precedence over anything they overlap. Returns false where
// there is nothing to explain.
bool AsteroidFieldScene::HoverHelp(Point point)
{
    GameApp* app = GameApp::Get();
    if (!app)
        return false;
    auto inImage = [&point](FrameImage* image) { return image && PointInRect(point, image->GetBounds()); };
    auto inSprite = [&point](AnimSprite* sprite) { return sprite && PointInRect(point, sprite->GetBounds()); };
    const char* list = nullptr;
    if (inImage(m_shipImage.get()) || inImage(m_shieldImage.get()))
        list = "HL_AS_Ship.str";
    else if (inSprite(m_gauges[1]))
        list = "HL_AS_Speed.str";
    else if (inSprite(m_gauges[2]))
        list = "HL_AS_Fuel.str";
    else if (inSprite(m_gauges[0]))
        list = "HL_AS_Temp.str";
    else if (m_radar && PointInRect(point, Rect{m_radar->X(), m_radar->Y(), static_cast<int16_t>(m_radar->X() + m_radar->Width()),
                                                static_cast<int16_t>(m_radar->Y() + m_radar->Height())}))
        list = "HL_AS_Scanner.str";
    else if (PointInRect(point, m_ruleRect))
        list = "HL_AS_Rule.str";
    else if (PointInRect(point, Rect{0, 0, m_counterEnd.x, static_cast<int16_t>(m_counterEnd.y + 5)}))
        list = "HL_AS_Counter.str";
    if (!list)
        return false;
    app->HelperSay(list, nullptr);
    return true;
}

bool AsteroidFieldScene::KeyDown(int16_t key, uint16_t)
{
    PendingKey = 0;
    if (key == kKeyUp || key == kKeyDown) {
        PendingKey = key;
        return true;
    }
    if (key >= '0' && key <= '9') {
        // Digits set the throttle in tenths of the ceiling, so '5' asks for half of it and '0' for
        // a stop.
        TargetSpeed = static_cast<float>(key - '0') * 0.1f * kThrottleCeiling;
        return true;
    }
    if (key == 'e' || key == 'E') {
        StringList music("Music.str");
        String entry;
        SoundPlayer* player = GameApp::Get() ? GameApp::Get()->GetSoundPlayer() : nullptr;
        // The fifth entry serves as a switch here: it must be present and not empty, but its text
        // is not used for the tune's name.
        if (player && music.Get(5, entry) == kNoError && !entry.IsEmpty()) {
            if (SoundFkt* tune = player->LoadMusic(kMusicId, kSoun, "KZAsteroids.afc", nullptr)) {
                tune->SetVolume(100);
                player->StartMusic();
            }
        }
        return true;
    }
    if (key == 'm' || key == 'M') {
        MouseThrottle = !MouseThrottle;
        return true;
    }
    if (key == ' ') {
        // An overheated laser answers with a beep and leaves no request behind, so nothing is
        // fired after it cools.
        if (LaserHeat < kHotBlaster)
            FireRequested = true;
        else
            PlaySound("in_beep", 5, 0);
        return true;
    }
    return false;
}

bool AsteroidFieldScene::KeyUp(int16_t, uint16_t)
{
    // Letting go before the next tick cancels an arrow key that has not been used yet.
    PendingKey = 0;
    return false;
}

// Works like the space bar, with a spoken remark added when the laser is too hot. It reports the
// click as unhandled in all cases.
bool AsteroidFieldScene::MouseDown(Point, int16_t, uint16_t, int16_t)
{
    if (IsInputBlocked())
        return false;
    if (LaserHeat < kHotBlaster) {
        FireRequested = true;
    } else {
        Say("TVAS074");
        PlaySound("in_beep", 5, 0);
    }
    return false;
}

void AsteroidFieldScene::MouseMovedAnywhere(Point point)
{
    if (IsInputBlocked())
        return;
    static constexpr float kLimits[4] = {300, 300, 250, 200};
    // The limit, in pixels from the centre, depends on the wings. With 200, a pointer at x = 80 is
    // 240 away, is held to 200 and gives a steering of 25.
    const float limit = Ship.WingVariant <= 3 ? kLimits[Ship.WingVariant] : 200.0f;
    // The strip at the bottom of the screen steers straight ahead.
    if (point.y >= 440)
        TargetSteer = 0;
    else
        TargetSteer = Clamp(static_cast<float>(320 - point.x), -limit, limit) * 0.125f;
    if (MouseThrottle)
        TargetSpeed = std::max(0.0f, static_cast<float>(355 - point.y) * 0.5f);
}

// Ties the scene number to a maker for this class, so the flight can be created by number.
void RegisterFlightScene()
{
    RegisterSceneMaker(kSceneAsteroidFlight, MakeSceneOf<AsteroidFieldScene>);
}
