/*
 * Builds the button controls from script statements or from values passed in code, and turns
 * clicks into broadcasts. The stream constructors take their fields in the order of the statement,
 * so the reads must not be rearranged. State is kept in the control and passed on to the peer
 * whenever one exists; InitPeer hands over the current state, so changes made before there was a
 * peer are not lost.
 */
#include "registration/controls/Buttons.h"

#include "registration/script/ScriptReading.h"

#include <cctype>

// Reads code, rectangle and window id, the start of most button statements.
static void ReadPlacement(std::istream& in, VkWind& control)
{
    control.SetCode(ReadScriptCode(in));
    control.SetRect(WindowRect::Read(in));
    control.SetId(ReadScriptNumber(in));
}

VkPushButton::VkPushButton(std::istream& in)
{
    ReadPlacement(in, *this);
    // Command and flags go into locals first, because the order in which arguments of one call are
    // evaluated is not fixed and the reads would compete for the stream.
    int32_t command = ReadScriptNumber(in);
    uint32_t flags = static_cast<uint32_t>(ReadScriptNumber(in));
    Init(command, flags, ReadStatementText(in, StatementText::PushButton));
}

VkPushButton::VkPushButton(const FieldCode& code, const WindowRect& rect, int32_t commandId, uint32_t flags,
                           const std::string& label)
{
    SetCode(code);
    SetRect(rect);
    // A button made in code has no window id from a script and gets -1.
    SetId(-1);
    Init(commandId, flags, label);
}

void VkPushButton::Init(int32_t commandId, uint32_t flags, const std::string& label)
{
    SetCommandId(commandId);
    AddFlags(flags);
    SetText(label);
    SetTabStop(true);
    if (commandId == 0)
        Enable(false);
}

void VkPushButton::Click()
{
    // This also silences a button with command id 0, which Init disabled.
    if (IsEnabled())
        Broadcast(GetCommandId(), 0);
}

VkStateButton::VkStateButton(std::istream& in, ButtonType kind) : m_kind(kind)
{
    ReadPlacement(in, *this);
    SetCommandId(ReadScriptNumber(in));
    uint32_t flags = static_cast<uint32_t>(ReadScriptNumber(in));
    Init(flags, ReadStatementText(in, StatementText::StateButton));
}

VkStateButton::VkStateButton(const FieldCode& code, const WindowRect& rect, ButtonType kind, uint32_t flags,
                             const std::string& label)
    : m_kind(kind)
{
    SetCode(code);
    SetRect(rect);
    SetId(-1);
    Init(flags, label);
}

void VkStateButton::Init(uint32_t flags, const std::string& label)
{
    AddFlags(flags);
    SetText(label);
    SetTabStop(true);
    // Has to follow SetText, since it works on the label stored there.
    SplitText();
}

WindowKind VkStateButton::PeerKind() const
{
    return m_kind == kRadioButton ? WindowKind::RadioButton : WindowKind::CheckBox;
}

void VkStateButton::InitPeer(WindowPeer& peer)
{
    // The base class sets up the peer first; the label alignment and check mark are then added
    // from the members, so a SetAlign call made before the peer existed still counts.
    VkControl::InitPeer(peer);
    peer.SetLabelAlignment(m_labelLeft, m_labelTop);
    peer.SetChecked(GetState() != 0);
}

void VkStateButton::SetValue(const std::string& text)
{
    // Only the first character counts: "0" and "01" switch it off, "1" and "on" switch it on.
    SetState(text.empty() || text[0] == '0' ? 0 : 1);
}

std::string VkStateButton::GetValue() const
{
    if (GetState() == 0)
        return {};
    // Without the two-state flag the label never leaves the control as its value; the answer is
    // then just "1".
    if (GetFlags() & kFlagTwoState)
        return VkWind::GetValue();
    return "1";
}

int32_t VkStateButton::SetState(int32_t state)
{
    // The base class stores the state and gives back the former one, which is returned after the
    // peer is updated.
    int32_t old = VkControl::SetState(state);
    if (WindowPeer* peer = Peer())
        peer->SetChecked(state != 0);
    return old;
}

void VkStateButton::SetAlign(char first, char second)
{
    m_labelLeft = first == 'R';
    m_labelTop = second == 'T';
    if (WindowPeer* peer = Peer())
        peer->SetLabelAlignment(m_labelLeft, m_labelTop);
}

void VkStateButton::Click()
{
    // An automatic check box toggles; an automatic radio button becomes checked.
    int32_t state = m_kind == kCheckBox ? (GetState() == 0 ? 1 : 0) : 1;
    // A radio button that is already on stays at 1, and the notice below goes out all the same.
    StoreState(state);
    if (WindowPeer* peer = Peer())
        peer->SetChecked(state != 0);
    // The notice carries the address of this constant, not the number itself; being static, it
    // stays valid after Click returns.
    static const int32_t kReference = 1;
    Broadcast(kNoticeStateChanged, reinterpret_cast<intptr_t>(&kReference));
}

void VkStateButton::TabKey(bool shift)
{
    Broadcast(shift ? kNoticeFocusPrevious : kNoticeFocusNext, 0);
}

void BitmapPair::Load(const std::string& name)
{
    m_up.Load(name + "U");
    m_down.Load(name + "D");
}

VkToggleButton::VkToggleButton(std::istream& in)
{
    SetCode(ReadScriptCode(in));
    // Plain numbers: the toggle button neither uses nor changes the previous rectangle.
    int32_t left = ReadScriptNumber(in), top = ReadScriptNumber(in);
    // Initialisers within one declaration run from left to right, so the width is read before the
    // height.
    int32_t width = ReadScriptNumber(in), height = ReadScriptNumber(in);
    SetRect(WindowRect::Placed(left, top, width, height));
    SetId(ReadScriptNumber(in));
    SetCommandId(ReadScriptNumber(in));
    SetFlags(static_cast<uint32_t>(ReadScriptNumber(in)) | kFlagTwoState);
    in >> std::ws;
    std::string bitmap;
    // Whitespace after the name is left in the stream for the text reader. Since peek gives EOF or
    // a non-negative value, isspace is not handed a negative char.
    while (in.peek() != EOF && !std::isspace(in.peek()))
        bitmap += static_cast<char>(in.get());
    m_bitmaps.Load(bitmap);
    SetText(ReadStatementText(in, StatementText::ToggleButton));
    SetTabStop(true);
}

int32_t VkToggleButton::SetState(int32_t state)
{
    int32_t old = VkControl::SetState(state);
    if (WindowPeer* peer = Peer())
        peer->SetPressed(state == 1);
    return old;
}

void VkToggleButton::Click()
{
    // With the first-member flag a button in state 1 skips the toggle. Otherwise 0 becomes 1 and
    // any other state becomes 0.
    if (!((GetFlags() & kFlagFirstMember) && GetState() == 1))
        SetState(GetState() == 0 ? 1 : 0);
    // Runs even when nothing was toggled, so that the peer is told again whether to look pressed.
    SetState(GetState());
}

void VkToggleButton::InitPeer(WindowPeer& peer)
{
    VkControl::InitPeer(peer);
    // The peer receives the addresses of this button's own bitmaps, so m_bitmaps must stay alive
    // as long as the peer uses them.
    peer.SetBitmaps(&m_bitmaps.Up(), &m_bitmaps.Down());
    peer.SetPressed(GetState() == 1);
}

CHoverButton::CHoverButton(std::istream& in)
{
    ReadPlacement(in, *this);
    SetCommandId(ReadScriptNumber(in));
    in >> std::ws;
    std::string bitmap;
    while (in.peek() != EOF && !std::isspace(in.peek()))
        bitmap += static_cast<char>(in.get());
    SetText(bitmap);
    m_bitmaps.Load(bitmap);
    SetTabStop(true);
}

CHoverButton::CHoverButton(const FieldCode& code, const WindowRect& rect, int32_t commandId,
                           const std::string& bitmapName)
{
    SetCode(code);
    SetRect(rect);
    SetId(-1);
    SetCommandId(commandId);
    SetText(bitmapName);
    m_bitmaps.Load(bitmapName);
    SetTabStop(true);
}

void CHoverButton::SetPressed(bool pressed)
{
    m_pressed = pressed;
    if (WindowPeer* peer = Peer())
        peer->SetPressed(pressed);
}

void CHoverButton::MouseEnter()
{
    // Further calls during the same hover do nothing; MouseLeave or Release must clear the mark
    // before the button can light up again.
    if (m_hovering)
        return;
    SetPressed(true);
    m_hovering = true;
}

void CHoverButton::MouseLeave()
{
    SetPressed(false);
    m_hovering = false;
}

void CHoverButton::Release()
{
    // Saved before SetPressed clears it. After a MouseLeave the value is already false, so a
    // release that follows sends no command.
    bool wasPressed = m_pressed;
    SetPressed(false);
    m_hovering = false;
    if (wasPressed)
        Broadcast(GetCommandId(), 0);
}

void CHoverButton::InitPeer(WindowPeer& peer)
{
    VkControl::InitPeer(peer);
    peer.SetBitmaps(&m_bitmaps.Up(), &m_bitmaps.Down());
    peer.SetPressed(m_pressed);
}

VkClearButton::VkClearButton(std::istream& in)
{
    ReadPlacement(in, *this);
    SetCommandId(ReadScriptNumber(in));
    AddFlags(static_cast<uint32_t>(ReadScriptNumber(in)));
    // The result is dropped; the call only moves the stream past the text.
    ReadStatementText(in, StatementText::ClearButton);
}
