#pragma once

#include "tools/content/ArtKinds.h"

namespace content {

// `ship`: the player's ship of a variant code (engine, nose and wing digits, 0 for a
// part not mounted) in flat fills of exact colour-table entries, so that the code can
// recolour its six paint regions (see DrawShip in ArtShip.cpp).
DrawnArt DrawShip(const ManifestLine& line, const PaletteEntries& palette);
// `bracket`: the three pieces of a part label (see ArtShip.cpp).
DrawnArt DrawBracket(const ManifestLine& line, const PaletteEntries& palette);
// `leaders`: lines from labels to the parts they name (see ArtShip.cpp).
DrawnArt DrawLeaders(const ManifestLine& line, const PaletteEntries& palette);
// `gauge`: a labelled level gauge (see ArtShip.cpp).
DrawnArt DrawMeter(const ManifestLine& line, const PaletteEntries& palette);

} // namespace content
