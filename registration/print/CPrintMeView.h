#pragma once

#include "registration/graphics/DibWnd.h"
#include "registration/print/FormCanvas.h"

#include <cstdint>
#include <string>
#include <vector>

class FieldList;
class CPrintMeView;

// Runs a print job of the form: the print dialog (or the PDF file a setting names),
// then the page. False when the owner cancelled the dialog or printing failed. The
// toolkit backend provides the real one.
class FormPrintJob {
public:
    virtual ~FormPrintJob() = default;
    virtual bool Print(CPrintMeView& view) = 0;
};

// The printed registration form: every field as "<CODE>  value" in columns, under the
// fax header or beside the fold-and-mail panel, with the parental consent block unless
// the owner is an adult.
class CPrintMeView {
public:
    enum Kind { kFax = 0, kMailing = 1 };
    static constexpr int kRowStep = 18;
    static constexpr int kColumnStep = 230;
    static constexpr int kFirstColumnX = 50;
    // The view's picture window: its picture, control id, window class and place in the
    // view (top-left corner at the view's origin).
    static constexpr int kBitmapPicture = 2027;
    static constexpr int kBitmapWindowId = 333;
    static constexpr char kBitmapWindowClass[] = "BMap";
    static constexpr int kBitmapWindowWidth = 582;
    static constexpr int kBitmapWindowHeight = 529;

    // Makes the picture window, loading its picture from the program's bitmaps (see
    // SetBitmapFolder); without the picture the window stays empty.
    CPrintMeView();
    ~CPrintMeView();
    CPrintMeView(const CPrintMeView&) = delete;
    CPrintMeView& operator=(const CPrintMeView&) = delete;

    // The fields of one print run (not owned), none afterwards.
    void SetFields(const FieldList* fields) { m_fields = fields; }
    // The age class of the method page: 1 child, 2 teenager or not given, 3 adult.
    void SetAgeClass(int ageClass) { m_ageClass = ageClass; }
    // Whether the picture window of the mailing panel exists.
    void SetHasBitmapWindow(bool has) { m_hasBitmapWindow = has; }
    const CDibWnd& BitmapWindow() const { return m_bitmapWindow; }
    // Paints the picture window: its picture stretched to the window at the view's origin.
    void PaintBitmapWindow(DibCanvas& canvas) const;
    // Where PrintForm sends its job.
    void SetPrintJob(FormPrintJob* job) { m_job = job; }

    // Prints the form of the kind; true unless the owner cancelled or there is no job.
    bool PrintForm(int kind);
    int GetKind() const { return m_kind; }
    bool PrintCancelled() const { return m_printCancelled; }

    // Draws the page.
    void OnPrint(FormCanvas& canvas);
    void DrawMailPanel(FormCanvas& canvas);

    // The process-wide print view, the one made last and still alive.
    static CPrintMeView* Current();

private:
    void DrawConsentBlock(FormCanvas& canvas, int firstY, int titleY, int linesY, int firstX);
    void DrawFieldList(FormCanvas& canvas, int startY, int rowsPerColumn);

    CDibWnd m_bitmapWindow;
    const FieldList* m_fields = nullptr;
    FormPrintJob* m_job = nullptr;
    int m_kind = kFax;
    int m_ageClass = 2;
    bool m_hasBitmapWindow = true;
    bool m_printCancelled = false;
};
