/*
 * Keeps the system cursor's show count in one atomic number, passes the visibility that follows
 * from it to SDL, and reads the double-click time from an SDL hint.
 */
#include "platform/SystemUi.h"

#include <SDL.h>
#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<int> g_cursorShowCount{0};

} // namespace

int ChangeSystemCursorShowCount(int delta)
{
    // fetch_add returns the count before the change, so delta is added once more to give the new
    // one.
    int count = g_cursorShowCount.fetch_add(delta) + delta;
    ApplySystemCursorVisibility();
    return count;
}

int SystemCursorShowCount()
{
    return g_cursorShowCount.load();
}

bool IsSystemCursorVisible()
{
    return g_cursorShowCount.load() >= 0;
}

void ApplySystemCursorVisibility()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(IsSystemCursorVisible() ? SDL_ENABLE : SDL_DISABLE);
}

int DoubleClickMilliseconds()
{
    const char* hint = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME);
    if (hint && *hint) {
        int ms = std::atoi(hint);
        // Text that is not a number converts to 0, so it too falls through to the default.
        if (ms > 0)
            return ms;
    }
    return 500;
}

} // namespace platform
