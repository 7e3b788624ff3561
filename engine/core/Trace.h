#pragma once

// The engine's debug trace. It checks its format like printf and shows nothing: the
// game keeps no log.
[[gnu::format(printf, 1, 2)]] void Trace(const char* format, ...);
