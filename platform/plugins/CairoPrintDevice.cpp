// The print plug-in: PrintDevice on cairo (PDF pages) and CUPS (sending them).
#include "platform/PrintDevice.h"

#include "platform/PluginEntries.h"
#include "platform/TextEncoding.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>

#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <unistd.h>

namespace platform {
namespace {

// A4 in device pixels at 300 an inch, and the cairo scale from device pixels to points.
constexpr int32_t kA4Width = 2480;
constexpr int32_t kA4Height = 3508;
// PDF pages are measured in points, 72 to the inch. At 300 dots an inch the factor is 0.24, so the
// 2480 pixels of the width become 595.2 points.
constexpr double kPointsPerPixel = 72.0 / PrintDevice::kDotsPerInch;

// A PDF document drawn with cairo; where it goes at the end is the derived class's.
class PdfDevice : public PrintDevice {
public:
    explicit PdfDevice(std::string name) : m_name(std::move(name)) {}
    // Close is not virtual and touches only this class's members, so it can run here after the
    // derived part is gone. A document left open is finished, not discarded.
    ~PdfDevice() override { Close(); }

    const std::string& Name() const override { return m_name; }
    int32_t PageWidth() const override { return kA4Width; }
    int32_t PageHeight() const override { return kA4Height; }

    // Cairo needs no call to start a page: drawing goes to the current page until EndPage emits
    // it. The answer only tells whether a document is open.
    bool BeginPage() override { return m_cairo != nullptr; }
    bool EndPage() override
    {
        if (!m_cairo)
            return false;
        cairo_show_page(m_cairo);
        return cairo_status(m_cairo) == CAIRO_STATUS_SUCCESS;
    }
    // Only remembers the pen position; nothing is drawn until LineTo, which starts there and
    // leaves the pen at its own end point.
    bool MoveTo(int32_t x, int32_t y) override
    {
        m_x = x;
        m_y = y;
        return m_cairo != nullptr;
    }
    bool LineTo(int32_t x, int32_t y) override
    {
        if (!m_cairo)
            return false;
        cairo_set_source_rgb(m_cairo, 0, 0, 0);
        cairo_set_line_width(m_cairo, 1.0);
        // Whole coordinates in cairo lie on the edges between pixels. The half pixel moves the
        // line of width 1 to the middle of its pixels, so that it covers one row or column instead
        // of half of two.
        cairo_move_to(m_cairo, m_x + 0.5, m_y + 0.5);
        cairo_line_to(m_cairo, x + 0.5, y + 0.5);
        cairo_stroke(m_cairo);
        m_x = x;
        m_y = y;
        return cairo_status(m_cairo) == CAIRO_STATUS_SUCCESS;
    }
    // Takes rows of three bytes a pixel in the order blue, green, red, with the bottom row first,
    // and scales them into the destination rectangle. rowBytes is the distance between row starts,
    // so padded rows work, and the buffer must hold height * rowBytes bytes.
    bool DrawImage(const uint8_t* rows, int32_t width, int32_t height, int32_t rowBytes, int32_t x, int32_t y,
                   int32_t destWidth, int32_t destHeight) override
    {
        if (!m_cairo || width <= 0 || height <= 0 || destWidth <= 0 || destHeight <= 0)
            return false;
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(image);
            return false;
        }
        // Cairo requires a flush before its pixel memory is written directly and a mark_dirty
        // afterwards, or it may go on using older contents.
        cairo_surface_flush(image);
        uint8_t* pixels = cairo_image_surface_get_data(image);
        const int32_t stride = cairo_image_surface_get_stride(image);
        for (int32_t row = 0; row < height; ++row) {
            // Turns the picture upright: with a height of 3, output row 0 reads input row 2 and
            // output row 2 reads input row 0.
            const uint8_t* in = rows + static_cast<ptrdiff_t>(height - 1 - row) * rowBytes;
            auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(row) * stride);
            for (int32_t col = 0; col < width; ++col, in += 3)
                out[col] = (uint32_t{in[2]} << 16) | (uint32_t{in[1]} << 8) | in[0];
        }
        cairo_surface_mark_dirty(image);
        // The clip, the translation and the scale last only until cairo_restore; otherwise they
        // would also bend every later line and image on the page.
        cairo_save(m_cairo);
        cairo_rectangle(m_cairo, x, y, destWidth, destHeight);
        cairo_clip(m_cairo);
        cairo_translate(m_cairo, x, y);
        cairo_scale(m_cairo, static_cast<double>(destWidth) / width, static_cast<double>(destHeight) / height);
        cairo_set_source_surface(m_cairo, image, 0, 0);
        // Nearest keeps hard pixel edges when a small picture is enlarged to print size, where the
        // default filter would blur them.
        cairo_pattern_set_filter(cairo_get_source(m_cairo), CAIRO_FILTER_NEAREST);
        cairo_paint(m_cairo);
        cairo_restore(m_cairo);
        // The source pattern holds its own reference to the image, so this gives up only the
        // reference taken at creation.
        cairo_surface_destroy(image);
        return cairo_status(m_cairo) == CAIRO_STATUS_SUCCESS;
    }

protected:
    // A new document into the file; false when cairo cannot make it.
    bool Open(const std::string& path, std::string_view title)
    {
        Close();
        m_surface = cairo_pdf_surface_create(path.c_str(), kA4Width * kPointsPerPixel, kA4Height * kPointsPerPixel);
        if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
            // Cairo returns an error surface instead of null, and that object must be released as
            // well; Close does it.
            Close();
            return false;
        }
        const std::string utf8Title = Cp1252ToUtf8(title);
        cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_TITLE, utf8Title.c_str());
        m_cairo = cairo_create(m_surface);
        // From here on all drawing is given in device pixels, which is what the page sizes and the
        // line width of 1.0 rely on.
        cairo_scale(m_cairo, kPointsPerPixel, kPointsPerPixel);
        return true;
    }
    // Finishes the file; false when cairo met an error on the way.
    bool Close()
    {
        bool ok = true;
        if (m_cairo) {
            // The status has to be read before the context is destroyed. Cairo errors stick to the
            // context, so one look here covers all the drawing since Open.
            ok = cairo_status(m_cairo) == CAIRO_STATUS_SUCCESS;
            cairo_destroy(m_cairo);
            m_cairo = nullptr;
        }
        if (m_surface) {
            // Finishing writes the rest of the PDF, so errors in writing the file may show up only
            // in the status read after it.
            cairo_surface_finish(m_surface);
            ok = ok && cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS;
            cairo_surface_destroy(m_surface);
            m_surface = nullptr;
        }
        // With nothing open this is true, so a second Close does no harm.
        return ok;
    }

private:
    std::string m_name;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cairo = nullptr;
    int32_t m_x = 0;
    int32_t m_y = 0;
};

// Prints into a PDF file of a given path.
class FileDevice : public PdfDevice {
public:
    // The base takes a copy of the path as the device name before the member moves the original
    // away; base classes are initialised first.
    explicit FileDevice(std::string path) : PdfDevice(path), m_path(std::move(path)) {}
    bool BeginDocument(std::string_view title) override { return Open(m_path, title); }
    bool EndDocument() override { return Close(); }
    void AbortDocument() override
    {
        // The file is finished before it is unlinked, so cairo has no more writes to make to that
        // path.
        Close();
        unlink(m_path.c_str());
    }

private:
    std::string m_path;
};

// Prints into a temporary PDF file that goes to a CUPS destination at the end.
class CupsDevice : public PdfDevice {
public:
    explicit CupsDevice(std::string destination) : PdfDevice(std::move(destination)) {}
    // Runs before the base destructor closes an unfinished document. The name is removed first and
    // the data goes when cairo closes the file, since an unlinked file lives until then.
    ~CupsDevice() override { RemoveFile(); }

    bool BeginDocument(std::string_view title) override
    {
        // Drops the file of an earlier document that was neither ended nor aborted, whose path
        // would be lost below.
        RemoveFile();
        char pattern[] = "/tmp/zm-print-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd < 0)
            return false;
        // mkstemp has created the file under a unique name; cairo opens it again by path, so this
        // descriptor is not needed.
        close(fd);
        m_path = pattern;
        m_title = Cp1252ToUtf8(title);
        return Open(m_path, title);
    }
    bool EndDocument() override
    {
        // The PDF is complete on disk only after Close, so it must come before the file is sent.
        bool ok = Close();
        // cupsPrintFile returns the job id, or 0 on failure. It has passed the contents on by the
        // time it returns, which is why the file can be removed right after.
        if (ok && !m_path.empty())
            ok = cupsPrintFile(Name().c_str(), m_path.c_str(), m_title.c_str(), 0, nullptr) != 0;
        RemoveFile();
        return ok;
    }
    void AbortDocument() override
    {
        Close();
        RemoveFile();
    }

private:
    void RemoveFile()
    {
        if (!m_path.empty())
            unlink(m_path.c_str());
        // An empty path means there is no file to remove, which makes repeated calls harmless.
        m_path.clear();
    }

    std::string m_path;
    std::string m_title;
};

// The name of the CUPS default destination; "" when there is none.
std::string CupsDefaultDestination()
{
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::string name;
    // A null name asks for the default destination. The result points into the dests array, so its
    // name is copied before the array is freed.
    if (cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests))
        name = dest->name;
    cupsFreeDests(count, dests);
    return name;
}

} // namespace
} // namespace platform

// The caller owns the device, and the path must not be null because it becomes a std::string. The
// assertion stops the build when this signature and the one in PluginEntries.h drift apart, which
// C linkage would not reveal.
extern "C" platform::PrintDevice* ZmOpenFilePrintDevice(const char* path)
{
    static_assert(std::is_same_v<decltype(&ZmOpenFilePrintDevice), platform::entries::OpenFilePrintDeviceFn>);
    return new platform::FileDevice(path);
}

extern "C" platform::PrintDevice* ZmOpenCupsPrintDevice(const char* destination)
{
    static_assert(std::is_same_v<decltype(&ZmOpenCupsPrintDevice), platform::entries::OpenCupsPrintDeviceFn>);
    return new platform::CupsDevice(destination);
}

extern "C" void ZmDefaultPrintDestination(std::string* name)
{
    static_assert(
        std::is_same_v<decltype(&ZmDefaultPrintDestination), platform::entries::DefaultPrintDestinationFn>);
    *name = platform::CupsDefaultDestination();
}
