#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/String.h"

// What the player is told when one of the game's own files (a player file, "Options.sdb", an archive)
// cannot be used: in the game's message box and on standard error, naming the file by
// its path on the disk.
enum class FileTrouble {
    PlayerNotWhole,   // a player file did not load whole; keptAs names the kept bytes
    OptionsNotWhole,  // "Options.sdb" did not load whole
    CannotSave,       // a player's progress cannot be written
    CannotMakePlayer, // a new player's file cannot be made
    ArchiveMissing,   // a required resource archive is in neither of its places
    ArchiveNotOpened, // a resource archive is there but cannot be opened (damaged, unreadable)
};

// The text shown for it; the error is the load's or the save's.
String FileTroubleText(FileTrouble trouble, ErrorCode err, const String& path, const String& keptAs);
void TellFileTrouble(FileTrouble trouble, ErrorCode err, const String& path, const String& keptAs = String());

// A path as the game names its files ("Data\Players\Mia.dat"), as the player's disk names
// it: "/" between folders, in the engine's text.
String DisplayPath(const String& path);
