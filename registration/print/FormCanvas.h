#pragma once

#include <string_view>

// What the printed registration form is drawn on: the printer's page (the toolkit
// backend) or a test's recording. Coordinates are hundredths of an inch from the page's
// top-left corner with y growing upwards, so every point on the page has y <= 0.
class FormCanvas {
public:
    enum class Align { Left, Centre };

    virtual ~FormCanvas() = default;
    // Whether this is a printer's page (rather than a preview).
    virtual bool IsPrinting() const = 0;
    // Selects a font: pointSize 0 keeps the device's size; weight as 400 normal, 700
    // bold; angle in tenths of a degree counter-clockwise. RestoreFont goes back to the
    // font before the last SetFont.
    virtual void SetFont(int pointSize, int weight, int angleTenths) = 0;
    virtual void RestoreFont() = 0;
    // One line of text with its reference point at (x, y): the left end or the middle
    // of its top edge.
    virtual void Text(int x, int y, std::string_view text, Align align) = 0;
    // Text inside a rectangle: from its top-left corner, or centred and wrapped at words.
    virtual void TextInRect(int left, int top, int right, int bottom, std::string_view text, bool centredWrap) = 0;
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void Line(int x0, int y0, int x1, int y1) = 0;
    // Draws the icon with its top-left corner at (x, y); false when there is no such icon.
    virtual bool Icon(int id, int x, int y) = 0;
};
