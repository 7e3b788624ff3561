/*
 * Ties the wizard's window model to its top-level Qt widget. The constructor has the model create
 * its peers, then sizes, flags and places the widget; Show comes after that, and the event filter
 * hands closing to the model.
 */
#include "registration/qt/QtWizardWindow.h"

#include "registration/qt/QtBackend.h"

#include "registration/wizard/RegWind.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>


QtWizardWindow::QtWizardWindow(RegWind& window, WindowBackend& backend) : m_window(window)
{
    window.CreatePeers(backend);
    m_widget = QtWindowBackend::WidgetOf(window.Peer());
    // Without a widget, Show and the destructor do nothing.
    if (!m_widget)
        return;
    const WindowRect rect = window.GetRect();
    m_widget->setFixedSize(rect.Width(), rect.Height());
    m_widget->setWindowFlag(Qt::WindowStaysOnTopHint, window.IsTopmost());
    m_widget->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // A 700 by 500 window around a centre of 960,540 is placed at 610,290.
        m_widget->move(available.center() - QPoint(rect.Width() / 2, rect.Height() / 2));
    }
    m_widget->installEventFilter(this);
}

QtWizardWindow::~QtWizardWindow()
{
    // The QPointer turns null if the widget was destroyed first.
    if (m_widget)
        m_widget->removeEventFilter(this);
}

void QtWizardWindow::Show()
{
    if (!m_widget || !m_window.IsVisible())
        return;
    m_widget->show();
    m_widget->raise();
    m_widget->activateWindow();
}

bool QtWizardWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget && event->type() == QEvent::Close) {
        // The wizard decides; when it ends the program it posts the quit.
        event->ignore();
        // Ignoring the event and returning true keep Qt from closing the widget itself.
        m_window.OnClose();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
