/*
 * Checks the printed registration form by recording what the view draws and comparing it as text
 * lines with coordinates, where y falls towards the foot of the page. A test fills the field list,
 * sets the age class and the form kind, and lets OnPrint draw on a recording canvas. Later tests
 * cover the print job that runs the drawing, the road that lends a list for one run, and the
 * picture window, which paints on a canvas of its own. Message tables and the bitmap folder are
 * set through free functions, so the fixtures that use them reset them.
 */
#include "platform/ProgramFile.h"
#include "platform/TextEncoding.h"
#include "registration/core/FieldList.h"
#include "registration/print/CPrintMeView.h"
#include "registration/sending/Roads.h"
#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"
#include "tests/registration/BuiltMessageTables.h"
#include "tests/registration/print/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

class CPrintMeViewTest : public TempFolderTest {
protected:
    CPrintMeViewTest() : TempFolderTest("zm-printform-") {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        view.SetFields(&fields);
    }

    // Field number i (1-based) with a value of the length, coded "F001" and on.
    void AddFields(int count, size_t length = 5)
    {
        for (int i = 0; i < count; ++i) {
            char code[8];
            // m_added runs on over several calls, so a later call continues the numbering rather
            // than replacing earlier fields. Three digits keep the code at four characters up to
            // F999.
            std::snprintf(code, sizeof code, "F%03d", ++m_added);
            std::string value(length, 'v');
            fields.Set(FieldCode(code), value.data(), value.size());
        }
    }
    void Print(int kind, int ageClass)
    {
        view.SetAgeClass(ageClass);
        // The result is not looked at: with no job set it is false, yet the kind is taken over,
        // and OnPrint then draws that form directly.
        view.PrintForm(kind);
        view.OnPrint(canvas);
    }

    SavedEnvironment environment{"XDG_CONFIG_HOME"};
    FieldList fields;
    CPrintMeView view;
    RecordingCanvas canvas;

private:
    int m_added = 0;
};

TEST_F(CPrintMeViewTest, RowsPerColumnByFormAndAge)
{
    struct Case {
        int kind;
        int ageClass;
        int rows;
        int firstY;
    };
    // Age classes 1 and 2 bring in the consent block, which costs two rows a column on the fax
    // form, 47 instead of 49. On the mailing form it also moves the first row from -370 to -440.
    const Case cases[] = {
        {CPrintMeView::kFax, 3, 49, -100},     {CPrintMeView::kFax, 1, 47, -100},
        {CPrintMeView::kFax, 2, 47, -100},     {CPrintMeView::kMailing, 3, 34, -370},
        {CPrintMeView::kMailing, 1, 32, -440},
    };
    AddFields(60);
    for (const Case& c : cases) {
        canvas = RecordingCanvas();
        Print(c.kind, c.ageClass);
        auto first = canvas.RowsAt(50), second = canvas.RowsAt(280);
        ASSERT_EQ(first.size(), static_cast<size_t>(c.rows)) << c.kind << " " << c.ageClass;
        EXPECT_EQ(second.size(), 60u - c.rows);
        EXPECT_EQ(first.front().y, c.firstY);
        // Rows are 18 apart: 49 of them from -100 end at -100 - 18 * 48 = -964.
        EXPECT_EQ(first.back().y, c.firstY - 18 * (c.rows - 1));
        EXPECT_EQ(second.front().y, c.firstY);
        EXPECT_EQ(first.front().text, "<F001>  vvvvv");
        bool consent = std::count(canvas.calls.begin(), canvas.calls.end(),
                                  "text 420," + std::to_string(c.kind == CPrintMeView::kFax ? -108 : -449) +
                                      " L Parental/Guardian Consent Form") == 1;
        EXPECT_EQ(consent, c.ageClass != 3);
    }
}

TEST_F(CPrintMeViewTest, FaxHeaderAndConsentBlockPlaces)
{
    AddFields(1);
    Print(CPrintMeView::kFax, 1);
    const std::vector<std::string> expectedStart = {
        "font 0 800 0",
        "text 420,-26 C Please fax this form to Quorvane at 1-800-555-0198 or 1-503-555-0198.",
        "text 420,-40 C Receiving is automated so please do not alter this in any way.",
        "text 420,-54 C Do not send a cover sheet or other correspondence to this number.",
        "text 54,-72 L A parent or guardian must sign below before we can accept this registration:",
        "text 420,-108 L Parental/Guardian Consent Form",
        "text 420,-126 L By signing this form I am providing",
    };
    // At least seven calls also cover the five compared at the end, so neither slice leaves the
    // vector.
    ASSERT_GE(canvas.calls.size(), expectedStart.size());
    EXPECT_EQ(std::vector<std::string>(canvas.calls.begin(), canvas.calls.begin() + expectedStart.size()),
              expectedStart);
    const std::vector<std::string> expectedEnd = {
        "text 420,-396 L canceled at any time.",
        "text 250,-432 L Parent or guardian signature ____________________",
        "text 250,-468 L Date ____________________",
        "text 50,-100 L <F001>  vvvvv",
        "restore",
    };
    EXPECT_EQ(std::vector<std::string>(canvas.calls.end() - expectedEnd.size(), canvas.calls.end()), expectedEnd);
}

// The built page script of each language carries the form's texts in its message tables.
class TranslatedFormTest : public CPrintMeViewTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CPrintMeViewTest::SetUp());
        // With the tables emptied the form uses its English texts, as the tests above expect. They
        // are emptied before and after, so that a language loaded here reaches no other test.
        FreeStringTables();
    }
    void TearDown() override
    {
        FreeStringTables();
        CPrintMeViewTest::TearDown();
    }
};

TEST_F(TranslatedFormTest, FaxLineAndConsentBlockComeFromTheLanguagesMessageTable)
{
    struct Case {
        const char* language;
        const char* faxLine;
        const char* title;
        const char* lastLine;
    };
    const Case cases[] = {
        {"FR", "Veuillez faxer ce formulaire à Quorvane au 1-800-555-0198 or 1-503-555-0198.",
         "Autorisation parentale", "à tout moment."},
        {"DE", "Bitte faxen Sie dieses Formular an Quorvane unter 1-800-555-0198 or 1-503-555-0198.",
         "Einverständniserklärung der Eltern", "jederzeit gekündigt werden."},
        {"IT", "Invii questo modulo via fax a Quorvane al numero 1-800-555-0198 or 1-503-555-0198.",
         "Consenso del genitore o tutore", "momento."},
        {"ES", "Envíe este formulario por fax a Quorvane al número 1-800-555-0198 or 1-503-555-0198.",
         "Autorización de los padres o tutores", "cancelarse en cualquier momento."},
    };
    const std::set<std::string> english = {
        "Please fax this form to Quorvane at 1-800-555-0198 or 1-503-555-0198.",
        "A parent or guardian must sign below before we can accept this registration:",
        "Parental/Guardian Consent Form",
        "Parent or guardian signature ____________________",
        "By signing this form I am providing",
        "canceled at any time.",
    };
    AddFields(1);
    for (const Case& c : cases) {
        FreeStringTables();
        ASSERT_NO_FATAL_FAILURE(ReadBuiltMessageTables(c.language));
        canvas = RecordingCanvas();
        Print(CPrintMeView::kFax, 1);
        // The tables hold Windows-1252 text, as the page scripts do, and keep the blank
        // after each text's number.
        const auto at = [&](int y) {
            // Takes the first text at that height, converted to UTF-8 to match the literals above.
            // No text there gives an empty string, which fails the comparison because each
            // expected text begins with a blank.
            for (const auto& t : canvas.texts)
                if (t.y == y)
                    return platform::Cp1252ToUtf8(t.text);
            return std::string();
        };
        EXPECT_EQ(at(-26), " " + std::string(c.faxLine)) << c.language;
        EXPECT_EQ(at(-108), " " + std::string(c.title)) << c.language;
        EXPECT_EQ(at(-396), " " + std::string(c.lastLine)) << c.language;
        // The second lookup drops the first character, so an English text that carries the tables'
        // leading blank is found too.
        for (const auto& t : canvas.texts)
            EXPECT_FALSE(english.count(t.text) || english.count(t.text.substr(1))) << c.language << ": " << t.text;
    }
}

TEST_F(CPrintMeViewTest, InternalCodesAreNotPrinted)
{
    fields.SetCString(FieldCode("_CAL"), "5551234");
    fields.SetCString(FieldCode(";MTH"), ";FMR");
    fields.SetCString(FieldCode("dlpr"), "9");
    fields.SetCString(FieldCode("LNAM"), "Okafor");
    Print(CPrintMeView::kFax, 3);
    auto rows = canvas.RowsAt(50);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "<LNAM>  Okafor");
}

TEST_F(CPrintMeViewTest, LongValuesKeepLaterColumnsOffTheirRows)
{
    struct Case {
        const char* name;
        size_t column1Length;  // of the first field, row 1 of column 1
        size_t column2Length;  // of the first field of column 2
        int column2FirstY;
        int column3FirstY;
    };
    // One row is 18, so -118 means that a column begins at its second row because a long value to
    // its left covers the first.
    const Case cases[] = {
        {"short values", 5, 5, -100, -100},
        {"16 characters reach no further than column 1", 16, 5, -100, -100},
        {"40 characters in column 1 push columns 2 and 3 down", 40, 5, -118, -118},
        // Kept in 8 bits, 16 + 240 wrapped to 0 and 16 + 250 to 10, and column 3 printed over the value.
        {"240 characters in column 2 push column 3 down", 5, 240, -100, -118},
        {"250 characters in column 2 push column 3 down", 5, 250, -100, -118},
    };
    for (const Case& c : cases) {
        fields.RemoveAll();
        canvas = RecordingCanvas();
        std::string first(c.column1Length, 'a'), second(c.column2Length, 'b');
        fields.Set(FieldCode("LONG"), first.data(), first.size());
        // LONG and 48 more fill the 49 rows of column 1, so WIDE opens column 2, and the other 59
        // carry on into column 3. Adding 10 gives two digits, hence codes of four characters that
        // do not repeat.
        for (int i = 1; i < 49; ++i)
            fields.SetCString(FieldCode(("C1" + std::to_string(i + 10)).c_str()), "x");
        fields.Set(FieldCode("WIDE"), second.data(), second.size());
        for (int i = 1; i < 60; ++i)
            fields.SetCString(FieldCode(("C2" + std::to_string(i + 10)).c_str()), "x");
        Print(CPrintMeView::kFax, 3);
        auto column2 = canvas.RowsAt(280), column3 = canvas.RowsAt(510);
        ASSERT_FALSE(column2.empty()) << c.name;
        ASSERT_FALSE(column3.empty()) << c.name;
        EXPECT_EQ(column2.front().y, c.column2FirstY) << c.name;
        EXPECT_EQ(column2.front().text.substr(0, 6), "<WIDE>") << c.name;
        EXPECT_EQ(column3.front().y, c.column3FirstY) << c.name;
    }
}

TEST_F(CPrintMeViewTest, MailPanelWithAndWithoutIcons)
{
    AddFields(1);
    Print(CPrintMeView::kMailing, 3);
    // Each font call is closed by its own restore, and they nest: the two Tape fonts end first,
    // then the panel's, and the form's own only after the field row. Where an icon cannot be
    // drawn, a rectangle and the word Tape take its place.
    const std::vector<std::string> expected = {
        "font 0 800 0",
        "font 12 800 0",
        "box 250,-160 800,-310 L Quorvane Registration\nPO Box 1000\nPortland, OR 97200",
        "rect 650,-20 725,-120",
        "box 652,-40 723,-119 C Place Postage Here",
        "line 0,-366 50,-366",
        "line 850,-366 700,-366",
        "line 0,-732 50,-732",
        "line 850,-732 700,-732",
        "text 700,-371 L Fold",
        "font 7 600 0",
        "icon 2039 409,-48",
        "rect 375,-20 475,-44",
        "text 401,-26 L Tape",
        "restore",
        "font 7 600 900",
        "icon 2040 20,-183",
        "icon 2040 766,-183",
        "rect 20,-158 44,-233",
        "rect 786,-158 810,-233",
        "text 42,-183 L Tape",
        "text 808,-183 L Tape",
        "restore",
        "restore",
        "text 50,-370 L <F001>  vvvvv",
        "restore",
    };
    EXPECT_EQ(canvas.calls, expected);

    canvas = RecordingCanvas();
    canvas.haveIcons = true;
    // The kind and age class from the call above still hold, so no new PrintForm is needed. The
    // three Tape rectangles go, which leaves one of four.
    view.OnPrint(canvas);
    EXPECT_EQ(std::count_if(canvas.calls.begin(), canvas.calls.end(),
                            [](const std::string& s) { return s.rfind("rect", 0) == 0; }),
              1)
        << "only the postage box";

    canvas = RecordingCanvas();
    canvas.printing = false;
    view.OnPrint(canvas);
    EXPECT_EQ(canvas.calls.size(), 3u) << "no panel on a preview";
}

class ScriptedJob : public FormPrintJob {
public:
    bool Print(CPrintMeView& view) override
    {
        // Read during the call, so the record shows that PrintForm sets the kind before it starts
        // the job.
        kinds.push_back(view.GetKind());
        return !cancel;
    }
    bool cancel = false;
    std::vector<int> kinds;
};

TEST_F(CPrintMeViewTest, CancelledPrintDialogFails)
{
    ScriptedJob job;
    EXPECT_FALSE(view.PrintForm(CPrintMeView::kFax)) << "no job";
    view.SetPrintJob(&job);
    EXPECT_TRUE(view.PrintForm(CPrintMeView::kMailing));
    job.cancel = true;
    EXPECT_FALSE(view.PrintForm(CPrintMeView::kFax));
    EXPECT_TRUE(view.PrintCancelled());
    // The call without a job left no entry, but the cancelled one did, since the job ran before it
    // refused.
    EXPECT_EQ(job.kinds, (std::vector<int>{1, 0}));
    EXPECT_EQ(CPrintMeView::Current(), &view);
}

} // namespace

namespace {

TEST_F(CPrintMeViewTest, PrintRoadLendsTheFieldsForOneRun)
{
    class LookingJob : public FormPrintJob {
    public:
        bool Print(CPrintMeView& view) override
        {
            RecordingCanvas canvas;
            // Draws from inside the job, while the list is lent; after the run the same view shows
            // no rows.
            view.OnPrint(canvas);
            rows = canvas.RowsAt(50).size();
            return true;
        }
        size_t rows = 0;
    } job;
    AddFields(3);
    view.SetPrintJob(&job);
    EXPECT_TRUE(PrintForm(&view, fields, CPrintMeView::kMailing));
    EXPECT_EQ(job.rows, 3u);
    RecordingCanvas after;
    // SetUp had given the view this same list, and even so the view has no fields after the run. A
    // test that goes on to print must give them again.
    view.OnPrint(after);
    EXPECT_TRUE(after.RowsAt(50).empty()) << "the fields were taken back";
    EXPECT_FALSE(PrintForm(nullptr, fields, CPrintMeView::kFax));
}

} // namespace

namespace {

struct DibCall {
    int x, y, width, height;
};
class RecordingDibCanvas : public DibCanvas {
public:
    void DrawDib(const CDIB&, int x, int y, int width, int height) override { calls.push_back({x, y, width, height}); }
    std::vector<DibCall> calls;
};

class PrintViewPictureTest : public TempFolderTest {
protected:
    PrintViewPictureTest() : TempFolderTest("zm-printpicture-") {}
    void TearDown() override
    {
        // The folder setting outlives the fixture, so it is changed before the temporary folder it
        // may name goes away.
        SetBitmapFolder("");
        TempFolderTest::TearDown();
    }
};

TEST_F(PrintViewPictureTest, BuiltContentHoldsThePictureAndTheWindowShowsItAtTheOrigin)
{
    const std::string program = platform::ProgramFilePath();
    const std::string folder = program.substr(0, program.rfind('/')) + "/Registration/Bitmaps";
    // Set before the view is made, since no later step in the test asks for the picture to be
    // loaded. The folder lies beside the running program, found by cutting its path at the last
    // slash.
    SetBitmapFolder(folder);
    CPrintMeView view;
    const CDIB& picture = view.BitmapWindow().Dib();
    ASSERT_TRUE(picture.IsLoaded()) << "no picture " << CPrintMeView::kBitmapPicture << " in " << folder;
    EXPECT_EQ(picture.Width(), CPrintMeView::kBitmapWindowWidth);
    EXPECT_EQ(picture.Height(), CPrintMeView::kBitmapWindowHeight);

    RecordingDibCanvas canvas;
    view.PaintBitmapWindow(canvas);
    ASSERT_EQ(canvas.calls.size(), 1u);
    EXPECT_EQ(canvas.calls[0].x, 0);
    EXPECT_EQ(canvas.calls[0].y, 0);
    // Written as numbers, the painted size stays checked even if the constants and the picture
    // change together.
    EXPECT_EQ(canvas.calls[0].width, 582);
    EXPECT_EQ(canvas.calls[0].height, 529);
}

TEST_F(PrintViewPictureTest, WithoutThePictureTheWindowStaysEmptyAndTheFormStillPrints)
{
    // No picture was put in this folder, so the view must come up with an empty one and
    // PaintBitmapWindow must draw nothing.
    SetBitmapFolder(dir.string());
    CPrintMeView view;
    EXPECT_FALSE(view.BitmapWindow().Dib().IsLoaded());
    RecordingDibCanvas canvas;
    view.PaintBitmapWindow(canvas);
    EXPECT_TRUE(canvas.calls.empty());
    RecordingCanvas form;
    view.PrintForm(CPrintMeView::kMailing);
    view.OnPrint(form);
    EXPECT_NE(std::find(form.calls.begin(), form.calls.end(), "rect 650,-20 725,-120"), form.calls.end())
        << "the mailing panel is drawn without the picture";
}

} // namespace
