/*
 * Turns a file failure into one message for the player, built from the quoted path and a clause
 * chosen by error code. FileTroubleText only builds the text, so callers can store it, while
 * TellFileTrouble also shows it in a warning box. Paths go through DisplayPath first, which keeps
 * the whole message in code page 1252.
 */
#include "shell/app/FileNotice.h"

#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/TextEncoding.h"
#include "shell/app/ProgramStrings.h"

#include <string>
#include <string_view>

namespace {

std::string Quoted(const String& path)
{
    // The copy into std::string happens before the temporary String from DisplayPath is destroyed.
    return "\"" + std::string(DisplayPath(path).CStr()) + "\"";
}

// Why a file could not be read or written, as a clause.
std::string Reason(ErrorCode err, bool reading)
{
    // Each result has to read on after a quoted path as its subject. The direction changes the
    // wording just for denied access and unlisted codes, which also show their number: "cannot be
    // written (error N)".
    switch (err) {
    case kErrAccessDenied: return reading ? "cannot be read (no permission, or it is not a file)" : "cannot be written (no permission)";
    case kErrPathNotFound: return "cannot be reached (its folder is missing or is not a folder)";
    case kErrDiskFull: return "cannot be written (the disk is full)";
    case kErrShortTransfer:
    case kErrBadFormat: return "is damaged";
    default: return std::string(reading ? "cannot be read" : "cannot be written") + " (error " + std::to_string(err) + ")";
    }
}

} // namespace

String DisplayPath(const String& path)
{
    // The native form is UTF-8, so it is converted back for String, with escapes for what the code
    // page cannot hold.
    const std::string native = platform::NativePath(std::string_view(path.CStr(), path.Length()));
    const std::string text = platform::Utf8ToCp1252Escaped(native);
    return String(text.data(), static_cast<uint32_t>(text.size()));
}

String FileTroubleText(FileTrouble trouble, ErrorCode err, const String& path, const String& keptAs)
{
    std::string text;
    // There is no default case, so a new FileTrouble value without a case here would give an empty
    // message. ArchiveMissing ignores err.
    switch (trouble) {
    case FileTrouble::PlayerNotWhole:
        text = "The player file " + Quoted(path) + " " + Reason(err, true) + ". ";
        // An empty keptAs means that no copy could be set aside, which switches the sentence from
        // saving again to not saving; the other troubles ignore keptAs.
        text += keptAs.IsEmpty() ? "It could not be kept aside, so it is left as it is and this player's progress "
                                   "is not saved."
                                 : "It is kept as " + Quoted(keptAs) +
                                       "; play goes on from what could be read, and progress is saved again.";
        break;
    case FileTrouble::OptionsNotWhole:
        text = "The settings file " + Quoted(path) + " " + Reason(err, true) +
               ". The settings that could be read are used, and the file is kept beside the new one when the "
               "settings are saved.";
        break;
    case FileTrouble::CannotSave:
        text = "Progress cannot be saved: " + Quoted(path) + " " + Reason(err, false) + ".";
        break;
    case FileTrouble::CannotMakePlayer:
        text = "The new player cannot be made: " + Quoted(path) + " " + Reason(err, false) + ".";
        break;
    case FileTrouble::ArchiveMissing:
        text = "The archive " + Quoted(path) + " is missing.";
        break;
    case FileTrouble::ArchiveNotOpened:
        text = "The archive " + Quoted(path) + " " + Reason(err, true) + ".";
        break;
    }
    return String(text.data(), static_cast<uint32_t>(text.size()));
}

void TellFileTrouble(FileTrouble trouble, ErrorCode err, const String& path, const String& keptAs)
{
    // Held in a local because the message box receives a view into its characters.
    const String text = FileTroubleText(trouble, err, path, keptAs);
    platform::ShowMessageBox(platform::MessageKind::Warning, ProgramString(kStringErrorCaption),
                             std::string_view(text.CStr(), text.Length()));
}
