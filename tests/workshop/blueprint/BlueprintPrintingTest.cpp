// The blueprint designer's sheets on a fake printer: what each view and choice puts on
// the page, the one scale of both axes, each failing step told with the cursor and the
// status panel back and the job dropped, cancelling, and one real print into a PDF.
#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/EventMessage.h"
#include "engine/core/KeyCodes.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/print/Printer.h"
#include "platform/PrintDevice.h"
#include "shell/controls/Caption.h"
#include "shell/scenes/PlayerFile.h"
#include "workshop/WorkshopScenes.h"
#include "workshop/blueprint/BlueprintScene.h"
#include "workshop/blueprint/PartLabel.h"
#include "workshop/blueprint/PrintChoiceDialog.h"

#include "support/SceneHarness.h"
#include "workshop/WorkshopTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The step at which the fake printer fails. No call passes kNone, so with it every step succeeds.
enum class Step { kNone, kStartDoc, kStartPage, kBand, kEndPage, kEndDoc };

// Belongs to the fixture and not to the printer, so it can still be read after the printer is
// deleted. Successful bands are only counted, which keeps the expected call lists independent of
// how many bands a sheet takes.
struct PrintLog {
    std::vector<std::string> calls;
    int bands = 0;
    float scaleX = 0;
    float scaleY = 0;
};

// Records every call; the step named fails with kErrPrintFailed.
class FakePrinter : public Printer {
public:
    // The step and the page are copied when the printer is made, so a test must set them before it
    // prints. The log is held by reference and must outlive the printer.
    FakePrinter(PrintLog& log, Step failing, Rect page) : m_log(log), m_failing(failing), m_page(page) {}
    // The entry shows that the printer was let go, and that this came after EndDoc or AbortDoc.
    ~FakePrinter() override { m_log.calls.push_back("delete"); }

    bool IsReady() const override { return true; }
    ErrorCode StartDoc(const char*) override { return Call("StartDoc", Step::kStartDoc); }
    ErrorCode StartPage() override { return Call("StartPage", Step::kStartPage); }
    ErrorCode EndPage() override { return Call("EndPage", Step::kEndPage); }
    ErrorCode EndDoc() override { return Call("EndDoc", Step::kEndDoc); }
    void AbortDoc() override { m_log.calls.push_back("AbortDoc"); }
    // Answers the page in the sheet's units, not the device's: at a scale of 2, a page 2480 wide
    // is told as 1240. The answer therefore changes with the scale set at the time of the call.
    void GetPageRect(Rect& out) override
    {
        out = Rect(0, 0, static_cast<int16_t>(m_page.Width() / ScaleX()), static_cast<int16_t>(m_page.Height() / ScaleY()));
    }
    // Keeps the scales in force at the latest band. When bands are to fail, every one does, so a
    // single "band failed" in the log shows that printing stopped at the first.
    ErrorCode PrintImage(const DrawTarget&, const Rect&) override
    {
        ++m_log.bands;
        m_log.scaleX = ScaleX();
        m_log.scaleY = ScaleY();
        if (m_failing == Step::kBand) {
            m_log.calls.push_back("band failed");
            return kErrPrintFailed;
        }
        return kNoError;
    }

private:
    // Logs the name before deciding the result, so the failing step itself appears in the expected
    // calls.
    ErrorCode Call(const char* name, Step step)
    {
        m_log.calls.push_back(name);
        return step == m_failing ? kErrPrintFailed : kNoError;
    }

    PrintLog& m_log;
    Step m_failing;
    Rect m_page;
};

// Drives a real blueprint scene through its static hooks: the maker supplies the fake printer, the
// observer notes what the sheet held, and the reporter collects the errors told. Tests call Start
// first, then print and compare these records.
class BlueprintPrintingTest : public SceneHarness {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SceneHarness::SetUp());
        // Runs once for each printer the scene asks for, so a count of 0 in made means that no job
        // was even begun.
        BlueprintScene::SetPrinterMaker([this]() {
            ++made;
            return std::make_unique<FakePrinter>(log, failing, page);
        });
        // Notes each drawable's kind, text and bounds by value, so the checks don't depend on how
        // long the drawables live. Clearing first means sheet describes the latest print only. A
        // drawable of none of the three kinds keeps '?'.
        BlueprintScene::SetSheetObserver([this](const std::vector<Drawable*>& list) {
            sheet.clear();
            for (Drawable* d : list) {
                Item item;
                item.bounds = d->GetBounds();
                if (dynamic_cast<DrawableImage*>(d)) {
                    item.kind = 'P';
                } else if (auto* label = dynamic_cast<PartLabel*>(d)) {
                    item.kind = 'L';
                    item.text = label->Text().CStr();
                } else if (auto* caption = dynamic_cast<Caption*>(d)) {
                    item.kind = 'C';
                    item.text = caption->Text().CStr();
                }
                sheet.push_back(item);
            }
        });
        BlueprintScene::SetErrorReporter([this](ErrorCode code) {
            reported.push_back(code);
            // The cursor and the status panel are back before the error is told.
            EXPECT_FALSE(app->IsStatusPanelShown());
            EXPECT_EQ(app->IsCursorVisible(), cursorBefore);
        });
    }
    // The hooks are static and their lambdas capture this fixture, so they must be cleared before
    // it is destroyed. The dialog runner is cleared too, since some tests set one.
    void TearDown() override
    {
        BlueprintScene::SetPrinterMaker(nullptr);
        BlueprintScene::SetSheetObserver(nullptr);
        BlueprintScene::SetErrorReporter(nullptr);
        BlueprintScene::SetDialogRunner(nullptr);
        SceneHarness::TearDown();
    }
    // Three different variants make a mix-up visible: engine 2, hull 3 and wings 1 give the code
    // "231". The designer counts as visited, so no greeting or question comes between entering and
    // printing.
    BlueprintScene* Start()
    {
        RegisterWorkshopScenes();
        ShipRecord ship = ShipRecord::NewShip(5);
        std::fill(ship.OwnedCount, ship.OwnedCount + 9, 1);
        ship.EngineVariant = 2;
        ship.HullVariant = 3;
        ship.WingVariant = 1;
        PrepareShip(*app, ship, true);
        scene = dynamic_cast<BlueprintScene*>(Enter(kSceneBlueprint, true));
        EXPECT_NE(scene, nullptr);
        Frame();
        // Taken after a frame, once the scene has set the cursor its own way; each print must
        // bring this state back.
        cursorBefore = app->IsCursorVisible();
        return scene;
    }
    // What the sheet held when it went to the printer: 'P' a picture, 'L' a part label,
    // 'C' a caption.
    struct Item {
        char kind = '?';
        std::string text;
        Rect bounds;
    };
    size_t Count(char kind) const
    {
        return static_cast<size_t>(std::count_if(sheet.begin(), sheet.end(), [kind](const Item& i) { return i.kind == kind; }));
    }
    // Keeps the sheet's order, so tests can name a caption by its index and the last one by
    // back().
    std::vector<std::string> Texts(char kind = 'C') const
    {
        std::vector<std::string> texts;
        for (const Item& item : sheet)
            if (item.kind == kind)
                texts.push_back(item.text);
        return texts;
    }

    PrintLog log;
    // Read by the printer maker at each print, so a change takes effect with the next printer
    // made.
    Step failing = Step::kNone;
    Rect page{0, 0, 2480, 3508};
    int made = 0;
    std::vector<Item> sheet;
    std::vector<ErrorCode> reported;
    BlueprintScene* scene = nullptr;
    bool cursorBefore = true;
};

// The expected counts for one view and choice; choice 0 is black and white, 1 is colour. In each
// case pictures, labels and captions add up to drawables, as in 14 = 3 + 6 + 5 for the plan, so no
// drawable of an unknown kind can slip in.
struct SheetCase {
    const char* name;
    int32_t view;
    int32_t choice;
    size_t drawables;
    size_t pictures;
    size_t labels;
    size_t captions;
};

class ShipSheetTest : public BlueprintPrintingTest, public testing::WithParamInterface<SheetCase> {};

// A black-and-white rendered sheet carries only the ship, the sheet caption and the name.
TEST_P(ShipSheetTest, EachViewAndChoicePrintsItsSheet)
{
    const SheetCase& c = GetParam();
    ASSERT_NE(Start(), nullptr);
    scene->SetView(c.view);
    EXPECT_EQ(scene->PrintShip(c.choice), kNoError);
    EXPECT_EQ(sheet.size(), c.drawables);
    EXPECT_EQ(Count('P'), c.pictures);
    EXPECT_EQ(Count('L'), c.labels);
    EXPECT_EQ(Count('C'), c.captions);
    // Fatal, because the next checks index the first two items.
    ASSERT_GE(sheet.size(), 2u);
    EXPECT_EQ(sheet[0].kind, 'P') << "the background comes first";
    EXPECT_EQ(sheet[1].kind, 'C') << "the sheet caption comes second";
    EXPECT_EQ(Texts().back(), "Harness");
    // The whole life of a good job: no AbortDoc, and the printer deleted only after EndDoc.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"StartDoc", "StartPage", "EndPage", "EndDoc", "delete"}));
    EXPECT_GT(log.bands, 0);
    EXPECT_TRUE(reported.empty());
    EXPECT_TRUE(MissingResources().empty()) << MissingResources();
}

INSTANTIATE_TEST_SUITE_P(Views, ShipSheetTest,
                         testing::Values(SheetCase{"RenderedBlackAndWhite", 0, 0, 4, 2, 0, 2},
                                         SheetCase{"RenderedColour", 0, 1, 7, 2, 0, 5},
                                         SheetCase{"Wireframe", 1, 1, 7, 2, 0, 5},
                                         SheetCase{"Schematic", 2, 1, 14, 3, 6, 5}),
                         [](const testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });

// The plan's labels name the mounted variants.
TEST_F(BlueprintPrintingTest, ThePlanLabelsNameTheMountedParts)
{
    // Each part gives two labels, its name and a line about it, in the order wings, hull, engine.
    // Variants 1, 3 and 2 from Start therefore read One, Three and Two.
    ASSERT_NE(Start(), nullptr);
    scene->SetView(BlueprintScene::kSchematic);
    ASSERT_EQ(scene->PrintShip(1), kNoError);
    EXPECT_EQ(Texts('L'), (std::vector<std::string>{"Wings One", "Short and sharp", "Hull Three", "The toughest nose",
                                                "Engine Two", "Quick and bright"}));
}

TEST_F(BlueprintPrintingTest, AReceiptCarriesItsPartsTexts)
{
    // The nose receipt follows the mounted hull, variant 3, hence "N-3" and "Hull Three". Of the
    // 13 drawables 11 are captions, which leaves two others, one of them the closing picture.
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(scene->PrintReceipt(BlueprintScene::kNosePrint), kNoError);
    EXPECT_EQ(sheet.size(), 13u);
    EXPECT_EQ(sheet.back().kind, 'P') << "the part's picture comes last";
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 11u);
    EXPECT_EQ(texts[3], "N-3");
    EXPECT_EQ(texts[4], "Hull Three");
    EXPECT_EQ(texts[6], "The toughest nose");
    EXPECT_EQ(texts[8], "The strongest hull in the shop.");
    EXPECT_EQ(texts[10], "Harness");
}

// One scale for both axes: the smaller of the page's ratios, so a page of other
// proportions leaves a margin on one axis only.
TEST_F(BlueprintPrintingTest, TheSheetKeepsItsProportionsOnAnyPage)
{
    // Prints the same sheet on an upright, a wide and a square page.
    ASSERT_NE(Start(), nullptr);
    const Rect pages[] = {Rect(0, 0, 2480, 3508), Rect(0, 0, 3508, 2480), Rect(0, 0, 1000, 1000)};
    for (const Rect& p : pages) {
        page = p;
        // Clears the scales, so a print that sent no band could not pass with those of the page
        // before. The assignment keeps the same object, to which the printers refer.
        log = PrintLog();
        ASSERT_EQ(scene->PrintShip(1), kNoError);
        const Rect total = sheet[0].bounds;
        // The height to fit is the background's plus the sheet caption's. If the background were
        // 600 x 800 and the caption 40 high, the 1000 x 1000 page would give 1000 / 600 = 1.67 and
        // 1000 / 840 = 1.19, and 1.19 must be used on both axes.
        const float expected = std::min(p.Width() / static_cast<float>(total.Width()),
                                        p.Height() / static_cast<float>(total.Height() + sheet[1].bounds.Height()));
        EXPECT_FLOAT_EQ(log.scaleX, log.scaleY);
        EXPECT_NEAR(log.scaleX, expected, 1e-4f) << p.Width() << " x " << p.Height();
    }
}

// One failing step and the exact calls expected after it, up to the printer's deletion.
struct FailureCase {
    const char* name;
    Step step;
    std::vector<std::string> calls;
};

class PrintFailureTest : public BlueprintPrintingTest, public testing::WithParamInterface<FailureCase> {};

// Each failing step is told with its code; a job begun is dropped, never handed on half
// printed; nothing of the scene is lost.
TEST_P(PrintFailureTest, AFailedStepIsToldAndTheJobDropped)
{
    const FailureCase& c = GetParam();
    ASSERT_NE(Start(), nullptr);
    // Set after Start and before the print, since the maker hands it to the printer it makes.
    failing = c.step;
    // A copy, so the colours can be compared after the failed print.
    const ShipRecord before = scene->Ship();
    EXPECT_EQ(scene->PrintShip(1), kErrPrintFailed);
    EXPECT_EQ(reported, (std::vector<ErrorCode>{kErrPrintFailed}));
    EXPECT_EQ(log.calls, c.calls);
    EXPECT_FALSE(app->IsStatusPanelShown());
    EXPECT_EQ(app->IsCursorVisible(), cursorBefore);
    EXPECT_EQ(scene->VariantCode(), "231");
    EXPECT_TRUE(std::equal(before.RegionColour, before.RegionColour + 6, scene->Ship().RegionColour));
}

// AbortDoc is expected after every failure, even that of StartDoc or EndDoc itself. No later step
// may follow the failing one: a failed band leaves neither EndPage nor EndDoc in the list.
INSTANTIATE_TEST_SUITE_P(
    Steps, PrintFailureTest,
    testing::Values(FailureCase{"StartDoc", Step::kStartDoc, {"StartDoc", "AbortDoc", "delete"}},
                    FailureCase{"StartPage", Step::kStartPage, {"StartDoc", "StartPage", "AbortDoc", "delete"}},
                    FailureCase{"Band", Step::kBand, {"StartDoc", "StartPage", "band failed", "AbortDoc", "delete"}},
                    FailureCase{"EndPage", Step::kEndPage, {"StartDoc", "StartPage", "EndPage", "AbortDoc", "delete"}},
                    FailureCase{"EndDoc", Step::kEndDoc,
                                {"StartDoc", "StartPage", "EndPage", "EndDoc", "AbortDoc", "delete"}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A ship still missing a part prints without a picture of the ship, and nothing is
// recorded missing.
TEST_F(BlueprintPrintingTest, AShipWithoutAllItsPartsPrintsWithoutItsPicture)
{
    ASSERT_NE(Start(), nullptr);
    // Variant 0 stands for no hull mounted. Only the background picture is left of the wireframe
    // sheet's two, while its five captions stay.
    scene->MutableShip().HullVariant = 0;
    scene->SetView(BlueprintScene::kWireframe);
    EXPECT_EQ(scene->PrintShip(1), kNoError);
    EXPECT_EQ(Count('P'), 1u);
    EXPECT_EQ(Count('C'), 5u);
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(BlueprintPrintingTest, NoPrinterIsToldAsMissing)
{
    ASSERT_NE(Start(), nullptr);
    // Replaces the fixture's maker with one that answers a null pointer. The scene must take this
    // as having no printer, and tell it once with a code of its own.
    BlueprintScene::SetPrinterMaker([]() { return std::unique_ptr<Printer>(); });
    EXPECT_EQ(scene->PrintShip(1), kErrNoPrinter);
    EXPECT_EQ(reported, (std::vector<ErrorCode>{kErrNoPrinter}));
}

// The rendered view asks first: cancel prints nothing and tells nothing; a choice prints
// that choice. The other views print in colour without asking.
TEST_F(BlueprintPrintingTest, TheRenderedViewAsksAndCancelPrintsNothing)
{
    // The view is left as the scene starts, which is the rendered one.
    ASSERT_NE(Start(), nullptr);
    int asked = 0;
    int32_t answer = PrintChoiceDialog::kBlackAndWhite;
    bool cancel = true;
    // Stands in for running the dialog on screen. The cast to a reference throws if the scene
    // shows another kind of dialog, and the choice must stand at 1, colour, before any button is
    // pressed.
    BlueprintScene::SetDialogRunner([&](Dialog& shown) {
        auto& dialog = dynamic_cast<PrintChoiceDialog&>(shown);
        ++asked;
        EXPECT_EQ(dialog.Choice(), 1);
        if (cancel)
            return static_cast<int32_t>(Dialog::kResultCancel);
        // Sends the command a button press would send, so the dialog sets its own choice and
        // result.
        dialog.HandleEvent(EventMessage(kMsgControlCommand, answer));
        return dialog.Result();
    });
    scene->HandleEvent(EventMessage(kMsgControlCommand, BlueprintScene::kPrintButton));
    EXPECT_EQ(asked, 1);
    // No printer may be made before the question is answered.
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(reported.empty());

    cancel = false;
    scene->HandleEvent(EventMessage(kMsgControlCommand, BlueprintScene::kPrintButton));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(sheet.size(), 4u) << "black and white";

    scene->SetView(BlueprintScene::kWireframe);
    scene->HandleEvent(EventMessage(kMsgControlCommand, BlueprintScene::kPrintButton));
    // Still 2, one for each print from the rendered view: the wireframe printed without a
    // question.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(sheet.size(), 7u) << "colour";
}

// Escape presses the cancel button: nothing is printed; a choice button answers OK.
TEST_F(BlueprintPrintingTest, EscapeCancelsTheChoice)
{
    ASSERT_NE(Start(), nullptr);
    BlueprintScene::SetDialogRunner([](Dialog& dialog) {
        // The dialog is shown so that the key reaches it through the event manager, as a real key
        // press would. The result must still be there after Hide.
        dialog.Show(true);
        GetAppEventManager()->KeyDown(kKeyEscape, 0);
        dialog.Hide(0);
        EXPECT_EQ(dialog.Result(), Dialog::kResultCancel);
        return dialog.Result();
    });
    scene->HandleEvent(EventMessage(kMsgControlCommand, BlueprintScene::kPrintButton));
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(reported.empty());
    // These two dialogs are never shown; the command alone must set both the result and the
    // choice. The choices 1 and 0 are the values PrintShip takes.
    PrintChoiceDialog colour(16000);
    colour.HandleEvent(EventMessage(kMsgControlCommand, PrintChoiceDialog::kColour));
    EXPECT_EQ(colour.Result(), Dialog::kResultOk);
    EXPECT_EQ(colour.Choice(), 1);
    PrintChoiceDialog blackAndWhite(16000);
    blackAndWhite.HandleEvent(EventMessage(kMsgControlCommand, PrintChoiceDialog::kBlackAndWhite));
    EXPECT_EQ(blackAndWhite.Result(), Dialog::kResultOk);
    EXPECT_EQ(blackAndWhite.Choice(), 0);
}

// A real print into a PDF: its page, turned into a picture, holds the sheet at its own
// proportions.
TEST_F(BlueprintPrintingTest, ARealPrintKeepsTheSheetsProportions)
{
    ASSERT_NE(Start(), nullptr);
    // Takes the fake printer away, so that the print goes into the file named by the environment
    // variable.
    BlueprintScene::SetPrinterMaker(nullptr);
    const std::filesystem::path pdf = dir / "sheet.pdf";
    SavedEnvironment saved({platform::kPrintToFileVariable});
    setenv(platform::kPrintToFileVariable, pdf.c_str(), 1);
    scene->SetView(BlueprintScene::kWireframe);
    ASSERT_EQ(scene->PrintShip(1), kNoError);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::filesystem::path picture = dir / "sheet";
    // Needs pdftoppm on the machine; without it the command fails and so does the test. 20 dots
    // per inch are enough to measure proportions and keep the picture small.
    const std::string command = "pdftoppm -r 20 -gray " + pdf.string() + " " + picture.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::filesystem::path pgm;
    // pdftoppm adds a page number to the name it is given, so the picture is found by its
    // extension.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".pgm")
            pgm = entry.path();
    ASSERT_FALSE(pgm.empty());
    std::ifstream in(pgm, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // A binary PGM has exactly one whitespace character between the largest value and the pixels.
    // Left unread, it would shift every pixel by one.
    in.get();
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height);
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    // The edges start inside out, so the first dark pixel sets all four. A blank page leaves right
    // at -1, below left, and the check after the loop catches it.
    int left = width, right = -1, top = height, bottom = -1;
    // Finds the smallest box around everything printed; values of 250 and above count as bare
    // paper.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[static_cast<size_t>(y) * width + x] < 250) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left);
    // Both edges are inside the box, hence the + 1: columns 10 to 19 are 10 pixels wide.
    const double printed = static_cast<double>(right - left + 1) / (bottom - top + 1);
    const Rect background = sheet[0].bounds;
    const double own = static_cast<double>(background.Width()) / background.Height();
    // A scale that differed between the axes would move this ratio away from the background's own;
    // the 0.05 leaves room for rounding to whole pixels.
    EXPECT_NEAR(printed, own, 0.05);
}

} // namespace
