#pragma once

#include "setup/Export.h"

// The exports of libVistrel.so. Texts are Windows-1252, NUL-terminated; a null text
// answers 0.

// 1 when a running process's program has the bare file name `fileName` (letter case
// aside), else 0. A name with a folder never matches.
SETUP_EXPORT int ScanForActiveApp(const char* fileName);
// 1 when the game's movie player can be started on this system, else 0.
SETUP_EXPORT int CheckForQuickTimeInstalled(void);
// 1 when a visible top-level window of the desktop has exactly the title `title`
// (letter case aside), else 0; always 0 without a display.
SETUP_EXPORT int ScanForWindowTitle(const char* title);
// 42.
SETUP_EXPORT int fnVistrel(void);
SETUP_EXPORT int nVistrel;
