/*
 * Implements two-state controls drawn from animation frames: grouped radio buttons, a plain switch
 * and a check box, plus the functions that build two of them from layout text. Radio buttons with
 * equal keys share one heap-allocated group in a process-wide list, and turning one on moves it to
 * the front and turns the former front off. A completed press runs from MouseDown through MouseUp
 * to Fire and Choose, which changes the state before it sends the command. RadioSwitch and
 * AnimSwitch leave layout, drawing and pixel tests to a SwitchPicture and only work out which
 * frame it shows.
 */
#include "shell/controls/RadioButton.h"

#include "engine/core/EventManager.h"
#include "engine/core/Tokenizer.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "shell/app/Application.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int32_t kStepLimit = 90000000;
constexpr uint8_t kShadowColour = 76;
constexpr int32_t kLabelPaletteSlot = 1;
constexpr TypeCode kAnmc = MakeTypeCode("ANMC");

} // namespace

// The member pointers are borrowed: each button adds itself in its constructor and takes itself
// out in its destructor.
struct RadioButton::GroupList {
    int16_t key;
    std::vector<RadioButton*> members;
};

namespace {

// Every radio group alive, in the order they were made; shared by all screens.
std::vector<std::unique_ptr<RadioButton::GroupList>>& Groups()
{
    static std::vector<std::unique_ptr<RadioButton::GroupList>> groups;
    return groups;
}
} // namespace

// Joins the group with this key or starts one. A button built on goes to the front after the old
// front is turned off, and one built off goes to the back: with A on in [A, B], a new C that is on
// gives [C, A, B] and A off. While no button has been on, the front member is simply the oldest
// and is off.
RadioButton::RadioButton(const Rect& rect, int32_t id, EventHandler* owner, int16_t activationKey, bool state,
                         int16_t groupKey, bool reselectable)
    : Switch(rect, id, owner, activationKey, state), m_groupKey(groupKey), m_reselectable(reselectable)
{
    auto& groups = Groups();
    auto found = std::find_if(groups.begin(), groups.end(), [&](const std::unique_ptr<GroupList>& g) {
        return !g->members.empty() && g->members.front()->m_groupKey == groupKey;
    });
    bool existed = found != groups.end();
    if (!existed) {
        groups.push_back(std::make_unique<GroupList>(GroupList{groupKey, {}}));
        // push_back may move the vector's storage and invalidate the iterator, so it is taken
        // again. The GroupList itself stays where it is, which is why buttons can keep a raw
        // pointer to it.
        found = groups.end() - 1;
    }
    m_group = found->get();
    if (state) {
        if (existed && !m_group->members.empty())
            m_group->members.front()->SetChosen(0);
        m_group->members.insert(m_group->members.begin(), this);
    } else {
        m_group->members.push_back(this);
    }
}

// Leaves the group and deletes it when nobody remains. If the chosen button goes, the next member
// becomes the front with its state unchanged, so the group can be left with none on.
RadioButton::~RadioButton()
{
    auto& members = m_group->members;
    members.erase(std::remove(members.begin(), members.end(), this), members.end());
    if (members.empty()) {
        auto& groups = Groups();
        // This frees the group that m_group and the members reference point to; neither may be
        // used afterwards.
        groups.erase(std::remove_if(groups.begin(), groups.end(),
                                    [&](const std::unique_ptr<GroupList>& g) { return g.get() == m_group; }),
                     groups.end());
    }
}

const std::vector<RadioButton*>& RadioButton::Group() const
{
    return m_group->members;
}

size_t RadioButton::GroupCount()
{
    return Groups().size();
}

// Changes the choice without sending a command, so code can set it without notifying the owner;
// Choose adds the command.
void RadioButton::SetChosen(int32_t value)
{
    if (value != 1) {
        SetState(value != 0);
        return;
    }
    auto& members = m_group->members;
    // The old front has to be read before the reordering below, or it would be this button. In [A,
    // B, C], choosing C gives [C, A, B] and turns A off; choosing A again leaves the order alone
    // and just sets and redraws A.
    RadioButton* old = members.empty() ? nullptr : members.front();
    members.erase(std::remove(members.begin(), members.end(), this), members.end());
    members.insert(members.begin(), this);
    if (old && old != this) {
        old->SetState(false);
        old->Invalidate(false, nullptr, true);
    }
    SetState(true);
    Invalidate(false, nullptr, true);
}

// False means either that the button was already on, so nothing was sent, or that SendCommand
// answered false. The group is already updated when the command goes out, so a handler that reads
// it sees the new choice.
bool RadioButton::Choose()
{
    if (GetState())
        return false;
    SetChosen(1);
    Invalidate(true, nullptr, true);
    return SendCommand();
}

bool RadioButton::MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount)
{
    // A chosen button that is reselectable goes through the whole press, sounds included, but
    // Choose still ends it without a command.
    if (GetState() && !m_reselectable)
        return false;
    return ButtonBase::MouseDown(point, button, modifiers, clickCount);
}

void RadioButton::MouseUp(Point)
{
    // Saved first because MouseLeave clears m_pressed, and a leave during the hover cleanup would
    // lose the fact that the release was inside. Zeroing m_pressedButton next keeps such a leave
    // from redrawing.
    bool inside = m_pressed;
    m_pressedButton = 0;
    if (EventManager* manager = Manager())
        manager->ClearHover();
    DisableHover();
    if (!inside)
        return;
    PlaySound(m_clickSound);
    Fire();
}

void RadioButton::MouseLeave()
{
    m_pressed = false;
    PlaySound(m_leaveSound);
    // The release redraws through Choose, not here.
    if (m_pressedButton != 0)
        Invalidate(true, nullptr, true);
}

// The image is owned and deleted with the picture, while the font is borrowed and has to outlive
// it. A null font means no label is drawn, and a null label becomes an empty one.
SwitchPicture::SwitchPicture(TypeCode type, const char* animationName, const char* label, Font* font,
                             uint8_t labelColour)
    : m_image(new FrameImage(type, animationName)), m_font(font), m_label(label ? label : ""), m_labelColour(labelColour)
{
}

SwitchPicture::~SwitchPicture()
{
    delete m_image;
}

// Also resets the rollover, label side and justification, so a caller that wants other values sets
// them after this call. With a 16 by 16 picture, a space of 4, a line height of 12 and a text
// width of 50, a rect at left 10, top 20 with right and bottom 0 gets offset 20, right 80 and
// bottom 36. A zero edge means "size this", so a rect cannot ask for an edge at 0 itself.
Rect SwitchPicture::Layout(const Rect& rect)
{
    rollover = false;
    labelSide = 0;
    labelJustification = 0;
    const Rect& picture = m_image->GetBounds();
    m_labelOffset = picture.Width() + (m_font ? m_font->CharWidth(' ') : 0);
    Rect bounds = rect;
    if (bounds.bottom == 0)
        bounds.bottom = static_cast<int16_t>(
            bounds.top + std::max<int32_t>(picture.Height(), m_font ? m_font->LineHeight() : 0));
    if (bounds.right == 0)
        bounds.right = static_cast<int16_t>(
            bounds.left + m_labelOffset +
            (m_font ? m_font->TextWidth(m_label.CStr(), static_cast<int32_t>(m_label.Length())) : 0));
    return bounds;
}

void SwitchPicture::Draw(const DrawTarget& target, const Rect& clip, const Rect& bounds, int32_t paletteSlot,
                         int32_t frame)
{
    // The picture sits at the right edge when labelSide is 1 and is centred vertically: a height
    // of 16 in bounds of height 20 starts 2 pixels down.
    const Rect& picture = m_image->GetBounds();
    int16_t left = labelSide == 1 ? static_cast<int16_t>(bounds.right - picture.Width()) : bounds.left;
    auto top = static_cast<int16_t>(bounds.top + (bounds.Height() - picture.Height()) / 2);
    m_image->SetPaletteSlot(paletteSlot);
    m_image->SetFrame(frame);
    m_image->MoveTo(left, top);
    m_image->DrawClipped(target, &clip, false);
    if (!m_font)
        return;
    PaletteTable* table = GetAppPaletteTable();
    if (table)
        table->Select(kLabelPaletteSlot);
    // The label gets what is left of the bounds after the picture and one space, taken off on the
    // picture's side.
    Rect area = bounds;
    if (labelSide == 0)
        area.left = static_cast<int16_t>(area.left + m_labelOffset);
    else
        area.right = static_cast<int16_t>(area.right - m_labelOffset);
    area.top = static_cast<int16_t>(bounds.top + (bounds.Height() - m_font->LineHeight()) / 2);
    // Only the first fit characters are drawn. Their width alone, without the ellipsis, places the
    // text: in an area from 20 to 80 with w 40, x is 20 at left, 30 centred and 40 at right.
    int32_t fit = m_font->CountFittingChars(m_label.CStr(), area.Width(), true);
    bool cut = fit < static_cast<int32_t>(m_label.Length());
    int32_t w = m_font->TextWidth(m_label.CStr(), fit);
    int32_t x = area.left;
    if (labelJustification == 1)
        x = area.left + (area.Width() - w) / 2;
    else if (labelJustification == 2)
        x = area.right - w;
    int32_t y = area.top + m_font->Info().baselineA;
    // Each pass makes its own pen, so drawing the shadow cannot shift the label that follows.
    auto drawAt = [&](int32_t px, int32_t py, uint8_t colour, int32_t level) {
        Point pen(static_cast<int16_t>(px), static_cast<int16_t>(py));
        m_font->DrawString(0, target, pen, m_label.CStr(), colour, level, &clip, fit);
        if (cut)
            m_font->DrawChar(0, target, pen, Font::kEllipsis, colour, level, &clip);
    };
    // The shadow, one pixel right and two down, has to come first so that the label covers it.
    drawAt(x + 1, y + 2, kShadowColour, 24);
    drawAt(x, y, m_labelColour, 32);
    // Table 0 is selected on leaving, whatever was selected before the label was drawn.
    if (table)
        table->Select(0);
}

// Moves the shared image and changes its frame, which is harmless to drawing only because Draw
// sets the position and frame again each time.
bool SwitchPicture::HitTest(const Point& point, const Rect& bounds, bool state)
{
    m_image->MoveTo(bounds.left, bounds.top);
    m_image->SetFrame(state ? 0 : 4);
    return PointInRect(point, bounds) && m_image->HitTest(point);
}

namespace {

// Frame of the state group (0 off, 4 on) plus the look: pressed 2, rollover 1,
// disabled 3, else 0.
int32_t SwitchFrame(bool state, bool pressed, bool rollover, bool active)
{
    int32_t frame = state ? 4 : 0;
    // The order of the tests is the priority: pressed beats rollover, and rollover beats disabled.
    // A switch that is on and pressed gives 6, and an inactive one that is off gives 3, or 1 while
    // its rollover flag is set.
    if (pressed)
        return frame + 2;
    if (rollover)
        return frame + 1;
    if (!active)
        return frame + 3;
    return frame;
}

} // namespace

// The base gets an empty rect because the picture does not exist yet; the real bounds come from
// the image once it is loaded, so the control takes its place from the animation.
RadioSwitch::RadioSwitch(int32_t id, EventHandler* owner, int16_t activationKey, TypeCode type,
                         const char* animationName, bool state, int16_t groupKey, bool reselectable)
    : RadioButton(Rect(), id, owner, activationKey, state, groupKey, reselectable),
      m_picture(type, animationName, nullptr, nullptr, 0)
{
    m_bounds = m_picture.Layout(m_picture.Image()->GetBounds());
    EnableMoveAnywhere();
}

// The base constructor joins the group first, so passing state true turns off the button chosen
// until then, even on another screen that uses the same key.
RadioSwitch::RadioSwitch(const Rect& rect, int32_t id, EventHandler* owner, int16_t activationKey, TypeCode type,
                         const char* animationName, const char* label, Font* font, uint8_t labelColour, bool state,
                         int16_t groupKey, bool reselectable)
    : RadioButton(rect, id, owner, activationKey, state, groupKey, reselectable),
      m_picture(type, animationName, label, font, labelColour)
{
    m_bounds = m_picture.Layout(rect);
    EnableMoveAnywhere();
}

int32_t RadioSwitch::CurrentFrame() const
{
    return SwitchFrame(GetState(), m_pressed, m_picture.rollover, IsActive());
}

void RadioSwitch::Draw(const DrawTarget& target, const Rect& clip)
{
    m_picture.Draw(target, clip, m_bounds, m_paletteSlot, CurrentFrame());
}

bool RadioSwitch::HitTest(const Point& point)
{
    return m_picture.HitTest(point, m_bounds, GetState());
}

bool RadioSwitch::HitTest(Point point)
{
    // A control with a nonzero hide count is never hit, and points outside the bounds are turned
    // away before the finer test.
    return m_hideCount == 0 && PointInRect(point, m_bounds) && DrawableHitTest(point);
}

void RadioSwitch::MouseMovedAnywhere(Point point)
{
    EventManager* manager = Manager();
    // While another control holds the capture, the rollover stays as it was, so dragging across
    // does not light this button.
    if (manager && manager->Capture() && manager->Capture() != this)
        return;
    // A chosen button that cannot be reselected shows no rollover, matching MouseDown, which
    // refuses its presses.
    bool rollover = HandlerHitTest(point) && !(GetState() && !IsReselectable());
    if (rollover != m_picture.rollover) {
        m_picture.rollover = rollover;
        Invalidate(false, nullptr, true);
    }
}

AnimSwitch::AnimSwitch(int32_t id, EventHandler* owner, int16_t activationKey, TypeCode type,
                       const char* animationName, bool state)
    : Switch(Rect(), id, owner, activationKey, state), m_picture(type, animationName, nullptr, nullptr, 0)
{
    m_bounds = m_picture.Layout(m_picture.Image()->GetBounds());
    EnableMoveAnywhere();
}

int32_t AnimSwitch::CurrentFrame() const
{
    // The inequality flips the state while m_releaseLook is set: a switch that is off takes its
    // frame from 4 to 7, and one that is on from 0 to 3.
    return SwitchFrame(GetState() != m_releaseLook, m_pressed, m_picture.rollover, IsActive());
}

void AnimSwitch::MouseLeave()
{
    // The event manager lets go of the capture before the release reaches the switch.
    EventManager* manager = Manager();
    // Worked out before the base call, which may change the press fields. A held press with no
    // capture means a release over the switch; with the capture still held, the pointer was
    // dragged off and the look keeps the real state. The flag lasts only for the base call, so
    // later draws use the stored state.
    m_releaseLook = m_pressed && m_pressedButton != 0 && manager && !manager->Capture();
    ButtonBase::MouseLeave();
    m_releaseLook = false;
}

void AnimSwitch::Draw(const DrawTarget& target, const Rect& clip)
{
    m_picture.Draw(target, clip, m_bounds, m_paletteSlot, CurrentFrame());
}

bool AnimSwitch::HitTest(const Point& point)
{
    return m_picture.HitTest(point, m_bounds, GetState());
}

bool AnimSwitch::HitTest(Point point)
{
    return m_hideCount == 0 && PointInRect(point, m_bounds) && DrawableHitTest(point);
}

void AnimSwitch::MouseMovedAnywhere(Point point)
{
    EventManager* manager = Manager();
    if (manager && manager->Capture() && manager->Capture() != this)
        return;
    // Unlike RadioSwitch, a switch that is on still lights up, since another click can turn it
    // off.
    bool rollover = HandlerHitTest(point);
    if (rollover != m_picture.rollover) {
        m_picture.rollover = rollover;
        Invalidate(false, nullptr, true);
    }
}

// Right and bottom edges of 0 are sized to the content. The height is the font's line height
// alone, and the width adds text, picture and one space: 60 + 16 + 4 gives 80. Without a font the
// label counts as 0 in both.
CheckBoxHilite::CheckBoxHilite(const Rect& rect, int32_t id, EventHandler* owner, int16_t activationKey,
                               const char* label, Font* font, uint8_t labelColour, const char* animationName,
                               bool state)
    : Switch(rect, id, owner, activationKey, state),
      m_image(new FrameImage(kAnmc, animationName)),
      m_font(font),
      m_label(label ? label : ""),
      m_labelColour(labelColour)
{
    int32_t space = m_font ? m_font->CharWidth(' ') : 0;
    if (m_bounds.bottom == 0)
        m_bounds.bottom = static_cast<int16_t>(m_bounds.top + (m_font ? m_font->LineHeight() : 0));
    if (m_bounds.right == 0)
        m_bounds.right = static_cast<int16_t>(
            m_bounds.left + (m_font ? m_font->TextWidth(m_label.CStr(), static_cast<int32_t>(m_label.Length())) : 0) +
            m_image->GetBounds().Width() + space);
}

CheckBoxHilite::~CheckBoxHilite()
{
    delete m_image;
}

void CheckBoxHilite::Draw(const DrawTarget& target, const Rect& clip)
{
    const Rect& picture = m_image->GetBounds();
    m_image->SetPaletteSlot(m_paletteSlot);
    // Only the state picks the frame, so a pressed or disabled box looks the same as an idle one.
    m_image->SetFrame(GetState() ? 1 : 0);
    m_image->MoveTo(m_bounds.left, static_cast<int16_t>(m_bounds.top + (m_bounds.Height() - picture.Height()) / 2));
    m_image->DrawClipped(target, &clip, false);
    if (m_font) {
        Rect area = m_bounds;
        area.left = static_cast<int16_t>(area.left + picture.Width() + m_font->CharWidth(' '));
        m_font->DrawTextInRect(0, target, area, m_label.CStr(), m_labelColour, 32, Font::kJustifyLeft, &clip,
                               kStepLimit);
    }
    if (PaletteTable* table = GetAppPaletteTable())
        table->Select(0);
}

// Builds a radio button from the next tokens, or answers null if a field cannot be read or the
// font is not found; nothing has been allocated by then. A null rect becomes an empty one, which
// Layout sizes to the content. All these buttons share one group, so if several are marked on, the
// last one built stays on.
Drawable* CreateRadioItem(uint32_t id, const Rect* rect, Tokenizer& tokenizer)
{
    TypeCode type = 0;
    String name;
    String label;
    uint32_t fontId = 0;
    bool state = false;
    uint8_t colour = 0;
    // The reads stop at the first failure and their order is the field order of the layout text,
    // so the two have to change together.
    if (tokenizer.ReadTypeCode(type) != kNoError || tokenizer.ReadString(name) != kNoError ||
        tokenizer.ReadString(label) != kNoError || tokenizer.ReadUInt32(fontId) != kNoError ||
        tokenizer.ReadBool(state) != kNoError || tokenizer.ReadUInt8(colour) != kNoError)
        return nullptr;
    Application* app = Application::Get();
    Font* font = app ? app->FindFont(static_cast<int32_t>(fontId)) : nullptr;
    if (!font)
        return nullptr;
    auto* radio = new RadioSwitch(rect ? *rect : Rect(), static_cast<int32_t>(id), nullptr, 0, type, name.CStr(),
                                  label.CStr(), font, colour, state, RadioButton::kLayoutGroup, true);
    if (EventManager* manager = ControlBase::CurrentManager())
        manager->Register(radio);
    return radio;
}

// Works like CreateRadioItem but reads no type code, because CheckBoxHilite loads its picture with
// a fixed one. Tokens read before a failure are not put back.
Drawable* CreateCheckBoxItem(uint32_t id, const Rect* rect, Tokenizer& tokenizer)
{
    String name;
    String label;
    uint32_t fontId = 0;
    bool state = false;
    uint8_t colour = 0;
    if (tokenizer.ReadString(name) != kNoError || tokenizer.ReadString(label) != kNoError ||
        tokenizer.ReadUInt32(fontId) != kNoError || tokenizer.ReadBool(state) != kNoError ||
        tokenizer.ReadUInt8(colour) != kNoError)
        return nullptr;
    Application* app = Application::Get();
    Font* font = app ? app->FindFont(static_cast<int32_t>(fontId)) : nullptr;
    if (!font)
        return nullptr;
    auto* box = new CheckBoxHilite(rect ? *rect : Rect(), static_cast<int32_t>(id), nullptr, 0, label.CStr(), font,
                                   colour, name.CStr(), state);
    if (EventManager* manager = ControlBase::CurrentManager())
        manager->Register(box);
    return box;
}
