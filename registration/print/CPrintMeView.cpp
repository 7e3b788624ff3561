/*
 * Lays out and draws the printed registration form. PrintForm notes the kind and hands the view to
 * the print job, for which OnPrint draws the page: it picks the start height and row count, draws
 * the header or mailing panel and the consent block, then fills columns with the fields. Fixed
 * texts are looked up by number in the message table, with the English wording passed along.
 * Fields and job are borrowed pointers, so they must outlive the printing.
 */
#include "registration/print/CPrintMeView.h"

#include "registration/core/FieldList.h"
#include "registration/core/Messages.h"
#include "registration/core/StringTable.h"
#include "registration/sending/SendMethods.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

CPrintMeView* g_printView = nullptr;

const FieldCode kGroup{"PRVW"};

// The consent block's texts, numbered in the message table from kConsentFirstText on:
// the call to sign, the title, the signature and date lines, then the lines of the
// consent itself.
constexpr int kConsentFirstText = 7;
// The position counts here: entry i has number 7 + i, so the date line is 10, and DrawConsentBlock
// picks entries by index. A new entry also shifts the numbers of the consent lines.
constexpr const char* kConsentTexts[] = {
    "A parent or guardian must sign below before we can accept this registration:",
    "Parental/Guardian Consent Form",
    "Parent or guardian signature ____________________",
    "Date ____________________",
};
constexpr const char* kConsentLines[] = {
    "By signing this form I am providing",   "my consent to have my child register ",
    "a Quorvane product.",                   "I understand that in order to",
    "register, certain personal",            "information may be collected by",
    "Quorvane, including",                   "user opinions about different",
    "Quorvane products, in an effort to",    "better understand what customers and",
    "web site visitors would like to see",   "from Quorvane brands.",
    "Finally, there is no obligation,",      "financial or otherwise, for Quorvane",
    "registrants and membership may be",     "canceled at any time.",
};
// 7 + 4 = 11, so the sixteen consent lines take the numbers 11 to 26.
constexpr int kConsentLinesFirstText = kConsentFirstText + static_cast<int>(std::size(kConsentTexts));

std::string Text(int n, const std::string& english)
{
    return LookupLocalString(english.c_str(), n, kGroup);
}

// "<%4.4s>  %s": the code up to its first zero byte, at most four characters.
std::string RowText(const Field& field)
{
    char code[5] = {};
    field.GetCode().CopyTo(code);
    char value[256];
    field.CopyOut(value);
    return "<" + std::string(code) + ">  " + value;
}

} // namespace

CPrintMeView::CPrintMeView()
{
    m_bitmapWindow.Dib().Load(kBitmapPicture);
    g_printView = this;
}

CPrintMeView::~CPrintMeView()
{
    // A view made later may have taken the place already; then it must stay.
    if (g_printView == this)
        g_printView = nullptr;
}

CPrintMeView* CPrintMeView::Current()
{
    return g_printView;
}

void CPrintMeView::PaintBitmapWindow(DibCanvas& canvas) const
{
    m_bitmapWindow.Paint(canvas, kBitmapWindowWidth, kBitmapWindowHeight);
}

bool CPrintMeView::PrintForm(int kind)
{
    // Stored before the job runs, because OnPrint reads it.
    m_kind = kind;
    m_printCancelled = !m_job || !m_job->Print(*this);
    return !m_printCancelled;
}

void CPrintMeView::OnPrint(FormCanvas& canvas)
{
    canvas.SetFont(0, 800, 0);
    if (m_kind == kMailing && canvas.IsPrinting() && m_hasBitmapWindow)
        DrawMailPanel(canvas);

    // Also true for the default class 2, so an age that was not given gets the consent block.
    bool consent = m_ageClass != 3;
    int startY = 0, rows = 0;
    if (m_kind == kFax) {
        // The table's text is never a format string: only its "%s" takes the number.
        canvas.Text(420, -26,
                    FormatTextMessage(Text(4, "Please fax this form to Quorvane at %s."), ServiceSetting("FaxNumbers")),
                    FormCanvas::Align::Centre);
        canvas.Text(420, -40, Text(5, "Receiving is automated so please do not alter this in any way."),
                    FormCanvas::Align::Centre);
        canvas.Text(420, -54, Text(6, "Do not send a cover sheet or other correspondence to this number."),
                    FormCanvas::Align::Centre);
        startY = -100;
        rows = 49;
        if (consent)
            DrawConsentBlock(canvas, -72, -108, -126, 54);
    } else {
        // 34 rows from -370 end at -370 - 33 * 18 = -964, the same height as the 49 fax rows from
        // -100.
        startY = -370;
        rows = 34;
        if (consent) {
            startY = -440;
            DrawConsentBlock(canvas, -398, -449, -467, 50);
        }
    }
    // With consent the mailing list starts 70 lower, and its 32 rows end at -440 - 31 * 18 = -998.
    if (consent)
        rows -= 2;
    DrawFieldList(canvas, startY, rows);
    canvas.RestoreFont();
}

void CPrintMeView::DrawConsentBlock(FormCanvas& canvas, int firstY, int titleY, int linesY, int firstX)
{
    using Align = FormCanvas::Align;
    const auto consentText = [](int i) { return Text(kConsentFirstText + i, kConsentTexts[i]); };
    canvas.Text(firstX, firstY, consentText(0), Align::Left);
    canvas.Text(420, titleY, consentText(1), Align::Left);
    int y = linesY;
    int n = kConsentLinesFirstText;
    for (const char* line : kConsentLines) {
        canvas.Text(420, y, Text(n++, line), Align::Left);
        y -= kRowStep;
    }
    // Takes back the loop's last step, so y is the last consent line again. On the fax form that
    // is -126 - 15 * 18 = -396, with the signature at -432 and the date at -468.
    y += kRowStep;
    canvas.Text(250, y - 36, consentText(2), Align::Left);
    canvas.Text(250, y - 72, consentText(3), Align::Left);
}

void CPrintMeView::DrawFieldList(FormCanvas& canvas, int startY, int rowsPerColumn)
{
    if (!m_fields || rowsPerColumn <= 0)
        return;
    // How far the text of each row reaches, in sixteenths of a column. Kept whole: a
    // long value in a later column must keep the columns after it off its row.
    std::vector<int> reach(static_cast<size_t>(rowsPerColumn), 0);
    int column = 1, row = 0, x = kFirstColumnX, y = startY;
    auto nextColumnWhenFull = [&] {
        if (row < rowsPerColumn)
            return;
        ++column;
        x += kColumnStep;
        y = startY;
        row = 0;
    };
    for (size_t i = 0; i < m_fields->Count(); ++i) {
        const Field& field = m_fields->At(i);
        if (field.IsInternal())
            continue;
        // A value of 20 characters in column 1 gives its row a reach of 20. In column 2 that is
        // more than 16, so the row is skipped; in column 3 it is below 32, and the row is free
        // again. The column change runs before each test, so row stays a valid index.
        for (nextColumnWhenFull(); column >= 2 && reach[row] > 16 * (column - 1); nextColumnWhenFull()) {
            ++row;
            y -= kRowStep;
        }
        // Rows are always left-aligned, whatever the header above them used.
        canvas.Text(x, y, RowText(field), FormCanvas::Align::Left);
        reach[row] = std::max(16 * (column - 1) + static_cast<int>(field.Value().Length()), 16);
        ++row;
        y -= kRowStep;
        nextColumnWhenFull();
    }
}

void CPrintMeView::DrawMailPanel(FormCanvas& canvas)
{
    canvas.SetFont(12, 800, 0);
    canvas.TextInRect(250, -160, 800, -310, ServiceSetting("PostalAddress"), false);
    canvas.Rectangle(650, -20, 725, -120);
    canvas.TextInRect(652, -40, 723, -119, Text(1, "Place Postage Here"), true);
    // About one third and two thirds down an 11-inch page, with a short mark on both sides.
    for (int y : {-366, -732}) {
        canvas.Line(0, y, 50, y);
        canvas.Line(850, y, 700, y);
    }
    canvas.Text(700, -371, Text(2, "Fold"), FormCanvas::Align::Left);
    std::string tape = Text(3, "Tape");

    canvas.SetFont(7, 600, 0);
    if (!canvas.Icon(2039, 409, -48)) {
        canvas.Rectangle(375, -20, 475, -44);
        canvas.Text(401, -26, tape, FormCanvas::Align::Left);
    }
    canvas.RestoreFont();

    canvas.SetFont(7, 600, 900);
    bool left = canvas.Icon(2040, 20, -183);
    bool right = canvas.Icon(2040, 766, -183);
    // One missing icon brings both boxes, even if the other icon was drawn.
    if (!left || !right) {
        canvas.Rectangle(20, -158, 44, -233);
        canvas.Rectangle(786, -158, 810, -233);
        canvas.Text(42, -183, tape, FormCanvas::Align::Left);
        canvas.Text(808, -183, tape, FormCanvas::Align::Left);
    }
    canvas.RestoreFont();
    // Ends the 12-point font set at the top; the two restores above ended the 7-point ones.
    canvas.RestoreFont();
}
