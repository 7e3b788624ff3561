/*
 * Drives the printer from two sides. Real printers, created from the environment the fixture sets,
 * are taken through documents and pages to check the order of calls, the error codes and the PDF
 * that results. The splitting of a picture into bands is checked without a device: a recording
 * printer stands in for the real one and keeps the size and destination of each band that
 * PrintDrawables hands it. One test joins the two, printing a black box to PDF, rendering the page
 * with pdftoppm and measuring the dark area.
 */
#include "engine/media/print/Printer.h"

#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/Drawable.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/Surface.h"
#include "platform/PrintDevice.h"
#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A black rectangle: fills its bounds, within the clip and the target, with 0.
class BlackBox : public Drawable {
public:
    explicit BlackBox(const Rect& bounds) { SetBounds(bounds); }
    void Draw(const DrawTarget& target, const Rect& clip) override
    {
        // Only the clip and the surface limit the fill, so the clip has to arrive already cut to
        // the box's bounds.
        Rect area;
        const Rect surface(0, 0, static_cast<int16_t>(target.surface->Width()),
                           static_cast<int16_t>(target.surface->Height()));
        if (!IntersectRects(clip, surface, area))
            return;
        // Pixels are two bytes wide: an area from column 10 to 50 clears 80 bytes from byte 20 of
        // each row. The address steps by stride, since a row may be longer than its visible
        // pixels.
        for (int32_t y = area.top; y < area.bottom; ++y)
            std::memset(target.pixels + y * target.stride + area.left * 2, 0, static_cast<size_t>(area.Width()) * 2);
    }
};

// Printing goes to a PDF file in the test's folder, or, for the no-destination cases,
// nowhere: no file named and a CUPS server that does not exist.
class PrinterTest : public TempFolderTest {
protected:
    PrinterTest() : TempFolderTest("zm-print-") {}

    void SetUp() override
    {
        // The path in Pdf() is built from the folder made here, so a failure has to stop the
        // set-up before the variable is set.
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        RegisterStandardBlitters();
        // Set before a test creates its printer; a test that wants another destination changes it
        // first and calls Printer::Create afterwards.
        setenv(platform::kPrintToFileVariable, Pdf().c_str(), 1);
    }
    void TearDown() override
    {
        ReleaseBlitters();
        TempFolderTest::TearDown();
    }
    void NoDestination()
    {
        // All three changes are needed: the variable would name a file, CUPS_SERVER would lead to
        // the machine's own server, and HOME to the user's own CUPS settings. Call it before
        // Printer::Create.
        unsetenv(platform::kPrintToFileVariable);
        setenv("CUPS_SERVER", (dir / "no-cups.sock").c_str(), 1);
        setenv("HOME", dir.c_str(), 1);
    }
    std::string Pdf() const { return (dir / "out.pdf").string(); }

    // Lists the variables this fixture changes. As a member it is built before SetUp runs, so it
    // sees their values from before the test; a test that changes another variable needs its name
    // added here.
    SavedEnvironment m_environment{platform::kPrintToFileVariable, "CUPS_SERVER", "HOME"};
};

TEST_F(PrinterTest, NoDestinationAnswersNoPrinterEverywhere)
{
    NoDestination();
    std::unique_ptr<Printer> printer = Printer::Create();
    ASSERT_NE(printer, nullptr);
    // Create still returns an object when there is no destination; callers learn of it from
    // IsReady and from the error of each call, not from a null pointer.
    EXPECT_FALSE(printer->IsReady());
    DrawTarget band;
    EXPECT_EQ(printer->StartDoc("Ship"), kErrNoPrinter);
    EXPECT_EQ(printer->StartPage(), kErrNoPrinter);
    EXPECT_EQ(printer->EndPage(), kErrNoPrinter);
    EXPECT_EQ(printer->EndDoc(), kErrNoPrinter);
    EXPECT_EQ(printer->MoveTo(1, 1), kErrNoPrinter);
    EXPECT_EQ(printer->LineTo(1, 1), kErrNoPrinter);
    EXPECT_EQ(printer->PrintImage(band, Rect(0, 0, 1, 1)), kErrNoPrinter);
}

// Walks through the states in order: no document, a document without a page, an open page, and a
// page closed again. The error names the outermost thing that is missing, so EndPage answers
// kErrNoDocument first and kErrNoPage once a document is open.
TEST_F(PrinterTest, OperationsOutOfOrder)
{
    std::unique_ptr<Printer> printer = Printer::Create();
    ASSERT_TRUE(printer->IsReady());
    EXPECT_EQ(printer->ResolutionX(), 300);
    EXPECT_EQ(printer->EndDoc(), kErrNoDocument);
    EXPECT_EQ(printer->StartPage(), kErrNoDocument);
    EXPECT_EQ(printer->EndPage(), kErrNoDocument);
    EXPECT_EQ(printer->MoveTo(0, 0), kErrNoDocument);
    EXPECT_EQ(printer->LineTo(5, 5), kErrNoDocument);
    ASSERT_EQ(printer->StartDoc("Ship"), kNoError);
    // A second StartDoc is refused without closing the first document, as the kErrNoPage on the
    // next call shows.
    EXPECT_EQ(printer->StartDoc("Ship"), kErrDocumentOpen);
    EXPECT_EQ(printer->EndPage(), kErrNoPage);
    ASSERT_EQ(printer->StartPage(), kNoError);
    EXPECT_EQ(printer->MoveTo(10, 10), kNoError);
    EXPECT_EQ(printer->LineTo(100, 10), kNoError);
    EXPECT_EQ(printer->EndPage(), kNoError);
    EXPECT_EQ(printer->EndPage(), kErrNoPage) << "the page counts as closed";
    EXPECT_EQ(printer->EndDoc(), kNoError);
    // The file is read only after EndDoc has finished it, and just its signature is compared.
    EXPECT_EQ(ReadFileBytes(Pdf()).substr(0, 5), "%PDF-");
}

// A dropped document goes nowhere: its file is gone, and the printer can start another.
TEST_F(PrinterTest, AnAbortedDocumentIsDropped)
{
    std::unique_ptr<Printer> printer = Printer::Create();
    ASSERT_EQ(printer->StartDoc("Ship"), kNoError);
    ASSERT_EQ(printer->StartPage(), kNoError);
    printer->AbortDoc();
    EXPECT_FALSE(printer->IsDocumentOpen());
    EXPECT_FALSE(printer->IsPageOpen());
    // Aborting has to remove the output as well as reset the state, or a half-made PDF would stay
    // behind.
    EXPECT_FALSE(std::filesystem::exists(Pdf()));
    EXPECT_EQ(printer->EndDoc(), kErrNoDocument);
    // Aborting with no document open has to be harmless and leave the printer able to start a new
    // one.
    printer->AbortDoc();
    EXPECT_EQ(printer->StartDoc("Ship"), kNoError);
}

TEST_F(PrinterTest, PageRectInScreenPixels)
{
    std::unique_ptr<Printer> printer = Printer::Create();
    Rect page;
    printer->GetPageRect(page);
    // A4 is 210 x 297 mm: 210 / 25.4 x 300 = 2480.3 and 297 / 25.4 x 300 = 3507.9, rounded to the
    // nearest pixel.
    EXPECT_EQ(page, Rect(0, 0, 2480, 3508)) << "A4 at 300 an inch";
    // The scale is device pixels per screen pixel, so the page shrinks as it grows: 2480 / 4 = 620
    // and 3508 / 4 = 877.
    printer->SetScale(4.0f, 4.0f);
    printer->GetPageRect(page);
    EXPECT_EQ(page, Rect(0, 0, 620, 877));
}

TEST_F(PrinterTest, FileThatCannotBeWrittenFailsTheDocument)
{
    // The folders "no" and "such" do not exist, so the file cannot be created; StartDoc has to
    // report that itself and leave no document half open.
    setenv(platform::kPrintToFileVariable, (dir / "no" / "such" / "folder.pdf").c_str(), 1);
    std::unique_ptr<Printer> printer = Printer::Create();
    EXPECT_EQ(printer->StartDoc("Ship"), kErrPrintFailed);
    EXPECT_FALSE(printer->IsDocumentOpen());
}

// Records the bands instead of printing them.
class BandRecorder : public Printer {
public:
    struct Band {
        // Rows of the source picture, while dest is in the printer's pixels; the two differ when
        // the print is scaled.
        int32_t rows;
        Rect dest;
        // Whether both bytes of the band's top left 16-bit pixel are 0, the value BlackBox writes.
        bool blackAtTop;
    };
    ErrorCode PrintImage(const DrawTarget& band, const Rect& dest) override
    {
        // The band is recorded before the result is returned, so a call made to fail is counted
        // too. The pixel is looked at here and no pointer into the band is kept, so the record
        // does not depend on how long the band lives.
        bands.push_back({band.surface->Height(), dest, band.pixels[0] == 0 && band.pixels[1] == 0});
        return result;
    }
    std::vector<Band> bands;
    // Set to an error to make every PrintImage call fail with it.
    ErrorCode result = kNoError;
};

TEST_F(PrinterTest, BandsOfA600PixelWidePicture)
{
    BandRecorder printer;
    BlackBox box(Rect(0, 0, 600, 300));
    // The null pointer ends the list.
    Drawable* drawables[] = {&box, nullptr};
    const Rect area(0, 0, 600, 300);
    // The arguments are the source area, the destination area and the memory for a band in
    // kilobytes; a kilobyte holds 512 pixels of two bytes.
    ASSERT_EQ(Printer::PrintDrawables(printer, drawables, area, area, 150), kNoError);
    // 150 x 512 / 600 = 128 rows a band, each after the first adding 127: tops 0, 127
    // and 254, the last band cut at the area's 300 rows.
    ASSERT_EQ(printer.bands.size(), 3u);
    EXPECT_EQ(printer.bands[0].rows, 128);
    EXPECT_EQ(printer.bands[0].dest, Rect(0, 0, 600, 128));
    // Starts at 127, the last row of the first band, and ends at 127 + 128 = 255, so neighbouring
    // bands share one row.
    EXPECT_EQ(printer.bands[1].dest, Rect(0, 127, 600, 255));
    // 300 - 254 = 46 rows are left for the last band.
    EXPECT_EQ(printer.bands[2].rows, 46);
    EXPECT_EQ(printer.bands[2].dest, Rect(0, 254, 600, 300));
    EXPECT_EQ(box.GetBounds(), Rect(0, 0, 600, 300)) << "bounds given back";
}

TEST_F(PrinterTest, EmptyBandsAreSkipped)
{
    BandRecorder printer;
    // Rows 260 to 280 touch only the third band, 254 to 300; the bands 0 to 128 and 127 to 255
    // have nothing to draw.
    BlackBox box(Rect(10, 260, 50, 280));
    Drawable* drawables[] = {&box, nullptr};
    const Rect area(0, 0, 600, 300);
    ASSERT_EQ(Printer::PrintDrawables(printer, drawables, area, Rect(0, 0, 300, 150), 150), kNoError);
    ASSERT_EQ(printer.bands.size(), 1u);
    // The destination is half the source in both directions: 254 / 2 = 127 and 300 / 2 = 150.
    // Skipped bands must not shift the place of a later one.
    EXPECT_EQ(printer.bands[0].dest, Rect(0, 127, 300, 150)) << "band 3 at half scale";
}

// Regression: a picture that fits one band was printed in two bands of half the height.
TEST_F(PrinterTest, PictureInOneBandKeepsItsHeight)
{
    BandRecorder printer;
    BlackBox box(Rect(0, 0, 200, 100));
    Drawable* drawables[] = {&box, nullptr};
    const Rect area(0, 0, 200, 100);
    // 150 x 512 / 200 = 384 rows would fit, more than the 100 there are, so one band has to fill
    // the whole destination at double size.
    ASSERT_EQ(Printer::PrintDrawables(printer, drawables, area, Rect(10, 20, 410, 220), 150), kNoError);
    ASSERT_EQ(printer.bands.size(), 1u);
    EXPECT_EQ(printer.bands[0].dest, Rect(10, 20, 410, 220));
    EXPECT_TRUE(printer.bands[0].blackAtTop);
}

// Regression: an empty source width divided by zero, and one-row bands divided by zero
// in the band count.
TEST_F(PrinterTest, EmptyAreasAndOneRowBands)
{
    BandRecorder printer;
    BlackBox box(Rect(0, 0, 300, 3));
    Drawable* drawables[] = {&box, nullptr};
    // No width, then no height, then a band of 1 x 512 / 600 = 0 rows; each is refused before
    // anything reaches the printer.
    EXPECT_EQ(Printer::PrintDrawables(printer, drawables, Rect(5, 0, 5, 10), Rect(0, 0, 10, 10), 150), kErrGeneric);
    EXPECT_EQ(Printer::PrintDrawables(printer, drawables, Rect(0, 4, 10, 4), Rect(0, 0, 10, 10), 150), kErrGeneric);
    EXPECT_EQ(Printer::PrintDrawables(printer, drawables, Rect(0, 0, 600, 3), Rect(0, 0, 600, 3), 1), kErrGeneric)
        << "wider than 512 pixels a kilobyte";
    EXPECT_TRUE(printer.bands.empty());

    // 1 x 512 / 300 = 1 row a band: three bands of one row, no overlap.
    ASSERT_EQ(Printer::PrintDrawables(printer, drawables, Rect(0, 0, 300, 3), Rect(0, 0, 300, 30), 1), kNoError);
    ASSERT_EQ(printer.bands.size(), 3u);
    // Three source rows on 30 destination rows give each band 10 of them.
    EXPECT_EQ(printer.bands[0].dest, Rect(0, 0, 300, 10));
    EXPECT_EQ(printer.bands[2].dest, Rect(0, 20, 300, 30));
}

TEST_F(PrinterTest, FirstBandErrorEndsThePrint)
{
    BandRecorder printer;
    printer.result = kErrPrintFailed;
    BlackBox box(Rect(0, 0, 600, 300));
    Drawable* drawables[] = {&box, nullptr};
    const Rect area(0, 0, 600, 300);
    EXPECT_EQ(Printer::PrintDrawables(printer, drawables, area, area, 150), kErrPrintFailed);
    // The same picture makes three bands when printing works, so a single recorded band shows that
    // the loop stopped at the first error.
    EXPECT_EQ(printer.bands.size(), 1u);
}

// The printed picture's bounding box in a PGM of the page: the rows and columns darker
// than mid-grey.
struct Box {
    // Starts inside out, so the first dark pixel sets all four sides. Right and bottom are one
    // past the last dark pixel; without any dark pixel right stays below left, which the caller
    // has to check.
    int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Box DarkBox(const std::string& pgm)
{
    std::istringstream in(pgm);
    std::string magic;
    int32_t width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // Exactly one white-space byte separates the header from the pixels; left unread, it would
    // shift each pixel by one.
    in.get();
    Box box;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // At the end of a short file get() gives -1, which becomes 255 and counts as light, so
            // missing pixels never widen the box.
            if (static_cast<uint8_t>(in.get()) < 128) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box;
}

// Regression: bands were stretched as if they did not overlap, so every print came out
// squashed. Printed to PDF and rendered back, the picture keeps its aspect ratio.
TEST_F(PrinterTest, PrintedPictureKeepsItsProportions)
{
    std::unique_ptr<Printer> printer = Printer::Create();
    // The 600 x 300 area becomes 1800 x 900 device pixels, which fits on the 2480 x 3508 page.
    printer->SetScale(3.0f, 3.0f);
    BlackBox box(Rect(100, 50, 400, 200));  // 300 x 150 inside a 600 x 300 area
    Drawable* drawables[] = {&box, nullptr};
    const Rect area(0, 0, 600, 300);
    ASSERT_EQ(printer->StartDoc("Ship"), kNoError);
    ASSERT_EQ(printer->StartPage(), kNoError);
    ASSERT_EQ(Printer::PrintDrawables(*printer, drawables, area, area, 150), kNoError);
    ASSERT_EQ(printer->EndPage(), kNoError);
    ASSERT_EQ(printer->EndDoc(), kNoError);

    const std::string prefix = (dir / "page").string();
    // The -singlefile option writes one page without a number in its name, so the result is the
    // prefix plus ".pgm". The tool has to be installed, or the test fails here.
    ASSERT_EQ(std::system(("pdftoppm -r 50 -gray -singlefile '" + Pdf() + "' '" + prefix + "'").c_str()), 0);
    const Box printed = DarkBox(ReadFileBytes(prefix + ".pgm"));
    // Stops on a blank page; with at least one dark pixel the height is 1 or more too, so the
    // division below is defined.
    ASSERT_GT(printed.right, printed.left);
    const double aspect = static_cast<double>(printed.right - printed.left) / (printed.bottom - printed.top);
    EXPECT_NEAR(aspect, 2.0, 0.05);
    // 300 screen pixels x 3 device pixels at 300 an inch: 3 inches, 150 pixels at 50 dpi.
    EXPECT_NEAR(printed.right - printed.left, 150, 2);
    // The box starts 100 screen pixels from the left: 100 x 3 / 300 = 1 inch, 50 pixels at 50 dpi.
    EXPECT_NEAR(printed.left, 50, 2);
}

} // namespace
