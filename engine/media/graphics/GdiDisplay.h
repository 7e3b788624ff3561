#pragma once

#include "engine/media/graphics/DisplayWindow.h"
#include "engine/media/graphics/ScreenSurface.h"

#include <cstdint>
#include <memory>

namespace platform {
class DisplayDevice;
}

// The back surface of the display without page flipping: one page of pixels in the
// processor's memory, top row first, rows padded to a multiple of four bytes. A lock
// always succeeds and hands out the pixels (null when they could not be had, so that
// draws find no target).
class DibSurface : public ScreenSurface {
public:
    DibSurface(uint16_t width, uint16_t height, uint8_t depth);

    bool HasPixels() const { return m_pixels != nullptr; }
    int32_t Stride() const { return m_stride; }

protected:
    bool AcquirePixels(uint8_t*& pixels, int32_t& stride) override;
    bool ReleasePixels() override { return true; }

private:
    int32_t m_stride;
    std::unique_ptr<uint8_t[]> m_pixels;
};

// The engine's second display, made for display kind 1: a display window that draws
// into one page in memory and copies the dirty rectangles into the window as they are
// presented, without page flipping and without touching the desktop's mode. It never
// flips: the page index is always 0, CanFlip and Flip always report done, and a frame
// ends right after the screen update.
class GdiDisplay : public DisplayWindow {
public:
    explicit GdiDisplay(WindowInput* input);
    ~GdiDisplay() override;

    // The display window's part and the video system; no kind or version checks.
    ErrorCode Open(const DisplayConfig& config) override;
    // kErrDisplayBadMode for a 0 width, height or depth; kErrDisplayWindow when the
    // window cannot be made; kErrDisplayModeSwitch when the palette cannot be prepared
    // or for a depth other than 16 (the window's picture is 5-6-5); kErrDisplaySetup
    // when the window's picture cannot be made; kErrDisplayNoMemory without a back
    // surface. The screen's mode never changes.
    ErrorCode SetMode(const DisplayMode& mode) override;
    bool CanFlip() override { return true; }
    // The presented rectangles are on the screen already: their lists are emptied.
    // What was queued after the present (the place the cursor was restored) stays, to
    // be shown by the next update. Always true.
    bool Flip() override;
    void WaitVerticalBlank() override {}
    uint8_t GetPageIndex() override { return 0; }
    // A count of 0 or less changes nothing and answers true; entries 0 and 255 never
    // change, and a range left empty by that answers false.
    bool SetPalette(int32_t first, int32_t count, const ColorEntry* entries) override;
    void UpdateScreen() override;
    ScreenSurface* GetBackSurface() override { return m_back.get(); }
    // A plain copy when both rectangles have one size, else a stretched one; false
    // without a back surface or a window picture.
    bool BlitToScreen(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, int32_t dstLeft,
                      int32_t dstTop, int32_t dstRight, int32_t dstBottom) override;
    void RealizePalette() override {}
    // The 20 static colours and the grey ramp into the display's entries.
    bool PreparePalette() override;

    platform::DisplayDevice* Device() const { return m_device.get(); }

protected:
    void OnExpose() override;
    void OnDeviceReset() override;

private:
    std::unique_ptr<DibSurface> m_back;
    std::unique_ptr<platform::DisplayDevice> m_device;
    // Inside UpdateScreen its rectangles are shown together at its end.
    int32_t m_updating = 0;
};
