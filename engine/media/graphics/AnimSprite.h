#pragma once

#include "engine/core/TypeCode.h"
#include "engine/media/graphics/OvkSprite.h"
#include "engine/media/graphics/PoolBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

class FrameImage;
class SoundPlayList;

// A sprite that plays the frames of a FrameImage, one frame every delay + 1 ticks, over a
// range of frame numbers or over a list of them, in one of the play modes below, mirrored
// or not, starting the sounds of play lists when given frames come up. The image follows
// the sprite: before every use it is set to the current frame, mirrored as the sprite
// is, moved to the sprite's corner and scaled to its size.
//
// A looping mode counts a turn at each end of the range: a repeat count above 0 goes
// down by one, and at 0 the sprite stops and sends its notify message; a negative
// count loops for ever.
class AnimSprite : public OvkSprite {
public:
    enum PlayMode : int32_t {
        kStopped = 0,
        kOnce = 1,          // first to last, then stop and notify
        kLoop = 2,          // first to last, again and again
        kPingPong = 3,      // first to last and back
        kRandom = 4,        // random frames of the range, never ending
        kBackwards = -1,    // last to first, then stop and notify
        kLoopBackwards = -2,
        kPingPongBack = -3,  // the backward half of kPingPong
    };

    // A sound started when its frame is set.
    struct SoundInfo {
        int32_t frame = 0;
        SoundPlayList* playList = nullptr;  // not owned
        int16_t soundId = 0;
        int16_t volume = 0;
        int16_t pan = 0;
    };

    // The sprite takes the image's bounds; with a position it moves there.
    AnimSprite(FrameImage* image, bool owned, const Point* position, int16_t layer);
    AnimSprite(std::unique_ptr<FrameImage> image, const Point* position, int16_t layer);
    // A new FrameImage of the animation resource, owned.
    AnimSprite(TypeCode type, const char* name, const Point* position, int16_t layer);
    ~AnimSprite() override;

    const Rect& GetBounds() override;
    // A rectangle other than the bounds scales the image to it.
    void SetBounds(const Rect& bounds) override;
    bool HitTest(const Point& point) override;
    void SetPaletteSlot(int32_t slot) override;
    void Draw(const DrawTarget& target, const Rect& clip) override;
    // Empty while hidden, else where the current frame is drawn.
    const Rect& GetUpdateRect() override;
    // The frame step, then the motion step.
    void Tick(Animator* animator) override;

    FrameImage* GetContent() const { return m_image; }
    // Stops; an owned old image is deleted.
    virtual void SetImage(FrameImage* image, bool owned);
    // Frames first..last (put in order, and lowered to the last frame where beyond
    // it), starting at last for a negative mode, else at first.
    virtual void Play(int32_t mode, uint32_t first, uint32_t last, int32_t repeatCount, int32_t delay);
    // The same over a copy of `count` frame numbers (lowered to the last frame where
    // beyond it); positions are then positions in the list.
    virtual void PlayFrameList(const uint16_t* frames, int32_t count, int32_t mode, int32_t repeatCount,
                               int32_t delay);
    virtual bool IsPlaying() const { return m_mode != kStopped; }
    // Each out may be null.
    virtual void GetPlay(int32_t* mode, uint32_t* first, uint32_t* last, int32_t* delay) const;
    virtual void SetUseFrameList(bool use) { m_useFrameList = use; }
    virtual void Stop();
    // The list position in list mode, else the current frame.
    virtual int32_t GetFrameIndex() const;
    // A frame number, or a list position in list mode; out of range is ignored.
    virtual void SetFrame(int32_t index);
    virtual int32_t GetFrame() const { return m_currentFrame; }
    // Nothing without a play list or when the same frame, list and id are there.
    virtual void AddFrameSound(int32_t frame, SoundPlayList* playList, int16_t soundId, int16_t volume, int16_t pan);
    virtual void RemoveFrameSound(int32_t frame, SoundPlayList* playList, int16_t soundId);
    // The new state; the image follows at its next use.
    virtual bool ToggleMirror();
    virtual bool IsMirrored() const { return m_mirrored; }
    virtual void FireFrameSounds(int32_t frame);
    // Brings the image to the current frame, the mirroring, the sprite's place, size
    // and palette slot.
    virtual void UpdateFramePosition();

    int32_t GetRepeatCount() const { return m_repeatCount; }
    // Ticks since the last frame change; -1 right after a play operation.
    int32_t GetTickCounter() const { return m_tickCounter; }
    int32_t FrameSoundCount() const { return static_cast<int32_t>(m_frameSounds.size()); }
    const std::vector<SoundInfo>& FrameSounds() const { return m_frameSounds; }

private:
    void StepFrame();
    // At an end of a looping range; stops and notifies when the turns are used up.
    void CountTurn();
    bool UsesList() const { return m_useFrameList && m_frameList; }
    int32_t FrameCount() const;

    FrameImage* m_image = nullptr;
    std::unique_ptr<FrameImage> m_ownedImage;
    PoolBuffer<uint16_t> m_frameList;
    int32_t m_frameListCount = 0;
    bool m_useFrameList = false;
    int32_t m_mode = kStopped;
    int32_t m_delay = 0;
    int32_t m_tickCounter = 0;
    uint32_t m_first = 0;
    uint32_t m_last = 0;
    int32_t m_repeatCount = -1;
    bool m_mirrored = false;
    std::vector<SoundInfo> m_frameSounds;
    int32_t m_currentFrame = 0;
    int32_t m_listPosition = 0;
    Rect m_updateRect;
};
