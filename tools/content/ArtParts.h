#pragma once

#include "tools/content/ArtKinds.h"

namespace content {

// `part`: one ship part alone, the one the ship wears (see ArtParts.cpp).
DrawnArt DrawPart(const ManifestLine& line, const PaletteEntries& palette);
// `stamp`: a rubber stamp's word in large letters (see ArtParts.cpp).
DrawnArt DrawStamp(const ManifestLine& line, const PaletteEntries& palette);

} // namespace content
