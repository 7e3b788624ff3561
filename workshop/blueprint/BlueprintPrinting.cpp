// The blueprint designer's sheets: the ship in its view and the receipt of a part, each
// one page of the game's own drawables laid out in the sheet's coordinates and scaled
// as a whole onto the printer's page.
#include "engine/core/AppServices.h"
#include "engine/core/Loader.h"
#include "engine/core/StringList.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/print/Printer.h"
#include "shell/app/GameApp.h"
#include "shell/controls/Caption.h"
#include "shell/scenes/OptionsScene.h"
#include "shell/scenes/PlayerFile.h"
#include "workshop/blueprint/BlueprintScene.h"
#include "workshop/blueprint/PartLabel.h"
#include "workshop/blueprint/PrintChoiceDialog.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr TypeCode kBmpc = MakeTypeCode("BMPC");
constexpr int32_t kFirstSheetFont = 28;
constexpr int32_t kLastSheetFont = 36;
constexpr int32_t kSheetCaptionFont = 61;
constexpr int32_t kReceiptTable = 217;
constexpr uint8_t kInk = 208;
constexpr uint8_t kSecondInk = 246;
constexpr int32_t kChoiceLayer = 16000;
constexpr uint16_t kDocumentName = 0;
constexpr uint16_t kPrintingText = 37;
constexpr uint16_t kSheetCaptionText = 42;

// Each of the four slots is a static inside its function, built at first use, so a setter works
// even while other statics are still being set up. Setter and reader share the one object through
// the reference, and an empty function in it means that nothing is installed.
BlueprintScene::PrinterMaker& PrinterMakerSlot()
{
    static BlueprintScene::PrinterMaker maker;
    return maker;
}

BlueprintScene::DialogRunner& DialogRunnerSlot()
{
    static BlueprintScene::DialogRunner runner;
    return runner;
}

BlueprintScene::SheetObserver& SheetObserverSlot()
{
    static BlueprintScene::SheetObserver observer;
    return observer;
}

BlueprintScene::ErrorReporter& ErrorReporterSlot()
{
    static BlueprintScene::ErrorReporter reporter;
    return reporter;
}

void ReportError(GameApp* app, ErrorCode code)
{
    if (const BlueprintScene::ErrorReporter& reporter = ErrorReporterSlot())
        reporter(code);
    else if (app)
        app->ShowPrinterError(code);
}

String Text(int32_t entry)
{
    String text;
    if (StringList* strings = GetAppStringList())
        strings->Get(static_cast<uint16_t>(entry), text);
    return text;
}

// RunPrint loads fonts 28 to 36 before it builds a sheet, because the captions look their fonts up
// while they are being built.
Font* SheetFont(int32_t id)
{
    GameApp* app = GameApp::Get();
    return app ? app->FindFont(id) : nullptr;
}

// The player's name as the record gives it, else the player file's.
String PlayerName()
{
    GameApp* app = GameApp::Get();
    if (!app)
        return String();
    if (app->SideName(0).Length() == 0 && app->GetPlayerFile())
        return app->GetPlayerFile()->Name();
    return app->SideName(0);
}

} // namespace

void BlueprintScene::SetPrinterMaker(PrinterMaker maker)
{
    PrinterMakerSlot() = std::move(maker);
}

void BlueprintScene::SetErrorReporter(ErrorReporter reporter)
{
    ErrorReporterSlot() = std::move(reporter);
}

void BlueprintScene::SetDialogRunner(DialogRunner runner)
{
    DialogRunnerSlot() = std::move(runner);
}

int32_t BlueprintScene::RunDialog(Dialog& dialog)
{
    // The installed runner is asked before the type is looked at, so it gets the options scene as
    // well as the plain dialogs.
    const DialogRunner& runner = DialogRunnerSlot();
    if (runner)
        return runner(dialog);
    // The options suspend the scene under them while they run.
    if (auto* options = dynamic_cast<OptionsScene*>(&dialog))
        return options->Run();
    return dialog.RunModal();
}

void BlueprintScene::SetSheetObserver(SheetObserver observer)
{
    SheetObserverSlot() = std::move(observer);
}

// One sheet: what it owns and the order it is drawn in (the background first, the
// sheet caption second, which the print puts in).
struct BlueprintScene::Sheet {
    // Owns the drawables, while order holds bare pointers to the same objects. Those stay valid
    // when a Sheet is moved, since the objects themselves do not move.
    std::vector<std::unique_ptr<Drawable>> owned;
    std::vector<Drawable*> order;
    std::unique_ptr<FrameImage> bracket;
    // File name of the receipt's colour table; empty for a ship sheet, which is how RunPrint tells
    // whether slot 217 needs loading and releasing.
    std::string receiptTable;

    Drawable* Add(std::unique_ptr<Drawable> drawable)
    {
        // The pointer is taken before the move, which leaves drawable null.
        order.push_back(drawable.get());
        owned.push_back(std::move(drawable));
        return order.back();
    }
    // A ship's picture: sheets are drawn for ships of every part; a ship still missing
    // one is printed without its picture.
    void ShipPicture(const std::string& name, int32_t table)
    {
        Loader* loader = GetAppLoader();
        if (loader && loader->HasEntry(kBmpc, name.c_str()))
            Picture(name, table);
    }
    void Picture(const std::string& name, int32_t table)
    {
        auto picture = std::make_unique<DrawableImage>(kBmpc, name.c_str());
        if (table)
            picture->SetPaletteSlot(table);
        Add(std::move(picture));
    }
    void Caption(const String& text, int32_t font, const Rect& rect, int32_t justification, uint8_t colour)
    {
        // The text is turned by 90 degrees, so it runs along the height of its rectangle: (212,
        // 891, 275, 1290) leaves 399 for the length of the line and 63 across it. The leading ::
        // is needed because this method hides the class name.
        auto caption = std::make_unique<::Caption>(text.CStr(), SheetFont(font), rect, justification, colour, 0);
        caption->SetRotation(90);
        caption->SetPaletteSlot(1);
        Add(std::move(caption));
    }
};

namespace {

std::string Named(const char* pattern, const std::string& code)
{
    char name[64];
    std::snprintf(name, sizeof name, pattern, code.c_str());
    return name;
}

std::string Numbered(const char* pattern, int32_t number)
{
    char name[64];
    std::snprintf(name, sizeof name, pattern, static_cast<int>(number));
    return name;
}

} // namespace

// Picks the background, the ship's pictures and the place of the name by view and choice. Choice 0
// gives the colour sheet in the rendered view only; choice 1 adds three heading captions in
// whichever view. With engine 2, hull 1 and wing 3 the code is 213 and the colour picture
// PR_Color_213.bmc.
BlueprintScene::Sheet BlueprintScene::ShipSheet(int32_t choice)
{
    Sheet sheet;
    const std::string code = VariantCode();
    Rect nameRect(212, 891, 275, 1290);
    if (m_view == kRendered && choice == 0) {
        sheet.Picture("PR_BW_BG.bmc", 0);
        sheet.ShipPicture(Named("PR_Color_%s.bmc", code), 218);
        nameRect = Rect(120, 184, 186, 582);
    } else if (m_view == kSchematic) {
        sheet.Picture("PR_SCHEMATIC.bmc", 0);
        sheet.ShipPicture(Named("PR_Schematic_Side%s.bmc", code), 0);
        sheet.ShipPicture(Named("PR_Schematic_Top%s.bmc", code), 0);
        nameRect = Rect(767, 935, 832, 1331);
    } else {
        // Here the view is the wireframe, or the rendered one with a choice other than 0. The
        // rendered blueprint uses the scene's own ship table, so it prints with the colours
        // painted there.
        sheet.Picture("PR_BLUEPRINT.bmc", 0);
        sheet.ShipPicture(Named(m_view == kRendered ? "PR_BLUE_R_%s.bmc" : "PR_BLUE_W_%s.bmc", code),
                          m_view == kRendered ? kShipTable : 215);
    }
    if (m_view == kSchematic) {
        // The six labels are handed this one bracket image, which the sheet keeps alive until the
        // printing is over.
        sheet.bracket = std::make_unique<FrameImage>(kAnmc, "PR_Bracket.amc");
        struct Place {
            int32_t base;
            int32_t variant;
            Point centre;
        };
        // Each part is labelled at two places, with texts numbered base plus variant. The bases
        // lie three apart, for variants 1 to 3: wing 2 takes texts 70 and 83.
        const Place places[] = {
            {68, m_ship.WingVariant, {911, 478}},   {81, m_ship.WingVariant, {500, 878}},
            {65, m_ship.HullVariant, {780, 232}},   {78, m_ship.HullVariant, {226, 761}},
            {62, m_ship.EngineVariant, {597, 679}}, {75, m_ship.EngineVariant, {136, 1264}},
        };
        for (const Place& place : places) {
            auto label = std::make_unique<PartLabel>(Text(place.base + place.variant), SheetFont(30), kInk,
                                                     sheet.bracket.get(), true);
            label->SetPaletteSlot(1);
            label->CentreOn(place.centre);
            sheet.Add(std::move(label));
        }
    }
    if (choice == 1) {
        sheet.Caption(Text(147), 28, Rect(912, 50, 1050, 813), Font::kJustifyRight, kInk);
        sheet.Caption(Text(149), 29, Rect(955, 818, 1006, 1377), Font::kJustifyCentre, kSecondInk);
        sheet.Caption(Text(150 + m_view), 36, Rect(925, 1097, 952, 1379), Font::kJustifyCentre, kInk);
    }
    sheet.Caption(PlayerName(), 34, nameRect, Font::kJustifyLeft, kInk);
    return sheet;
}

BlueprintScene::Sheet BlueprintScene::ReceiptSheet(int32_t command)
{
    Sheet sheet;
    struct Part {
        const char* picture;
        const char* table;
        int32_t variant;
        int32_t g, m, l, h;
    };
    const Part parts[] = {
        {"PR_Receipt_Engine%d.bmc", "PR_Receipt_Engine%d.act", m_ship.EngineVariant, 88, 75, 62, 176},
        {"PR_Receipt_Nose%d.bmc", "PR_Receipt_Nose%d.act", m_ship.HullVariant, 91, 78, 65, 179},
        {"PR_Receipt_Wing%d.bmc", "PR_Receipt_Wing%d.act", m_ship.WingVariant, 94, 81, 68, 182},
    };
    // Print commands lie four apart, so kEnginePrint + 4 gives 1, the nose. The clamp keeps any
    // other number inside the array.
    const Part& part = parts[std::clamp((command - kEnginePrint) / 4, 0, 2)];
    const int32_t v = part.variant;
    // Only the name is kept here; RunPrint loads that table into slot 217 before the sheet is
    // drawn.
    sheet.receiptTable = Numbered(part.table, v);
    sheet.Picture("PR_RECEIPT.bmc", 0);
    sheet.Caption(Text(147), 28, Rect(912, 50, 1050, 790), Font::kJustifyRight, kInk);
    sheet.Caption(Text(146), 29, Rect(955, 818, 1006, 1377), Font::kJustifyCentre, kSecondInk);
    // Texts are numbered as a base of the part plus its variant: for engine 2 they are 178, 64, 77
    // and 90, in the order used below.
    sheet.Caption(Text(v + part.h), 33, Rect(105, 425, 185, 675), Font::kJustifyLeft, kInk);
    sheet.Caption(Text(v + part.l), 31, Rect(845, 454, 920, 1526), Font::kJustifyLeft, kInk);
    sheet.Caption(Text(102), 32, Rect(660, 40, 715, 440), Font::kJustifyLeft, kInk);
    sheet.Caption(Text(v + part.m), 32, Rect(615, 50, 675, 440), Font::kJustifyLeft, kInk);
    sheet.Caption(Text(103), 32, Rect(540, 40, 595, 440), Font::kJustifyLeft, kInk);
    sheet.Caption(Text(v + part.g), 32, Rect(400, 50, 555, 440), Font::kJustifyLeft, kInk);
    sheet.Caption(Text(148), 31, Rect(720, 25, 815, 195), Font::kJustifyRight, kInk);
    sheet.Caption(PlayerName(), 31, Rect(720, 197, 815, 536), Font::kJustifyLeft, kInk);
    sheet.ShipPicture(Numbered(part.picture, v), kReceiptTable);
    return sheet;
}

ErrorCode BlueprintScene::PrintShip(int32_t choice)
{
    return RunPrint(choice, -1);
}

ErrorCode BlueprintScene::PrintReceipt(int32_t command)
{
    return RunPrint(-1, command);
}

// Opens the document and page before loading any font or table, so a failure there has only the
// printer, the cursor and the status panel to put right. Past that point there is no early return,
// and the clean-up at the end runs whether or not the print succeeded.
ErrorCode BlueprintScene::RunPrint(int32_t choice, int32_t receiptCommand)
{
    GameApp* app = GameApp::Get();
    if (app) {
        app->HideCursor();
        app->ShowStatusPanel(String(), Text(kPrintingText));
    }
    const PrinterMaker& maker = PrinterMakerSlot();
    std::unique_ptr<Printer> printer = maker ? maker() : Printer::Create();
    ErrorCode result = kNoError;
    if (!printer || !printer->IsReady())
        result = kErrNoPrinter;
    else if ((result = printer->StartDoc(Text(kDocumentName).CStr())) == kNoError)
        result = printer->StartPage();
    auto restore = [app]() {
        if (app) {
            app->ShowCursor();
            app->HideStatusPanel();
        }
    };
    if (result != kNoError) {
        // Cursor and panel are put back first, so that the error message appears on a normal
        // screen.
        restore();
        if (printer)
            printer->AbortDoc();
        printer.reset();
        ReportError(app, result);
        return result;
    }

    if (app)
        for (int32_t id = kFirstSheetFont; id <= kLastSheetFont; ++id)
            app->LoadFont(id);
    PaletteTable* table = GetAppPaletteTable();
    Sheet sheet = receiptCommand >= 0 ? ReceiptSheet(receiptCommand) : Sheet();
    if (table && !sheet.receiptTable.empty())
        table->LoadPalette(kReceiptTable, sheet.receiptTable.c_str());
    if (app)
        app->LoadFont(kSheetCaptionFont);
    if (receiptCommand < 0)
        sheet = ShipSheet(choice);
    // Noted now because sheet is emptied before slot 217 is released.
    const bool receiptTable = !sheet.receiptTable.empty();

    // The caption strip under the background; the sheet keeps its proportions.
    const Rect background = sheet.order.empty() ? Rect() : sheet.order.front()->GetBounds();
    Font* captionFont = SheetFont(kSheetCaptionFont);
    // Without the font the strip has no height, and the sheet is just its background.
    const auto stripHeight = static_cast<int16_t>(captionFont ? captionFont->LineHeight() : 0);
    const Rect strip(background.left, background.bottom, background.right,
                     static_cast<int16_t>(background.bottom + stripHeight));
    Rect total;
    UnionRects(background, strip, total);
    Rect page;
    printer->GetPageRect(page);
    // The smaller ratio fits both ways: a page of 2400 by 3000 and a sheet of 1200 by 1600 give
    // 2.0 and 1.875, so the scale is 1.875. An empty sheet would divide by zero and leaves the
    // scale alone.
    if (total.Width() > 0 && total.Height() > 0) {
        const float scale = std::min(static_cast<float>(page.Width()) / static_cast<float>(total.Width()),
                                     static_cast<float>(page.Height()) / static_cast<float>(total.Height()));
        printer->SetScale(scale, scale);
    }
    auto sheetCaption = std::make_unique<Caption>(Text(kSheetCaptionText).CStr(), captionFont, strip,
                                                  Font::kJustifyRight, kInk, 0);
    sheetCaption->SetPaletteSlot(1);
    std::vector<Drawable*> list = sheet.order;
    // Second place puts the caption after the background, which is drawn first, and before the
    // rest; in an empty list it goes to the front.
    list.insert(list.begin() + (list.empty() ? 0 : 1), sheetCaption.get());
    if (const SheetObserver& observer = SheetObserverSlot())
        observer(list);
    // The list handed to the printer ends with a null; the observer above sees it without that.
    list.push_back(nullptr);
    result = Printer::PrintDrawables(*printer, list.data(), total, total, kPrintBudgetKB);
    sheetCaption.reset();
    if (table)
        table->Select(0);
    if (app)
        app->RemoveFont(kSheetCaptionFont);
    // After a failure neither the page nor the document is ended, and the job is aborted instead.
    if (result == kNoError)
        result = printer->EndPage();
    if (result == kNoError)
        result = printer->EndDoc();
    // A sheet that failed on the way is not handed on half printed.
    if (result != kNoError)
        printer->AbortDoc();
    printer.reset();
    // Frees the drawables before the receipt's table and the sheet fonts, which they refer to, are
    // given up below.
    sheet = Sheet();
    restore();
    // Only the low 16 bits decide: a result of 0x10000 is returned to the caller without a
    // message.
    if ((result & 0xFFFF) != 0)
        ReportError(app, result);
    if (table && receiptTable)
        table->ReleasePalette(kReceiptTable);
    if (app)
        for (int32_t id = kFirstSheetFont; id <= kLastSheetFont; ++id)
            app->RemoveFont(id);
    return result;
}

void BlueprintScene::PrintCommand()
{
    // Only the rendered view has two kinds of sheet to choose from; the others print with choice 1
    // at once.
    if (m_view != kRendered) {
        PrintShip(1);
        return;
    }
    int32_t result = Dialog::kResultCancel;
    uint8_t choice = 1;
    {
        // The block ends the dialog before printing starts, so its choice is copied out first.
        // Cancel prints nothing.
        PrintChoiceDialog dialog(kChoiceLayer);
        result = RunDialog(dialog);
        choice = dialog.Choice();
    }
    if (result == Dialog::kResultOk)
        PrintShip(choice);
}
