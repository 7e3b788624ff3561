#include "platform/DisplayDevice.h"

#include "platform/Video.h"
#include "platform/Window.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace platform {

namespace {

// More rectangles than this in a region are merged into their bounding box.
constexpr size_t kMaxRegionRects = 32;

// A DRM render node that this user may open: what Mesa and the other drivers use to
// reach a graphics processor.
bool HasGraphicsProcessor()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 && access(entry.path().c_str(), R_OK | W_OK) == 0)
            return true;
    }
    return false;
}

SDL_Rect ToSdl(const PixelRect& r, int x = 0, int y = 0)
{
    return SDL_Rect{r.left + x, r.top + y, r.Width(), r.Height()};
}

} // namespace

RendererChoice ChooseRenderer()
{
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (named && *named)
        return RendererChoice::Named;
    // The headless drivers have no graphics processor behind them.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string_view video = driver ? driver : "";
    if (video == "dummy" || video == "offscreen")
        return RendererChoice::Software;
    return HasGraphicsProcessor() ? RendererChoice::Accelerated : RendererChoice::Software;
}

std::unique_ptr<DisplayDevice> DisplayDevice::Create(Window& window, int pageCount, Failure* failure)
{
    std::unique_ptr<DisplayDevice> device(new DisplayDevice(window, std::clamp(pageCount, 1, kMaxPages)));
    Failure made = device->Make();
    if (failure)
        *failure = made;
    if (made != Failure::None)
        return nullptr;
    return device;
}

DisplayDevice::~DisplayDevice()
{
    Destroy();
}

void DisplayDevice::Destroy()
{
    for (Page& page : m_pages) {
        if (page.texture)
            SDL_DestroyTexture(page.texture);
        page = Page();
    }
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
    // New textures start alike (black), and what the window shows is unknown.
    m_pagesDiffer.Clear();
    for (Page& page : m_pages)
        page.unshown.SetEverywhere();
    m_outputWidth = 0;
    m_outputHeight = 0;
}

DisplayDevice::Failure DisplayDevice::Make()
{
    m_width = m_window.LogicalWidth();
    m_height = m_window.LogicalHeight();
    Uint32 flags = 0;
    switch (ChooseRenderer()) {
    case RendererChoice::Software: flags = SDL_RENDERER_SOFTWARE; break;
    case RendererChoice::Accelerated: flags = SDL_RENDERER_ACCELERATED; break;
    case RendererChoice::Named: break;
    }
    // No vertical sync: a present never holds up the frame loop.
    m_renderer = SDL_CreateRenderer(m_window.Handle(), -1, flags);
    if (!m_renderer && flags != SDL_RENDERER_SOFTWARE)
        m_renderer = SDL_CreateRenderer(m_window.Handle(), -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer)
        return Failure::Renderer;
    SDL_RendererInfo info;
    m_software = SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    for (int i = 0; i < m_pageCount; ++i) {
        Page& page = m_pages[i];
        page.texture =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, m_width, m_height);
        if (!page.texture) {
            Destroy();
            return Failure::Texture;
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(page.texture, nullptr, &pixels, &pitch) == 0) {
            for (int32_t y = 0; y < m_height; ++y)
                std::memset(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch, 0,
                            static_cast<size_t>(m_width) * 2);
            SDL_UnlockTexture(page.texture);
        }
    }
    return Failure::None;
}

bool DisplayDevice::Recreate()
{
    Destroy();
    return Make() == Failure::None;
}

void DisplayDevice::Region::Add(const PixelRect& rect)
{
    if (everywhere)
        return;
    if (rects.size() >= kMaxRegionRects) {
        PixelRect box = rects.front();
        for (const PixelRect& r : rects)
            box = PixelRect{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                            std::max(box.bottom, r.bottom)};
        rects.assign(1, box);
    }
    rects.push_back(rect);
}

void DisplayDevice::Region::Add(const Region& other)
{
    if (other.everywhere) {
        SetEverywhere();
        return;
    }
    for (const PixelRect& r : other.rects)
        Add(r);
}

bool DisplayDevice::CopyRect(int pageIndex, const uint8_t* pixels, int32_t stride, int32_t pictureWidth,
                             int32_t pictureHeight, const PixelRect& source, const PixelRect& dest)
{
    if (pageIndex == kEveryPage) {
        bool copied = true;
        for (int i = 0; i < m_pageCount && copied; ++i)
            copied = CopyRect(i, pixels, stride, pictureWidth, pictureHeight, source, dest);
        // The same picture all over every page: the pages are alike again.
        if (copied && dest.left <= 0 && dest.top <= 0 && dest.right >= m_width && dest.bottom >= m_height)
            m_pagesDiffer.Clear();
        return copied;
    }
    if (pageIndex < 0 || pageIndex >= m_pageCount)
        return false;
    Page& page = m_pages[pageIndex];
    if (!page.texture || !pixels || source.Width() <= 0 || source.Height() <= 0 || dest.Width() <= 0 ||
        dest.Height() <= 0)
        return false;
    // The destination cut to the texture; each of its pixels takes the source pixel
    // at the same proportion of the uncut rectangles, cut to the picture.
    PixelRect cut{std::max(dest.left, 0), std::max(dest.top, 0), std::min(dest.right, m_width),
                  std::min(dest.bottom, m_height)};
    if (cut.Width() <= 0 || cut.Height() <= 0)
        return false;
    SDL_Rect area = ToSdl(cut);
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(page.texture, &area, &locked, &pitch) != 0)
        return false;
    const bool sameSize = source.Width() == dest.Width() && source.Height() == dest.Height();
    for (int32_t y = cut.top; y < cut.bottom; ++y) {
        auto* out = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked) + static_cast<ptrdiff_t>(y - cut.top) * pitch);
        int32_t sy = source.top + static_cast<int32_t>(static_cast<int64_t>(y - dest.top) * source.Height() / dest.Height());
        if (sy < 0 || sy >= pictureHeight) {
            std::memset(out, 0, static_cast<size_t>(cut.Width()) * 2);
            continue;
        }
        const auto* row = reinterpret_cast<const uint16_t*>(pixels + static_cast<ptrdiff_t>(sy) * stride);
        int32_t firstX = source.left + (cut.left - dest.left);
        if (sameSize && firstX >= 0 && firstX + cut.Width() <= pictureWidth) {
            std::memcpy(out, row + firstX, static_cast<size_t>(cut.Width()) * 2);
            continue;
        }
        for (int32_t x = cut.left; x < cut.right; ++x) {
            int32_t sx = source.left +
                         static_cast<int32_t>(static_cast<int64_t>(x - dest.left) * source.Width() / dest.Width());
            out[x - cut.left] = (sx >= 0 && sx < pictureWidth) ? row[sx] : 0;
        }
    }
    SDL_UnlockTexture(page.texture);
    page.unshown.Add(cut);
    if (m_pageCount > 1)
        m_pagesDiffer.Add(cut);
    return true;
}

bool DisplayDevice::Draw(const Page& page, const Viewport& viewport, bool inParts)
{
    if (inParts) {
        for (const PixelRect& r : page.unshown.rects) {
            SDL_Rect area = ToSdl(r);
            SDL_Rect at = ToSdl(r, viewport.x, viewport.y);
            if (SDL_RenderCopy(m_renderer, page.texture, &area, &at) != 0)
                return false;
        }
        return true;
    }
    SDL_Rect dest{viewport.x, viewport.y, viewport.width, viewport.height};
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    return SDL_RenderCopy(m_renderer, page.texture, nullptr, &dest) == 0;
}

bool DisplayDevice::Present(int pageIndex)
{
    if (!m_renderer || pageIndex < 0 || pageIndex >= m_pageCount)
        return false;
    Page& page = m_pages[pageIndex];
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0)
        return false;
    if (w != m_outputWidth || h != m_outputHeight)
        page.unshown.SetEverywhere();
    if (pageIndex == m_shown && page.unshown.IsEmpty())
        return true;
    Viewport v = LetterboxViewport(w, h, m_width, m_height);
    // Only a picture that the renderer keeps, shown unscaled, can be mended in parts.
    const bool inParts = m_software && !page.unshown.everywhere && v.width == m_width && v.height == m_height;
    if (!Draw(page, v, inParts))
        return false;
    // The window changed at most where it did not show this page. It now shows this
    // page everywhere when drawn whole, so another page differs from it at most where
    // the pages differ.
    for (int i = 0; i < m_pageCount; ++i) {
        if (i == pageIndex)
            continue;
        Region& other = m_pages[i].unshown;
        other.Add(page.unshown);
        if (!inParts && other.everywhere && !m_pagesDiffer.everywhere)
            other = m_pagesDiffer;
    }
    if (inParts) {
        // The software renderer draws into the window's own picture; only the changed
        // rectangles go on to the screen.
        std::vector<SDL_Rect> rects;
        rects.reserve(page.unshown.rects.size());
        for (const PixelRect& r : page.unshown.rects)
            rects.push_back(ToSdl(r, v.x, v.y));
        SDL_RenderFlush(m_renderer);
        if (!rects.empty())
            SDL_UpdateWindowSurfaceRects(m_window.Handle(), rects.data(), static_cast<int>(rects.size()));
    } else {
        SDL_RenderPresent(m_renderer);
        ++m_wholePresents;
    }
    page.unshown.Clear();
    m_shown = pageIndex;
    m_outputWidth = w;
    m_outputHeight = h;
    return true;
}

bool DisplayDevice::PresentAgain()
{
    for (Page& page : m_pages)
        page.unshown.SetEverywhere();
    return Present(m_shown);
}

bool DisplayDevice::ReadFrame(std::vector<uint16_t>& pixels)
{
    if (!m_renderer)
        return false;
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0)
        return false;
    Viewport v = LetterboxViewport(w, h, m_width, m_height);
    if (v.width != m_width || v.height != m_height)
        return false;
    // The software renderer still holds what it showed; another is asked to draw the
    // shown page again.
    if (!m_software && !Draw(m_pages[m_shown], v, false))
        return false;
    pixels.assign(static_cast<size_t>(m_width) * m_height, 0);
    SDL_Rect area{v.x, v.y, v.width, v.height};
    return SDL_RenderReadPixels(m_renderer, &area, SDL_PIXELFORMAT_RGB565, pixels.data(), m_width * 2) == 0;
}

int DesktopBitsPerPixel()
{
    if (!InitVideo())
        return 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return 0;
    return SDL_BITSPERPIXEL(mode.format);
}

int DisplayCount()
{
    return InitVideo() ? SDL_GetNumVideoDisplays() : 0;
}

} // namespace platform
