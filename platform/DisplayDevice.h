#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class Window;

// A rectangle of pixels: left, top, right, bottom, right and bottom exclusive.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

// The screen of the game's window: a renderer on the window and a streaming texture of
// the window's logical size in RGB565 (the 5-6-5 format of the back surface), shown
// scaled to fit and letter-boxed. Rectangles of the back surface are copied into the
// texture; a present shows the whole texture. Main thread only.
class DisplayDevice {
public:
    enum class Failure { None, Renderer, Texture };

    // Null, with what failed, when the renderer or the texture cannot be made. The
    // texture starts black. The window must outlive the device.
    static std::unique_ptr<DisplayDevice> Create(Window& window, Failure* failure = nullptr);
    ~DisplayDevice();
    DisplayDevice(const DisplayDevice&) = delete;
    DisplayDevice& operator=(const DisplayDevice&) = delete;

    // Copies the source rectangle of a picture of RGB565 pixels (top row at `pixels`,
    // rows `stride` bytes apart) into the destination rectangle of the texture,
    // stretched (nearest pixel) when the sizes differ. Both are cut to their pictures;
    // false when nothing is left to copy or the texture cannot be written.
    bool CopyRect(const uint8_t* pixels, int32_t stride, int32_t pictureWidth, int32_t pictureHeight,
                  const PixelRect& source, const PixelRect& dest);
    // Shows the texture in the window.
    bool Present();
    // Makes the renderer and the texture again, after the system lost them; the
    // texture starts black.
    bool Recreate();
    // The frame a present shows, at the texture's size, as RGB565 (tests).
    bool ReadFrame(std::vector<uint16_t>& pixels);

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }

private:
    explicit DisplayDevice(Window& window) : m_window(window) {}
    Failure Make();
    void Destroy();
    bool Compose();

    Window& m_window;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

// The desktop's bits per pixel; 0 when it cannot be had.
int DesktopBitsPerPixel();
// How many displays are attached.
int DisplayCount();

} // namespace platform
