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
// The side of the squares in which differences between pages are boxed.
constexpr int32_t kDifferenceTile = 64;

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

bool Overlap(const PixelRect& a, const PixelRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

PixelRect Union(const PixelRect& a, const PixelRect& b)
{
    return PixelRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom)};
}

// Where two rows of pixels differ: the first and one past the last differing column,
// widening `span`; false when they agree.
bool WidenByDifference(const uint16_t* a, const uint16_t* b, int32_t count, int32_t offset, PixelRect& span)
{
    int32_t first = 0;
    while (first < count && a[first] == b[first])
        ++first;
    if (first == count)
        return false;
    int32_t last = count - 1;
    while (a[last] == b[last])
        --last;
    span.left = std::min(span.left, offset + first);
    span.right = std::max(span.right, offset + last + 1);
    return true;
}

SDL_Rect ToSdl(const PixelRect& r, int x = 0, int y = 0)
{
    return SDL_Rect{r.left + x, r.top + y, r.Width(), r.Height()};
}

} // namespace

RendererChoice ChooseRenderer()
{
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (named && *named) {
        // Naming the software renderer asks for no graphics processor: it keeps the
        // window's picture in this process, as when none is named on such a machine.
        return SDL_strcasecmp(named, "software") == 0 ? RendererChoice::Software : RendererChoice::Named;
    }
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
    device->m_width = window.LogicalWidth();
    device->m_height = window.LogicalHeight();
    for (int i = 0; i < device->m_pageCount; ++i)
        device->m_pages[i].pixels.assign(static_cast<size_t>(device->m_width) * device->m_height, 0);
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
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    m_texture = nullptr;
    m_renderer = nullptr;
    // A new texture starts black, and what the window shows is unknown.
    for (Page& page : m_pages)
        page.unshown.SetEverywhere();
    m_outputWidth = 0;
    m_outputHeight = 0;
}

DisplayDevice::Failure DisplayDevice::Make()
{
    Uint32 flags = 0;
    switch (ChooseRenderer()) {
    case RendererChoice::Software:
        flags = SDL_RENDERER_SOFTWARE;
        // The software renderer draws into the window's picture, which SDL would
        // otherwise keep as a texture of an accelerated renderer: the very cost
        // avoided here. (An environment setting of the same hint still wins.)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        break;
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
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, m_width, m_height);
    if (!m_texture) {
        Destroy();
        return Failure::Texture;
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
    if (everywhere || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // Rectangles that overlap become one, so that a place is shown once however often
    // it was listed.
    PixelRect merged = rect;
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = rects.begin(); it != rects.end(); ++it) {
            if (Overlap(*it, merged)) {
                merged = Union(*it, merged);
                rects.erase(it);
                grew = true;
                break;
            }
        }
    }
    if (rects.size() >= kMaxRegionRects) {
        PixelRect box = rects.front();
        for (const PixelRect& r : rects)
            box = Union(box, r);
        rects.assign(1, box);
    }
    rects.push_back(merged);
}

bool DisplayDevice::CopyRect(int pageIndex, const uint8_t* pixels, int32_t stride, int32_t pictureWidth,
                             int32_t pictureHeight, const PixelRect& source, const PixelRect& dest)
{
    if (pageIndex == kEveryPage) {
        bool copied = true;
        for (int i = 0; i < m_pageCount && copied; ++i)
            copied = CopyRect(i, pixels, stride, pictureWidth, pictureHeight, source, dest);
        return copied;
    }
    if (pageIndex < 0 || pageIndex >= m_pageCount || !pixels || source.Width() <= 0 || source.Height() <= 0 ||
        dest.Width() <= 0 || dest.Height() <= 0)
        return false;
    Page& page = m_pages[pageIndex];
    // The destination cut to the page; each of its pixels takes the source pixel at
    // the same proportion of the uncut rectangles, cut to the picture.
    PixelRect cut{std::max(dest.left, 0), std::max(dest.top, 0), std::min(dest.right, m_width),
                  std::min(dest.bottom, m_height)};
    if (cut.Width() <= 0 || cut.Height() <= 0)
        return false;
    const bool sameSize = source.Width() == dest.Width() && source.Height() == dest.Height();
    // Only what changes needs showing.
    PixelRect changed{cut.right, cut.bottom, cut.left, cut.top};
    std::vector<uint16_t> stretched;
    for (int32_t y = cut.top; y < cut.bottom; ++y) {
        uint16_t* out = page.pixels.data() + static_cast<size_t>(y) * m_width + cut.left;
        int32_t sy = source.top + static_cast<int32_t>(static_cast<int64_t>(y - dest.top) * source.Height() / dest.Height());
        const auto* row = (sy >= 0 && sy < pictureHeight)
                              ? reinterpret_cast<const uint16_t*>(pixels + static_cast<ptrdiff_t>(sy) * stride)
                              : nullptr;
        const uint16_t* in = nullptr;
        int32_t firstX = source.left + (cut.left - dest.left);
        if (row && sameSize && firstX >= 0 && firstX + cut.Width() <= pictureWidth) {
            in = row + firstX;
        } else {
            stretched.resize(static_cast<size_t>(cut.Width()));
            for (int32_t x = cut.left; x < cut.right; ++x) {
                int32_t sx = source.left +
                             static_cast<int32_t>(static_cast<int64_t>(x - dest.left) * source.Width() / dest.Width());
                stretched[x - cut.left] = (row && sx >= 0 && sx < pictureWidth) ? row[sx] : 0;
            }
            in = stretched.data();
        }
        if (WidenByDifference(out, in, cut.Width(), cut.left, changed)) {
            std::memcpy(out, in, static_cast<size_t>(cut.Width()) * 2);
            changed.top = std::min(changed.top, y);
            changed.bottom = y + 1;
        }
    }
    page.unshown.Add(changed);
    return true;
}

bool DisplayDevice::Upload(const Page& page, const PixelRect& rect)
{
    SDL_Rect area = ToSdl(rect);
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_texture, &area, &locked, &pitch) != 0)
        return false;
    for (int32_t y = rect.top; y < rect.bottom; ++y)
        std::memcpy(static_cast<uint8_t*>(locked) + static_cast<ptrdiff_t>(y - rect.top) * pitch,
                    page.pixels.data() + static_cast<size_t>(y) * m_width + rect.left,
                    static_cast<size_t>(rect.Width()) * 2);
    SDL_UnlockTexture(m_texture);
    return true;
}

void DisplayDevice::AddDifference(const Page& a, Page& b, const PixelRect& rect)
{
    // Tile by tile, so that places apart from one another stay apart.
    for (int32_t tileTop = rect.top - rect.top % kDifferenceTile; tileTop < rect.bottom; tileTop += kDifferenceTile) {
        for (int32_t tileLeft = rect.left - rect.left % kDifferenceTile; tileLeft < rect.right;
             tileLeft += kDifferenceTile) {
            const PixelRect tile{std::max(rect.left, tileLeft), std::max(rect.top, tileTop),
                                 std::min(rect.right, tileLeft + kDifferenceTile),
                                 std::min(rect.bottom, tileTop + kDifferenceTile)};
            PixelRect differs{tile.right, tile.bottom, tile.left, tile.top};
            for (int32_t y = tile.top; y < tile.bottom; ++y) {
                size_t at = static_cast<size_t>(y) * m_width + tile.left;
                if (WidenByDifference(a.pixels.data() + at, b.pixels.data() + at, tile.Width(), tile.left, differs)) {
                    differs.top = std::min(differs.top, y);
                    differs.bottom = y + 1;
                }
            }
            b.unshown.Add(differs);
        }
    }
}

bool DisplayDevice::Draw(const Viewport& viewport, const std::vector<PixelRect>* rects)
{
    if (rects) {
        for (const PixelRect& r : *rects) {
            SDL_Rect area = ToSdl(r);
            SDL_Rect at = ToSdl(r, viewport.x, viewport.y);
            if (SDL_RenderCopy(m_renderer, m_texture, &area, &at) != 0)
                return false;
        }
        return true;
    }
    SDL_Rect dest{viewport.x, viewport.y, viewport.width, viewport.height};
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    return SDL_RenderCopy(m_renderer, m_texture, nullptr, &dest) == 0;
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
    const bool sameOutput = w == m_outputWidth && h == m_outputHeight;
    if (sameOutput && page.unshown.IsEmpty()) {
        // The texture shows this page already, whichever page was presented last.
        m_shown = pageIndex;
        return true;
    }
    const PixelRect whole{0, 0, m_width, m_height};
    const std::vector<PixelRect> wholeList{whole};
    const std::vector<PixelRect>& changed = page.unshown.everywhere ? wholeList : page.unshown.rects;
    for (const PixelRect& r : changed)
        if (!Upload(page, r))
            return false;
    // The texture now shows this page; another page differs from it where the
    // rectangles changed it and the two pages do not agree.
    for (int i = 0; i < m_pageCount; ++i)
        if (i != pageIndex)
            for (const PixelRect& r : changed)
                AddDifference(page, m_pages[i], r);
    Viewport v = LetterboxViewport(w, h, m_width, m_height);
    // Only a picture that the renderer keeps, shown unscaled, can be mended in parts.
    const bool inParts = m_software && sameOutput && v.width == m_width && v.height == m_height;
    if (!Draw(v, inParts ? &changed : nullptr))
        return false;
    if (inParts) {
        // The software renderer draws into the window's own picture; only the changed
        // rectangles go on to the screen.
        std::vector<SDL_Rect> rects;
        rects.reserve(changed.size());
        for (const PixelRect& r : changed) {
            rects.push_back(ToSdl(r, v.x, v.y));
            m_presentedPixels += static_cast<uint64_t>(r.Width()) * r.Height();
        }
        SDL_RenderFlush(m_renderer);
        SDL_UpdateWindowSurfaceRects(m_window.Handle(), rects.data(), static_cast<int>(rects.size()));
    } else {
        SDL_RenderPresent(m_renderer);
        ++m_wholePresents;
        m_presentedPixels += static_cast<uint64_t>(m_width) * m_height;
    }
    ++m_presents;
    page.unshown.Clear();
    m_shown = pageIndex;
    m_outputWidth = w;
    m_outputHeight = h;
    return true;
}

bool DisplayDevice::PresentAgain()
{
    m_outputWidth = 0;
    m_outputHeight = 0;
    m_pages[m_shown].unshown.SetEverywhere();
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
    // texture again.
    if (!m_software && !Draw(v, nullptr))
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
