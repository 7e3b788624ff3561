#include "platform/Video.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

bool g_started = false;
bool g_tried = false;
std::string g_error;

bool EnvSet(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v;
}

bool HeadlessDriverRequested()
{
    const char* v = std::getenv("SDL_VIDEODRIVER");
    return v && (std::strcmp(v, "dummy") == 0 || std::strcmp(v, "offscreen") == 0);
}

} // namespace

bool HasVisibleDisplay()
{
    return !HeadlessDriverRequested() && (EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY"));
}

bool InitVideo(std::string* error)
{
    if (!g_tried) {
        g_tried = true;
        // The program handles SIGINT and SIGTERM itself, and the last window closing
        // is a close request for the application to answer, not a quit.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint("SDL_QUIT_ON_LAST_WINDOW_CLOSE", "0");
        if (!EnvSet("SDL_VIDEODRIVER") && !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) {
            g_error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set "
                      "(SDL_VIDEODRIVER=dummy runs without one)";
        } else if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
            g_started = true;
            g_error.clear();
        } else {
            g_error = std::string("the display cannot be used: ") + SDL_GetError();
        }
        // A program without its window would run unseen: the cause goes to standard
        // error whoever asked.
        if (!g_started) {
            std::fprintf(stderr, "video: %s\n", g_error.c_str());
            std::fflush(stderr);
        }
    }
    if (!g_started && error)
        *error = g_error;
    return g_started;
}

void ShutdownVideo()
{
    if (g_started)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    g_started = false;
    g_tried = false;
}

bool IsVideoStarted()
{
    return g_started;
}

int RuntimeVersion()
{
    SDL_version v;
    SDL_GetVersion(&v);
    return v.major * 10000 + v.minor * 100 + v.patch;
}

} // namespace platform
