#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/Geometry.h"
#include "engine/core/Obj.h"
#include "engine/core/String.h"

#include <cstdint>
#include <memory>

namespace platform {
class PrintDevice;
}
class Drawable;
struct DrawTarget;

// Printer errors.
inline constexpr ErrorCode kErrNoPrinter = -10900;         // no default print destination
inline constexpr ErrorCode kErrNoDocument = -10901;        // no document open
inline constexpr ErrorCode kErrDocumentOpen = -10902;      // a document is already open
inline constexpr ErrorCode kErrPrintFailed = -10903;       // the system's print call failed
inline constexpr ErrorCode kErrCannotStretch = -10904;     // the device cannot stretch pictures
inline constexpr ErrorCode kErrNoPage = -10905;            // no page open

// The settings key under which the user may name a PDF file to print into instead of
// the default destination (platform::kPrintToFileSetting).
inline constexpr char kPrinterSettingsKey[] = "Software\\Quorvane\\Zelbrin Math\\1.0";

// The system's default printer: documents of pages that take lines and pictures, in
// screen pixels times the scales (device pixels per screen pixel, 1.0 until the caller
// sets them). Without a default destination every operation answers kErrNoPrinter.
// Operations out of order answer their error instead of acting. Destruction ends an
// open page and an open document.
class Printer : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::Printer:";
    const char* ClassPath() const override { return kClassPath; }

    // Null when memory runs out.
    static std::unique_ptr<Printer> Create();
    Printer();
    ~Printer() override;
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    virtual ErrorCode StartDoc(const char* name);
    virtual ErrorCode EndDoc();
    // Drops an open document without handing it on (what a failed print leaves); the
    // printer is then as after construction. Nothing without an open document.
    virtual void AbortDoc();
    virtual ErrorCode StartPage();
    virtual ErrorCode EndPage();
    // The page in screen pixels: the device page divided by the scales.
    virtual void GetPageRect(Rect& out);
    virtual bool IsReady() const { return m_device != nullptr; }
    virtual ErrorCode MoveTo(int32_t x, int32_t y);
    virtual ErrorCode LineTo(int32_t x, int32_t y);
    // The band's surface (16 bits) stretched onto the destination rectangle times the
    // scales, through a 24-bit copy whose rows are bottom-up.
    virtual ErrorCode PrintImage(const DrawTarget& band, const Rect& dest);

    // Renders the drawables of the source area band by band into a 16-bit surface of at
    // most budgetKB kilobytes and prints the bands that show something onto the
    // destination, rows mapped at the destination's scale. The drawables are a
    // null-terminated array. kErrGeneric (nothing to print) for an empty source or one
    // wider than a band can be; the first printing error ends it.
    static ErrorCode PrintDrawables(Printer& printer, Drawable* const* drawables, const Rect& source,
                                    const Rect& dest, int32_t budgetKB);

    void SetScale(float horizontal, float vertical)
    {
        m_scaleX = horizontal;
        m_scaleY = vertical;
    }
    float ScaleX() const { return m_scaleX; }
    float ScaleY() const { return m_scaleY; }
    int32_t ResolutionX() const { return m_resolutionX; }
    int32_t ResolutionY() const { return m_resolutionY; }
    bool IsDocumentOpen() const { return m_documentOpen; }
    bool IsPageOpen() const { return m_pageOpen; }
    const String& PrinterName() const { return m_printerName; }

private:
    // kErrNoPrinter, kErrNoDocument or 0.
    ErrorCode DocumentState() const;

    bool m_documentOpen = false;
    bool m_pageOpen = false;
    int32_t m_resolutionX = 0;
    int32_t m_resolutionY = 0;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    String m_printerName;
    std::unique_ptr<platform::PrintDevice> m_device;
};
