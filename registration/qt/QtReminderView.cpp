/*
 * Gives the reminder scheduler its two links to the outside: a modal box that returns the owner's
 * choice, and a starter that launches the registration program. Both take Windows-1252 text and
 * convert it to UTF-8 first.
 */
#include "registration/qt/QtReminderView.h"

#include "platform/ProgramStart.h"
#include "platform/TextEncoding.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

QString FromCp1252(const std::string& text)
{
    return QString::fromStdString(platform::Cp1252ToUtf8(text));
}

} // namespace

ReminderChoice QtReminderView::Ask(const ReminderTexts& texts)
{
    QMessageBox box;
    box.setObjectName(QString::fromStdString(texts.dialogName));
    box.setWindowTitle(FromCp1252(texts.title));
    box.setText(FromCp1252(texts.text));
    box.setIcon(QMessageBox::Information);
    QPushButton* now = box.addButton(FromCp1252(texts.registerNow), QMessageBox::AcceptRole);
    QPushButton* later = box.addButton(FromCp1252(texts.remindLater), QMessageBox::RejectRole);
    QPushButton* never = box.addButton(FromCp1252(texts.never), QMessageBox::DestructiveRole);
    box.setDefaultButton(now);
    // Escape and the close box count as this button, so dismissing the box never declines
    // registration for good.
    box.setEscapeButton(later);
    box.exec();
    if (box.clickedButton() == now)
        return ReminderChoice::RegisterNow;
    if (box.clickedButton() == never)
        return ReminderChoice::Never;
    // Everything but the two explicit choices ends here.
    return ReminderChoice::RemindLater;
}

bool SpawnProgramStarter::Start(const std::string& program, const std::vector<std::string>& arguments)
{
    std::string path = platform::Cp1252ToUtf8(program);
    size_t slash = path.find_last_of('/');
    // "/opt/app/tool" starts in "/opt/app"; a bare name without a slash starts in the current
    // folder.
    std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    std::vector<std::string> args;
    for (const std::string& a : arguments)
        args.push_back(platform::Cp1252ToUtf8(a));
    return platform::StartProgram(path, args, folder) == 0;
}
