/*
 * Keeps the model of each control in the window tree and mirrors it into an optional widget, the
 * peer. Setters store a value first and push it on only when a peer exists, so a tree can be built
 * and filled before CreatePeers runs; InitPeer then hands over the stored state. Lookups and
 * widget creation go down the tree through the owned children, while notices climb it through
 * NotifyParent.
 */
#include "registration/controls/VkWind.h"

#include "registration/constraints/Constraint.h"

#include "platform/SystemUi.h"

#include <algorithm>
#include <cstdlib>

VkWind::~VkWind()
{
    // Keeps Broadcast of this control silent while its children are being destroyed.
    m_dying = true;
    // Children go first, while this control is still whole.
    while (!m_children.empty())
        m_children.pop_back();
    // The children's widgets were created inside this one, so it is released after them.
    m_peer.reset();
}

void VkWind::SetRect(const WindowRect& rect)
{
    m_rect = rect;
    if (m_peer)
        m_peer->SetGeometry(rect);
}

void VkWind::OffsetBy(int32_t dx, int32_t dy)
{
    WindowRect r = m_rect;
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    SetRect(r);
}

void VkWind::SetSize(int32_t width, int32_t height)
{
    WindowRect r = m_rect;
    r.right = r.left + width;
    r.bottom = r.top + height;
    SetRect(r);
}

// The result is CanShow(), not the new visibility: hiding a plain control also returns true.
bool VkWind::Show(bool show)
{
    m_visible = show;
    if (m_peer)
        m_peer->SetVisible(show);
    return CanShow();
}

void VkWind::Enable(bool enable)
{
    m_enabled = enable;
    if (m_peer)
        m_peer->SetEnabled(enable);
}

void VkWind::SetText(const std::string& text)
{
    m_text = text;
    if (m_peer)
        m_peer->SetText(text);
}

std::string VkWind::GetValue() const
{
    return m_override ? *m_override : m_text;
}

int32_t VkWind::GetNumber() const
{
    // Only the leading number counts: "12abc" gives 12, while "abc" and an empty value give 0.
    std::string value = GetValue().substr(0, 99);
    return static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
}

intptr_t VkWind::NotifyParent(VkWind* source, int32_t command, intptr_t value)
{
    return m_parent ? m_parent->NotifyParent(source, command, value) : 0;
}

void VkWind::Broadcast(int32_t command, intptr_t value)
{
    if (m_dying)
        return;
    NotifyParent(this, command, value);
    for (VkWind* listener : m_listeners)
        listener->NotifyParent(this, command, value);
}

VkWind& VkWind::AddChild(std::unique_ptr<VkWind> child)
{
    child->m_parent = this;
    m_children.push_back(std::move(child));
    VkWind& added = *m_children.back();
    // A child added to a parent that already has its widget gets one at once; otherwise it waits
    // for CreatePeers to reach it.
    if (m_peer && m_backend)
        added.CreatePeers(*m_backend, m_peer.get());
    return added;
}

VkWind* VkWind::FindByCode(const FieldCode& code)
{
    if (m_code == code)
        return this;
    for (const auto& child : m_children) {
        if (VkWind* found = child->FindByCode(code))
            return found;
    }
    return nullptr;
}

VkWind* VkWind::FindByText(const std::string& text)
{
    if (text.empty())
        return nullptr;
    // Only the first 255 characters are compared, so a longer search text matches nothing.
    if (m_text.substr(0, 255) == text)
        return this;
    for (const auto& child : m_children) {
        if (VkWind* found = child->FindByText(text))
            return found;
    }
    return nullptr;
}

bool VkWind::ShowByCode(const FieldCode& code, bool show)
{
    VkWind* found = FindByCode(code);
    return found ? found->Show(show) : false;
}

uint32_t VkWind::SetFlags(uint32_t flags)
{
    uint32_t old = m_flags;
    m_flags = flags;
    // The exclusive or keeps just the changed bits: going from 0x8 to 0x108 leaves 0x100, so the
    // widget is not told anything.
    if (m_peer && ((old ^ flags) & kFlagDefaultButton))
        m_peer->SetDefaultButton((flags & kFlagDefaultButton) != 0);
    return old;
}

bool VkWind::Validate() const
{
    if (!m_constraint)
        return true;
    return m_constraint->Check(GetValue().substr(0, 511));
}

void VkWind::SetFont(const VkFont* font)
{
    if (!font)
        return;
    m_font = font;
    if (m_peer)
        m_peer->SetFont(*font);
    SetAlign(font->Align(0), font->Align(1));
    m_textColor = font->Color();
}

void VkWind::AddBorder()
{
    m_border = true;
    if (m_peer)
        m_peer->SetBorder(true);
}

void VkWind::SplitText()
{
    // "Yes^Y" shows "Yes" and makes GetValue return "Y". Without a caret in the first 255
    // characters, both the text and any earlier override stay as they are.
    std::string text = m_text.substr(0, 255);
    size_t caret = text.find('^');
    if (caret == std::string::npos)
        return;
    m_override = text.substr(caret + 1);
    SetText(text.substr(0, caret));
}

std::unique_ptr<VkWind> VkWind::RemoveChild(VkWind* child)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() == child) {
            // Ownership moves out before the erase, which would otherwise destroy the child. Only
            // direct children are searched.
            std::unique_ptr<VkWind> taken = std::move(*it);
            m_children.erase(it);
            taken->m_parent = nullptr;
            return taken;
        }
    }
    return nullptr;
}

void VkWind::FocusSelect(int32_t start, int32_t end)
{
    Focus();
    SelectText(start, end);
}

void VkWind::Focus()
{
    // A widget reports its focus back (OnFocus) itself.
    if (m_peer)
        m_peer->SetFocus();
    else
        OnFocus();
}

VkWind* VkWind::NeighbourTabStop(bool forward) const
{
    if (!m_parent)
        return nullptr;
    const auto& siblings = m_parent->m_children;
    auto self = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    if (self == siblings.end())
        return nullptr;
    size_t n = siblings.size();
    size_t at = static_cast<size_t>(self - siblings.begin());
    // Steps 1 to n - 1 visit each sibling once and never this control. Adding n before subtracting
    // keeps the unsigned index from wrapping: with n = 4 and at = 0, one step back gives 3.
    for (size_t step = 1; step < n; ++step) {
        size_t i = forward ? (at + step) % n : (at + n - step) % n;
        VkWind* candidate = siblings[i].get();
        if (candidate->m_tabStop && candidate->m_visible && candidate->m_enabled)
            return candidate;
    }
    return nullptr;
}

WindowBackend* VkWind::Backend() const
{
    return m_backend;
}

void VkWind::Beep() const
{
    if (m_backend)
        m_backend->Beep();
    else
        platform::Beep();
}

void VkWind::CreatePeers(WindowBackend& backend, WindowPeer* parentPeer)
{
    // Stored before the window test, so a control without a window still beeps through the
    // backend. Its children are not visited.
    m_backend = &backend;
    if (!HasWindow())
        return;
    m_peer = backend.CreatePeer(*this, PeerKind(), parentPeer);
    if (m_peer)
        InitPeer(*m_peer);
    for (const auto& child : m_children)
        child->CreatePeers(backend, m_peer.get());
}

void VkWind::InitPeer(WindowPeer& peer)
{
    peer.SetGeometry(m_rect);
    peer.SetText(m_text);
    if (m_font)
        peer.SetFont(*m_font);
    peer.SetEnabled(m_enabled);
    if (m_border)
        peer.SetBorder(true);
    if (m_flags & kFlagDefaultButton)
        peer.SetDefaultButton(true);
    // Visibility comes last, so the widget already has its place, text and font when it appears.
    peer.SetVisible(m_visible);
}

void VkControl::SetValue(const std::string& text)
{
    // The test is case-sensitive: "1" and "True" give state 1, "true" and "0" give state 0.
    if (GetFlags() & kFlagTwoState)
        SetState(!text.empty() && (text[0] == '1' || text[0] == 'T') ? 1 : 0);
    else
        SetText(text);
}

std::string VkControl::GetValue() const
{
    // With a state other than 0 the value is the override or the window text, not the state
    // number.
    if ((GetFlags() & kFlagTwoState) && m_state == 0)
        return {};
    return VkWind::GetValue();
}

int32_t VkControl::SetStateText(const std::string& decimal)
{
    return SetState(static_cast<int32_t>(std::strtol(decimal.c_str(), nullptr, 10)));
}

int32_t VkControl::SetState(int32_t state)
{
    int32_t old = m_state;
    // Receivers still get the old state from GetState() here and must take the new one from the
    // notice's value. A state set by a receiver during the notice is overwritten by the store
    // below.
    Broadcast(kNoticeStateChanged, state);
    m_state = state;
    return old;
}

int32_t VkControl::SetCommandId(int32_t id)
{
    int32_t old = m_commandId;
    m_commandId = id;
    return old;
}
