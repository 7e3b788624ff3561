/*
 * Writes a message to standard error and then, when a display is visible, shows it in an SDL box
 * that blocks the caller until it is dismissed.
 */
#include "platform/MessageBox.h"

#include "platform/EventPump.h"
#include "platform/TextEncoding.h"
#include "platform/Video.h"

#include <SDL.h>
#include <cstdio>
#include <string>

namespace platform {

void ShowMessageBox(MessageKind kind, std::string_view titleCp1252, std::string_view textCp1252)
{
    std::string title = Cp1252ToUtf8(titleCp1252);
    std::string text = Cp1252ToUtf8(textCp1252);
    const char* label = kind == MessageKind::Error ? "error" : kind == MessageKind::Warning ? "warning" : "note";
    // An empty title takes its colon with it: an error with the text "No disk" prints "error: No
    // disk".
    std::fprintf(stderr, "%s: %s%s%s\n", label, title.c_str(), title.empty() ? "" : ": ", text.c_str());
    std::fflush(stderr);
    if (!HasVisibleDisplay())
        return;
    Uint32 flags = kind == MessageKind::Error     ? SDL_MESSAGEBOX_ERROR
                   : kind == MessageKind::Warning ? SDL_MESSAGEBOX_WARNING
                                                  : SDL_MESSAGEBOX_INFORMATION;
    // Stays in scope until the function returns, so it spans the whole blocking call.
    ModalWait wait;
    SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), nullptr);
}

} // namespace platform
