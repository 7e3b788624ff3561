/*
 * Wraps one SDL window whose picture keeps a fixed logical size while the window itself may be
 * larger. Open starts video, picks between SDL's desktop full screen and a borderless covering
 * window, and the constructor ties the object to the SDL window so that FromId can find it again
 * from an event's id. SetMode switches between the modes later and m_covering remembers which kind
 * of full screen is in use. ToLogical reverses the scaling of LetterboxViewport for points such as
 * mouse positions.
 */
#include "platform/Window.h"

#include "platform/DesktopWindows.h"
#include "platform/Video.h"

#include <SDL.h>
#include <algorithm>
#include <string_view>

namespace platform {

namespace {

constexpr char kWindowDataKey[] = "zm.window";

// Division rounded towards minus infinity, for points left of or above the picture.
int FloorDiv(long long a, long long b)
{
    long long q = a / b;
    // C++ division drops the fraction towards zero, so -1 / 2 gives 0; the step down makes it -1.
    // Without it, points just outside the left or top edge would land on the picture's first
    // column or row.
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return static_cast<int>(q);
}

} // namespace

// The side that runs out first sets the scale. For 640x480 in 1920x1080, 1920 * 480 exceeds 1080 *
// 640, so the height is the limit: the picture is 1440x1080 at x = 240, y = 0. A size of zero or
// less gives the empty viewport.
Viewport LetterboxViewport(int outputWidth, int outputHeight, int logicalWidth, int logicalHeight)
{
    Viewport v;
    if (outputWidth <= 0 || outputHeight <= 0 || logicalWidth <= 0 || logicalHeight <= 0)
        return v;
    // Compared as cross products so that an exact fit stays exact.
    if (static_cast<long long>(outputWidth) * logicalHeight <= static_cast<long long>(outputHeight) * logicalWidth) {
        v.width = outputWidth;
        v.height = static_cast<int>(static_cast<long long>(logicalHeight) * outputWidth / logicalWidth);
    } else {
        v.height = outputHeight;
        v.width = static_cast<int>(static_cast<long long>(logicalWidth) * outputHeight / logicalHeight);
    }
    v.x = (outputWidth - v.width) / 2;
    v.y = (outputHeight - v.height) / 2;
    return v;
}

Window::Window(SDL_Window* window, int logicalWidth, int logicalHeight, bool covering)
    : m_window(window), m_logicalWidth(logicalWidth), m_logicalHeight(logicalHeight), m_covering(covering)
{
    // SDL keeps this bare pointer, so the object must stay at its address for as long as the
    // window lives.
    SDL_SetWindowData(m_window, kWindowDataKey, this);
}

std::unique_ptr<Window> Window::Open(const Options& options, std::string* error)
{
    if (!InitVideo(error))
        return nullptr;
    Uint32 flags = options.shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    // Asked only after InitVideo, because SDL names no current driver before video has started.
    const bool covering = options.fullscreen && NeedsCoveringWindow();
    if (options.fullscreen && !covering)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // SDL packs "centred on this display" into one special coordinate, which serves for x and y
    // alike.
    int position = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(options.displayIndex));
    SDL_Rect area{position, position, options.width, options.height};
    if (covering) {
        flags |= SDL_WINDOW_BORDERLESS;
        if (SDL_GetDisplayBounds(options.displayIndex, &area) != 0)
            area = SDL_Rect{position, position, options.width, options.height};
    }
    SDL_Window* w = SDL_CreateWindow(options.titleUtf8.c_str(), area.x, area.y, area.w, area.h, flags);
    if (!w) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    // The logical size is the requested one even when the window covers a whole display; the
    // difference becomes the bars.
    return std::unique_ptr<Window>(new Window(w, options.width, options.height, covering));
}

bool Window::NeedsCoveringWindow()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string_view(driver) == "x11" && !DesktopHasWindowManager();
}

void Window::Cover()
{
    SDL_Rect area{};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(m_window), 0), &area) != 0)
        return;
    SDL_SetWindowBordered(m_window, SDL_FALSE);
    SDL_SetWindowSize(m_window, area.w, area.h);
    SDL_SetWindowPosition(m_window, area.x, area.y);
}

Window* Window::FromId(uint32_t id)
{
    SDL_Window* w = SDL_GetWindowFromID(id);
    // Windows made elsewhere carry no data under the key, so they give null just like an unknown
    // id.
    return w ? static_cast<Window*>(SDL_GetWindowData(w, kWindowDataKey)) : nullptr;
}

Window::~Window()
{
    // Cleared before the window goes, so that FromId cannot hand out an object that is being
    // destroyed.
    SDL_SetWindowData(m_window, kWindowDataKey, nullptr);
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

bool Window::SetMode(bool fullscreen, int width, int height)
{
    m_logicalWidth = width;
    m_logicalHeight = height;
    // A window that already covers the display stays that way for further full screen requests,
    // without asking for a window manager again.
    if (fullscreen && (m_covering || NeedsCoveringWindow())) {
        // SDL's own full screen has to end first, or the size and position set by Cover would not
        // apply to the visible window.
        if (!m_covering && SDL_SetWindowFullscreen(m_window, 0) != 0)
            return false;
        m_covering = true;
        Cover();
        return true;
    }
    if (m_covering) {
        m_covering = false;
        SDL_SetWindowBordered(m_window, SDL_TRUE);
    }
    if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return false;
    if (!fullscreen) {
        // The size comes before the position because SDL works out the centre from the current
        // size.
        SDL_SetWindowSize(m_window, width, height);
        int display = std::max(SDL_GetWindowDisplayIndex(m_window), 0);
        int position = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        SDL_SetWindowPosition(m_window, position, position);
    }
    return true;
}

bool Window::IsFullscreen() const
{
    // SDL does not know the covering window as full screen, so its flag alone would miss it.
    return m_covering || (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::Show()
{
    SDL_ShowWindow(m_window);
}

void Window::Raise()
{
    SDL_RestoreWindow(m_window);
    SDL_RaiseWindow(m_window);
}

uint32_t Window::Id() const
{
    return SDL_GetWindowID(m_window);
}

void Window::Size(int& width, int& height) const
{
    SDL_GetWindowSize(m_window, &width, &height);
}

// In a 1920x1080 window with a 640x480 picture, x = 960 gives (960 - 240) * 640 / 1440 = 320,
// while x = 239 lies in the left bar and gives -1. When there is no viewport the point passes
// through unscaled.
void Window::ToLogical(int x, int y, int& logicalX, int& logicalY) const
{
    int w = 0;
    int h = 0;
    Size(w, h);
    Viewport v = LetterboxViewport(w, h, m_logicalWidth, m_logicalHeight);
    if (v.width <= 0 || v.height <= 0) {
        logicalX = x;
        logicalY = y;
        return;
    }
    logicalX = FloorDiv(static_cast<long long>(x - v.x) * m_logicalWidth, v.width);
    logicalY = FloorDiv(static_cast<long long>(y - v.y) * m_logicalHeight, v.height);
}

} // namespace platform
