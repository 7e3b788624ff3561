// KestraneScheduler: started at login by its autostart entry, it shows the reminders
// that are due, starts the registration wizard when the owner chooses to register,
// saves the records and quits.
#include "registration/qt/QtReminderView.h"
#include "registration/dialogs/DialogTemplate.h"

#include <QApplication>

#include <ctime>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    DialogLibrary::Program().LoadFolder(ReminderScheduler::ContentFolder());
    QtReminderView view;
    SpawnProgramStarter starter;
    ReminderScheduler scheduler(view, starter);
    scheduler.RunOnce(static_cast<int64_t>(std::time(nullptr)));
    return 0;
}
