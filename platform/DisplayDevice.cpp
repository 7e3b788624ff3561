#include "platform/DisplayDevice.h"

#include "platform/Video.h"
#include "platform/Window.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>

namespace platform {

std::unique_ptr<DisplayDevice> DisplayDevice::Create(Window& window, Failure* failure)
{
    std::unique_ptr<DisplayDevice> device(new DisplayDevice(window));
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
}

DisplayDevice::Failure DisplayDevice::Make()
{
    m_width = m_window.LogicalWidth();
    m_height = m_window.LogicalHeight();
    // No vertical sync: a present never holds up the frame loop.
    m_renderer = SDL_CreateRenderer(m_window.Handle(), -1, 0);
    if (!m_renderer)
        return Failure::Renderer;
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, m_width, m_height);
    if (!m_texture) {
        Destroy();
        return Failure::Texture;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) == 0) {
        for (int32_t y = 0; y < m_height; ++y)
            std::memset(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch, 0,
                        static_cast<size_t>(m_width) * 2);
        SDL_UnlockTexture(m_texture);
    }
    return Failure::None;
}

bool DisplayDevice::Recreate()
{
    Destroy();
    return Make() == Failure::None;
}

bool DisplayDevice::CopyRect(const uint8_t* pixels, int32_t stride, int32_t pictureWidth, int32_t pictureHeight,
                             const PixelRect& source, const PixelRect& dest)
{
    if (!m_texture || !pixels || source.Width() <= 0 || source.Height() <= 0 || dest.Width() <= 0 ||
        dest.Height() <= 0)
        return false;
    // The destination cut to the texture; each of its pixels takes the source pixel
    // at the same proportion of the uncut rectangles, cut to the picture.
    PixelRect cut{std::max(dest.left, 0), std::max(dest.top, 0), std::min(dest.right, m_width),
                  std::min(dest.bottom, m_height)};
    if (cut.Width() <= 0 || cut.Height() <= 0)
        return false;
    SDL_Rect area{cut.left, cut.top, cut.Width(), cut.Height()};
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_texture, &area, &locked, &pitch) != 0)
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
    SDL_UnlockTexture(m_texture);
    return true;
}

bool DisplayDevice::Compose()
{
    if (!m_renderer || !m_texture)
        return false;
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0)
        return false;
    Viewport v = LetterboxViewport(w, h, m_width, m_height);
    SDL_Rect dest{v.x, v.y, v.width, v.height};
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    return SDL_RenderCopy(m_renderer, m_texture, nullptr, &dest) == 0;
}

bool DisplayDevice::Present()
{
    if (!Compose())
        return false;
    SDL_RenderPresent(m_renderer);
    return true;
}

bool DisplayDevice::ReadFrame(std::vector<uint16_t>& pixels)
{
    if (!Compose())
        return false;
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    Viewport v = LetterboxViewport(w, h, m_width, m_height);
    if (v.width != m_width || v.height != m_height)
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
