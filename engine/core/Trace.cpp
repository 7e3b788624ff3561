/*
 * Accepts a format and its arguments and ignores them all.
 */
#include "engine/core/Trace.h"

void Trace(const char*, ...) {}
