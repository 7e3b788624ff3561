/*
 * Draws a push button from the frames of one picture, with an optional label and shadow on top.
 * The constructors all go through Init, which takes position, size and palette slot from the
 * picture, so the picture must be placed beforehand. Pointer moves set m_rollover and ask for a
 * redraw; Draw then has CurrentFrame choose the frame from the active, pressed and rollover
 * states. The picture's frame and position are set again before each use, because hit tests and
 * drawing share it.
 */
#include "shell/controls/StdButton.h"

#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Tokenizer.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/sound/SoundPlayList.h"
#include "shell/app/Application.h"

namespace {

constexpr int32_t kLabelStepLimit = 90000000;

} // namespace

StdButton::StdButton(int32_t id, EventHandler* owner, int16_t activationKey, FrameImage* image, bool ownsImage)
    : ButtonBase(Rect(), id, owner, activationKey)
{
    Init(image, ownsImage, nullptr, nullptr);
}

StdButton::StdButton(int32_t id, EventHandler* owner, int16_t activationKey, FrameImage* image, const char* label,
                     Font* font, bool ownsImage)
    : ButtonBase(Rect(), id, owner, activationKey)
{
    Init(image, ownsImage, label, font);
}

StdButton::StdButton(int32_t id, EventHandler* owner, int16_t activationKey, TypeCode type, const char* animationName)
    : ButtonBase(Rect(), id, owner, activationKey)
{
    Init(new FrameImage(type, animationName), true, nullptr, nullptr);
}

StdButton::StdButton(int32_t id, EventHandler* owner, int16_t activationKey, TypeCode type, const char* animationName,
                     const char* label, Font* font)
    : ButtonBase(Rect(), id, owner, activationKey)
{
    Init(new FrameImage(type, animationName), true, label, font);
}

StdButton::~StdButton()
{
    if (m_ownsImage)
        delete m_image;
}

void StdButton::Init(FrameImage* image, bool ownsImage, const char* label, Font* font)
{
    // The image is used at once and must not be null. With ownsImage set, the destructor deletes
    // it.
    m_image = image;
    m_ownsImage = ownsImage;
    int32_t slot = m_image->PaletteSlot();
    m_labelPaletteSlot = slot;
    m_image->SetPaletteSlot(slot);
    m_paletteSlot = slot;
    m_bounds = m_image->GetBounds();
    // The rollover look needs every pointer move.
    EnableMoveAnywhere();
    if (label && font) {
        m_hasLabel = true;
        m_label = String(label);
        m_font = font;
        m_shadow = true;
        m_shadowDx = 1;
        m_shadowDy = 2;
        LayoutLabel();
    }
}

void StdButton::LayoutLabel()
{
    if (!m_font)
        return;
    m_dimWhenDisabled = true;
    m_labelPaletteSlot = kLabelPaletteSlot;
    m_labelColour = kLabelColour;
    m_labelDx = 0;
    m_labelDy = 0;
    const FontInfo& info = m_font->Info();
    // Centres one line across the text's direction: a height of 40, baselineB of 4 and lineHeight
    // of 16 give an offset of 10. Text turned to the side is centred over the width instead.
    if (m_rotation == 0 || m_rotation == 180)
        m_labelDy = static_cast<int16_t>((m_bounds.Height() - info.baselineB - info.lineHeight) / 2);
    else
        m_labelDx = static_cast<int16_t>((m_bounds.Width() - info.baselineB - info.lineHeight) / 2);
    m_labelWidth = m_bounds.Width();
    m_labelHeight = info.lineHeight;
}

void StdButton::SetPaletteSlot(int32_t slot)
{
    // The label follows the picture's slot only while both use the same one; a slot of its own is
    // kept. The test must come before m_paletteSlot is overwritten.
    if (m_labelPaletteSlot == m_paletteSlot)
        m_labelPaletteSlot = slot;
    m_image->SetPaletteSlot(slot);
    m_paletteSlot = slot;
}

void StdButton::SetSounds(SoundPlayList* list, int16_t enter, int16_t leave, int16_t click, int16_t rollover)
{
    ButtonBase::SetSounds(list, enter, leave, click);
    m_rolloverSound = rollover;
}

void StdButton::SetBlitter(Blitter* blitter)
{
    m_image->SetBlitter(blitter);
}

bool StdButton::HitTest(const Point& point)
{
    m_image->MoveTo(m_bounds.left, m_bounds.top);
    // The normal frame decides the hit whatever is being shown, so a rollover or pressed frame of
    // another shape cannot change the answer under a resting pointer.
    m_image->SetFrame(kFrameNormal);
    return PointInRect(point, m_bounds) && m_image->HitTest(point);
}

bool StdButton::HitTest(Point point)
{
    return m_hideCount == 0 && PointInRect(point, m_bounds) && DrawableHitTest(point);
}

int32_t StdButton::CurrentFrame() const
{
    // The order sets the priority: an inactive button looks disabled even if pressed, and a
    // pressed one does not show its rollover frame.
    if (!IsActive())
        return kFrameDisabled;
    if (m_pressed)
        return kFramePressed;
    return m_rollover ? kFrameRollover : kFrameNormal;
}

void StdButton::Draw(const DrawTarget& target, const Rect& clip)
{
    m_image->SetFrame(CurrentFrame());
    m_image->SetPaletteSlot(m_paletteSlot);
    m_image->MoveTo(m_bounds.left, m_bounds.top);
    m_image->DrawClipped(target, &clip, false);
    if (!m_font || m_label.Length() == 0)
        return;
    bool dim = m_dimWhenDisabled && !IsActive();
    PaletteTable* table = GetAppPaletteTable();
    if (table)
        table->Select(m_labelPaletteSlot);
    // The shadow goes first so that the label covers it. Dimming halves both levels, 24 to 12 and
    // 32 to 16.
    if (m_shadow)
        DrawLabel(target, clip, static_cast<int16_t>(m_labelDx + m_shadowDx), static_cast<int16_t>(m_labelDy + m_shadowDy),
                  m_shadowColour, dim ? 12 : 24);
    DrawLabel(target, clip, m_labelDx, m_labelDy, m_labelColour, dim ? 16 : 32);
    if (table)
        table->Select(0);
}

void StdButton::DrawLabel(const DrawTarget& target, const Rect& clip, int16_t dx, int16_t dy, uint8_t colour,
                          int32_t level)
{
    Rect rect = m_bounds;
    rect.Offset(dx, dy);
    // The rectangle is cut to one line's thickness, in height for level text and in width for
    // turned text; the other dimension stays whole for centring.
    if (m_rotation == 0 || m_rotation == 180)
        rect.bottom = static_cast<int16_t>(rect.top + m_labelHeight);
    else
        rect.right = static_cast<int16_t>(rect.left + m_labelHeight);
    m_font->DrawTextInRect(m_rotation, target, rect, m_label.CStr(), colour, level, Font::kJustifyCentre, &clip,
                           kLabelStepLimit);
}

bool StdButton::KeyDown(int16_t key, uint16_t modifiers)
{
    // Return is passed to the manager as Enter instead of being handled by this button, and it
    // counts as handled even without a manager.
    if (key == kKeyReturn) {
        if (EventManager* manager = CurrentManager())
            manager->KeyDown(kKeyEnter, modifiers);
        return true;
    }
    return ButtonBase::KeyDown(key, modifiers);
}

void StdButton::MouseMovedAnywhere(Point point)
{
    // While another handler has the capture, or the animator is stopped, m_rollover keeps its old
    // state; the next move after that brings it up to date.
    EventManager* manager = Manager();
    if (manager && manager->Capture() && manager->Capture() != this)
        return;
    if (GetAnimator() && GetAnimator()->StopCount() != 0)
        return;
    bool rollover = HandlerHitTest(point);
    if (rollover == m_rollover)
        return;
    // The state is stored even for an inactive button, so that it is right when the button becomes
    // active; only the sound and redraw are skipped.
    m_rollover = rollover;
    if (!IsActive())
        return;
    if (rollover)
        PlaySound(m_rolloverSound);
    Invalidate(false, nullptr, false);
}

Drawable* CreateStdButtonItem(uint32_t id, const Rect* rect, Tokenizer& tokenizer)
{
    TypeCode type = 0;
    String name;
    int32_t fontId = -1;
    if (tokenizer.ReadTypeCode(type) != kNoError || tokenizer.ReadString(name) != kNoError ||
        tokenizer.ReadInt32(fontId) != kNoError)
        return nullptr;
    String label;
    // The label field is read only when the font id is not negative, so an item without a font
    // must not contain one.
    if (fontId >= 0 && tokenizer.ReadString(label) != kNoError)
        return nullptr;
    auto* image = new FrameImage(type, name.CStr());
    // Only the rectangle's corner is used, and only if it is not empty; the size comes from the
    // picture. This must precede the button's construction, where Init copies the bounds.
    if (rect && rect->left < rect->right && rect->top < rect->bottom)
        image->MoveTo(rect->left, rect->top);
    Application* app = Application::Get();
    Font* font = fontId >= 0 && app ? app->FindFont(fontId) : nullptr;
    // If the font is not found, the label is dropped and a plain button is made. Either way the
    // button owns the image.
    StdButton* button = font ? new StdButton(static_cast<int32_t>(id), nullptr, 0, image, label.CStr(), font, true)
                             : new StdButton(static_cast<int32_t>(id), nullptr, 0, image, true);
    if (EventManager* manager = ControlBase::CurrentManager())
        manager->Register(button);
    return button;
}
