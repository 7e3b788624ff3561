/*
 * Connects the program's waiting loops to Qt's event loop through three process-wide hooks; the
 * status dialog is held as a plain pointer, so it must outlive the installed callback.
 */
#include "registration/qt/QtIdlePump.h"

#include "registration/dialogs/StatusDialog.h"
#include "registration/modem/Timer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

void InstallQtIdlePump(StatusDialog* status)
{
    SetIdleCallback(
        [](void* window) {
            if (window)
                static_cast<StatusDialog*>(window)->Step();
        },
        status);
    SetMessagePump([] {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return !QCoreApplication::closingDown();
    });
    SetCallPoster([](std::function<void()> call) {
        // Queued, so the call runs from the event loop later, not inside the poster.
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
    });
}

void RemoveQtIdlePump()
{
    SetIdleCallback(nullptr, nullptr);
    SetMessagePump(nullptr);
    SetCallPoster(nullptr);
}
