/*
 * Shows a page kept in memory through a platform device tied to the window. SetMode builds the
 * window, the device and the page in that order; afterwards BlitToScreen copies rectangles from
 * the page to the device, and Present shows them. UpdateScreen raises m_updating so that the
 * copies made inside it share one present. The page outlives a device reset and is the source from
 * which the picture is restored.
 */
#include "engine/media/graphics/GdiDisplay.h"

#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/PaletteTable.h"
#include "platform/DisplayDevice.h"
#include "platform/Video.h"
#include "platform/Window.h"

#include <new>

// The row size is rounded up to a multiple of four: 101 pixels of 16 bits take 202 bytes and get
// 204. A failed allocation leaves m_pixels null instead of throwing, so callers ask HasPixels.
DibSurface::DibSurface(uint16_t width, uint16_t height, uint8_t depth)
    : ScreenSurface(width, height, depth, 1, 6),
      m_stride((width * depth / 8 + 3) & ~3),
      m_pixels(new (std::nothrow) uint8_t[static_cast<size_t>(m_stride) * height])
{
}

bool DibSurface::AcquirePixels(uint8_t*& pixels, int32_t& stride)
{
    pixels = m_pixels.get();
    stride = m_stride;
    return true;
}

GdiDisplay::GdiDisplay(WindowInput* input) : DisplayWindow(input) {}

GdiDisplay::~GdiDisplay() = default;

ErrorCode GdiDisplay::Open(const DisplayConfig& config)
{
    if (ErrorCode err = DisplayWindow::Open(config))
        return err;
    if (!platform::InitVideo())
        return kErrDisplayUnavailable;
    return kNoError;
}

ErrorCode GdiDisplay::SetMode(const DisplayMode& mode)
{
    if (mode.width == 0 || mode.height == 0 || mode.depth == 0)
        return kErrDisplayBadMode;
    if (!CreateMainWindow(mode))
        return kErrDisplayWindow;
    StoreMode(mode);
    if (!PreparePalette() || mode.depth != 16)
        return kErrDisplayModeSwitch;
    // A device of the right size is kept. Otherwise the old one is destroyed before its successor
    // is created on the same window.
    if (!m_device || m_device->Width() != mode.width || m_device->Height() != mode.height) {
        m_device.reset();
        m_device = platform::DisplayDevice::Create(*GetWindow(), 1);
        if (!m_device)
            return kErrDisplaySetup;
    }
    // Built aside, so that a failure leaves the previous back surface in place. A surface without
    // pixels is still accepted: it is not cleared, and BlitToScreen answers false.
    std::unique_ptr<DibSurface> back(new (std::nothrow) DibSurface(mode.width, mode.height, mode.depth));
    if (!back)
        return kErrDisplayNoMemory;
    m_back = std::move(back);
    m_back->SelectBlitter();
    if (m_back->HasPixels())
        m_back->Clear(0);
    UseSystemPalette(true);
    GetWindow()->Show();
    if (PaletteTable* table = GetPaletteTable())
        table->SetPalette(0, 0, kEntryCount, Entries());
    m_device->PresentAgain();
    return kNoError;
}

bool GdiDisplay::Flip()
{
    if (m_back)
        m_back->ClearPresentedRects();
    return true;
}

// The trimmed range serves only to decide the answer. First 0 with count 1 leaves nothing and
// fails; first 254 with count 5 is cut to one entry and passes.
bool GdiDisplay::SetPalette(int32_t first, int32_t count, const ColorEntry* entries)
{
    if (count <= 0)
        return true;
    int32_t start = first;
    int32_t left = count;
    if (start <= 0) {
        left -= 1 - start;
        start = 1;
    }
    if (start + left > kEntryCount - 1)
        left = kEntryCount - 1 - start;
    if (left < 1)
        return false;
    return Display::SetPalette(first, count, entries);
}

bool GdiDisplay::PreparePalette()
{
    SetStaticEntries();
    return true;
}

void GdiDisplay::UpdateScreen()
{
    ++m_updating;
    DisplayWindow::UpdateScreen();
    --m_updating;
    if (m_device)
        m_device->Present(0);
}

bool GdiDisplay::BlitToScreen(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom,
                              int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom)
{
    if (!m_device || !m_back || !m_back->HasPixels())
        return false;
    bool copied = false;
    {
        // The block ends the lock before the device presents.
        SurfaceLock lock(*m_back);
        const DrawTarget& t = lock.Target();
        copied = m_device->CopyRect(0, t.pixels, t.stride, m_back->Width(), m_back->Height(),
                                    platform::PixelRect{srcLeft, srcTop, srcRight, srcBottom},
                                    platform::PixelRect{dstLeft, dstTop, dstRight, dstBottom});
    }
    // Outside UpdateScreen nobody presents later, so the copy is shown at once.
    if (m_updating == 0)
        m_device->Present(0);
    return copied;
}

void GdiDisplay::OnExpose()
{
    if (m_device)
        m_device->PresentAgain();
}

// The recreated device needs the whole page again, not just the dirty rectangles, before it
// presents. OnExpose needs no copy, as the device still holds its picture.
void GdiDisplay::OnDeviceReset()
{
    if (!m_device || !m_device->Recreate() || !m_back || !m_back->HasPixels())
        return;
    {
        SurfaceLock lock(*m_back);
        const DrawTarget& t = lock.Target();
        platform::PixelRect whole{0, 0, m_back->Width(), m_back->Height()};
        m_device->CopyRect(0, t.pixels, t.stride, m_back->Width(), m_back->Height(), whole, whole);
    }
    m_device->PresentAgain();
}
