#pragma once

#include "engine/core/TypeCode.h"

// The record of resources the loader was asked for and found in no library, so that a
// walk through the game can prove the content pack complete. It is kept only while the
// environment variable ZM_MISSING_RESOURCES names a file: each distinct type and name is
// appended to it once per run as a line "TYPE<tab>name" (UTF-8).
void RecordMissingResource(TypeCode type, const char* name);
