/*
 * Builds the fixed parts of a page, texts, frames and pictures, from their script statements. Each
 * constructor must read its parts in the statement's order; the caption and the picture keep what
 * their widget needs until InitPeer hands it over.
 */
#include "registration/controls/StaticControls.h"

#include "registration/script/ScriptReading.h"

#include <iomanip>

VkCaption::VkCaption(std::istream& in)
{
    SetCode(ReadScriptCode(in));
    SetRect(WindowRect::Read(in));
    SetId(1);
    SetText(ReadStatementText(in, StatementText::Caption));
}

void VkCaption::SetAlign(char first, char /*second*/)
{
    m_alignment = first == 'C' ? TextAlignment::Centre : first == 'R' ? TextAlignment::Right : TextAlignment::Left;
    // The alignment may be set before the widget exists; it is then kept in the field and applied
    // by InitPeer.
    if (WindowPeer* peer = Peer())
        peer->SetTextAlignment(m_alignment);
}

void VkCaption::InitPeer(WindowPeer& peer)
{
    VkWind::InitPeer(peer);
    peer.SetTextAlignment(m_alignment);
}

VkBox::VkBox(std::istream& in)
{
    SetCode(ReadScriptCode(in));
    SetRect(WindowRect::Read(in));
    SetId(kChildId);
    AddFlags(static_cast<uint32_t>(ReadScriptNumber(in)));
    SetText(ReadStatementText(in, StatementText::Box));
}

VkDibWind::VkDibWind(std::istream& in)
{
    SetCode(ReadScriptCode(in));
    int32_t left = ReadScriptNumber(in);
    int32_t top = ReadScriptNumber(in);
    m_backgroundPalette = ReadScriptNumber(in);
    // The name ends at the first white space or after 256 characters.
    std::string name;
    in >> std::setw(256) >> name;
    SetId(kChildId);
    SetText("BMap");
    Enable(false);
    // Placed directly: the script's previous rectangle stays what it was.
    if (m_dib.Load(name)) {
        m_dib.SetBackgroundPalette(m_backgroundPalette != 0);
        SetRect(WindowRect::Placed(left, top, m_dib.Width(), m_dib.Height()));
    } else {
        SetRect(WindowRect::Placed(left, top, 2, 2));
    }
}

void VkDibWind::InitPeer(WindowPeer& peer)
{
    VkWind::InitPeer(peer);
    // The widget is given the address of the member itself, or null when the bitmap did not load.
    peer.SetBitmaps(m_dib.IsLoaded() ? &m_dib : nullptr, nullptr);
}
