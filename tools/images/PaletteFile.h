#pragma once

// The colour tables the picture tool reads: a colour table file (".act", three bytes an
// entry) and a text of "r g b" lines.

#include "engine/media/graphics/ColorMath.h"

#include <string>
#include <vector>

namespace tools {

// The entries of a colour table file's bytes, padded to 256; false for fewer than
// three bytes.
bool ParseAct(const std::string& bytes, std::vector<ColorEntry>& out);

// The colours of a text of "r g b" lines (blank lines and lines starting with '#'
// passed over), each value 0 to 255, at most 256 colours; false with the reason in
// error for anything else.
bool ParsePaletteText(const std::string& text, std::vector<ColorEntry>& out, std::string& error);

} // namespace tools
