/*
 * Turns a control model's changes of look into calls on one Qt widget. CreatePeer picks a widget
 * class from the control's kind, puts it under the parent peer's widget and wraps it in a QtPeer.
 * The model then drives the peer, whose setters test the widget's real class and pass over a
 * setting that class has no use for. Text comes in as Windows-1252 and is converted on the way. Qt
 * may destroy a widget together with its parent, so peers hold widgets through pointers that turn
 * null by themselves.
 */
#include "registration/qt/QtBackend.h"

#include "registration/qt/QtFieldWidgets.h"
#include "registration/qt/QtWidgets.h"

#include "registration/controls/VkWind.h"
#include "registration/script/VkFont.h"

#include "platform/SystemUi.h"
#include "platform/TextEncoding.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace {

// fromStdString reads UTF-8, so the bytes are converted first: "é" is the single byte E9 in
// Windows-1252 and C3 A9 in UTF-8. Passed on directly, E9 would not decode.
QString FromCp1252(const std::string& text)
{
    return QString::fromStdString(platform::Cp1252ToUtf8(text));
}

// One control's widget. Child widgets go with their models, which the tree destroys
// before their parent, so a widget is deleted here only while it still exists.
class QtPeer : public WindowPeer {
public:
    // The peer takes ownership of the widget, even when the widget also has a Qt parent.
    QtPeer(QWidget* widget, WindowKind kind) : m_widget(widget), m_kind(kind) {}
    ~QtPeer() override { delete m_widget.data(); }

    // Null once Qt has destroyed the widget.
    QWidget* Widget() const { return m_widget.data(); }

    void SetGeometry(const WindowRect& r) override
    {
        // A negative height becomes 0. For a combo box with a size hint of 24, a rectangle 120
        // high gives 24, while one 18 high stays 18.
        int height = std::max(0, r.Height());
        // A combo box's rectangle is its dropped-down size: the closed box is one line.
        if (auto* combo = qobject_cast<QComboBox*>(m_widget.data()))
            height = std::min(height, combo->sizeHint().height());
        m_widget->setGeometry(r.left, r.top, std::max(0, r.Width()), height);
    }
    void SetVisible(bool visible) override
    {
        // A top-level window is shown by its owner; a child follows its model. A hidden
        // widget keeps no focus (Qt would leave it there when nothing else is shown), so
        // no key reaches a control of a page that is no longer shown.
        if (!visible && m_widget->parentWidget()) {
            // The window's focusWidget is asked, not the application's, so the focus is found even
            // while the window is inactive.
            QWidget* focused = m_widget->window()->focusWidget();
            // Hiding a page must also release the focus of a field inside it. isAncestorOf is
            // false for the widget itself, hence the separate comparison.
            if (focused && (focused == m_widget || m_widget->isAncestorOf(focused)))
                focused->clearFocus();
        }
        if (m_widget->parentWidget() || !visible)
            m_widget->setVisible(visible);
    }
    void SetEnabled(bool enabled) override
    {
        if (!m_widget->isWindow())
            return m_widget->setEnabled(enabled);
        // Disabling a Qt window disables the windows it owns as well, among them the
        // status dialog of a send with its Cancel: a top-level window disables its own
        // controls instead, and gives back only what it took.
        if (!enabled) {
            // Direct children are enough: Qt disables everything below a disabled widget with it.
            for (QWidget* child : m_widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // A child that is already disabled is not recorded, so enabling the window later
                // leaves it disabled. For the same reason a second disabling in a row adds
                // nothing, and one enabling undoes both.
                if (!child->isWindow() && child->isEnabled()) {
                    child->setEnabled(false);
                    // Kept as a QPointer because a child may be destroyed while the window is
                    // disabled.
                    m_disabledChildren.emplace_back(child);
                }
            }
        } else {
            for (const QPointer<QWidget>& child : m_disabledChildren)
                if (child)
                    child->setEnabled(true);
            // Emptied so that the next disabling starts a fresh record.
            m_disabledChildren.clear();
        }
    }
    // The branches go from specific classes to general ones. A bitmap button is kept out of the
    // button branch, so a child of that kind shows no text; a widget that matches no branch takes
    // the text as its window title if it has no parent.
    void SetText(const std::string& text) override
    {
        QString qt = FromCp1252(text);
        QWidget* w = m_widget.data();
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // setText moves the caret to the end, so text that is already shown is not set again;
            // otherwise a model repeating what was just typed would make the caret jump.
            if (edit->text() != qt)
                edit->setText(qt);
        } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
            // setPlainText emits textChanged, which QtTextEdit reports to its model. The
            // comparison keeps an unchanged text from going round again and from resetting the
            // caret.
            if (edit->toPlainText() != qt)
                edit->setPlainText(qt);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // A list without an edit field shows its current item, so text is set only on an
            // editable one.
            if (combo->isEditable() && combo->currentText() != qt)
                combo->setEditText(qt);
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            label->setText(qt);
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            box->setTitle(qt);
        } else if (auto* button = qobject_cast<QAbstractButton*>(m_widget.data()); button && m_kind != WindowKind::BitmapButton)
            button->setText(qt);
        else if (!m_widget->parentWidget())
            m_widget->setWindowTitle(qt);
    }
    void SetFont(const VkFont& font) override
    {
        QFont qfont(FromCp1252(font.Face()));
        // Sizes come in tenths of a point, so 85 gives 8.5. Zero or less keeps QFont's default
        // size, since Qt accepts only sizes above zero.
        if (font.PointTenths() > 0)
            qfont.setPointSizeF(font.PointTenths() / 10.0);
        // Qt 6 weights use the same 100 to 900 scale, so 700 passes through as bold and 1000
        // becomes 900. Weight 0 keeps the default.
        if (font.Weight() != 0)
            qfont.setWeight(static_cast<QFont::Weight>(std::clamp<int>(font.Weight(), 100, 900)));
        m_widget->setFont(qfont);
        QPalette palette = m_widget->palette();
        FontColor c = font.Color();
        // QColor treats a component above 255 as an invalid colour, so each is capped.
        QColor colour(std::min<int>(c.red, 255), std::min<int>(c.green, 255), std::min<int>(c.blue, 255));
        // Labels draw with WindowText and buttons with ButtonText. The text of edit fields uses
        // another role and keeps its colour.
        palette.setColor(QPalette::WindowText, colour);
        palette.setColor(QPalette::ButtonText, colour);
        m_widget->setPalette(palette);
    }
    void SetLabelAlignment(bool labelLeft, bool /*labelTop*/) override
    {
        // A right-to-left layout puts the mark of a check box or radio button to the right of its
        // label, which leaves the label on the left.
        m_widget->setLayoutDirection(labelLeft ? Qt::RightToLeft : Qt::LeftToRight);
    }
    void SetChecked(bool checked) override
    {
        if (auto* button = qobject_cast<QAbstractButton*>(m_widget.data())) {
            // Qt ignores setChecked on a button that is not checkable, so this must come first.
            button->setCheckable(true);
            button->setChecked(checked);
        }
    }
    void SetPressed(bool pressed) override
    {
        if (auto* button = dynamic_cast<QtBitmapButton*>(m_widget.data()))
            button->SetShownPressed(pressed);
    }
    void SetBitmaps(const CDIB* up, const CDIB* down) override
    {
        // A picture has one image: it takes the first bitmap and ignores the second.
        if (auto* button = dynamic_cast<QtBitmapButton*>(m_widget.data()))
            button->SetBitmaps(up, down);
        else if (auto* picture = dynamic_cast<QtPicture*>(m_widget.data()))
            picture->SetDib(up);
    }
    void SetBorder(bool border) override
    {
        // QLineEdit is not a QFrame and has its own frame switch. Captions and multi-line edits do
        // derive from QFrame and take the second branch.
        if (auto* edit = qobject_cast<QLineEdit*>(m_widget.data()))
            edit->setFrame(border);
        else if (auto* frame = qobject_cast<QFrame*>(m_widget.data()))
            frame->setFrameShape(border ? QFrame::Box : QFrame::NoFrame);
    }
    void SetDefaultButton(bool isDefault) override
    {
        if (auto* button = qobject_cast<QPushButton*>(m_widget.data()))
            button->setDefault(isDefault);
    }
    // With the Tab reason a line edit selects its whole text on receiving the focus, as it does
    // when the user tabs into it.
    void SetFocus() override { m_widget->setFocus(Qt::TabFocusReason); }
    void SetTopmost(bool topmost) override
    {
        if (!m_widget->isWindow())
            return;
        // Changing a window's flags hides it; a shown window is shown again.
        const bool shown = m_widget->isVisible();
        m_widget->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
        if (shown)
            m_widget->show();
    }
    bool HasFocus() const override { return m_widget && m_widget->hasFocus(); }

    void SetItems(const std::vector<std::string>& items) override
    {
        if (auto* combo = qobject_cast<QComboBox*>(m_widget.data())) {
            // Clearing the list empties the edit field, and the first item added then becomes
            // current and fills it. With "Par" typed and "Paris" first in the new list, the field
            // would change to "Paris"; the saved text puts "Par" back.
            QString shown = combo->currentText();
            combo->clear();
            for (const std::string& item : items)
                combo->addItem(FromCp1252(item));
            if (combo->isEditable())
                combo->setEditText(shown);
        }
    }
    void SetCurrentIndex(int32_t index) override
    {
        // This does not emit activated, the signal QtComboBox listens to, so a choice made by the
        // model is not reported back to it. An index of -1 shows no item.
        if (auto* combo = qobject_cast<QComboBox*>(m_widget.data()))
            combo->setCurrentIndex(index);
    }
    void SetEditable(bool editable) override
    {
        if (auto* combo = dynamic_cast<QtComboBox*>(m_widget.data()))
            combo->SetEditableText(editable);
    }
    void SetMenu(const std::vector<PopupMenuItem>& menu) override
    {
        if (auto* button = dynamic_cast<QtPopupButton*>(m_widget.data()))
            button->SetMenu(menu);
    }
    void SetTextAlignment(TextAlignment alignment) override
    {
        if (auto* label = qobject_cast<QLabel*>(m_widget.data())) {
            Qt::Alignment horizontal = alignment == TextAlignment::Centre  ? Qt::AlignHCenter
                                       : alignment == TextAlignment::Right ? Qt::AlignRight
                                                                           : Qt::AlignLeft;
            // The vertical part is given again because setAlignment replaces both directions;
            // without it the text would leave the top.
            label->setAlignment(horizontal | Qt::AlignTop);
        }
    }
    void SetSelection(int32_t start, int32_t end) override
    {
        if (auto* edit = qobject_cast<QLineEdit*>(m_widget.data())) {
            int length = static_cast<int>(edit->text().size());
            // Both ends are held within the text: with 4 characters, 2 to 10 selects the last two.
            // An end before the start gives a negative length, which Qt selects backwards, leaving
            // the caret at the end value.
            start = std::clamp(start, 0, length);
            end = std::clamp(end, 0, length);
            if (start == end)
                edit->setCursorPosition(end);
            else
                edit->setSelection(start, end - start);
        }
    }
    void SetBlockCaret(int32_t width, int32_t height) override
    {
        if (auto* edit = dynamic_cast<QtLineEdit*>(m_widget.data()))
            edit->SetBlockCaret(QSize(width, height));
    }

private:
    QPointer<QWidget> m_widget;
    // Needed by SetText to tell a bitmap button from other buttons.
    WindowKind m_kind;
    // The children SetEnabled(false) disabled, waiting to be enabled again.
    std::vector<QPointer<QWidget>> m_disabledChildren;
};

// Kinds that take input get the control, to which they report; captions, boxes, rules and pictures
// are made without it.
QWidget* MakeWidget(VkWind& control, WindowKind kind, QWidget* parent)
{
    switch (kind) {
    case WindowKind::Plain: return new QtPlainWidget(control, false, parent);
    case WindowKind::Group: return new QtPlainWidget(control, true, parent);
    case WindowKind::PushButton: return new QtPushButton(control, parent);
    case WindowKind::CheckBox: return new QtCheckBox(control, parent);
    case WindowKind::RadioButton: return new QtRadioButton(control, parent);
    case WindowKind::BitmapButton: return new QtBitmapButton(control, parent);
    case WindowKind::ClearArea: return new QtClearArea(control, parent);
    case WindowKind::Combo: return new QtComboBox(control, parent);
    case WindowKind::PopupButton: return new QtPopupButton(control, parent);
    case WindowKind::Caption: {
        // A static text on the page's own background, wrapping as the page script expects.
        auto* label = new QLabel(parent);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case WindowKind::Box: return new QGroupBox(parent);
    case WindowKind::Rule: return new QtRule(parent);
    case WindowKind::Picture: return new QtPicture(parent);
    case WindowKind::Edit: return new QtLineEdit(control, parent);
    case WindowKind::MultiLineEdit: return new QtTextEdit(control, parent);
    }
    // A value outside the listed kinds still gets a plain widget, so the peer has one to work on.
    return new QtPlainWidget(control, false, parent);
}

} // namespace

// The caller owns the peer. The control is passed on by reference to widgets that report to it, so
// it must outlive them.
std::unique_ptr<WindowPeer> QtWindowBackend::CreatePeer(VkWind& control, WindowKind kind, WindowPeer* parent)
{
    // Without a parent peer this is null, and the new widget becomes a top-level window.
    QWidget* parentWidget = WidgetOf(parent);
    QWidget* widget = MakeWidget(control, kind, parentWidget);
    return std::make_unique<QtPeer>(widget, kind);
}

void QtWindowBackend::Beep()
{
    platform::Beep();
}

QWidget* QtWindowBackend::WidgetOf(const WindowPeer* peer)
{
    // A null peer, or one of another backend, fails the cast and gives null.
    auto* qtPeer = dynamic_cast<const QtPeer*>(peer);
    return qtPeer ? qtPeer->Widget() : nullptr;
}
