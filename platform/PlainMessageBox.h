#pragma once

#include "platform/MessageBox.h"

#include <cstdio>
#include <string_view>

// Message boxes for the small setup programs, which link no toolkit: a plain X window
// drawn with Xlib when a display is named in the environment and answers, else a
// prompt on standard error answered on standard input.
namespace platform {

enum class BoxButtons { Ok, YesNoCancel };
enum class BoxAnswer { Ok, Yes, No, Cancel };

// Always writes the message to standard error first. With a display, shows a modal box
// with the caption and the buttons and waits for one: Return takes the first button,
// Escape and closing the window answer Cancel (Ok for a box with only OK), and the keys
// Y, N and C answer their buttons. Without one, an OK box answers Ok at once and a
// question is asked on standard error and read from `answers` (standard input) line by
// line ("y", "yes", "n", "no", "c", "cancel", any case); its end answers Cancel.
// Title and text are Windows-1252.
BoxAnswer ShowPlainMessageBox(MessageKind kind, BoxButtons buttons, std::string_view titleCp1252,
                              std::string_view textCp1252, std::FILE* answers = stdin);

// The message as one line on standard error ("error: title: text"), as every box writes it.
void WriteMessageLine(MessageKind kind, std::string_view titleCp1252, std::string_view textCp1252);

} // namespace platform
