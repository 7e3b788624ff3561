/*
 * Keeps a bounded integer and lets the pointer change it through arrows, a track and a thumb.
 * MouseDown picks the pressed part and starts a repeating task for arrows and track; HandleEvent
 * steps or pages on its messages, MouseTrack follows the pointer, and MouseUp ends the press.
 * SetValue only stores the value and lays out the thumb, so the input paths add the redraw and the
 * command themselves. The subclasses supply the pictures and must set the part rectangles before
 * the thumb is laid out.
 */
#include "shell/controls/Slider.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/String.h"
#include "engine/core/Tokenizer.h"
#include "engine/media/MediaServices.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/PaletteTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr TypeCode kBmpc = MakeTypeCode("BMPC");

} // namespace

ValueControl::ValueControl(const Rect& rect, int32_t id, EventHandler* owner, uint16_t focusOrder, int32_t minimum,
                           int32_t maximum, int32_t value)
    : ControlBase(rect, id, owner, focusOrder),
      m_minimum(minimum),
      m_value(value),
      m_maximum(std::max(maximum, minimum))
{
    // The clamp waits for the body because m_value is initialised before m_maximum. By now the
    // maximum is at least the minimum, as std::clamp requires.
    m_value = std::clamp(m_value, m_minimum, m_maximum);
}

void ValueControl::SetValue(int32_t value)
{
    m_value = std::clamp(value, m_minimum, m_maximum);
}

void ValueControl::SetMaximum(int32_t value)
{
    // A maximum below the minimum becomes the minimum, so the range never turns over. The value is
    // only lowered if it now lies above the maximum.
    m_maximum = std::max(value, m_minimum);
    m_value = std::min(m_value, m_maximum);
}

void ValueControl::SetMinimum(int32_t value)
{
    m_minimum = std::min(value, m_maximum);
    m_value = std::max(m_value, m_minimum);
}

// All four parts start as the whole bounds, and a subclass is expected to narrow them. The base
// constructor holds the value to the maximum only; the tighter limit of maximum - page applies
// from the first SetValue.
Slider::Slider(const Rect& rect, int32_t id, EventHandler* owner, uint16_t focusOrder, int32_t minimum,
               int32_t maximum, int32_t value, int32_t page)
    : ValueControl(rect, id, owner, focusOrder, minimum, maximum, value),
      m_decrementRect(m_bounds),
      m_incrementRect(m_bounds),
      m_trackRect(m_bounds),
      m_thumbRect(m_bounds),
      m_vertical(m_bounds.Height() > m_bounds.Width()),
      m_repeat(kMsgAutoRepeat),
      m_page(page)
{
}

Slider::~Slider()
{
    // The repeating task has this slider as its target, so it must be removed before the slider
    // goes away.
    StopRepeat();
}

void Slider::StartRepeat(double interval)
{
    // Only one task id is kept, so callers run StopRepeat first; otherwise the earlier id would be
    // lost and its task could not be removed.
    if (Scheduler* scheduler = GetAppScheduler())
        m_repeatTask = scheduler->AddRepeatingTask(interval, m_repeat, this);
}

void Slider::StopRepeat()
{
    if (m_repeatTask != 0) {
        if (Scheduler* scheduler = GetAppScheduler())
            scheduler->RemoveTask(m_repeatTask);
    }
    m_repeatTask = 0;
}

void Slider::SetValue(int32_t value)
{
    int32_t old = m_value;
    // The minimum is applied after the page limit, so it wins when the page exceeds the range:
    // with 0 to 5 and a page of 10, a value of 3 becomes -5 and then 0.
    value = std::min(value, m_maximum - m_page);
    value = std::max(value, m_minimum);
    value = std::min(value, m_maximum);
    m_value = value;
    if (m_value != old)
        LayoutThumb();
}

void Slider::ChangeMaximum(int32_t value)
{
    int32_t old = m_maximum;
    // SetMaximum does not take the page into account, so the value may stay above maximum - page
    // until the next SetValue. The thumb is laid out again because both its place and whether it
    // shows depend on the range.
    SetMaximum(value);
    if (m_maximum != old)
        LayoutThumb();
}

void Slider::ChangeMinimum(int32_t value)
{
    int32_t old = m_minimum;
    SetMinimum(value);
    if (m_minimum != old)
        LayoutThumb();
}

void Slider::LayoutThumb()
{
    // The range counts the steps between the minimum and the last reachable value. With none there
    // is nothing to scroll, and the thumb is hidden with its rectangle left where it was.
    int32_t range = (m_maximum - m_page) - m_minimum;
    if (range <= 0) {
        m_thumbShown = false;
        return;
    }
    m_thumbShown = true;
    int32_t trackStart = m_vertical ? m_trackRect.top : m_trackRect.left;
    int32_t trackLength = m_vertical ? m_trackRect.Height() : m_trackRect.Width();
    int32_t thumbLength = m_vertical ? m_thumbRect.Height() : m_thumbRect.Width();
    // The last value is put exactly at the track's end, which the truncated product could miss by
    // a pixel. Otherwise, with 90 pixels of travel and a range of 7, value 3 lies 38 pixels from
    // the start (38.57 cut down).
    int32_t start = m_value == m_maximum - m_page
                        ? trackStart + trackLength - thumbLength
                        : trackStart + static_cast<int32_t>(static_cast<double>(trackLength - thumbLength) / range *
                                                            (m_value - m_minimum));
    if (m_vertical)
        m_thumbRect.MoveTo(Point(m_thumbRect.left, static_cast<int16_t>(start)));
    else
        m_thumbRect.MoveTo(Point(static_cast<int16_t>(start), m_thumbRect.top));
}

void Slider::StepDown()
{
    int32_t old = m_value;
    SetValue(m_value - 1);
    // Without snap a drag can leave the thumb between two value positions, so it is laid out and
    // redrawn even when the value is already at its limit. The command still goes out only for a
    // real change.
    if (m_value != old || !snap) {
        LayoutThumb();
        Invalidate(true, nullptr, true);
    }
    if (m_value != old)
        SendCommand();
}

void Slider::StepUp()
{
    int32_t old = m_value;
    // SetValue stops the step at maximum - page: with a maximum of 3 and a page of 1, a step from
    // 2 stays at 2 and sends no command.
    SetValue(m_value + 1);
    if (m_value != old || !snap) {
        LayoutThumb();
        Invalidate(true, nullptr, true);
    }
    if (m_value != old)
        SendCommand();
}

void Slider::Draw(const DrawTarget& target, const Rect& clip)
{
    PaletteTable* table = GetAppPaletteTable();
    if (table)
        table->Select(m_paletteSlot);
    // The thumb comes last so that it lies over the track and arrows. Palette slot 0 is selected
    // again afterwards for whatever is drawn next.
    DrawTrack(target, clip);
    DrawDecrementArrow(target, clip);
    DrawIncrementArrow(target, clip);
    DrawThumb(target, clip);
    if (table)
        table->Select(0);
}

bool Slider::MouseDown(Point point, int16_t, uint16_t, int16_t)
{
    // m_armed means that the first repeat message of this press is still to come. HandleEvent uses
    // it to change to the shorter interval, and MouseUp to recognise a short click.
    m_armed = true;
    m_part = kNone;
    // Arrows are tested before thumb and track, so they win where rectangles overlap. An arrow
    // press does not step yet: the step comes with the first repeat message or, for a short click,
    // in MouseUp.
    if (PointInRect(point, m_decrementRect) || PointInRect(point, m_incrementRect)) {
        bool decrement = PointInRect(point, m_decrementRect);
        m_part = decrement ? kDecrement : kIncrement;
        m_pressedRect = decrement ? &m_decrementRect : &m_incrementRect;
        m_pressValue = 0;
        StopRepeat();
        StartRepeat(firstDelay);
    } else if (m_thumbShown && PointInRect(point, m_thumbRect)) {
        m_part = kThumb;
        m_pressValue = m_value;
        m_pressedRect = &m_thumbRect;
    } else if (trackPages && PointInRect(point, m_trackRect)) {
        // The thumb's far edge is exclusive, hence >= on one side and < on the other. A press
        // beside the thumb but within its length picks no part, and MouseDown returns false.
        if (m_vertical ? point.y >= m_thumbRect.bottom : point.x >= m_thumbRect.right)
            m_part = kTrackAfter;
        else if (m_vertical ? point.y < m_thumbRect.top : point.x < m_thumbRect.left)
            m_part = kTrackBefore;
        if (m_part != kNone) {
            m_pressedRect = &m_trackRect;
            StopRepeat();
            StartRepeat(firstDelay);
        }
    }
    if (m_part == kNone)
        return false;
    m_pointerInside = true;
    EnableTracking();
    // Where the press lies within the part; DragThumb subtracts it so that the thumb keeps its
    // place relative to the pointer.
    m_grabOffset = Point(static_cast<int16_t>(point.x - m_pressedRect->left),
                         static_cast<int16_t>(point.y - m_pressedRect->top));
    Invalidate(true, nullptr, true);
    // A track press pages at once instead of waiting for the first delay. m_armed is off around
    // the Send so that HandleEvent does not take this message for the first timed one and change
    // the interval early.
    if (m_part == kTrackAfter || m_part == kTrackBefore) {
        m_repeat.param1 = point.x;
        m_repeat.param2 = point.y;
        m_armed = false;
        if (EventManager* manager = Manager())
            manager->Send(m_repeat, this);
        m_armed = true;
    }
    return true;
}

bool Slider::HandleEvent(const EventMessage& message)
{
    if (message.type != kMsgAutoRepeat)
        return false;
    // The first timed message ends the first delay: its task is replaced by one that runs at
    // repeatInterval.
    if (m_armed) {
        m_armed = false;
        StopRepeat();
        StartRepeat(repeatInterval);
    }
    // The task keeps running while the pointer is outside, so stepping resumes when the pointer
    // comes back.
    if (!m_pointerInside)
        return true;
    if (m_part == kDecrement) {
        StepDown();
        return true;
    }
    if (m_part == kIncrement) {
        StepUp();
        return true;
    }
    if (m_part != kTrackAfter && m_part != kTrackBefore)
        return true;
    // The point of the press, or of the last move over the track.
    auto x = static_cast<int32_t>(m_repeat.param1);
    auto y = static_cast<int32_t>(m_repeat.param2);
    int32_t step = 0;
    if (m_part == kTrackAfter) {
        // Paging ends once the thumb reaches the pointer; without this test a held press would
        // carry it on to the end of the range.
        if (m_vertical ? m_thumbRect.bottom >= y : m_thumbRect.right >= x)
            return true;
        step = 1;
    } else {
        if (m_vertical ? m_thumbRect.top < y : m_thumbRect.left < x)
            return true;
        step = -1;
    }
    m_pressValue = m_value;
    int32_t old = m_value;
    // A page step moves by page - 1, so one unit of the old view stays visible: a page of 10 moves
    // the value by 9 either way. Pages below 2 move by one, since page - 1 would give no movement.
    SetValue(m_page < 2 ? m_value + step : m_value + step * m_page - step);
    if (m_value != old) {
        Invalidate(true, nullptr, true);
        SendCommand();
    }
    return true;
}

void Slider::MouseTrack(Point point)
{
    if (m_part == kThumb) {
        DragThumb(point);
    } else if (m_part == kTrackAfter || m_part == kTrackBefore) {
        // HandleEvent reads the point from m_repeat rather than from the message it receives, so
        // storing it here makes paging follow the pointer.
        m_pointerInside = PointInRect(point, m_trackRect);
        m_repeat.param1 = point.x;
        m_repeat.param2 = point.y;
    } else if (m_part == kDecrement || m_part == kIncrement) {
        bool inside = PointInRect(point, *m_pressedRect);
        // Only crossing the arrow's edge changes its look, so other moves cause no redraw.
        if (inside != m_pointerInside) {
            m_pointerInside = inside;
            Invalidate(true, m_pressedRect, true);
        }
    }
}

void Slider::MouseUp(Point)
{
    if (TrackingOn())
        DisableTracking();
    StopRepeat();
    // If m_armed is still set, no repeat message has come and the click gets its single step here.
    // A longer hold has already stepped and gets no extra one. This must run before m_part is
    // cleared.
    if (m_pointerInside && m_armed) {
        if (m_part == kDecrement)
            StepDown();
        else if (m_part == kIncrement)
            StepUp();
    }
    if (m_part != kNone) {
        m_part = kNone;
        if (m_pointerInside) {
            m_pointerInside = false;
            Invalidate(true, nullptr, true);
        }
    }
}

void Slider::DragThumb(Point point)
{
    int32_t range = (m_maximum - m_page) - m_minimum;
    if (range <= 0)
        return;
    // Along and across replace x and y so that one calculation serves both orientations.
    int32_t along = m_vertical ? point.y : point.x;
    int32_t across = m_vertical ? point.x : point.y;
    int32_t trackStart = m_vertical ? m_trackRect.top : m_trackRect.left;
    int32_t trackEnd = m_vertical ? m_trackRect.bottom : m_trackRect.right;
    int32_t trackAcross = m_vertical ? m_trackRect.left : m_trackRect.top;
    int32_t grabAlong = m_vertical ? m_grabOffset.y : m_grabOffset.x;
    int32_t grabAcross = m_vertical ? m_grabOffset.x : m_grabOffset.y;
    int32_t thumbLength = m_vertical ? m_thumbRect.Height() : m_thumbRect.Width();
    int32_t thickness = m_vertical ? m_thumbRect.Width() : m_thumbRect.Height();
    int32_t travel = (trackEnd - trackStart) - thumbLength;
    int32_t position = along - grabAlong - trackStart;
    int32_t sideways = std::abs(grabAcross + trackAcross - across);
    int32_t beyond = along < trackStart ? trackStart - along : (along > trackEnd ? along - trackEnd : 0);
    // Too far from the track, the value from the start of the press is restored: for a thumb 16
    // pixels thick, beyond 64 pixels. m_part stays kThumb, so the drag goes on when the pointer
    // returns.
    if (std::max(sideways, beyond) > 4 * thickness) {
        if (m_value != m_pressValue) {
            SetValue(m_pressValue);
            LayoutThumb();
            Invalidate(true, nullptr, true);
            SendCommand();
        }
        return;
    }
    // The ratio is pixels per value, and adding half a step rounds to the nearest value. With 90
    // pixels of travel and a range of 9, position 34 becomes 39 and gives 3, while 35 becomes 40
    // and gives 4.
    double ratio = static_cast<double>(travel) / range;
    position += static_cast<int32_t>(ratio * 0.5);
    position = std::clamp(position, 0, std::max(travel, 0));
    int32_t value = ratio > 1 ? m_minimum + static_cast<int32_t>((position + 0.5) / ratio)
                              : m_minimum + static_cast<int32_t>(position / ratio);
    int32_t old = m_value;
    if (snap) {
        SetValue(value);
        LayoutThumb();
    } else {
        // SetValue is bypassed because its LayoutThumb would pull the thumb to the value's own
        // position; here the thumb moves by pixels between values.
        m_value = std::clamp(value, m_minimum, m_maximum);
        int32_t start = m_value == m_maximum - m_page ? trackEnd - thumbLength : trackStart + position;
        if (m_vertical)
            m_thumbRect.MoveTo(Point(m_thumbRect.left, static_cast<int16_t>(start)));
        else
            m_thumbRect.MoveTo(Point(static_cast<int16_t>(start), m_thumbRect.top));
    }
    Invalidate(true, nullptr, true);
    if (commandWhileDragging && m_value != old)
        SendCommand();
}

// The page is 1, so the value runs up to maximum - 1. The base gets an empty rectangle, and the
// real ones are taken from the two pictures' own bounds.
ScrollArrows::ScrollArrows(int32_t id, EventHandler* owner, int32_t minimum, int32_t maximum, int32_t value,
                           const char* decrementName, const char* incrementName, int32_t paletteSlot)
    : Slider(Rect(), id, owner, 0, minimum, maximum, value, 1),
      m_decrement(new FrameImage(kAnmc, decrementName)),
      m_increment(new FrameImage(kAnmc, incrementName))
{
    m_decrement->SetPaletteSlot(paletteSlot);
    m_increment->SetPaletteSlot(paletteSlot);
    m_paletteSlot = paletteSlot;
    m_decrementRect = m_decrement->GetBounds();
    m_incrementRect = m_increment->GetBounds();
    UnionRects(m_decrementRect, m_incrementRect, m_bounds);
    // Track and thumb get no width, so that only the arrows can be pressed. Being equally long,
    // they also leave LayoutThumb no distance to move the thumb.
    m_trackRect = Rect(m_bounds.left, m_bounds.top, m_bounds.left, m_bounds.bottom);
    m_thumbRect = m_trackRect;
    m_vertical = true;
    trackPages = false;
}

ScrollArrows::~ScrollArrows()
{
    delete m_decrement;
    delete m_increment;
}

int32_t ScrollArrows::ArrowFrame(Part part) const
{
    if (!IsActive())
        return 3;
    // The pressed frame shows only while the pointer is over the held arrow; MouseTrack redraws
    // the arrow when that changes.
    return PressedPart() == part && m_pointerInside ? 2 : 0;
}

void ScrollArrows::DrawDecrementArrow(const DrawTarget& target, const Rect& clip)
{
    m_decrement->SetFrame(ArrowFrame(kDecrement));
    m_decrement->DrawClipped(target, &clip, false);
}

void ScrollArrows::DrawIncrementArrow(const DrawTarget& target, const Rect& clip)
{
    m_increment->SetFrame(ArrowFrame(kIncrement));
    m_increment->DrawClipped(target, &clip, false);
}

SliderHilite::SliderHilite(const Rect& rect, int32_t id, EventHandler* owner, int32_t minimum, int32_t maximum,
                           int32_t value, const char* paletteName, const char* thumbName, const char* trackName,
                           const char* fillName)
    // No visible part to page over: the thumb reaches the maximum itself (with a page of
    // one the volumes would stop at 99 and the brightness at 149).
    : Slider(rect, id, owner, 0, minimum, maximum, value, 0),
      m_thumb(new FrameImage(kAnmc, thumbName)),
      m_track(new DrawableImage(kBmpc, trackName)),
      m_fill(new DrawableImage(kBmpc, fillName))
{
    if (PaletteTable* table = GetAppPaletteTable())
        table->LoadPalette(kPaletteSlot, paletteName);
    const Rect& track = m_track->GetBounds();
    const Rect& fill = m_fill->GetBounds();
    m_fillDx = static_cast<int16_t>(track.Width() - fill.Width());
    m_fillDy = static_cast<int16_t>(track.Height() - fill.Height());
    // A rectangle with right and bottom at zero gives only a position, and the size comes from the
    // track picture. The base constructor worked from that rectangle, so its parts and orientation
    // are set again here.
    if (rect.right == 0 && rect.bottom == 0) {
        m_bounds = Rect(rect.left, rect.top, static_cast<int16_t>(rect.left + track.Width()),
                        static_cast<int16_t>(rect.top + track.Height()));
        m_decrementRect = m_incrementRect = m_trackRect = m_thumbRect = m_bounds;
        m_vertical = false;
    }
    // The arrows are narrowed to no width, which leaves the track and thumb to take the presses.
    m_decrementRect.right = m_decrementRect.left;
    m_incrementRect.right = m_incrementRect.left;
    m_trackRect.top = static_cast<int16_t>(m_bounds.top + (m_bounds.Height() - track.Height()) / 2);
    m_trackRect.bottom = static_cast<int16_t>(m_trackRect.top + track.Height());
    Rect frame0 = m_thumb->GetFrameRect(0);
    Rect frame1 = m_thumb->GetFrameRect(1);
    m_thumbOffset = frame1.left - frame0.left - 1;
    m_thumbRect.right = static_cast<int16_t>(m_thumbRect.left + frame0.Width());
    m_thumbRect.top = static_cast<int16_t>(m_bounds.top + (m_bounds.Height() - frame0.Height()) / 2);
    m_thumbRect.bottom = static_cast<int16_t>(m_thumbRect.top + frame0.Height());
    // A thumb taller than the track stands out of it: the slider covers it, so that
    // the place it leaves is redrawn and no piece of it stays behind.
    m_bounds.top = std::min(m_bounds.top, m_thumbRect.top);
    m_bounds.bottom = std::max(m_bounds.bottom, m_thumbRect.bottom);
    // Thumb and track have their final sizes only now, so this is the first point where the thumb
    // can be placed for the starting value.
    LayoutThumb();
    snap = true;
}

SliderHilite::~SliderHilite()
{
    delete m_thumb;
    delete m_track;
    delete m_fill;
}

bool SliderHilite::MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount)
{
    // A click beside the thumb sets the value directly: 50 pixels into a 200-pixel track with a
    // maximum of 100 gives 25. It returns without starting tracking, so no drag follows; presses
    // on the thumb go to the base class.
    if (trackPages && PointInRect(point, m_trackRect) && !PointInRect(point, m_thumbRect)) {
        int32_t width = m_trackRect.Width();
        int32_t value = width > 0 ? (point.x - m_trackRect.left) * m_maximum / width : 0;
        value = std::clamp(value, 0, std::max(m_maximum, 0));
        if (value != m_value) {
            SetValue(value);
            Invalidate(true, nullptr, true);
            SendCommand();
        }
        return true;
    }
    return Slider::MouseDown(point, button, modifiers, clickCount);
}

void SliderHilite::DrawTrack(const DrawTarget& target, const Rect& clip)
{
    m_track->MoveTo(m_trackRect.left, m_trackRect.top);
    m_track->DrawClipped(target, &clip, false);
    m_fill->MoveTo(static_cast<int16_t>(m_trackRect.left - m_fillDx), static_cast<int16_t>(m_trackRect.top - m_fillDy));
    Rect filled = m_trackRect;
    // The fill ends at the middle of the thumb, so its cut edge lies under the thumb, which is
    // drawn later.
    filled.right = static_cast<int16_t>((m_thumbRect.left + m_thumbRect.right) / 2);
    Rect area;
    if (IntersectRects(filled, clip, area))
        m_fill->DrawClipped(target, &area, false);
}

void SliderHilite::DrawThumb(const DrawTarget& target, const Rect& clip)
{
    if (!m_thumbShown)
        return;
    // Tracking is on from a press on the thumb until MouseUp, so frame 1 is the held look.
    m_thumb->SetFrame(TrackingOn() ? 1 : 0);
    m_thumb->MoveTo(static_cast<int16_t>(m_thumbRect.left + m_thumbOffset), m_thumbRect.top);
    Rect frame0 = m_thumbRect;
    if (RectsOverlap(frame0, clip))
        m_thumb->DrawClipped(target, nullptr, false);
}

Drawable* CreateSliderHiliteItem(uint32_t id, const Rect* rect, Tokenizer& tokenizer)
{
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t value = 0;
    String palette, thumb, track, fill;
    // The fields are read in this fixed order, and a failed read returns null before anything is
    // allocated. A null rectangle later becomes an empty one, which makes the slider take its size
    // from the track picture.
    if (tokenizer.ReadInt32(minimum) != kNoError || tokenizer.ReadInt32(maximum) != kNoError ||
        tokenizer.ReadInt32(value) != kNoError || tokenizer.ReadString(palette) != kNoError ||
        tokenizer.ReadString(thumb) != kNoError || tokenizer.ReadString(track) != kNoError ||
        tokenizer.ReadString(fill) != kNoError)
        return nullptr;
    auto* slider = new SliderHilite(rect ? *rect : Rect(), static_cast<int32_t>(id), nullptr, minimum, maximum, value,
                                    palette.CStr(), thumb.CStr(), track.CStr(), fill.CStr());
    if (EventManager* manager = ControlBase::CurrentManager())
        manager->Register(slider);
    return slider;
}
