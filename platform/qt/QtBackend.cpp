/*
 * Builds the Qt widget for each control and wraps it in a peer, through which the rest of the
 * program drives the widget without knowing Qt. CreatePeer turns the parent peer into its widget,
 * picks the widget class from the window kind and returns the peer that holds it. The peer follows
 * its widget through a guarded pointer, because Qt may destroy a child together with its parent.
 * Setters that suit only some widget classes test the class first and do nothing for the others.
 */
#include "platform/qt/QtBackend.h"

#include "platform/qt/QtWidgets.h"

#include "registration/controls/VkWind.h"
#include "registration/script/VkFont.h"

#include "platform/SystemUi.h"
#include "platform/TextEncoding.h"

#include <QPointer>
#include <algorithm>

namespace {

QString FromCp1252(const std::string& text)
{
    return QString::fromStdString(platform::Cp1252ToUtf8(text));
}

// One control's widget. Child widgets go with their models, which the tree destroys
// before their parent, so a widget is deleted here only while it still exists.
class QtPeer : public WindowPeer {
public:
    QtPeer(QWidget* widget, WindowKind kind) : m_widget(widget), m_kind(kind) {}
    // The QPointer turns null when Qt destroys the widget along with its parent, so this then
    // deletes null, which is a no-op, instead of freeing the widget twice.
    ~QtPeer() override { delete m_widget.data(); }

    QWidget* Widget() const { return m_widget.data(); }

    void SetGeometry(const WindowRect& r) override
    {
        // A negative extent is raised to 0: a width of -6 is passed on as 0.
        m_widget->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    }
    void SetVisible(bool visible) override
    {
        // A top-level window is shown by its owner; a child follows its model.
        if (m_widget->parentWidget() || !visible)
            m_widget->setVisible(visible);
    }
    void SetEnabled(bool enabled) override { m_widget->setEnabled(enabled); }
    void SetText(const std::string& text) override
    {
        QString qt = FromCp1252(text);
        // A button takes the text as its label and a parentless widget as its window title. A
        // bitmap button skips the first branch, so as a child it shows no text; text for other
        // child widgets is dropped too.
        if (auto* button = qobject_cast<QAbstractButton*>(m_widget.data()); button && m_kind != WindowKind::BitmapButton)
            button->setText(qt);
        else if (!m_widget->parentWidget())
            m_widget->setWindowTitle(qt);
    }
    void SetFont(const VkFont& font) override
    {
        QFont qfont(FromCp1252(font.Face()));
        // Tenths of a point: 85 gives 8.5. Zero or less keeps the default size of the new QFont.
        if (font.PointTenths() > 0)
            qfont.setPointSizeF(font.PointTenths() / 10.0);
        // Weight 0 means unspecified and keeps the default. Other values are clamped before the
        // cast, so 1000 becomes 900.
        if (font.Weight() != 0)
            qfont.setWeight(static_cast<QFont::Weight>(std::clamp<int>(font.Weight(), 100, 900)));
        m_widget->setFont(qfont);
        QPalette palette = m_widget->palette();
        FontColor c = font.Color();
        // QColor is invalid when a component exceeds 255, so larger components are cut to 255.
        QColor colour(std::min<int>(c.red, 255), std::min<int>(c.green, 255), std::min<int>(c.blue, 255));
        // Buttons draw their text with ButtonText and other widgets with WindowText; setting both
        // roles colours the text whatever the widget class.
        palette.setColor(QPalette::WindowText, colour);
        palette.setColor(QPalette::ButtonText, colour);
        m_widget->setPalette(palette);
    }
    void SetLabelAlignment(bool labelLeft, bool /*labelTop*/) override
    {
        // Right-to-left layout puts the indicator of a check box or radio button to the right of
        // its text, which leaves the label on the left.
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
        if (auto* button = dynamic_cast<QtBitmapButton*>(m_widget.data()))
            button->SetBitmaps(up, down);
    }
    void SetBorder(bool border) override
    {
        if (auto* frame = qobject_cast<QFrame*>(m_widget.data()))
            frame->setFrameShape(border ? QFrame::Box : QFrame::NoFrame);
    }
    void SetDefaultButton(bool isDefault) override
    {
        if (auto* button = qobject_cast<QPushButton*>(m_widget.data()))
            button->setDefault(isDefault);
    }
    void SetFocus() override { m_widget->setFocus(Qt::TabFocusReason); }
    bool HasFocus() const override { return m_widget && m_widget->hasFocus(); }

private:
    QPointer<QWidget> m_widget;
    WindowKind m_kind;
};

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
    }
    // Reached only by a value outside the cases above, which gets a plain widget.
    return new QtPlainWidget(control, false, parent);
}

} // namespace

std::unique_ptr<WindowPeer> QtWindowBackend::CreatePeer(VkWind& control, WindowKind kind, WindowPeer* parent)
{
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
    // A null peer, or one that is not a QtPeer, gives null here, and CreatePeer then makes a
    // widget without a parent.
    auto* qtPeer = dynamic_cast<const QtPeer*>(peer);
    return qtPeer ? qtPeer->Widget() : nullptr;
}
