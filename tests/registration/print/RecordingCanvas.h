/*
 * Gives tests a drawing surface that draws nothing: each draw call becomes one string appended to
 * calls, so the order of the output can be compared as text. Text calls also go to texts, with
 * position and wording kept apart, and RowsAt picks table rows from there. The public flags
 * printing and haveIcons decide what the code under test is told, so a test sets them before it
 * draws.
 */
#pragma once

#include "registration/print/FormCanvas.h"

#include <string>
#include <vector>

// Records each draw call as a line of text: "text 50,-100 L <PROD>  PVNX".
class RecordingCanvas : public FormCanvas {
public:
    struct TextCall {
        int x, y;
        std::string text;
    };

    bool IsPrinting() const override { return printing; }
    void SetFont(int size, int weight, int angle) override
    {
        calls.push_back("font " + std::to_string(size) + " " + std::to_string(weight) + " " + std::to_string(angle));
    }
    void RestoreFont() override { calls.push_back("restore"); }
    void Text(int x, int y, std::string_view text, Align align) override
    {
        texts.push_back({x, y, std::string(text)});
        calls.push_back("text " + Point(x, y) + (align == Align::Left ? " L " : " C ") + std::string(text));
    }
    void TextInRect(int l, int t, int r, int b, std::string_view text, bool centred) override
    {
        calls.push_back("box " + Point(l, t) + " " + Point(r, b) + (centred ? " C " : " L ") + std::string(text));
    }
    void Rectangle(int l, int t, int r, int b) override { calls.push_back("rect " + Point(l, t) + " " + Point(r, b)); }
    void Line(int x0, int y0, int x1, int y1) override { calls.push_back("line " + Point(x0, y0) + " " + Point(x1, y1)); }
    bool Icon(int id, int x, int y) override
    {
        // Recorded before the answer is given, so a test sees the attempt even when haveIcons is
        // false and the caller is told the icon failed.
        calls.push_back("icon " + std::to_string(id) + " " + Point(x, y));
        return haveIcons;
    }

    // The row texts (those beginning '<') at the column's x.
    std::vector<TextCall> RowsAt(int x) const
    {
        std::vector<TextCall> rows;
        for (const TextCall& t : texts)
            if (t.x == x && !t.text.empty() && t.text[0] == '<')
                rows.push_back(t);
        return rows;
    }

    bool printing = true;
    bool haveIcons = false;
    std::vector<std::string> calls;
    std::vector<TextCall> texts;

private:
    static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
};
