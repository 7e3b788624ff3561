// The bell stands alone so that a program beeping links no more of the desktop's
// services than the bell (the registration program links no SDL).
#include "platform/SystemUi.h"

#include <unistd.h>

namespace platform {

void Beep()
{
    if (::isatty(STDERR_FILENO)) {
        const char bell = '\a';
        [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, &bell, 1);
    }
}

} // namespace platform
