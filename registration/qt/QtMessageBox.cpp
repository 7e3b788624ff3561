/*
 * Shows the program's messages and questions as modal Qt boxes, or hands them to the plain box
 * when no widget application exists. Once installed, the message handler sends registration
 * messages down the same path as information boxes.
 */
#include "registration/qt/QtMessageBox.h"

#include "registration/core/Messages.h"

#include "platform/TextEncoding.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

BoxAnswer ShowQtMessageBox(MessageKind kind, BoxButtons buttons, std::string_view titleCp1252,
                           std::string_view textCp1252)
{
    // The cast also fails for a core application without widgets, where a QMessageBox could not be
    // made.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return ShowPlainMessageBox(kind, buttons, titleCp1252, textCp1252);
    WriteMessageLine(kind, titleCp1252, textCp1252);

    QMessageBox::Icon icon = kind == MessageKind::Error     ? QMessageBox::Critical
                             : kind == MessageKind::Warning ? QMessageBox::Warning
                                                            : QMessageBox::Information;
    // Only an information box becomes a question; a warning or error with three buttons keeps its
    // stronger icon.
    if (buttons == BoxButtons::YesNoCancel && kind == MessageKind::Information)
        icon = QMessageBox::Question;
    QMessageBox box(icon, QString::fromStdString(Cp1252ToUtf8(titleCp1252)),
                    QString::fromStdString(Cp1252ToUtf8(textCp1252)));
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (buttons == BoxButtons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return BoxAnswer::Yes;
    case QMessageBox::No: return BoxAnswer::No;
    case QMessageBox::Ok: return BoxAnswer::Ok;
    // Any other result is taken as Cancel where that button exists, otherwise as Ok.
    default: return buttons == BoxButtons::YesNoCancel ? BoxAnswer::Cancel : BoxAnswer::Ok;
    }
}

void InstallQtMessageBoxes()
{
    // An OK box has just one answer, so the result is dropped.
    SetMessageHandler([](std::string_view caption, std::string_view text) {
        ShowQtMessageBox(MessageKind::Information, BoxButtons::Ok, caption, text);
    });
}

} // namespace platform
