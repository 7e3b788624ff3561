#pragma once

#include "registration/dialogs/Dialog.h"

#include <QPixmap>

class QWidget;
struct IconResource;

// The registration program's dialogs on Qt: one QDialog per dialog model, with a widget
// per layout item at its rectangle. Buttons report their ids to the model
// (Dialog::OnCommand); Escape and the close box report Cancel (2); the model ends the
// dialog. A child layout ("BASEPAGE") becomes a borderless child of its parent's widget.
class QtDialogBackend : public DialogBackend {
public:
    std::unique_ptr<DialogPeer> CreateDialogPeer(Dialog& dialog, const DialogTemplate& layout,
                                                 WindowPeer* parent) override;
    // The window of a peer this backend made (tests look at it).
    static QWidget* WidgetOf(const DialogPeer* peer);
};

// An icon: the content's picture "<number>.bmp" in the bitmap folder, or else a
// placeholder, a rounded square in the icon's colour with its label.
QPixmap PlaceholderIcon(const IconResource& icon, int size);
