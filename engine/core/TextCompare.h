#pragma once

#include <cstddef>
#include <cstdint>

// The engine's collation of Windows-1252 text through one table of 16-bit weights,
// one per byte value. The high byte of a weight is the primary key (the base letter
// in upper case for letters); bit 3 marks a small letter and bits 0 to 2 an accent
// (15 in the low four bits for the o with stroke). The weight kLigatureWeight marks a
// ligature that compares as its two letters.
inline constexpr uint16_t kLigatureWeight = 0xDF00;

const uint16_t* DefaultCharTable();
// The table of language id 6: punctuation before the digits, and the letters with
// ring, diaeresis and stroke, and the ae ligature, after Z.
const uint16_t* Language6CharTable();
const uint16_t* CurrentCharTable();
// Installs a table of 256 weights; it is used, not copied, so it must outlive its use.
// The table is program-wide and read on the main thread only.
void SetCharTable(const uint16_t* table);
// The language-6 table for id 6, the default table for any other id.
void SelectCharTable(int32_t languageId);

// Ordered compare by the table: -1, 0 or 1. Case and accents count only with the
// tie-break flag, and then only when nothing else tells the texts apart; a ligature
// compares as its two letters; an empty text is less than any other.
int CollateCompare(const char* a, uint32_t lengthA, const char* b, uint32_t lengthB, bool tieBreak);
int CompareText(const char* a, const char* b, bool tieBreak);
// Equal lengths and equal without the tie-break: so a ligature never equals its two
// letters here.
bool CollatedEqual(const char* a, uint32_t lengthA, const char* b, uint32_t lengthB);

// The Windows Western case mapping, the engine's one case folding: the small letters
// a to z, s with caron, the oe ligature, a grave to thorn but the division sign, and
// y with diaeresis become capitals, and back. Every other byte is its own case.
uint8_t UpperCaseByte(uint8_t c);
uint8_t LowerCaseByte(uint8_t c);
// The text ends in the ending, letter case aside (by UpperCaseByte).
bool EndsWithNoCase(const char* text, size_t length, const char* ending, size_t endingLength);

bool TextEqual(const char* a, const char* b);
// Case is ignored, accents are not.
bool TextEqualNoCase(const char* a, const char* b);
// Texts with a length byte in front.
bool PStringEqual(const uint8_t* p, const uint8_t* q);
bool PStringEqualNoCase(const uint8_t* p, const uint8_t* q);
bool BytesEqual(const void* a, uint32_t lengthA, const void* b, uint32_t lengthB);

// Move the text pointer to the next occurrence of the word; true when found. When it
// is not found the pointer is left on the text's terminator.
bool FindText(const char*& text, const char* word);
// By CollatedEqual, starting only at bytes whose weight is the word's first byte's
// weight with case ignored.
bool FindTextNoCase(const char*& text, const char* word);
// To the character, or to the terminator; true when found.
bool SkipToChar(const char*& text, char c);

// Copies the text with its terminator into at most destinationSize bytes, cutting it
// to fit; nothing when both are the same buffer or the size is 0.
void CopyText(const char* source, char* destination, uint32_t destinationSize);
