/*
 * Runs one print job at a time on the default print device, with two flags for an open document
 * and an open page as its state. StartDoc opens the document; the other operations that answer an
 * error ask DocumentState first, so the device is not touched without one. Positions arrive in
 * screen pixels and are multiplied by the scales just before the device call. Pictures go through
 * a temporary 24-bit surface that the device then stretches.
 */
#include "engine/media/print/Printer.h"

#include "engine/media/graphics/Blitter.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/MemorySurface.h"
#include "engine/media/graphics/Surface.h"
#include "platform/PrintDevice.h"

#include <new>

std::unique_ptr<Printer> Printer::Create()
{
    return std::unique_ptr<Printer>(new (std::nothrow) Printer());
}

Printer::Printer() : m_device(platform::OpenDefaultPrintDevice(kPrinterSettingsKey))
{
    if (!m_device)
        return;
    m_printerName = String(m_device->Name().c_str());
    m_resolutionX = m_device->DotsPerInchX();
    m_resolutionY = m_device->DotsPerInchY();
}

Printer::~Printer()
{
    // The page has to end first, because EndDoc clears both flags. Without a device neither flag
    // can have been set, so nothing is called then.
    if (m_pageOpen)
        EndPage();
    if (m_documentOpen)
        EndDoc();
}

ErrorCode Printer::DocumentState() const
{
    if (!m_device)
        return kErrNoPrinter;
    if (!m_documentOpen)
        return kErrNoDocument;
    return kNoError;
}

ErrorCode Printer::StartDoc(const char* name)
{
    if (!m_device)
        return kErrNoPrinter;
    if (m_documentOpen)
        return kErrDocumentOpen;
    if (!m_device->BeginDocument(name ? name : ""))
        return kErrPrintFailed;
    m_documentOpen = true;
    return kNoError;
}

ErrorCode Printer::EndDoc()
{
    if (ErrorCode err = DocumentState())
        return err;
    // Both flags fall before the device is asked, so a failed end still leaves the printer closed
    // and the destructor does not end the document a second time.
    m_documentOpen = false;
    m_pageOpen = false;
    return m_device->EndDocument() ? kNoError : kErrPrintFailed;
}

void Printer::AbortDoc()
{
    if (!m_device || !m_documentOpen)
        return;
    m_documentOpen = false;
    m_pageOpen = false;
    m_device->AbortDocument();
}

ErrorCode Printer::StartPage()
{
    if (ErrorCode err = DocumentState())
        return err;
    if (!m_device->BeginPage())
        return kErrPrintFailed;
    m_pageOpen = true;
    return kNoError;
}

ErrorCode Printer::EndPage()
{
    if (ErrorCode err = DocumentState())
        return err;
    if (!m_pageOpen)
        return kErrNoPage;
    m_pageOpen = false;
    return m_device->EndPage() ? kNoError : kErrPrintFailed;
}

void Printer::GetPageRect(Rect& out)
{
    // Without a device the caller gets an empty rectangle. Otherwise a page 2400 device pixels
    // wide at a scale of 4 gives 600 screen pixels, fractions cut off.
    out = Rect();
    if (!m_device)
        return;
    out.right = static_cast<int16_t>(static_cast<float>(m_device->PageWidth()) / m_scaleX);
    out.bottom = static_cast<int16_t>(static_cast<float>(m_device->PageHeight()) / m_scaleY);
}

ErrorCode Printer::MoveTo(int32_t x, int32_t y)
{
    if (ErrorCode err = DocumentState())
        return err;
    // The product is cut towards zero: x = 3 at a scale of 2.5 goes to device column 7.
    return m_device->MoveTo(static_cast<int32_t>(x * m_scaleX), static_cast<int32_t>(y * m_scaleY)) ? kNoError
                                                                                                      : kErrPrintFailed;
}

ErrorCode Printer::LineTo(int32_t x, int32_t y)
{
    if (ErrorCode err = DocumentState())
        return err;
    return m_device->LineTo(static_cast<int32_t>(x * m_scaleX), static_cast<int32_t>(y * m_scaleY)) ? kNoError
                                                                                                      : kErrPrintFailed;
}

ErrorCode Printer::PrintImage(const DrawTarget& band, const Rect& dest)
{
    if (ErrorCode err = DocumentState())
        return err;
    if (!m_device->CanStretchImages())
        return kErrCannotStretch;
    Surface* source = band.surface;
    if (!source)
        return kErrGeneric;

    // The copy is drawn with the source's vertical mirror toggled, so its rows come out
    // bottom-up as the device takes them.
    MemorySurface copy(source->Width(), source->Height(), 24, 0);
    DrawTarget copyTarget;
    if (!copy.LockTarget(copyTarget))
        return kErrOutOfMemory;
    const uint16_t flags = source->Flags();
    // The mirror bit is flipped, not set, so a source that is already mirrored comes out the right
    // way too. The flags belong to the caller's surface and are put back right after drawing.
    source->SetFlags(flags ^ kBlitMirrorY);
    source->DrawAt(copyTarget, 0, 0, nullptr);
    source->SetFlags(flags);

    // Position and size are scaled and cut separately, so the right edge may differ by a pixel
    // from the scaled dest.right: at 1.5, left 1 and width 1 give 1 + 1 = 2, while right 2 gives
    // 3.
    const int32_t x = static_cast<int32_t>(dest.left * m_scaleX);
    const int32_t y = static_cast<int32_t>(dest.top * m_scaleY);
    const int32_t width = static_cast<int32_t>(dest.Width() * m_scaleX);
    const int32_t height = static_cast<int32_t>(dest.Height() * m_scaleY);
    bool ok = m_device->DrawImage(copyTarget.pixels, copy.Width(), copy.Height(), copyTarget.stride, x, y, width,
                                  height);
    copy.Unlock();
    return ok ? kNoError : kErrPrintFailed;
}
