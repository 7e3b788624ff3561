#pragma once

#include <cstdint>

class String;

// The fatal-error box's text when it is given none (two blanks after the first stop).
inline constexpr char kFatalErrorText[] = "A fatal error has occurred.  The application is unable to continue.";

// A modal error box without caption showing the text (kFatalErrorText for null), also
// written to standard error; returns when the user closes it. Ending the program is
// the caller's business.
void FatalErrorBox(const char* text);
void ShowFatalError(const char* text);
void ShowFatalError(const String& text);
// Entry index of the 'STR#' list of that name in the fatal-error box; the default text
// when the list or the entry cannot be had.
void ShowFatalErrorFromList(const char* listName, uint16_t index);
// Ends the program at once, without running destructors.
[[noreturn]] void AbortProgram();

void SystemBeep();
// How many beeps SystemBeep has made since the program started.
uint32_t SystemBeepCount();
// Lower or raise the system cursor's show count by one; it shows while the count is 0
// or more.
void HideSystemCursor();
void ShowSystemCursor();
double GetDoubleClickSeconds();
