#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Window;

namespace platform {

// The program's one top-level window.
class Window {
public:
    struct Options {
        int width = 640;
        int height = 480;
        bool fullscreen = false;  // full screen on the desktop, else a centred window
        std::string titleUtf8;
    };

    // Starts video when needed. Null, with the reason, when no window can be made.
    static std::unique_ptr<Window> Open(const Options& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void SetTitle(std::string_view titleUtf8);
    std::string Title() const;
    // Brings the window to the front where the window manager allows it.
    void Raise();
    uint32_t Id() const;
    SDL_Window* Handle() const { return m_window; }

private:
    explicit Window(SDL_Window* window) : m_window(window) {}
    SDL_Window* m_window;
};

} // namespace platform
