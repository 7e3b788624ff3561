/*
 * Maps a number to a fixed text built into the program, either a folder name or a message for the
 * player. The texts are literals, so callers may keep the pointer and must not free it.
 */
#include "shell/app/ProgramStrings.h"

const char* ProgramString(int32_t id)
{
    switch (id) {
    case kStringDataFolder: return "Data";
    case kStringInstallFromCd: return "Please use the CD to install the program.";
    case kStringCannotOpenFiles: return "The program cannot continue because it cannot open some necessary files.";
    case kStringNoSound:
        return "The program is unable to initialize the sound system.  Please check your sound card and settings, "
               "then try again.";
    case kStringNeed16BitColour:
        return "The program requires your desktop to be in 16 bit color mode in order to begin play. Please change "
               "your display to 16 bit color mode or higher then try again.";
    case kStringErrorCaption: return "The program Error";
    case kStringNeedDirectX: return "The program requires DirectX 7.0 to be properly installed in order to run. ";
    case kStringGraphicsFailure:
        return "The program has experienced an unknown graphics failure and cannot continue.";
    case kStringCannotSetMode:
        return "The program is unable to set your monitor to 640x480 thousands of colors.  Please change your "
               "resolution to this setting and try again.";
    // The separators on both sides let FindMovie join the parts directly: "Data", this and "a.avi"
    // give "Data\Movies\a.avi".
    case kStringMoviesFolder: return "\\Movies\\";
    // An empty text instead of null, so the result can be appended or printed without a test.
    default: return "";
    }
}
