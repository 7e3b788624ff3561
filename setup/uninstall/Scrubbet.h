#pragma once

#include "setup/Export.h"

#include <cstdint>

// The exports of libScrubbet.so, which the uninstaller calls around its work. The
// window and module handles are the uninstaller's own and are only passed along.

// Asks whether the saved players should be removed too and, on Yes, deletes the player
// files of the installation named by the process's "-c<path>" argument. 0 to go on,
// -1 when the owner cancelled.
SETUP_EXPORT int UninstInitialize(void* ownerWindow, void* module, int32_t reserved);
// 0.
SETUP_EXPORT int UninstUnInitialize(void* ownerWindow, void* module, int32_t reserved);
