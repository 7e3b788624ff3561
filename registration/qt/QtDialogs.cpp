/*
 * Builds a QDialog with one child widget per layout item and reports the user's actions to the
 * dialog model as command ids. Buttons, Escape and the close box do not close the window
 * themselves: the model gets the id and decides, and its EndModal call makes RunModal return the
 * given code. Items are addressed by their position in the layout, so the widget list keeps
 * exactly that order. The picture for an icon item or a window icon is loaded or drawn by
 * PlaceholderIcon.
 */
#include "registration/qt/QtDialogs.h"

#include "registration/qt/QtBackend.h"
#include "registration/qt/QtWidgets.h"

#include "registration/graphics/Dib.h"

#include "platform/TextEncoding.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <vector>

namespace {

// fromStdString expects UTF-8, so the euro sign, byte 80 in Windows-1252, has to become E2 82 AC
// first.
QString FromCp1252(const std::string& text)
{
    return QString::fromStdString(platform::Cp1252ToUtf8(text));
}

// QRect takes a width and a height here, not a right and bottom edge; negative ones become 0.
QRect ToQRect(const WindowRect& r)
{
    return QRect(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
}

// A bitmap stretched to the widget; it takes no input.
class QtPictureWidget : public QWidget {
public:
    QtPictureWidget(const CDIB& dib, QWidget* parent) : QWidget(parent), m_dib(dib)
    {
        setObjectName("BMap");
        setEnabled(false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintDib(painter, m_dib, rect());
    }

private:
    // Held by reference and read at each repaint, so the bitmap must outlive the widget.
    const CDIB& m_dib;
};

// QDialog's own accept and reject would close the window at once. These only tell the model, which
// closes it through QtDialogPeer::EndModal; that uses done(), which is not overridden.
class QtDialogWindow : public QDialog {
public:
    QtDialogWindow(Dialog& model, QWidget* parent) : QDialog(parent), m_model(model) {}
    void reject() override { m_model.OnCommand(kIdCancel); }
    void accept() override { m_model.OnCommand(kIdOk); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Ignoring the event keeps the window open until the model ends it. The base handler is
        // not called, because it calls reject() and the model would hear Cancel twice.
        event->ignore();
        m_model.OnCommand(kIdCancel);
    }

private:
    Dialog& m_model;
};

class QtDialogPeer : public DialogPeer {
public:
    QtDialogPeer(Dialog& model, const DialogTemplate& layout, QWidget* parent)
    {
        m_window = new QtDialogWindow(model, parent);
        QWidget* window = m_window.data();
        if (layout.child) {
            // Replaces the dialog flag that QDialog sets, so the window is embedded in its parent
            // instead of floating as a window of its own.
            window->setWindowFlags(Qt::Widget);
        } else {
            window->setWindowTitle(FromCp1252(layout.caption));
            window->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        }
        // Items sit at fixed rectangles with no layout manager, so nothing would follow a change
        // of size.
        window->setFixedSize(layout.width, layout.height);
        QFont font(FromCp1252(layout.fontFace));
        font.setPointSize(layout.fontPoints);
        window->setFont(font);
        // One widget is added per item, in layout order: the position in m_items is the item
        // number in the calls below.
        for (const DialogItem& item : layout.items)
            m_items.push_back(MakeItem(model, item, window));
    }
    // Deleting the window also deletes its item widgets and pictures, which are its children.
    ~QtDialogPeer() override { delete m_window.data(); }

    QWidget* Window() const { return m_window.data(); }

    void SetItemText(size_t item, const std::string& text) override
    {
        // The item number is not checked and must be below the number of layout items.
        QWidget* widget = m_items[item];
        QString qt = FromCp1252(text);
        if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(qt);
        else if (auto* button = qobject_cast<QPushButton*>(widget))
            button->setText(qt);
        else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
            edit->setPlainText(qt);
    }
    void AppendItemText(size_t item, const std::string& text) override
    {
        auto* edit = qobject_cast<QPlainTextEdit*>(m_items[item]);
        // Only an edit can grow; for other items the new text replaces the old.
        if (!edit)
            return SetItemText(item, text);
        // textCursor() returns a copy. Moving it to the end drops any selection, so the insertion
        // overwrites nothing; setting it back moves the real caret there, and the view can scroll
        // to the newest text.
        QTextCursor cursor = edit->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(FromCp1252(text));
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
    }
    void SetItemIcon(size_t item, const IconResource* icon) override
    {
        auto* label = qobject_cast<QLabel*>(m_items[item]);
        if (!label)
            return;
        // The icon is a square that fits the label's shorter side: a label of 32 by 40 gets a 32
        // pixel icon.
        if (icon)
            label->setPixmap(PlaceholderIcon(*icon, std::min(label->width(), label->height())));
        else
            label->clear();
        // Paints at once instead of waiting for the event loop, so the icon changes even while the
        // caller is still busy.
        label->repaint();
    }
    void SetItemVisible(size_t item, bool visible) override { m_items[item]->setVisible(visible); }
    void AddPicture(const WindowRect& rect, const CDIB& dib, size_t behindItem) override
    {
        // The window owns the picture widget but not the bitmap, which must stay alive as long as
        // the picture does.
        auto* picture = new QtPictureWidget(dib, m_window.data());
        picture->setGeometry(ToQRect(rect));
        // Placed below the given item, since a new child would otherwise lie on top of the items.
        picture->stackUnder(m_items[behindItem]);
        // A child added to a window that is already visible stays hidden until it is shown.
        picture->show();
    }
    void SetTransparentStatics(bool transparent) override
    {
        for (QWidget* widget : m_items) {
            // Text, icons and buttons let a picture behind them show through; edits and frames are
            // left as they are.
            if (qobject_cast<QLabel*>(widget) || qobject_cast<QPushButton*>(widget)) {
                widget->setAutoFillBackground(!transparent);
                widget->setAttribute(Qt::WA_TranslucentBackground, transparent);
            }
        }
    }
    void SetShowInTaskBar(bool show) override
    {
        if (!m_window->parentWidget() || !show)
            return;
        // A window of its own has a task-bar entry; an owned dialog has none.
        m_window->setWindowFlag(Qt::Window, true);
    }
    void SetIcon(const IconResource* icon) override
    {
        if (icon)
            m_window->setWindowIcon(QIcon(PlaceholderIcon(*icon, 32)));
    }
    void BringToFront() override
    {
        // Raising changes only the stacking order, and activating asks for the keyboard, so both
        // are needed.
        m_window->raise();
        m_window->activateWindow();
        m_window->setFocus(Qt::ActiveWindowFocusReason);
    }
    void SetVisible(bool visible) override { m_window->setVisible(visible); }
    // Runs a nested event loop and returns the code given to EndModal.
    int RunModal() override { return m_window->exec(); }
    // Hides the window without deleting it; the peer's destructor does that.
    void EndModal(int code) override { m_window->done(code); }

private:
    static QWidget* MakeItem(Dialog& model, const DialogItem& item, QWidget* window)
    {
        QWidget* widget = nullptr;
        // A new item kind needs a case of its own, because the widget is used after the switch
        // whatever the kind.
        switch (item.kind) {
        case DialogItemKind::Text: {
            auto* label = new QLabel(FromCp1252(item.text), window);
            label->setWordWrap(true);
            Qt::Alignment side = item.align == 'C' ? Qt::AlignHCenter : item.align == 'R' ? Qt::AlignRight : Qt::AlignLeft;
            label->setAlignment(side | Qt::AlignTop);
            widget = label;
            break;
        }
        case DialogItemKind::Icon: widget = new QLabel(window); break;
        case DialogItemKind::Button: {
            auto* button = new QPushButton(FromCp1252(item.text), window);
            // Push buttons in a QDialog are auto-default, which would let whichever has the focus
            // answer Enter. Off, the layout's own default button keeps that role.
            button->setAutoDefault(false);
            button->setDefault(item.isDefault);
            // Copied because the click comes long after this item reference has gone. The model is
            // captured by reference and must outlive the button.
            int32_t id = item.id;
            QObject::connect(button, &QPushButton::clicked, button, [&model, id] { model.OnCommand(id); });
            widget = button;
            break;
        }
        case DialogItemKind::Edit: {
            auto* edit = new QPlainTextEdit(window);
            edit->setReadOnly(true);
            if (!item.multiLine)
                edit->setLineWrapMode(QPlainTextEdit::NoWrap);
            widget = edit;
            break;
        }
        case DialogItemKind::Frame: {
            auto* frame = new QFrame(window);
            frame->setFrameShape(QFrame::Box);
            widget = frame;
            break;
        }
        }
        widget->setGeometry(ToQRect(item.rect));
        return widget;
    }

    // Turns null if the parent widget destroys the window first, so the destructor does not delete
    // it again.
    QPointer<QDialog> m_window;
    std::vector<QWidget*> m_items;
};

} // namespace

std::unique_ptr<DialogPeer> QtDialogBackend::CreateDialogPeer(Dialog& dialog, const DialogTemplate& layout,
                                                              WindowPeer* parent)
{
    return std::make_unique<QtDialogPeer>(dialog, layout, QtWindowBackend::WidgetOf(parent));
}

QWidget* QtDialogBackend::WidgetOf(const DialogPeer* peer)
{
    auto* qtPeer = dynamic_cast<const QtDialogPeer*>(peer);
    return qtPeer ? qtPeer->Window() : nullptr;
}

QPixmap PlaceholderIcon(const IconResource& icon, int size)
{
    // A label without a size would ask for 0; at least 8 pixels keeps the drawing below valid.
    size = std::max(size, 8);
    // The content's drawn picture of the icon when it has one ("<number>.bmp").
    CDIB dib;
    // With no bitmap folder set, or no picture loaded for this id, the placeholder is drawn.
    if (!BitmapFolder().empty() && dib.Load(icon.id)) {
        // The image borrows the bitmap's memory instead of copying it, so dib must live until the
        // pixmap is made.
        const QImage image(reinterpret_cast<const uchar*>(dib.Pixels().data()), dib.Width(), dib.Height(),
                           QImage::Format_ARGB32);
        return QPixmap::fromImage(image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents; this makes the corners outside the rounded square
    // transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // This constructor ignores the alpha bits, so the square is opaque whatever they hold.
    QColor colour(static_cast<QRgb>(icon.colour));
    painter.setBrush(colour);
    painter.setPen(colour.darker(150));
    // A one pixel pen is centred on its path, so the half pixel offset makes it cover whole
    // pixels. For size 32 the path runs from 0.5 to 31.5 with a corner radius of 6.4.
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    QFont font = painter.font();
    // A quarter of the size, but at least 6: size 32 gives 8 pixels, and size 16 gives 6 instead
    // of 4.
    font.setPixelSize(std::max(6, size / 4));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(1, 1, size - 2, size - 2), Qt::AlignCenter | Qt::TextWordWrap, FromCp1252(icon.label));
    return pixmap;
}
