/*
 * Shows fatal errors in the platform's message box and passes beep, cursor and double-click
 * requests on to the platform. The fatal-error functions all end in one modal box with an empty
 * caption.
 */
#include "engine/core/SystemUtils.h"

#include "engine/core/String.h"
#include "engine/core/StringList.h"
#include "platform/MessageBox.h"
#include "platform/SystemUi.h"

#include <cstdlib>
#include <string_view>

void FatalErrorBox(const char* text)
{
    platform::ShowMessageBox(platform::MessageKind::Error, std::string_view(), text ? text : kFatalErrorText);
}

void ShowFatalError(const char* text)
{
    FatalErrorBox(text);
}

void ShowFatalError(const String& text)
{
    // The length goes along, so a NUL inside the text does not end the view.
    platform::ShowMessageBox(platform::MessageKind::Error, std::string_view(),
                             std::string_view(text.CStr(), text.Length()));
}

void ShowFatalErrorFromList(const char* listName, uint16_t index)
{
    StringList list(listName);
    String text;
    if (list.Get(index, text) == kNoError)
        ShowFatalError(text);
    else
        FatalErrorBox(nullptr);
}

void AbortProgram()
{
    // Handlers registered with atexit are skipped as well.
    std::_Exit(EXIT_FAILURE);
}

namespace {
uint32_t g_beeps = 0;
} // namespace

void SystemBeep()
{
    ++g_beeps;
    platform::Beep();
}

uint32_t SystemBeepCount()
{
    return g_beeps;
}

void HideSystemCursor()
{
    platform::ChangeSystemCursorShowCount(-1);
}

void ShowSystemCursor()
{
    platform::ChangeSystemCursorShowCount(1);
}

double GetDoubleClickSeconds()
{
    // Dividing by 1000.0 keeps the fraction: 500 ms gives 0.5.
    return platform::DoubleClickMilliseconds() / 1000.0;
}
