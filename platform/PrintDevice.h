#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Printing, in the print plug-in (Plugins.h): pages are rendered with cairo into a PDF
// document of A4 pages at 300 device pixels an inch, which goes, when the document ends,
// to the system's default print destination through CUPS, or stays as a file where
// printing to a file is set. Without the plug-in there is no device and no destination.
namespace platform {

class PrintDevice {
public:
    static constexpr int32_t kDotsPerInch = 300;

    virtual ~PrintDevice() = default;

    // What the device is called: the destination's name, or the file's path.
    virtual const std::string& Name() const = 0;
    int32_t DotsPerInchX() const { return kDotsPerInch; }
    int32_t DotsPerInchY() const { return kDotsPerInch; }
    // The page in device pixels.
    virtual int32_t PageWidth() const = 0;
    virtual int32_t PageHeight() const = 0;
    virtual bool CanStretchImages() const { return true; }

    // False when the document cannot be made (a file that cannot be written).
    virtual bool BeginDocument(std::string_view title) = 0;
    // Finishes the document and hands it to its destination; false when either fails.
    virtual bool EndDocument() = 0;
    // Drops the document begun: nothing goes to the destination, and a file begun for
    // it is removed.
    virtual void AbortDocument() = 0;
    virtual bool BeginPage() = 0;
    virtual bool EndPage() = 0;
    // A line of one device pixel from the current point, which it then becomes.
    virtual bool MoveTo(int32_t x, int32_t y) = 0;
    virtual bool LineTo(int32_t x, int32_t y) = 0;
    // A 24-bit picture stored as a device-independent bitmap is stored: rows bottom-up,
    // each width x 3 bytes blue, green, red, rows rowBytes apart; stretched onto the
    // device rectangle at (x, y) of width x height device pixels.
    virtual bool DrawImage(const uint8_t* rows, int32_t width, int32_t height, int32_t rowBytes, int32_t x,
                           int32_t y, int32_t destWidth, int32_t destHeight) = 0;
};

// The environment variable that names a PDF file to print into, for tests; it wins over
// the setting.
inline constexpr char kPrintToFileVariable[] = "ZM_PRINT_TO_FILE";
// The user setting (a Windows-1252 path) that does the same for the program.
inline constexpr char kPrintToFileSetting[] = "PrintToFile";

// The device of the default destination: a file named by the environment variable or
// by the setting under settingsKey in the user root, else the CUPS default destination;
// null when there is none.
std::unique_ptr<PrintDevice> OpenDefaultPrintDevice(std::string_view settingsKey);
// Whether CUPS has a default destination.
bool HasDefaultPrintDestination();

} // namespace platform
