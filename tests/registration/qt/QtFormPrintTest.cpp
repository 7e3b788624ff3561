/*
 * Prints the registration forms through CPrintMeView and QtFormPrintJob and judges the outcome by
 * the return value, the messages and the ink on the page. The fixture fills a FieldList and joins
 * it and the job to the view. ZM_PRINT_TO_FILE decides the way taken: with a path the form goes to
 * that file, and without it the job asks through a print dialog. The PDF tests turn the result
 * into a picture with pdftoppm at 40 dots an inch and count dark pixels, so that program has to be
 * installed. The icon test does without the view and draws on a QtFormCanvas directly.
 */
#include "registration/qt/QtFormPrint.h"
#include "registration/core/FieldList.h"
#include "registration/core/Messages.h"
#include "registration/core/StringTable.h"
#include "registration/dialogs/DialogTemplate.h"
#include "support/SavedEnvironment.h"
#include "support/QtTestApp.h"
#include "tests/registration/BuiltMessageTables.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class QtFormPrintTest : public QtAppTest {
protected:
    QtFormPrintTest() : QtAppTest("zm-qtprint-") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        // A value left in the caller's environment would send the cancelled-dialog test to a file,
        // and its dialog would not be asked for.
        unsetenv("ZM_PRINT_TO_FILE");
        fields.SetCString(FieldCode("PROD"), "PVNX");
        fields.SetCString(FieldCode("FNAM"), "Ada");
        fields.SetCString(FieldCode("LNAM"), "Okafor");
        // The view is handed addresses, so the field list and the job are members that last as
        // long as the view does.
        view.SetFields(&fields);
        view.SetPrintJob(&job);
    }

    SavedEnvironment environment{"XDG_CONFIG_HOME", "ZM_PRINT_TO_FILE"};
    FieldList fields;
    CPrintMeView view;
    QtFormPrintJob job;
};

// Printing into a file that cannot be written failed without a word.
TEST_F(QtFormPrintTest, UnwritableFileFailsWithAMessage)
{
    std::vector<std::string> messages;
    // The handler holds a reference to the local vector. It is put back before the first ASSERT,
    // which may leave the test early and would otherwise leave a handler pointing at a vector that
    // is gone.
    MessageHandler previous = SetMessageHandler([&messages](std::string_view, std::string_view text) {
        messages.emplace_back(text);
    });
    const std::string file = PathOf("no such folder/form.pdf");
    setenv("ZM_PRINT_TO_FILE", file.c_str(), 1);
    EXPECT_FALSE(view.PrintForm(CPrintMeView::kMailing));
    SetMessageHandler(previous);
    ASSERT_EQ(messages.size(), 1u);
    // The message has to name the file, so that the user can tell which path failed.
    EXPECT_NE(messages[0].find(file), std::string::npos) << messages[0];
}

TEST_F(QtFormPrintTest, ChildsFaxFormPrintsToPdf)
{
    setenv("ZM_PRINT_TO_FILE", PathOf("form.pdf").c_str(), 1);
    view.SetAgeClass(1);
    ASSERT_TRUE(view.PrintForm(CPrintMeView::kFax));
    // The size rules out an empty file or a bare PDF frame before the picture is made.
    ASSERT_GT(ReadBytes("form.pdf").size(), 1000u);
    // It holds the child's name and address; it used to be written 0644.
    EXPECT_EQ(std::filesystem::status(PathOf("form.pdf")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The page as a picture, kept beside the test's output for a look.
    std::filesystem::path out = std::filesystem::current_path() / "printed-form";
    // With -singlefile pdftoppm writes one page to the given name plus ".png", with no page number
    // added. The quotes keep paths with spaces whole.
    std::string command = "pdftoppm -r 40 -png -singlefile '" + PathOf("form.pdf") + "' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    QImage page(QString::fromStdString(out.string() + ".png"));
    ASSERT_FALSE(page.isNull());
    // Ink in the header's band and in the first column's rows, none at the page's foot.
    auto inkIn = [&](int x0, int y0, int x1, int y1) {
        // A pixel darker than middle grey counts as ink. The right and lower bounds are left out,
        // so the page's width and height can be passed as they are.
        int dark = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                dark += qGray(page.pixel(x, y)) < 128;
        return dark;
    };
    double scale = 40.0 / 100.0;  // pixels per hundredth of an inch
    // The header's band runs from 250 to 590 across and 20 to 60 down in hundredths of an inch,
    // which is pixels 100 to 236 and 8 to 24.
    EXPECT_GT(inkIn(int(250 * scale), int(20 * scale), int(590 * scale), int(60 * scale)), 20);
    EXPECT_GT(inkIn(int(50 * scale), int(100 * scale), int(200 * scale), int(160 * scale)), 10);
    // Twenty pixels at 40 an inch keep the last half inch clear.
    EXPECT_EQ(inkIn(0, page.height() - 20, page.width(), page.height()), 0);
}

// The translated fax lines and consent block keep a fifth of an inch from the page's
// sides; the pages are kept beside the test's output for a look.
TEST_F(QtFormPrintTest, TranslatedFaxFormsStayOnThePage)
{
    const int kMargin = 8;  // pixels at 40 dots an inch
    for (const char* language : {"FR", "DE", "IT", "ES"}) {
        FreeStringTables();
        ASSERT_NO_FATAL_FAILURE(ReadBuiltMessageTables(language));
        setenv("ZM_PRINT_TO_FILE", PathOf("form.pdf").c_str(), 1);
        view.SetAgeClass(1);
        ASSERT_TRUE(view.PrintForm(CPrintMeView::kFax));
        const std::filesystem::path out = std::filesystem::current_path() / ("printed-form-" + std::string(language));
        const std::string command =
            "pdftoppm -r 40 -png -singlefile '" + PathOf("form.pdf") + "' '" + out.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        QImage page(QString::fromStdString(out.string() + ".png"));
        ASSERT_FALSE(page.isNull());
        // Both sides are counted in one pass: x = 0 looks at columns 0 and width - 1, x = 7 at
        // columns 7 and width - 8.
        int edgeInk = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < kMargin; ++x)
                edgeInk += (qGray(page.pixel(x, y)) < 128) + (qGray(page.pixel(page.width() - 1 - x, y)) < 128);
        EXPECT_EQ(edgeInk, 0) << language;
    }
    FreeStringTables();
}
TEST_F(QtFormPrintTest, CancelledPrintDialogFails)
{
    bool asked = false;
    // Returning false stands for the user's Cancel. PrintForm fails then as it does for an error,
    // and PrintCancelled is what tells the two apart.
    job.SetDialogRunner([&](QPrintDialog&) {
        asked = true;
        return false;
    });
    EXPECT_FALSE(view.PrintForm(CPrintMeView::kMailing));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(view.PrintCancelled());
}

TEST_F(QtFormPrintTest, TapeMarksAreTheContentsIcons)
{
    DialogLibrary& library = DialogLibrary::Program();
    const char* source = std::getenv("ZM_TEST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(library.LoadFolder(std::string(source) + "/../content/Registration"));
    ASSERT_NE(library.FindIcon(2039), nullptr);
    ASSERT_NE(library.FindIcon(2040), nullptr);
    QImage image(900, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QtFormCanvas canvas(painter, 100, false);
    // At 100 dots an inch one unit is one pixel, and y runs downwards as negative numbers: (409,
    // -48) lands at pixel (409, 48). The checks below look 16 pixels further in, away from the
    // icon's corner.
    EXPECT_TRUE(canvas.Icon(2039, 409, -48));
    EXPECT_TRUE(canvas.Icon(2040, 20, -183));
    EXPECT_FALSE(canvas.Icon(9999, 100, -100)) << "no such icon: the panel draws its label";
    // Painting has to be finished before the image's pixels are read.
    painter.end();
    // The tape icon's grey fills its place.
    EXPECT_NE(image.pixel(409 + 16, 48 + 16), QColor(Qt::white).rgb());
    EXPECT_EQ(image.pixel(100 + 16, 100 + 16), QColor(Qt::white).rgb());
}

} // namespace
