#pragma once

#include "engine/core/String.h"

#include <cstdint>

class SoundPlayer;

// Small look-ups that the workshop's scenes share.

// The application's sound player; null without an application or before it has one.
SoundPlayer* AppSoundPlayer();
// Text `id` of the application's string table; empty when there is none.
String AppText(int32_t id);
// Whether a sound's name is that voice line: the line's seven letters, in any case,
// whatever follows them.
bool IsVoiceLine(const char* name, const char* line);
