#pragma once

#include "engine/core/LineTokenizer.h"

// A line tokenizer over a text resource that reads words separated by blanks: lines
// end with CR or CR LF (an LF alone is a blank), its line-end byte is 0, and in word
// mode a space ends a word. Numbers separated by blanks are separate values.
class TextResourceReader : public LineTokenizer {
public:
    TextResourceReader(TypeCode type, const char* name);
    TextResourceReader(const char* text, uint32_t length);

    void SetWordMode(bool on) { m_wordMode = on; }
    bool WordMode() const { return m_wordMode; }

    // Moves to the start of the next word, passing at most one field end: a separator,
    // CR LF, a lone CR, or a space followed by a printable byte.
    ErrorCode SkipField() override;
    // Moves past the next CR (and an LF right after it); kErrEndOfText when that
    // reaches the end.
    virtual ErrorCode SkipLine();

protected:
    // SkipSpace stops at the separator and the line-end byte; a CR without an LF after
    // it ends the skip right behind it unless a "/" follows.
    bool EndsSpace(ErrorCode& result) override;
    // A bare word ends at the separator, a zero byte, a CR or, in word mode, a space.
    bool EndsBare(uint8_t byte) const override;
    ErrorCode AfterTerm(bool operatorSeen, bool& stop) override;

private:
    bool m_wordMode = true;
};
