#pragma once

#include "shell/controls/ControlBase.h"

#include <cstdint>
#include <memory>

class FrameImage;

// The hangar's throttle: a picture whose frames are the lever's positions (frame 0 at
// rest, the frame number the setting). The handle, the top 28 pixels of the frame
// shown, can be grabbed and dragged up and down; each change of position sends the
// command once. Released, the lever is left to its owner, which springs it back.
// While held the tracking counter is 0 (1 otherwise), which the owner reads.
class ThrottleLever : public ControlBase {
public:
    static constexpr int16_t kHandleHeight = 28;

    ThrottleLever(int32_t id, EventHandler* owner, const char* animationName);
    ~ThrottleLever() override;

    void Draw(const DrawTarget& target, const Rect& clip) override;
    // The handle of the frame shown, while the lever is not hidden.
    bool HitTest(Point point) override;
    using ControlBase::HitTest;
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;
    void MouseTrack(Point point) override;
    void MouseUp(Point point) override;

    bool IsHeld() const { return TrackingOffCount() == 0; }
    FrameImage* Picture() const { return m_picture.get(); }
    int32_t Frame() const;
    int32_t FrameCount() const;
    void SetFrame(int32_t frame);

private:
    std::unique_ptr<FrameImage> m_picture;
};
