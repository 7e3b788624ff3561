/*
 * Keeps a 16-bit picture in memory and shows it through a platform device that holds one or two
 * pages. Opening checks the video system, setting a mode builds the window, the device and the
 * back surface in that order, and each blit then locks the back surface and copies a rectangle
 * into the device's current page. With one page the copy is presented at once, or at the end of a
 * screen update; with two, the flip presents it. The device's page index and the back surface's
 * current page must change together.
 */
#include "engine/media/graphics/SdlDisplay.h"

#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/PaletteTable.h"
#include "platform/DisplayDevice.h"
#include "platform/Video.h"
#include "platform/Window.h"

#include <new>

// Rows are padded to a multiple of 4 bytes: a width of 5 gives (10 + 3) & ~3 = 12. The class
// declares the stride before the pixels, so it is set when their size is computed.
BackBufferSurface::BackBufferSurface(uint16_t width, uint16_t height, uint8_t pageCount)
    : ScreenSurface(width, height, 16, pageCount, 6),
      m_stride((2 * width + 3) & ~3),
      m_pixels(new (std::nothrow) uint8_t[static_cast<size_t>(m_stride) * height])
{
}

bool BackBufferSurface::AcquirePixels(uint8_t*& pixels, int32_t& stride)
{
    pixels = m_pixels.get();
    stride = m_stride;
    return pixels != nullptr;
}

void BackBufferSurface::AddDirtyRect(const Rect& rect, int32_t page)
{
    ScreenSurface::AddDirtyRect(rect, page == kCurrentPage && PageCount() >= 2 ? kEveryPage : page);
}

SdlDisplay::SdlDisplay(WindowInput* input) : DisplayWindow(input) {}

SdlDisplay::~SdlDisplay() = default;

// Only depths 1 to 7 are refused; 0 or a negative value passes.
ErrorCode SdlDisplay::CheckDesktopDepth(int bitsPerPixel)
{
    return bitsPerPixel > 0 && bitsPerPixel < 8 ? kErrDisplayDepth : kNoError;
}

// Version 2.0.14 is 20014 and passes, while 2.0.13 is 20013 and fails.
ErrorCode SdlDisplay::CheckVideoVersion(int runtimeVersion)
{
    return runtimeVersion < kMinimumVideoVersion ? kErrDisplayVersion : kNoError;
}

ErrorCode SdlDisplay::Open(const DisplayConfig& config)
{
    if (ErrorCode err = DisplayWindow::Open(config))
        return err;
    if (config.kind == 1)
        return kErrDisplayUnavailable;
    if (!platform::InitVideo())
        return kErrDisplayUnavailable;
    if (ErrorCode err = CheckDesktopDepth(platform::DesktopBitsPerPixel()))
        return err;
    if (ErrorCode err = CheckVideoVersion(platform::RuntimeVersion()))
        return err;
    m_deviceChoice = config.device;
    // The last attached display stands for the secondary device.
    int displays = platform::DisplayCount();
    if (m_deviceChoice == 1 && displays > 1)
        SetDisplayIndex(displays - 1);
    return kNoError;
}

ErrorCode SdlDisplay::SetMode(const DisplayMode& mode)
{
    if (mode.width == 0 || mode.height == 0 || mode.depth == 0)
        return kErrDisplayBadMode;
    if (!CreateMainWindow(mode))
        return kErrDisplayWindow;
    // The window exists by now, so a refused depth still leaves it made.
    if (mode.depth != 16)
        return kErrDisplayModeSwitch;
    const int pageCount = mode.IsPageFlipped() ? 2 : 1;
    // A device of the same size and page count is kept; otherwise the old one is destroyed before
    // its successor is created for the window.
    if (!m_device || m_device->Width() != mode.width || m_device->Height() != mode.height ||
        m_device->PageCount() != pageCount) {
        m_device.reset();
        m_device = platform::DisplayDevice::Create(*GetWindow(), pageCount);
        if (!m_device)
            return kErrDisplaySetup;
    }
    m_pageIndex = 0;
    StoreMode(mode);
    if (!PreparePalette())
        return kErrDisplayModeSwitch;
    // Held locally until its pixels are known to exist, so a failed allocation leaves the previous
    // back surface in place.
    std::unique_ptr<BackBufferSurface> back(
        new (std::nothrow) BackBufferSurface(mode.width, mode.height, mode.IsPageFlipped() ? 2 : 1));
    if (!back || !back->HasPixels())
        return kErrDisplayNoMemory;
    m_back = std::move(back);
    m_back->SelectBlitter();
    m_back->Clear(0);
    GetWindow()->Show();
    if (PaletteTable* table = GetPaletteTable())
        table->SetPalette(0, 0, kEntryCount, Entries());
    // The pages start as black as the cleared back surface; the window shows one.
    m_device->PresentAgain();
    return kNoError;
}

bool SdlDisplay::Flip()
{
    if (!m_device || !m_back)
        return true;
    if (!GetMode().IsPageFlipped()) {
        m_back->ClearPresentedRects();
        return true;
    }
    // A failed present returns before either page number changes, which keeps the device and the
    // dirty lists on the same page.
    if (!m_device->Present(m_pageIndex))
        return false;
    m_pageIndex ^= 1;
    m_back->FlipPage();
    return true;
}

bool SdlDisplay::PreparePalette()
{
    SetStaticEntries();
    return true;
}

void SdlDisplay::UpdateScreen()
{
    // While this is above 0, blits copy without presenting, so the update appears as one frame.
    ++m_updating;
    DisplayWindow::UpdateScreen();
    --m_updating;
    PresentIfShownAtOnce();
}

bool SdlDisplay::BlitToScreen(int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom,
                              int32_t dstLeft, int32_t dstTop, int32_t dstRight, int32_t dstBottom)
{
    if (!m_device || !m_back)
        return false;
    bool copied = false;
    {
        // The inner block ends the lock before anything is presented.
        SurfaceLock lock(*m_back);
        if (!lock.IsLocked())
            return false;
        const DrawTarget& t = lock.Target();
        copied = m_device->CopyRect(m_pageIndex, t.pixels, t.stride, m_back->Width(), m_back->Height(),
                                    platform::PixelRect{srcLeft, srcTop, srcRight, srcBottom},
                                    platform::PixelRect{dstLeft, dstTop, dstRight, dstBottom});
    }
    PresentIfShownAtOnce();
    return copied;
}

bool SdlDisplay::PresentIfShownAtOnce()
{
    if (m_updating > 0 || GetMode().IsPageFlipped() || !m_device)
        return false;
    // Without page flipping the page index stays 0, so this is the page the blits wrote to.
    return m_device->Present(0);
}

void SdlDisplay::OnExpose()
{
    if (m_device)
        m_device->PresentAgain();
}

void SdlDisplay::OnDeviceReset()
{
    // Without a back surface there is nothing to refill the recreated device from, and nothing is
    // presented.
    if (!m_device || !m_device->Recreate() || !m_back)
        return;
    // Every page takes the whole back surface, as a flip chain restored after a loss
    // would be drawn again.
    {
        SurfaceLock lock(*m_back);
        if (lock.IsLocked()) {
            const DrawTarget& t = lock.Target();
            platform::PixelRect whole{0, 0, m_back->Width(), m_back->Height()};
            m_device->CopyRect(platform::DisplayDevice::kEveryPage, t.pixels, t.stride, m_back->Width(),
                               m_back->Height(), whole, whole);
        }
    }
    m_device->PresentAgain();
}
