#pragma once

#include "engine/core/Scheduler.h"
#include "shell/controls/ControlBase.h"

#include <cstdint>

class DrawableImage;
class FrameImage;
class Tokenizer;

// An integer between a minimum and a maximum.
class ValueControl : public ControlBase {
public:
    ValueControl(const Rect& rect, int32_t id, EventHandler* owner, uint16_t focusOrder, int32_t minimum,
                 int32_t maximum, int32_t value);

    virtual void SetValue(int32_t value);
    virtual void SetMaximum(int32_t value);
    virtual void SetMinimum(int32_t value);

    int32_t GetValue() const { return m_value; }
    int32_t GetMinimum() const { return m_minimum; }
    int32_t GetMaximum() const { return m_maximum; }

protected:
    int32_t m_minimum;
    int32_t m_value;
    int32_t m_maximum;
};

// The scroll bar: decrement and increment arrows that step by one and repeat while held
// (after 0.3 s, then every 0.02 s, by scheduler messages of type 30), a track that
// pages by page - 1 toward the pointer, and a thumb that drags and springs back when
// the pointer strays more than four thumb thicknesses away. The value ranges over
// minimum ... maximum - page. Subclasses place the four parts and draw them.
class Slider : public ValueControl {
public:
    enum Part : int16_t { kNone = 0, kDecrement = 1, kIncrement = 2, kThumb = 3, kTrackAfter = 4, kTrackBefore = 5 };

    Slider(const Rect& rect, int32_t id, EventHandler* owner, uint16_t focusOrder, int32_t minimum, int32_t maximum,
           int32_t value, int32_t page);
    ~Slider() override;

    void Draw(const DrawTarget& target, const Rect& clip) override;
    void SetValue(int32_t value) override;
    virtual void ChangeMaximum(int32_t value);
    virtual void ChangeMinimum(int32_t value);
    const Rect& GetDecrementRect() const { return m_decrementRect; }
    const Rect& GetIncrementRect() const { return m_incrementRect; }
    const Rect& GetTrackRect() const { return m_trackRect; }
    const Rect& GetThumbRect() const { return m_thumbRect; }
    virtual void DrawDecrementArrow(const DrawTarget&, const Rect&) {}
    virtual void DrawIncrementArrow(const DrawTarget&, const Rect&) {}
    virtual void DrawTrack(const DrawTarget&, const Rect&) {}
    virtual void DrawThumb(const DrawTarget&, const Rect&) {}
    virtual void DragThumb(Point point);
    virtual void LayoutThumb();
    virtual void StepDown();
    virtual void StepUp();

    bool HandleEvent(const EventMessage& message) override;
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;
    void MouseUp(Point point) override;
    void MouseTrack(Point point) override;

    Part PressedPart() const { return m_part; }
    bool IsThumbShown() const { return m_thumbShown; }
    bool IsVertical() const { return m_vertical; }
    int32_t Page() const { return m_page; }
    // The value range shrinks to minimum ... maximum - page; the value is not held to it
    // until it is set again.
    void SetPage(int32_t page) { m_page = page; }
    TaskId RepeatTask() const { return m_repeatTask; }

    bool commandWhileDragging = true;
    bool snap = false;
    bool trackPages = true;
    double firstDelay = 0.3;
    double repeatInterval = 0.02;

protected:
    void StartRepeat(double interval);
    void StopRepeat();

    Rect m_decrementRect;
    Rect m_incrementRect;
    Rect m_trackRect;
    Rect m_thumbRect;
    bool m_vertical;
    bool m_pointerInside = false;
    bool m_thumbShown = true;

private:
    Rect* m_pressedRect = nullptr;
    EventMessage m_repeat;
    int32_t m_pressValue = 0;
    Part m_part = kNone;
    TaskId m_repeatTask = 0;
    Point m_grabOffset;
    bool m_armed = false;
    int32_t m_page;
};

// Two arrow pictures, no track or thumb.
class ScrollArrows : public Slider {
public:
    ScrollArrows(int32_t id, EventHandler* owner, int32_t minimum, int32_t maximum, int32_t value,
                 const char* decrementName, const char* incrementName, int32_t paletteSlot);
    ~ScrollArrows() override;

    void DrawDecrementArrow(const DrawTarget& target, const Rect& clip) override;
    void DrawIncrementArrow(const DrawTarget& target, const Rect& clip) override;
    int32_t ArrowFrame(Part part) const;

private:
    FrameImage* m_decrement;
    FrameImage* m_increment;
};

// A horizontal track with a fill up to an animated thumb; a click on the track jumps to
// the proportional value.
class SliderHilite : public Slider {
public:
    static constexpr int32_t kPaletteSlot = 250;

    SliderHilite(const Rect& rect, int32_t id, EventHandler* owner, int32_t minimum, int32_t maximum, int32_t value,
                 const char* paletteName, const char* thumbName, const char* trackName, const char* fillName);
    ~SliderHilite() override;

    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;
    void DrawTrack(const DrawTarget& target, const Rect& clip) override;
    void DrawThumb(const DrawTarget& target, const Rect& clip) override;

private:
    FrameImage* m_thumb;
    DrawableImage* m_track;
    DrawableImage* m_fill;
    int16_t m_fillDx = 0;
    int16_t m_fillDy = 0;
    int32_t m_thumbOffset = 0;
};

// The "SliderHilite" creator: minimum, maximum, value, and the palette, thumb, track
// and fill names.
Drawable* CreateSliderHiliteItem(uint32_t id, const Rect* rect, Tokenizer& tokenizer);
