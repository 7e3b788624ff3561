/*
 * Implements the page's basic widgets, which turn Qt events into calls on their VkWind models.
 * Each widget keeps a reference to its model, so the model must outlive it, and the static casts
 * rely on each widget being built with the matching model class. Keys that a control does not use
 * climb through the parent widgets until a page or the top-level window acts on them.
 */
#include "registration/qt/QtWidgets.h"

#include "registration/qt/PainterCanvas.h"

#include "registration/controls/Buttons.h"
#include "registration/dialogs/Pages.h"
#include "registration/graphics/Dib.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

namespace {

// The default push button of the widget's window that Enter presses: the first one
// shown and enabled.
QtPushButton* DefaultButton(QWidget* window)
{
    for (QtPushButton* button : window->findChildren<QtPushButton*>()) {
        if (button->isDefault() && button->isVisibleTo(window) && button->isEnabled())
            return button;
    }
    return nullptr;
}

} // namespace

// The bitmap is drawn from the origin, so the painter is moved to the rectangle's corner, and
// restored afterwards for the caller.
void PaintDib(QPainter& painter, const CDIB& dib, const QRect& rect)
{
    PainterCanvas canvas(painter);
    painter.save();
    painter.translate(rect.topLeft());
    dib.Draw(canvas, rect.width(), rect.height());
    painter.restore();
}

QtPlainWidget::QtPlainWidget(VkWind& model, bool group, QWidget* parent)
    : QFrame(parent), m_model(model), m_group(group)
{
    if (group)
        setFocusPolicy(Qt::TabFocus);
}

void QtPlainWidget::keyPressEvent(QKeyEvent* event)
{
    // A page presses its own default button (the keys of its controls come up here).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* page = dynamic_cast<VkBasicDialog*>(&m_model); page && page->PressDefaultButton())
            return;
    }
    // The base class ignores the key, which sends it on to the parent; only a widget without a
    // parent goes on to the window-wide handling below.
    if (parentWidget()) {
        QFrame::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (QtPushButton* button = DefaultButton(this))
            static_cast<VkPushButton&>(button->Model()).Click();
        // Enter is used up here even when no default button was found.
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        m_model.OnEscape();
        return;
    }
    QFrame::keyPressEvent(event);
}

void QtPlainWidget::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    if (m_group)
        m_model.OnFocus();
}

QtPushButton::QtPushButton(VkWind& model, QWidget* parent) : QPushButton(parent), m_model(model)
{
    // Stops Qt from making a focused button the default of a dialog by itself, which would change
    // what DefaultButton finds.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { static_cast<VkPushButton&>(m_model).Click(); });
}

template <class Base>
QtStateButton<Base>::QtStateButton(VkWind& model, QWidget* parent) : Base(parent), m_model(model)
{
    // Radio buttons are auto-exclusive in Qt by default and would uncheck their siblings. With
    // this off and nextCheckState empty, a click changes no mark until the model does.
    this->setAutoExclusive(false);
    QObject::connect(this, &QAbstractButton::clicked, this, [this] { static_cast<VkStateButton&>(m_model).Click(); });
}

template <class Base>
bool QtStateButton<Base>::focusNextPrevChild(bool next)
{
    QWidget* before = QApplication::focusWidget();
    // The argument is true for backward movement: Shift+Tab arrives with next false.
    static_cast<VkStateButton&>(m_model).TabKey(!next);
    // Nobody above moved the focus (a button outside a group): Qt's own tab chain.
    if (QApplication::focusWidget() == before)
        return Base::focusNextPrevChild(next);
    return true;
}

// The template's members are defined in this source file, so both versions must be instantiated
// here for other files to link.
template class QtStateButton<QCheckBox>;
template class QtStateButton<QRadioButton>;

QtBitmapButton::QtBitmapButton(VkWind& model, QWidget* parent) : QAbstractButton(parent), m_model(model)
{
    setFocusPolicy(Qt::TabFocus);
}

// Only the pointers are kept, so the bitmaps must stay alive while they are set. A null one paints
// nothing in its state.
void QtBitmapButton::SetBitmaps(const CDIB* up, const CDIB* down)
{
    m_up = up;
    m_down = down;
    update();
}

void QtBitmapButton::SetShownPressed(bool pressed)
{
    m_pressed = pressed;
    update();
}

void QtBitmapButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PainterCanvas canvas(painter);
    if (const CDIB* dib = m_pressed ? m_down : m_up)
        dib->Draw(canvas, width(), height());
}

void QtBitmapButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    if (auto* hover = dynamic_cast<CHoverButton*>(&m_model)) {
        hover->MouseEnter();
        // From here the button receives the mouse events even outside its area, until a leave or a
        // release ends the grab.
        grabMouse();
    }
}

void QtBitmapButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    if (auto* hover = dynamic_cast<CHoverButton*>(&m_model)) {
        releaseMouse();
        hover->MouseLeave();
    }
}

void QtBitmapButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A toggle button clicks only when the release falls inside it; a hover button hears of the
    // release wherever it happens.
    bool inside = rect().contains(event->position().toPoint());
    if (auto* hover = dynamic_cast<CHoverButton*>(&m_model)) {
        // The grab ends before the model acts, so anything that Release brings up can receive the
        // mouse.
        releaseMouse();
        hover->Release();
    } else if (auto* toggle = dynamic_cast<VkToggleButton*>(&m_model); toggle && inside) {
        toggle->Click();
    }
    event->accept();
}

void QtBitmapButton::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    m_model.OnFocus();
}

QtClearArea::QtClearArea(VkWind& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

void QtClearArea::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the area before letting go cancels the click.
    if (rect().contains(event->position().toPoint()))
        static_cast<VkClearButton&>(m_model).Click();
    event->accept();
}
