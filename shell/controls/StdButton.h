#pragma once

#include "engine/core/String.h"
#include "engine/core/TypeCode.h"
#include "shell/controls/ButtonBase.h"

#include <cstdint>

class Blitter;
class Font;
class FrameImage;
class Tokenizer;

// The standard push button: a four-frame picture (0 normal, 1 rollover, 2 pressed,
// 3 disabled) whose bounds it takes, and an optional label centred on it with a
// shadow. Only the picture's drawn pixels are hits. Return anywhere reaches the
// button whose activation key is the Enter key (3).
class StdButton : public ButtonBase {
public:
    static constexpr char kClassPath[] = ":Obj::Drawable::EventHandler::ControlBase::ButtonBase::StdButton:";
    const char* ClassPath() const override { return kClassPath; }

    static constexpr int32_t kFrameNormal = 0;
    static constexpr int32_t kFrameRollover = 1;
    static constexpr int32_t kFramePressed = 2;
    static constexpr int32_t kFrameDisabled = 3;
    static constexpr uint8_t kLabelColour = 255;
    static constexpr uint8_t kShadowColour = 76;
    static constexpr int32_t kLabelPaletteSlot = 1;

    // On an existing picture, owned or only used.
    StdButton(int32_t id, EventHandler* owner, int16_t activationKey, FrameImage* image, bool ownsImage);
    StdButton(int32_t id, EventHandler* owner, int16_t activationKey, FrameImage* image, const char* label,
              Font* font, bool ownsImage);
    // On a picture of its own, loaded by type and name.
    StdButton(int32_t id, EventHandler* owner, int16_t activationKey, TypeCode type, const char* animationName);
    StdButton(int32_t id, EventHandler* owner, int16_t activationKey, TypeCode type, const char* animationName,
              const char* label, Font* font);
    ~StdButton() override;

    // The bounds follow the picture.
    void SetBounds(const Rect&) override {}
    // Inside the bounds and on a drawn pixel of frame 0.
    bool HitTest(const Point& point) override;
    // Hidden: false; else the bounds, then the pixel.
    bool HitTest(Point point) override;
    void SetPaletteSlot(int32_t slot) override;
    void Draw(const DrawTarget& target, const Rect& clip) override;

    // Return becomes the Enter key for every handler; other keys as any button.
    bool KeyDown(int16_t key, uint16_t modifiers) override;
    // The rollover look follows the pointer while nothing holds the mouse.
    void MouseMovedAnywhere(Point point) override;

    using ButtonBase::SetSounds;
    virtual void SetSounds(SoundPlayList* list, int16_t enter, int16_t leave, int16_t click, int16_t rollover);
    virtual void SetBlitter(Blitter* blitter);
    // Centres the label across the button (or along it when turned 90 or 270 degrees).
    void LayoutLabel();
    void SetLabelColour(uint8_t colour) { m_labelColour = colour; }
    // Shifts the label from where LayoutLabel put it.
    void MoveLabel(int16_t dx, int16_t dy)
    {
        m_labelDx = static_cast<int16_t>(m_labelDx + dx);
        m_labelDy = static_cast<int16_t>(m_labelDy + dy);
    }
    // Whether the label is drawn at half level while the button is deactivated.
    void SetDimWhenDisabled(bool dim) { m_dimWhenDisabled = dim; }

    FrameImage* GetImage() const { return m_image; }
    const String& GetLabel() const { return m_label; }
    Font* GetFont() const { return m_font; }
    bool IsRollover() const { return m_rollover; }
    // The frame Draw shows now.
    int32_t CurrentFrame() const;
    int32_t GetRotation() const { return m_rotation; }
    void SetRotation(int32_t degrees) { m_rotation = degrees; }
    int32_t LabelPaletteSlot() const { return m_labelPaletteSlot; }
    Point LabelOffset() const { return Point(m_labelDx, m_labelDy); }
    uint8_t LabelColour() const { return m_labelColour; }

private:
    void Init(FrameImage* image, bool ownsImage, const char* label, Font* font);
    void DrawLabel(const DrawTarget& target, const Rect& clip, int16_t dx, int16_t dy, uint8_t colour,
                   int32_t level);

    bool m_hasLabel = false;
    bool m_rollover = false;
    bool m_dimWhenDisabled = false;
    Font* m_font = nullptr;
    String m_label;
    FrameImage* m_image = nullptr;
    bool m_ownsImage = false;
    bool m_shadow = false;
    int16_t m_shadowDx = 0;
    int16_t m_shadowDy = 0;
    int16_t m_labelDx = 0;
    int16_t m_labelDy = 0;
    int16_t m_labelWidth = 0;
    int16_t m_labelHeight = 0;
    uint8_t m_labelColour = kLabelColour;
    uint8_t m_shadowColour = kShadowColour;
    int32_t m_labelPaletteSlot = 0;
    int32_t m_rotation = 0;
    int16_t m_rolloverSound = 0;
};

// The "StdButton" item creator: after the item's id and rectangle, a quoted type code,
// a quoted animation name, a font id and, when the font id is 0 or more, a quoted
// label. The picture's top-left goes to the rectangle's when that is not empty. The
// button is registered with the current event manager; null when the line cannot be
// read.
Drawable* CreateStdButtonItem(uint32_t id, const Rect* rect, Tokenizer& tokenizer);
