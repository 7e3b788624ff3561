#pragma once

#include "engine/media/graphics/DisplayWindow.h"
#include "engine/media/graphics/ScreenSurface.h"

#include <cstdint>
#include <memory>

namespace platform {
class DisplayDevice;
}

// The back surface of the SDL display: a 5-6-5 picture in the processor's memory,
// with counted locks and the dirty lists of one or two pages. Its pixels live as long
// as the surface; a lock only hands them out.
class BackBufferSurface : public ScreenSurface {
public:
    // The pixels are not cleared; HasPixels() is false when they could not be had.
    BackBufferSurface(uint16_t width, uint16_t height, uint8_t pageCount);

    bool HasPixels() const { return m_pixels != nullptr; }
    // With two pages a rectangle listed for the current page is listed for the other
    // too: it changed the back surface, which the other page shows next.
    void AddDirtyRect(const Rect& rect, int32_t page) override;

protected:
    bool AcquirePixels(uint8_t*& pixels, int32_t& stride) override;
    bool ReleasePixels() override { return true; }

private:
    int32_t m_stride;
    std::unique_ptr<uint8_t[]> m_pixels;
};

// The game's display: a display window that shows the back surface through SDL's
// renderer. Each screen update copies the presented rectangles of the back surface
// into the device's 5-6-5 picture of the current page: without page flipping there is
// one, shown at once; with page flipping there are two, as in a flip chain, and the
// flip shows the current one and toggles the page. Each page is brought up to date by
// its own page's dirty rectangles, and the back surface lists what changed in it for
// both pages, so that neither is shown without it. Full screen is the desktop's size with the
// 640 x 480 picture letter-boxed. A renderer or texture lost with its device is made
// again and the whole back surface presented.
class SdlDisplay : public DisplayWindow {
public:
    // The oldest SDL run time the display works with, as major x 10000 + minor x 100
    // + patch.
    static constexpr int kMinimumVideoVersion = 20014;

    explicit SdlDisplay(WindowInput* input);
    ~SdlDisplay() override;

    // The display window's part; then kind 1 (the GDI display) is refused with
    // kErrDisplayUnavailable, a desktop of fewer than 8 bits a pixel gives
    // kErrDisplayDepth, an SDL run time older than kMinimumVideoVersion
    // kErrDisplayVersion, and SDL's video not starting kErrDisplayUnavailable.
    ErrorCode Open(const DisplayConfig& config) override;
    // kErrDisplayBadMode for a 0 width, height or depth; kErrDisplayWindow when the
    // window cannot be made; kErrDisplaySetup when the renderer or the texture cannot;
    // kErrDisplayModeSwitch for a depth other than 16 (the texture is 5-6-5) or when
    // the palette cannot be prepared; kErrDisplayNoMemory without a back surface.
    ErrorCode SetMode(const DisplayMode& mode) override;
    bool CanFlip() override { return true; }
    // Without page flipping the rectangles are on the screen already: only the lists
    // of the pages never current are emptied, and what was queued since the present
    // (the cursor's restored place) stays for the next update. With it the current
    // page is shown and the page toggles; false when it cannot be shown.
    bool Flip() override;
    void WaitVerticalBlank() override {}
    uint8_t GetPageIndex() override { return m_pageIndex; }
    // The screen is never 8-bit (SetMode takes 16 bits only), so there is no hardware
    // palette to send colours to or to take from the system: SetPalette and
    // UseSystemPalette are those of the base, which keep the display's entries.
    void UpdateScreen() override;
    ScreenSurface* GetBackSurface() override { return m_back.get(); }
    bool BlitToScreen(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, int32_t dstLeft,
                      int32_t dstTop, int32_t dstRight, int32_t dstBottom) override;
    void RealizePalette() override {}
    // The 20 static colours of the system palette and a grey ramp at 10 to 245 go
    // into the display's entries.
    bool PreparePalette() override;

    // The checks of Open, by themselves.
    static ErrorCode CheckDesktopDepth(int bitsPerPixel);
    static ErrorCode CheckVideoVersion(int runtimeVersion);

    // The device, null before a mode is set (tests read frames back through it).
    platform::DisplayDevice* Device() const { return m_device.get(); }

protected:
    void OnExpose() override;
    void OnDeviceReset() override;

private:
    bool PresentIfShownAtOnce();

    std::unique_ptr<BackBufferSurface> m_back;
    std::unique_ptr<platform::DisplayDevice> m_device;
    uint8_t m_pageIndex = 0;
    int32_t m_deviceChoice = 0;
    // Inside UpdateScreen its rectangles are shown together at its end.
    int32_t m_updating = 0;
};
