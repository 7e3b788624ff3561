/*
 * Drags a lever by choosing, from the rectangles of the picture's frames, the one whose handle
 * lies nearest the pointer. A press clears the tracking-off count and places the lever at once,
 * further tracking moves it, and the release raises the count again without touching the frame.
 * The frame shown is the only record of the setting, so drawing, hit testing and the owner all
 * read the same value.
 */
#include "workshop/hangar/ThrottleLever.h"

#include "engine/core/EventManager.h"
#include "engine/media/graphics/FrameImage.h"
#include "shell/app/GameApp.h"

#include <cstdlib>
#include <limits>

namespace {

constexpr TypeCode kAnimation = MakeTypeCode("ANMC");
constexpr uint8_t kCursorHeld = 1;
constexpr uint8_t kCursorIdle = 2;
// The pointer is matched against the middle of the handle.
constexpr int32_t kHandleMiddle = ThrottleLever::kHandleHeight / 2;

void SetCursor(uint8_t cursor)
{
    if (GameApp* app = GameApp::Get())
        app->SetDefaultCursor(cursor);
}

} // namespace

ThrottleLever::ThrottleLever(int32_t id, EventHandler* owner, const char* animationName)
    : ControlBase(Rect(), id, owner, 0), m_picture(std::make_unique<FrameImage>(kAnimation, animationName))
{
    m_bounds = m_picture->GetBounds();
}

ThrottleLever::~ThrottleLever() = default;

int32_t ThrottleLever::Frame() const
{
    return m_picture->GetCurrentFrame();
}

int32_t ThrottleLever::FrameCount() const
{
    return m_picture->GetFrameCount();
}

void ThrottleLever::SetFrame(int32_t frame)
{
    // A frame out of range is ignored, not clamped, and an unchanged one causes no redraw.
    if (frame == Frame() || frame < 0 || frame >= FrameCount())
        return;
    m_picture->SetFrame(frame);
    Invalidate(false, nullptr, true);
}

void ThrottleLever::Draw(const DrawTarget& target, const Rect& clip)
{
    m_picture->DrawClipped(target, &clip, true);
}

bool ThrottleLever::HitTest(Point point)
{
    if (HideCount() != 0)
        return false;
    const Rect frame = m_picture->GetFrameRect(Frame());
    const Rect handle(frame.left, frame.top, frame.right, static_cast<int16_t>(frame.top + kHandleHeight));
    return PointInRect(point, handle);
}

bool ThrottleLever::MouseDown(Point point, int16_t, uint16_t, int16_t)
{
    if (EventManager* manager = CurrentManager())
        manager->SetHover(this);
    // The count is tested first so that a repeated press cannot lower it twice; MouseUp has the
    // matching test.
    if (TrackingOffCount() != 0)
        EnableTracking();
    MouseTrack(point);
    SetCursor(kCursorHeld);
    return true;
}

void ThrottleLever::MouseTrack(Point point)
{
    const int32_t count = FrameCount();
    if (count <= 0)
        return;
    int32_t best = -1;
    int32_t bestDistance = std::numeric_limits<int32_t>::max();
    for (int32_t i = 0; i < count; ++i) {
        // With frame tops at 100 and 120 and the pointer at 125, the distances are 11 and 9, so
        // the second frame is taken.
        const int32_t distance = std::abs(point.y - m_picture->GetFrameRect(i).top - kHandleMiddle);
        // A later frame at the same distance wins.
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    if (best == Frame())
        return;
    // The frame changes before the command goes out, so an owner that asks for Frame() on
    // receiving it gets the new setting.
    SetFrame(best);
    SendCommand();
}

void ThrottleLever::MouseUp(Point)
{
    if (TrackingOffCount() == 0)
        DisableTracking();
    SetCursor(kCursorIdle);
}
