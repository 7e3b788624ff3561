/*
 * Applies the dialog's window settings as it opens and turns placeholder items into pictures.
 * OnInitDialog runs the base class first, and it is the only reader of the front, icon and
 * task-bar settings, so they must be set before the dialog opens. Without a peer the pictures are
 * still made and kept.
 */
#include "registration/dialogs/BetterDialog.h"

void BetterDialog::OnInitDialog()
{
    Dialog::OnInitDialog();
    DialogPeer* peer = Peer();
    if (peer) {
        peer->SetShowInTaskBar(m_showInTaskBar);
        peer->SetTransparentStatics(true);
    }
    ReplacePlaceholders();
    if (!peer)
        return;
    if (m_bringToFront)
        peer->BringToFront();
    if (m_icon != 0)
        peer->SetIcon(DialogLibrary::Program().FindIcon(m_icon));
}

void BetterDialog::ReplacePlaceholders()
{
    static constexpr std::string_view kPrefix = "BMP_";
    for (size_t i = 0; i < ItemCount(); ++i) {
        const DialogItem& layout = ItemLayout(i);
        const std::string& text = ItemTextAt(i);
        if (text.compare(0, kPrefix.size(), kPrefix) != 0)
            continue;
        ShowItemAt(i, false);
        Picture picture;
        picture.placeholderId = layout.id;
        picture.rect = layout.rect;
        // The window is held by pointer, so it keeps its address when the Picture moves into the
        // vector.
        picture.window = std::make_unique<CDibWnd>();
        // An item text of "BMP_LOGO" loads the bitmap "LOGO".
        picture.window->Dib().Load(text.substr(kPrefix.size()));
        if (DialogPeer* peer = Peer())
            peer->AddPicture(picture.rect, picture.window->Dib(), i);
        m_pictures.push_back(std::move(picture));
    }
}

void BetterDialog::OnCommand(int32_t id)
{
    if (id == 4)
        EndWithCode4();
    else
        Dialog::OnCommand(id);
}
