#pragma once

#include "platform/PlainMessageBox.h"

#include <string_view>

namespace platform {

// A message box of the registration program: always written to standard error first;
// then, with the program's Qt application running, a modal box kept above all other
// windows with the buttons (Return takes the first, Escape and the close box answer
// Cancel, or Ok for a box with only OK). Without one (no display could be opened) the
// plain box answers: Ok for an OK box, a question read from standard input.
// Title and text are Windows-1252.
BoxAnswer ShowQtMessageBox(MessageKind kind, BoxButtons buttons, std::string_view titleCp1252,
                           std::string_view textCp1252);

// Sends the registration program's messages (ShowRegistrationMessage) to ShowQtMessageBox.
void InstallQtMessageBoxes();

} // namespace platform
