/*
 * Steps a sprite through the frames of its image and keeps the two in agreement. Tick counts ticks
 * and calls StepFrame, which picks the next index for the mode and hands it to SetFrame; that
 * turns a list position into a frame number, marks the change for the animator and starts the
 * frame's sounds. The sprite's fields hold the wanted state, and UpdateFramePosition copies them
 * to the image before it is measured, hit-tested or drawn. Play and PlayFrameList must set the
 * counter and the list state before they call SetFrame, which reads both.
 */
#include "engine/media/graphics/AnimSprite.h"

#include "engine/core/Random.h"
#include "engine/media/graphics/Blitter.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/ImageSet.h"
#include "engine/media/sound/SoundPlayList.h"

#include <algorithm>

AnimSprite::AnimSprite(FrameImage* image, bool owned, const Point* position, int16_t layer)
    : OvkSprite(layer), m_image(image)
{
    if (owned)
        m_ownedImage.reset(image);
    if (m_image) {
        // The frames found their colour table by its checksum; the sprite keeps it.
        OvkSprite::SetPaletteSlot(m_image->PaletteSlot());
        // The base version is called because the override would first run UpdateFramePosition,
        // which sizes the image to the sprite's still unset bounds and so loses the size to be
        // read here.
        OvkSprite::SetBounds(m_image->GetBounds());
    }
    if (position)
        MoveTo(position->x, position->y);
}

AnimSprite::AnimSprite(std::unique_ptr<FrameImage> image, const Point* position, int16_t layer)
    : AnimSprite(image.release(), true, position, layer)
{
}

AnimSprite::AnimSprite(TypeCode type, const char* name, const Point* position, int16_t layer)
    : AnimSprite(std::make_unique<FrameImage>(type, name), position, layer)
{
}

AnimSprite::~AnimSprite() = default;

int32_t AnimSprite::FrameCount() const
{
    return m_image ? m_image->GetFrameCount() : 0;
}

void AnimSprite::UpdateFramePosition()
{
    if (!m_image)
        return;
    m_image->SetFrame(m_currentFrame);
    // ToggleMirror is relative, so the image's present state is read first; toggling blindly would
    // undo the mirroring on every second call.
    bool imageMirrored = (m_image->GetImageSet()->GetMirror() & kBlitMirrorX) != 0;
    if (imageMirrored != m_mirrored)
        m_image->ToggleMirror();
    m_image->MoveTo(m_bounds.left, m_bounds.top);
    const Rect& moved = m_image->GetBounds();
    Rect sized(moved.left, moved.top, static_cast<int16_t>(moved.left + m_bounds.Width()),
               static_cast<int16_t>(moved.top + m_bounds.Height()));
    if (!(sized == moved))
        m_image->SetBounds(sized);
    // Giving the slot walks every frame: only when it changed.
    if (m_image->PaletteSlot() != PaletteSlot())
        m_image->SetPaletteSlot(PaletteSlot());
}

const Rect& AnimSprite::GetBounds()
{
    if (!m_image)
        return OvkSprite::GetBounds();
    UpdateFramePosition();
    return m_image->GetBounds();
}

void AnimSprite::SetBounds(const Rect& bounds)
{
    if (bounds == GetBounds())
        return;
    if (m_image)
        m_image->SetBounds(bounds);
    AddChangeFlags(kChangedBounds);
    // UpdateFramePosition sizes the image from m_bounds, so without this line its next call would
    // scale the image back to the old size.
    m_bounds = bounds;
}

bool AnimSprite::HitTest(const Point& point)
{
    if (!m_image || !PointInRect(point, GetBounds()))
        return false;
    UpdateFramePosition();
    return m_image->HitTest(point);
}

void AnimSprite::SetPaletteSlot(int32_t slot)
{
    if (m_image)
        m_image->SetPaletteSlot(slot);
    OvkSprite::SetPaletteSlot(slot);
}

void AnimSprite::Draw(const DrawTarget& target, const Rect& clip)
{
    // A play operation leaves the counter at -1, and drawing starts the first frame's time at 0.
    // If nothing is drawn, the first tick just moves it from -1 to 0, so with delay 0 the frame
    // stays one tick longer.
    if (m_tickCounter < 0)
        m_tickCounter = 0;
    if (!m_image)
        return;
    UpdateFramePosition();
    m_image->DrawClipped(target, &clip, false);
}

const Rect& AnimSprite::GetUpdateRect()
{
    if (!m_image)
        return OvkSprite::GetUpdateRect();
    if (HideCount() != 0) {
        m_updateRect = Rect();
        return m_updateRect;
    }
    UpdateFramePosition();
    m_updateRect = m_image->GetFrameRect(m_currentFrame);
    return m_updateRect;
}

void AnimSprite::Tick(Animator* animator)
{
    // With delay 2 the counter goes 1, 2, 3 and the step comes on the third tick. A stopped sprite
    // does not count.
    if (m_mode != kStopped && ++m_tickCounter > m_delay) {
        // Reset before the step: a play operation started during the step sets the counter to -1,
        // and a later reset would lose that.
        m_tickCounter = 0;
        StepFrame();
    }
    OvkSprite::Tick(animator);
}

// The index is a list position or a frame number, and an end is found by equality with it.
// kPingPong over 0 to 2 gives 0, 1, 2, 1, 0, 1, so an end is not shown twice in a row.
void AnimSprite::StepFrame()
{
    const int32_t f = GetFrameIndex();
    const int32_t first = static_cast<int32_t>(m_first);
    const int32_t last = static_cast<int32_t>(m_last);
    switch (m_mode) {
    case kOnce:
        if (f == last) {
            // Stopping comes before the notify message, so that a new play started in answer to it
            // is not stopped again.
            Stop();
            SendNotify(nullptr);
        } else {
            SetFrame(f + 1);
        }
        break;
    case kLoop:
        if (f == last) {
            SetFrame(first);
            CountTurn();
        } else {
            SetFrame(f + 1);
        }
        break;
    case kPingPong:
        if (f == last) {
            // The direction changes before CountTurn, which may stop the sprite; set afterwards,
            // the mode would start it again.
            m_mode = kPingPongBack;
            SetFrame(f - 1);
            CountTurn();
        } else {
            SetFrame(f + 1);
        }
        break;
    case kPingPongBack:
        if (f == first) {
            m_mode = kPingPong;
            SetFrame(f + 1);
            CountTurn();
        } else {
            SetFrame(f - 1);
        }
        break;
    case kBackwards:
        if (f == first) {
            Stop();
            SendNotify(nullptr);
        } else {
            SetFrame(f - 1);
        }
        break;
    case kLoopBackwards:
        if (f == first) {
            SetFrame(last);
            CountTurn();
        } else {
            SetFrame(f - 1);
        }
        break;
    case kRandom: {
        const int32_t span = static_cast<int32_t>(m_last - m_first + 1);
        int32_t r = first + RandomInRange(0, span);
        // One second draw makes a repeated frame rarer but does not rule it out.
        if (r == f)
            r = first + RandomInRange(0, span);
        SetFrame(r);
        break;
    }
    default:
        break;
    }
}

// Repeat counts 0 and 1 both stop at the first turn. The callers set the next frame first, so
// kLoop with count 1 comes to rest on the first frame, not the last.
void AnimSprite::CountTurn()
{
    if (m_repeatCount > 0)
        --m_repeatCount;
    if (m_repeatCount == 0) {
        Stop();
        SendNotify(nullptr);
    }
}

void AnimSprite::SetImage(FrameImage* image, bool owned)
{
    Stop();
    std::unique_ptr<FrameImage> old = std::move(m_ownedImage);
    // When the same image is set again, the old owner must let go of it, or it would be deleted on
    // return while m_image still points to it.
    if (old.get() == image)
        (void)old.release();
    m_image = image;
    if (owned)
        m_ownedImage.reset(image);
    if (m_image)
        OvkSprite::SetPaletteSlot(m_image->PaletteSlot());
    AddChangeFlags(kChangedLook);
}

void AnimSprite::Play(int32_t mode, uint32_t first, uint32_t last, int32_t repeatCount, int32_t delay)
{
    m_repeatCount = repeatCount;
    m_useFrameList = false;
    const uint32_t count = static_cast<uint32_t>(FrameCount());
    m_first = std::min(first, last);
    m_last = std::max(first, last);
    // With 5 frames, a call for 7 and 2 is ordered to 2..7 and then lowered to 2..4. With no
    // frames both ends wrap to the largest value, which SetFrame turns down.
    if (m_first >= count)
        m_first = count - 1;
    if (m_last >= count)
        m_last = count - 1;
    m_delay = delay;
    // The negative counter makes SetFrame go through even if the first frame is already showing,
    // so its sounds start again.
    m_tickCounter = -1;
    m_mode = mode;
    SetFrame(static_cast<int32_t>(mode < 0 ? m_last : m_first));
    AddChangeFlags(kChangedAllPages);
}

void AnimSprite::PlayFrameList(const uint16_t* frames, int32_t count, int32_t mode, int32_t repeatCount,
                               int32_t delay)
{
    m_repeatCount = repeatCount;
    m_frameList.reset();
    m_frameListCount = 0;
    // An empty list has no frame to show.
    if (!frames || count <= 0) {
        m_useFrameList = false;
        Stop();
        return;
    }
    m_frameList = AllocatePoolBuffer<uint16_t>(static_cast<size_t>(count));
    // m_useFrameList may still be true here, but UsesList also asks for the block, so the sprite
    // falls back to frame numbers.
    if (!m_frameList) {
        Stop();
        return;
    }
    const uint32_t frameCount = static_cast<uint32_t>(FrameCount());
    for (int32_t i = 0; i < count; ++i)
        m_frameList[i] = frames[i] >= frameCount ? static_cast<uint16_t>(frameCount - 1) : frames[i];
    m_frameListCount = count;
    m_useFrameList = true;
    m_first = 0;
    m_last = static_cast<uint32_t>(count - 1);
    // SetFrame looks up the old position in the new list, so a position left from a longer list
    // must be cleared first.
    m_listPosition = 0;
    m_delay = delay;
    m_tickCounter = -1;
    m_mode = mode;
    SetFrame(static_cast<int32_t>(mode < 0 ? m_last : m_first));
    AddChangeFlags(kChangedAllPages);
}

// The mode is the current one: kPingPongBack on the way back of a kPingPong play, kStopped after
// the end.
void AnimSprite::GetPlay(int32_t* mode, uint32_t* first, uint32_t* last, int32_t* delay) const
{
    if (mode)
        *mode = m_mode;
    if (first)
        *first = m_first;
    if (last)
        *last = m_last;
    if (delay)
        *delay = m_delay;
}

void AnimSprite::Stop()
{
    m_mode = kStopped;
    AddChangeFlags(kChangedAllPages);
}

int32_t AnimSprite::GetFrameIndex() const
{
    return UsesList() ? m_listPosition : m_currentFrame;
}

void AnimSprite::SetFrame(int32_t index)
{
    int32_t current = GetFrameIndex();
    int32_t frame = index;
    if (UsesList()) {
        // A position outside the list would read past its block.
        if (index < 0 || index >= m_frameListCount)
            return;
        m_listPosition = index;
        frame = m_frameList[index];
        // Frames are compared, not positions. In the list 3, 3, 5 the step from position 0 to 1
        // moves the position but causes no redraw and no sound.
        current = m_frameList[current];
    }
    if (frame == current && m_tickCounter >= 0)
        return;
    // The unsigned comparison also turns down negative numbers.
    if (static_cast<uint32_t>(frame) >= static_cast<uint32_t>(FrameCount()))
        return;
    // A copy, because GetBounds returns a reference and the image behind it is about to change.
    const Rect before = GetBounds();
    m_currentFrame = frame;
    UpdateFramePosition();
    AddChangeFlags(GetBounds() == before ? kChangedAllPages | kChangedLook
                                         : kChangedAllPages | kChangedLook | kChangedBounds);
    FireFrameSounds(frame);
}

void AnimSprite::AddFrameSound(int32_t frame, SoundPlayList* playList, int16_t soundId, int16_t volume, int16_t pan)
{
    // FireFrameSounds calls through the pointer unchecked, so null must not enter the list.
    if (!playList)
        return;
    for (const SoundInfo& info : m_frameSounds) {
        if (info.frame == frame && info.playList == playList && info.soundId == soundId)
            return;
    }
    m_frameSounds.push_back(SoundInfo{frame, playList, soundId, volume, pan});
}

void AnimSprite::RemoveFrameSound(int32_t frame, SoundPlayList* playList, int16_t soundId)
{
    // AddFrameSound refuses duplicates, so there is at most one match.
    auto it = std::find_if(m_frameSounds.begin(), m_frameSounds.end(), [&](const SoundInfo& info) {
        return info.frame == frame && info.playList == playList && info.soundId == soundId;
    });
    if (it != m_frameSounds.end())
        m_frameSounds.erase(it);
}

bool AnimSprite::ToggleMirror()
{
    m_mirrored = !m_mirrored;
    return m_mirrored;
}

void AnimSprite::FireFrameSounds(int32_t frame)
{
    for (const SoundInfo& info : m_frameSounds) {
        if (info.frame == frame)
            info.playList->PlayById(info.soundId, info.volume, info.pan);
    }
}
