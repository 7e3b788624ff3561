#pragma once

#include "engine/core/TypeCode.h"

#include <cstdint>

// The record of resources the game asked for and could not use, so that a walk through
// the game can prove the content pack complete. It is kept only while the environment
// variable ZM_MISSING_RESOURCES names a file: each distinct type and name is appended to
// it once per run as a line "TYPE<tab>name<tab>scene<tab>what went wrong" (UTF-8), the
// scene being the one the shell said it was building or showing.

// A look-up that no library answered.
void RecordMissingResource(TypeCode type, const char* name);
// A text resource (a sound list, a layout) that was found but stops parsing at that line
// (counted from 1).
void RecordUnreadableResource(TypeCode type, const char* name, uint32_t line);
// The scene later records name; an empty or null name clears it.
void SetMissingResourceScene(const char* scene);
