/*
 * Runs the credits as a scene driven by frames. The constructor loads fonts and palettes, parks a
 * character sprite below its place and puts the roll into the animator; FrameTick then advances
 * the roll and a frame count that times the character's moves and its line. The end of the roll, a
 * click or a key other than G and S leads to ReturnToTitle, which replaces the scene. The
 * destructor gives back the fonts, palettes, roll sprite and cursor.
 */
#include "shell/scenes/CreditsScene.h"

#include "engine/core/Random.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/StaticSprite.h"
#include "shell/app/GameApp.h"
#include "shell/scenes/CreditsRoll.h"
#include "shell/scenes/LayerView.h"
#include "shell/scenes/SceneMakers.h"
#include "shell/sound/GameSoundList.h"
#include "shell/sound/SoundPlayer.h"

namespace {

constexpr Rect kRollBounds(90, 0, 550, 480);
// Just under the 480-pixel screen, so a sprite with its top here is out of view.
constexpr int16_t kBelowScreen = 490;
constexpr int16_t kRiseHeight = 190;
constexpr uint32_t kRiseSteps = 30;
constexpr uint32_t kDropSteps = 3;
constexpr TypeCode kSound = MakeTypeCode("SOUN");

struct PaletteFile {
    int32_t slot;
    const char* name;
};
constexpr PaletteFile kPalettes[] = {
    {CreditsScene::kBackPaletteSlot, "UI_Back.act"},
    {CreditsScene::kStarsPaletteSlot, "TS_Stars.act"},
    {CreditsScene::kIdlePaletteSlot, "PT_ZU_idle.ACT"},
};

void PlaySound(const char* name)
{
    GameApp* app = GameApp::Get();
    if (SoundPlayer* player = app ? app->GetSoundPlayer() : nullptr)
        player->Play(kSound, name, CreditsScene::kSoundId, 0);
}

} // namespace

CreditsScene::CreditsScene(int32_t layer, bool ownedByLayers, bool spare)
    : PimScene(kSceneCredits, layer, ownedByLayers, spare)
{
    GameApp* app = GameApp::Get();
    if (app) {
        app->HideCursor();
        app->CreateStarfield();
    }
    SetBounds(Rect(0, 0, 640, 480));
    // The roll built below takes its fonts from the application, so they have to be loaded before
    // it.
    if (app)
        for (int32_t id = kFirstFont; id <= kLastFont; ++id)
            app->LoadFont(id);
    if (PaletteTable* table = GetAppPaletteTable())
        for (const PaletteFile& palette : kPalettes)
            table->LoadPalette(palette.slot, palette.name);

    m_idle = new AnimSprite(MakeTypeCode("ANMC"), "PT_ZU_idle.amc", nullptr, static_cast<int16_t>(layer + 1));
    m_idle->SetPaletteSlot(kIdlePaletteSlot);
    GetAnimator()->AddSprite(m_idle, true);
    // Out of sight below its place in the animation until it rises.
    m_idle->Offset(0, static_cast<int16_t>(m_idle->GetBounds().Height() + 32));

    // A draw of 0 marks G as already used, so in that visit the key does nothing.
    m_gUsed = RandomInRange(0, 6) == 0;
    PlaySceneMusic();

    m_roll = std::make_unique<CreditsRoll>(kRollBounds, "CR_FileList.str");
    m_rollSprite = GetAnimator()->AddDrawable(m_roll.get(), false, kRollLayer);
    // A view takes presses and keys from the start; the counters never go below zero.
    if (ClicksOffCount() > 0)
        EnableClicks();
    if (KeysOffCount() > 0)
        EnableKeys();
}

CreditsScene::~CreditsScene()
{
    GameApp* app = GameApp::Get();
    if (app) {
        app->ShowCursor();
        for (int32_t id = kFirstFont; id <= kLastFont; ++id)
            app->RemoveFont(id);
    }
    if (PaletteTable* table = GetAppPaletteTable())
        for (const PaletteFile& palette : kPalettes)
            table->ReleasePalette(palette.slot);
    // The sprite was made over the raw roll pointer, so it has to leave the animator before the
    // roll is destroyed.
    if (m_rollSprite)
        GetAnimator()->RemoveSprite(m_rollSprite, false);
    m_roll.reset();
}

void CreditsScene::FrameTick()
{
    if (m_leaving)
        return;
    // The fade level depends on the frame within the page, so the whole roll area is marked each
    // frame and not just when a page turns.
    GetAnimator()->Invalidate(m_roll->GetBounds(), Animator::kAnimatorOnly);
    m_roll->Tick();
    ++m_frames;
    const Rect place = m_idle->GetBounds();
    // The rise is relative, 190 pixels up from where the sprite stands now; the drop goes to a
    // fixed top of 490.
    if (m_frames == kRiseFrame)
        m_idle->StartMotion(Point(place.left, static_cast<int16_t>(place.top - kRiseHeight)), kRiseSteps, 0);
    else if (m_frames == kSpeakFrame)
        PlaySound("QQPT070");
    else if (m_frames == kDropFrame)
        m_idle->StartMotion(Point(place.left, kBelowScreen), kDropSteps, 0);
    if (m_roll->IsFinished())
        ReturnToTitle();
}

bool CreditsScene::KeyDown(int16_t key, uint16_t)
{
    if (key == 'G' || key == 'g') {
        if (!m_gUsed) {
            GameApp* app = GameApp::Get();
            if (GameSoundList* sounds = app ? app->GetAppSounds() : nullptr)
                sounds->PlayById(kGSound, -1, -1);
            m_gUsed = true;
        }
    } else if (key == 'S' || key == 's') {
        if (!m_sUsed) {
            PlaySound("What would");
            m_sUsed = true;
        }
    } else {
        ReturnToTitle();
    }
    return true;
}

bool CreditsScene::MouseDown(Point, int16_t, uint16_t, int16_t)
{
    ReturnToTitle();
    return true;
}

void CreditsScene::ReturnToTitle()
{
    GameApp* app = GameApp::Get();
    if (m_leaving || !app)
        return;
    // Set before SetScene, because the scene is let go inside that call; nothing of this object is
    // touched afterwards.
    m_leaving = true;
    // This scene goes first (it hands back the voice channel), then the title is built.
    app->SetScene(nullptr, nullptr, nullptr);
    DeferredPtr<PimScene> title = MakeScene(kSceneTitle, 1, false, false);
    if (title)
        app->SetScene(title.release(), nullptr, nullptr);
}
