#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class Window;
struct Viewport;

// A rectangle of pixels: left, top, right, bottom, right and bottom exclusive.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

// Which renderer a device gets. Software: SDL's own, drawing straight into the
// window's picture in this process. Accelerated: the first renderer SDL offers that
// uses the graphics processor. Named: the one the user named in SDL_RENDER_DRIVER.
enum class RendererChoice { Software, Accelerated, Named };

// The renderer for this machine: the one named in SDL_RENDER_DRIVER when there is one;
// else an accelerated renderer when the machine has a graphics processor (a render
// node it may open), and the software renderer when it has none. Without a graphics
// processor the accelerated renderers run on a software rasteriser that costs tens of
// megabytes and a pool of threads for nothing.
RendererChoice ChooseRenderer();

// The screen of the game's window: a renderer on the window, one streaming texture of
// the window's logical size in RGB565 (the 5-6-5 format of the back surface), shown
// scaled to fit and letter-boxed, and the pages of a flip chain (one or two) as
// pictures in memory. Rectangles of the back surface are copied into a page; a present
// shows a page: what differs between it and the texture goes into the texture, and the
// texture to the window. Only rows that a copy changed are shown again, so a picture
// that does not change presents nothing. Where the renderer keeps the window's picture between
// presents (the software renderer) and shows it unscaled, only those rectangles reach
// the window; otherwise the whole texture. Main thread only.
class DisplayDevice {
public:
    enum class Failure { None, Renderer, Texture };
    static constexpr int kMaxPages = 2;
    static constexpr int kEveryPage = -1;

    // Null, with what failed, when the renderer or the texture cannot be made. The
    // pages and the texture start black. The window must outlive the device.
    static std::unique_ptr<DisplayDevice> Create(Window& window, int pageCount, Failure* failure = nullptr);
    ~DisplayDevice();
    DisplayDevice(const DisplayDevice&) = delete;
    DisplayDevice& operator=(const DisplayDevice&) = delete;

    // Copies the source rectangle of a picture of RGB565 pixels (top row at `pixels`,
    // rows `stride` bytes apart) into the destination rectangle of the page (kEveryPage:
    // of every page), stretched (nearest pixel) when the sizes differ. Both are cut to
    // their pictures; false when nothing is left to copy. Only the rows that change are
    // shown by the next present.
    bool CopyRect(int page, const uint8_t* pixels, int32_t stride, int32_t pictureWidth, int32_t pictureHeight,
                  const PixelRect& source, const PixelRect& dest);
    // Shows the page in the window. Nothing needs doing when that page is shown and
    // unchanged.
    bool Present(int page);
    // Shows the page last presented again, whole (the window's picture was lost).
    bool PresentAgain();
    // Makes the renderer and the texture again, after the system lost them; the pages
    // are kept.
    bool Recreate();
    // What the window shows, at the logical size, as RGB565 (tests).
    bool ReadFrame(std::vector<uint16_t>& pixels);

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    int PageCount() const { return m_pageCount; }
    int ShownPage() const { return m_shown; }
    // Whether the renderer draws in this process's memory (the software renderer).
    bool IsSoftware() const { return m_software; }
    // How many presents drew the whole texture rather than what changed (tests).
    uint32_t WholePresents() const { return m_wholePresents; }
    // How many presents reached the window, and the pixels they brought to it (tests,
    // benchmarks).
    uint32_t Presents() const { return m_presents; }
    uint64_t PresentedPixels() const { return m_presentedPixels; }

private:
    // Where two pictures may differ: a few rectangles, those that overlap merged into
    // one (and more than a few into their bounding box), or everywhere.
    struct Region {
        std::vector<PixelRect> rects;
        bool everywhere = false;
        bool IsEmpty() const { return !everywhere && rects.empty(); }
        void Add(const PixelRect& rect);
        void Clear() { *this = Region(); }
        void SetEverywhere() { rects.clear(); everywhere = true; }
    };
    // One page: its picture and where the texture may show something else than it.
    struct Page {
        std::vector<uint16_t> pixels;
        Region unshown;
    };

    DisplayDevice(Window& window, int pageCount) : m_window(window), m_pageCount(pageCount) {}
    Failure Make();
    void Destroy();
    // The rectangle of the page into the texture.
    bool Upload(const Page& page, const PixelRect& rect);
    // Adds to b's unshown region where the two pages differ inside the rectangle, in
    // small boxes.
    void AddDifference(const Page& a, Page& b, const PixelRect& rect);
    // Draws the texture into the renderer at the viewport: only the rectangles, or
    // all of it on black.
    bool Draw(const Viewport& viewport, const std::vector<PixelRect>* rects);

    Window& m_window;
    int m_pageCount;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    std::array<Page, kMaxPages> m_pages;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_software = false;
    int m_shown = 0;
    uint32_t m_wholePresents = 0;
    uint32_t m_presents = 0;
    uint64_t m_presentedPixels = 0;
    // The renderer's output size at the last present; another size shows all again.
    int m_outputWidth = 0;
    int m_outputHeight = 0;
};

// The desktop's bits per pixel; 0 when it cannot be had.
int DesktopBitsPerPixel();
// How many displays are attached.
int DisplayCount();

} // namespace platform
