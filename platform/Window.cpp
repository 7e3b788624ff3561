#include "platform/Window.h"

#include "platform/Video.h"

#include <SDL.h>

namespace platform {

std::unique_ptr<Window> Window::Open(const Options& options, std::string* error)
{
    if (!InitVideo(error))
        return nullptr;
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w = SDL_CreateWindow(options.titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!w) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(w));
}

Window::~Window()
{
    SDL_DestroyWindow(m_window);
}

void Window::SetTitle(std::string_view titleUtf8)
{
    SDL_SetWindowTitle(m_window, std::string(titleUtf8).c_str());
}

std::string Window::Title() const
{
    return SDL_GetWindowTitle(m_window);
}

void Window::Raise()
{
    SDL_RaiseWindow(m_window);
}

uint32_t Window::Id() const
{
    return SDL_GetWindowID(m_window);
}

} // namespace platform
