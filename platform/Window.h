#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Window;

namespace platform {

// Where a picture of the logical size lies, scaled to fit and centred with black bars,
// in an output of the given size.
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Viewport&) const = default;
};
Viewport LetterboxViewport(int outputWidth, int outputHeight, int logicalWidth, int logicalHeight);

// The program's one top-level window. Its picture has a fixed logical size: a centred
// window of that size, or full screen on the desktop with the picture letter-boxed.
class Window {
public:
    struct Options {
        int width = 640;
        int height = 480;
        bool fullscreen = false;  // full screen on the desktop, else a centred window
        bool shown = true;
        // Which attached display the window opens on.
        int displayIndex = 0;
        std::string titleUtf8;
    };

    // Starts video when needed. Null, with the reason, when no window can be made.
    static std::unique_ptr<Window> Open(const Options& options, std::string* error = nullptr);
    // The window of an SDL window id; null for one that is not ours.
    static Window* FromId(uint32_t id);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void SetTitle(std::string_view titleUtf8);
    std::string Title() const;
    // Makes the window full screen or a centred window of the logical size.
    bool SetMode(bool fullscreen, int width, int height);
    bool IsFullscreen() const;
    void Show();
    // Brings the window to the front, restored, where the window manager allows it.
    void Raise();
    uint32_t Id() const;
    int LogicalWidth() const { return m_logicalWidth; }
    int LogicalHeight() const { return m_logicalHeight; }
    // The window's size in screen points.
    void Size(int& width, int& height) const;
    // A point of the window in the logical picture (outside it in the bars).
    void ToLogical(int x, int y, int& logicalX, int& logicalY) const;
    SDL_Window* Handle() const { return m_window; }

private:
    Window(SDL_Window* window, int logicalWidth, int logicalHeight, bool covering);
    // Full screen as a borderless window over the whole display, where no window
    // manager would make the window full screen.
    static bool NeedsCoveringWindow();
    void Cover();
    SDL_Window* m_window;
    int m_logicalWidth;
    int m_logicalHeight;
    bool m_covering;
};

} // namespace platform
