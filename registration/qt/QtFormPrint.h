#pragma once

#include "registration/print/CPrintMeView.h"

#include <functional>
#include <vector>

class QPainter;
class QPrintDialog;

// The printed form on Qt Print Support: the print dialog and CUPS, or a PDF file when
// the environment variable ZM_PRINT_TO_FILE or the registration profile's setting
// "PrintToFile" names one (then no dialog is shown).
class QtFormPrintJob : public FormPrintJob {
public:
    // Runs the dialog; true when the owner went on. Tests answer in its place.
    using DialogRunner = std::function<bool(QPrintDialog& dialog)>;

    bool Print(CPrintMeView& view) override;
    void SetDialogRunner(DialogRunner runner) { m_runner = std::move(runner); }

private:
    DialogRunner m_runner;
};

// A form canvas on a painter whose device has `dotsPerInch` in both directions.
class QtFormCanvas : public FormCanvas {
public:
    QtFormCanvas(QPainter& painter, int dotsPerInch, bool printing);
    ~QtFormCanvas() override;

    bool IsPrinting() const override { return m_printing; }
    void SetFont(int pointSize, int weight, int angleTenths) override;
    void RestoreFont() override;
    void Text(int x, int y, std::string_view text, Align align) override;
    void TextInRect(int left, int top, int right, int bottom, std::string_view text, bool centredWrap) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Line(int x0, int y0, int x1, int y1) override;
    // The program's placeholder icon of the number (the dialog library's); false when
    // it has none, and the panel draws its framed labels instead.
    bool Icon(int id, int x, int y) override;

private:
    int X(int x) const;
    int Y(int y) const;

    struct Saved;
    QPainter& m_painter;
    int m_dpi;
    bool m_printing;
    int m_angle = 0;
    std::vector<Saved> m_saved;
};
