#pragma once

#include "engine/core/Tokenizer.h"

// A tokenizer whose fields also end at the line-end byte (CR unless changed); it reads
// bare words and yes/no and true/false words, and remembers whether the last skip
// passed or reached a line end. An LF alone is a blank, so text with LF line ends reads
// as one line unless SetLineEnd('\n') is used.
class LineTokenizer : public Tokenizer {
public:
    LineTokenizer(const char* text, uint32_t length);
    LineTokenizer(TypeCode type, const char* name);

    // Moves just past the next separator or line-end byte outside comments; passing a
    // line-end byte sets the line-ended flag. A "//" comment ends at LF or at the
    // line-end byte, which then ends the field too.
    ErrorCode SkipField() override;
    // The separator or the line-end byte.
    bool IsSeparator(uint8_t byte) const override;

    // A word of at most 3 letters starting with y or n (any case); kErrSyntax and false
    // otherwise. The field is skipped in every case.
    virtual ErrorCode ReadYesNo(bool& out);
    // The same with at most 5 letters starting with t or f.
    virtual ErrorCode ReadTrueFalse(bool& out);
    // A quoted or a bare word; then the field is skipped.
    virtual ErrorCode ReadWord(String& out);
    // The same into a buffer of bufferSize bytes, cut to fit with its terminator.
    ErrorCode ReadWord(char* buffer, size_t bufferSize);
    // A quoted word only; then the field is skipped.
    virtual ErrorCode ReadQuotedString(String& out);
    ErrorCode ReadQuotedString(char* buffer, size_t bufferSize);
    bool LineEnded() const { return m_lineEnded; }
    ErrorCode SkipToNextField() { return SkipField(); }
    ErrorCode GoToNextLine() { return NextLine(); }
    void SetLineEnd(uint8_t byte) { m_lineEnd = byte; }
    // Moves just past the next line-end byte. One inside a comment ends the move as
    // well (with a following LF when the line end is CR); kErrEndOfText when that
    // leaves the position at the end, or when no line end comes.
    virtual ErrorCode NextLine();
    // After the blanks, the bytes up to a byte that EndsBare (blanks inside count,
    // blanks at its end do not): the word's address in the text and its length. A word
    // that runs to the end of the text gives kErrEndOfText.
    virtual ErrorCode ReadBare(const char*& text, uint32_t& length);

protected:
    // SkipSpace also stops (without consuming it) at the line-end byte and sets the
    // line-ended flag.
    bool EndsSpace(ErrorCode& result) override;
    // Where ReadBare's word ends: the separator or the line-end byte.
    virtual bool EndsBare(uint8_t byte) const;
    ErrorCode ReadLetterWord(size_t maxLength, char yes, char no, bool& out);
    // The word (quoted or bare) at the position, without the field skip.
    ErrorCode ReadAnyWord(const char*& text, uint32_t& length);
    // Passes a comment at the position up to a line-end byte inside it, which it passes
    // too; true when it met one.
    bool PassCommentToLineEnd();

    uint8_t m_lineEnd = '\r';
    bool m_lineEnded = false;
};
