// The race's ambience: `Glorp` and `Skeev` idling, the fish, the looping sounds of the
// place under the cursor with their calls, and the walkers' sounds.
#include "games/race/BoardGameScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/DirectionAngle.h"
#include "engine/core/Loader.h"
#include "engine/core/Trace.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/FadingSprites.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFiles.h"
#include "engine/media/sound/SoundFkt.h"
#include "engine/media/sound/SoundPlayList.h"
#include "games/race/BoardGameSceneInternal.h"
#include "games/widgets/ActivityWidgets.h"

#include <cmath>

using namespace race;

namespace {

// The cursor's patch, whose loop plays (-1 none); shared by the race scenes of a run.
int32_t s_patch = -1;

// Later rectangles win where they overlap.
constexpr Rect kPatches[BoardGameScene::kAmbientPatches] = {
    {216, 343, 640, 480}, {0, 0, 229, 377}, {304, 41, 640, 280}, {495, 138, 603, 272}, {201, 191, 414, 380},
};
constexpr TypeCode kSoundResource = MakeTypeCode("SOUN");
constexpr double kFadeOutSeconds = 1.0;
constexpr double kFadeInSeconds = 0.5;
// The fish's frames lie in blocks of 14, one block per heading: heading 3 takes frames 42 to 55.
constexpr int32_t kFishFramesPerHeading = 14;

} // namespace

// The current patch and the help flags are file statics that outlive a scene, so a new run has to
// clear them here.
void BoardGameScene::ResetRunState()
{
    ResetHelpState();
    s_patch = -1;
}

int32_t BoardGameScene::AmbientPatch()
{
    return s_patch;
}

// Goes through the whole table without stopping at the first hit. The point (550, 200) lies in
// patches 2 and 3 and answers 3; a point outside all of them answers -1.
int32_t BoardGameScene::PatchAt(Point point)
{
    int32_t patch = -1;
    for (int32_t i = 0; i < kAmbientPatches; ++i)
        if (PointInRect(point, kPatches[i]))
            patch = i;
    return patch;
}

// Answers null when there is no loader or the sound is missing; MouseMovedAnywhere accepts a patch
// without a loop.
std::unique_ptr<SoundFkt> BoardGameScene::MakeAmbientLoop(const char* name, int16_t id)
{
    String full(name);
    full.Append(".afc");
    Loader* loader = GetAppLoader();
    if (!loader || !loader->Exists(kSoundResource, full.CStr())) {
        Trace("Missing sound resource:  %s%s", name, "\n");
        return nullptr;
    }
    std::unique_ptr<SoundFkt> loop = MakeSoundSource(SoundKind::QIRA, id, kSoundResource, full.CStr(), 0);
    loop->SetPriority(kAmbientLoopPriority);
    loop->SetLoopFlag(true);
    loop->SetLoopCount(-1);
    return loop;
}

// A patch's loop is addressed by its sound id, kAmbientLoopFirstId plus the patch, and without a
// sound pool nothing happens.
void BoardGameScene::FadeLoop(int32_t patch, int16_t volume, double seconds)
{
    if (GameApp* app = App(); app && app->GetSoundPool())
        app->GetSoundPool()->FadeSound(static_cast<int16_t>(kAmbientLoopFirstId + patch), volume, 0, seconds);
}

void BoardGameScene::MouseMovedAnywhere(Point point)
{
    PimScene::MouseMovedAnywhere(point);
    // While one of these holds, s_patch keeps its old value and its loop is left alone; the first
    // move afterwards catches up with the cursor.
    if (IsInputBlocked() || m_tutorial || GetAnimator()->StopCount() != 0 || m_card || ChooserOpen())
        return;
    const int32_t patch = PatchAt(point);
    GameApp* app = App();
    SoundChannelPool* pool = app ? app->GetSoundPool() : nullptr;
    const auto loopId = [](int32_t p) { return static_cast<int16_t>(kAmbientLoopFirstId + p); };
    // The patch of an earlier race scene whose loop went with it starts again here.
    if (patch == s_patch && (patch < 0 || (pool && pool->IsPlaying(loopId(patch)))))
        return;
    // The old loop takes 1 second to fade out and the new one half a second to fade in, so the two
    // overlap.
    if (s_patch >= 0 && s_patch != patch)
        FadeLoop(s_patch, 0, kFadeOutSeconds);
    // Set before the checks for a pool and a loop, so a patch without a loop still becomes current
    // and AmbientTick picks its calls.
    s_patch = patch;
    if (patch < 0)
        return;
    // It starts silent and fades up to full loudness.
    SoundFkt* loop = m_ambientLoops[static_cast<size_t>(patch)].get();
    if (!pool || !loop)
        return;
    loop->SetPan(0);
    // A loop the pool still holds, as when the cursor comes back during the fade-out, is not
    // played a second time; it is only set to silence and faded up again.
    if (!pool->HoldsSound(loop))
        pool->Play(loop, false);
    pool->SetVolume(loopId(patch), 0, false);
    FadeLoop(patch, 100, kFadeInSeconds);
}

void BoardGameScene::RunGlorpIdle()
{
    if (!m_tongue->IsPlaying()) {
        m_glorpIdle->NotifyMessage().param1 = kTagGlorpIdle;
        ShowDrawable(m_glorpIdle, true);
        m_glorpIdle->Play(AnimSprite::kOnce, 0, 999, 0, 1);
        ShowDrawable(m_tongue, false);
    }
    // Scheduled even when the tongue was playing, or the idle would stop for good. The delay is
    // 3.0, 3.5 or 4.0.
    Schedule(2.5 + 0.5 * (RandomInRange(0, 3) + 1), EventMessage(kMsgGlorpIdle));
}

void BoardGameScene::RunSkeevIdle()
{
    // The gesture needs an empty queue, a running animator, a silent helper, no chooser or card,
    // and a hidden Skeev screen. If any of these fails, only this turn is skipped, because the
    // message is scheduled again either way.
    GameApp* app = App();
    const bool helperSilent = !app || !app->IsHelperTalking();
    if (m_queue.IsEmpty() && GetAnimator()->StopCount() == 0 && helperSilent && !ChooserOpen() &&
        m_screens[static_cast<size_t>(m_skeevScreen)]->HideCount() != 0 && !m_card)
        Gesture(2);
    Schedule(1.5 + 0.5 * RandomInRange(0, 5), EventMessage(kMsgSkeevIdle));
}

void BoardGameScene::SwimFish()
{
    const Point to(static_cast<int16_t>(330 + RandomInRange(0, 331)), static_cast<int16_t>(375 + RandomInRange(0, 126)));
    SwimFishTo(to);
}

// Turns the fish without breaking its stroke. From frame 33 the heading is 2 and the phase 5; for
// heading 4 the loop covers frames 56 to 69 and goes on at 61.
void BoardGameScene::SwimFishTo(Point to)
{
    const Point from = m_fish->Position();
    const int32_t current = m_fish->GetFrame() / kFishFramesPerHeading;
    const int32_t heading = RaceBoard::HeadingOfAngle(DirectionAngle(to, from), current);
    const int32_t phase = m_fish->GetFrame() % kFishFramesPerHeading;
    const uint32_t first = static_cast<uint32_t>(heading * kFishFramesPerHeading);
    m_fish->Play(AnimSprite::kLoop, first, first + kFishFramesPerHeading - 1, -1, 1);
    // This has to follow Play, which is given the new block's first frame as its start.
    m_fish->SetFrame(static_cast<int32_t>(first) + phase);
    // Half the distance is passed on as the motion's length: 60 across and 80 down make 100, so
    // 50.
    const double distance = std::hypot(static_cast<double>(to.x - from.x), static_cast<double>(to.y - from.y));
    // A point where the fish already is: it arrives at its next step.
    m_fish->StartMotion(to, static_cast<uint32_t>(distance / 2), 0);
}

// Looks the id up with find, so asking about a sound that was never played answers 0 without
// adding an entry.
int32_t BoardGameScene::AmbientSoundCount(int16_t id) const
{
    const auto found = m_ambientCounts.find(id);
    return found == m_ambientCounts.end() ? 0 : found->second;
}

void BoardGameScene::PlayAmbientSound(int32_t id)
{
    // A negative id stands for no sound and is neither played nor counted.
    if (id < 0)
        return;
    m_sounds->PlayById(static_cast<int16_t>(id), 100, 0);
    ++m_ambientCounts[static_cast<int16_t>(id)];
}

void BoardGameScene::PlayWalkerSounds()
{
    // Side 1's turn in the even states 2 to 14, side 2's in the others.
    const int32_t onTurn = m_state >= 2 && m_state <= 14 && m_state % 2 == 0 ? 1 : 2;
    for (int32_t side = 1; side <= 2; ++side) {
        // Each side has an even chance of being passed over on every call, drawn separately for
        // the two.
        if (RandomInRange(0, 2) != 0)
            continue;
        const int32_t at = m_board->SquareOf(side);
        const int32_t character = m_board->Character(side);
        if (at < 0 || character < 0 || character >= m_board->WalkerCount())
            continue;
        FadingAnimSprite* piece = m_board->Square(at).piece;
        WalkerDef& walker = m_board->Walker(character);
        // Sounds start only on the first frame of a heading's block, which ties them to the
        // animation. The test for a positive block length also guards the remainder against
        // division by zero.
        if (!piece || walker.framesPerHeading <= 0 || piece->GetFrame() % walker.framesPerHeading != 0)
            continue;
        // The standing sound is for the side on turn and passes a second even draw, so it plays
        // about one eligible time in four; the celebration sound has neither condition.
        if (piece->GetContent() == walker.stand.get() && side == onTurn) {
            if (RandomInRange(0, 2) == 0)
                PlayAmbientSound(walker.standSound);
        } else if (piece->GetContent() == walker.celebration.get()) {
            PlayAmbientSound(walker.celebrationSound);
        }
    }
}

void BoardGameScene::AmbientTick()
{
    if (!m_queue.IsEmpty() || ChooserOpen() || m_card || (m_spinnerBlur && m_spinnerBlur->IsPlaying()))
        return;
    PlayWalkerSounds();
    // The tutorial silences the calls of the place but not the walkers' sounds above. Otherwise a
    // call comes about once in 21 ticks.
    if (m_tutorial || s_patch < 0 || RandomInRange(0, 21) != 0)
        return;
    // Patch 0 draws from 9542 to 9546, patch 1 from 9538 to 9540 and the rest from 9544 to 9546,
    // so patch 0 shares three calls with the later patches.
    int32_t call = 9544 + RandomInRange(0, 3);
    if (s_patch == 0)
        call = 9542 + RandomInRange(0, 5);
    else if (s_patch == 1)
        call = 9538 + RandomInRange(0, 3);
    PlayAmbientSound(call);
}
