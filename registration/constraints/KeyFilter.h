#pragma once

#include <string>
#include <vector>

// One position of a mask: its class letter and, for class 'S', the characters it takes.
struct KeyClass {
    char letter = 'X';
    std::string set;

    // Whether the position takes the character (Windows-1252).
    bool Accepts(char c) const;
};

// The keystroke filter of a masked field, made from a mask pattern and its template
// (what the field shows where nothing was typed). Pattern characters: "0" a digit, "A" a
// letter, "&" a letter or a digit, "-" the dash only, "{...}" any one of the characters
// between the braces (a literal such as a parenthesis is written "{(}"), anything else a
// position that takes nothing. At most 50 positions; positions past the pattern take
// nothing. Letters and digits are judged as Unicode letters and decimal digits.
class KeyFilter {
public:
    static constexpr int kMaxPositions = 50;

    KeyFilter(const std::string& pattern, const std::string& templateText);

    int PositionCount() const { return static_cast<int>(m_positions.size()); }
    const std::string& Template() const { return m_template; }
    const KeyClass& Position(int index) const { return m_positions[static_cast<size_t>(index)]; }
    bool Accepts(int position, char c) const;

    // Every character of the text, up to the shorter of the text and the pattern, fits
    // its position (an empty text matches).
    bool Matches(const std::string& text) const;
    // The text has exactly one character for every position, and each fits.
    bool Fills(const std::string& text) const;

    // Whether the character at position p of the text is taken, with n positions. A
    // character that fits the position after a dash position at p is moved behind the
    // dash and the caret jumps two; one that fits p moves the caret one. The caret stays
    // below n.
    bool FilterChar(std::string& text, int p, int n, int& caret) const;

private:
    std::vector<KeyClass> m_positions;
    std::string m_template;
};

// Letters and decimal digits of Windows-1252 text, judged as the Unicode characters the
// bytes stand for.
bool IsLetterCp1252(char c);
bool IsDigitCp1252(char c);
