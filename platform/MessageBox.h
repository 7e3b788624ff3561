#pragma once

#include <string_view>

namespace platform {

enum class MessageKind { Error, Warning, Information };

// Shows a modal message box when a display can be seen, and always writes the
// message to standard error. Title and text are Windows-1252 (the engine's text);
// an empty title gives a box without a caption.
void ShowMessageBox(MessageKind kind, std::string_view titleCp1252, std::string_view textCp1252);

} // namespace platform
