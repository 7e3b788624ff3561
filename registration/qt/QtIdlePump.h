#pragma once

class StatusDialog;

// The waits of the registration program (modem, upload) on Qt: the idle callback steps
// the status dialog (when given), the message pump runs QCoreApplication::processEvents
// (and stops pumping once the application is closing), and posted calls become queued
// calls on the application object. Cancel in the status dialog sets the process-wide
// cancel switch that IdlePump notices, when the dialog was given it (SetCancelFlag).
void InstallQtIdlePump(StatusDialog* status);
// Back to no callback, no pump and the program's own queue of posted calls.
void RemoveQtIdlePump();
