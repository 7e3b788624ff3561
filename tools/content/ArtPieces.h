#pragma once

#include "tools/content/ArtKinds.h"

// The kinds of the Quadrello board: the pieces, the cell spots and the region maps. Each throws
// ManifestError for a line it cannot draw.
namespace content {

// A board piece looking in a direction (0 down, 2 right, 4 up, 6 left, odd ones
// diagonal): shape=ogre (horned) or worm (segmented); its frames bob, squash and
// blink, up to 128 of them.
DrawnArt DrawPiece(const ManifestLine& line, const PaletteEntries& palette);
// A board's areas by colour index, never drawn: square k of a grid of C x R squares
// (reading order) in index k, everything else 255.
DrawnArt DrawRegionMap(const ManifestLine& line);
// The spots a board's cells stand on, over the same grid as its region map: a lit disc
// of `spot` pixels in the middle of every square, transparent between them, so that
// the links drawn under the picture show from spot to spot.
DrawnArt DrawSpots(const ManifestLine& line, const PaletteEntries& palette);

} // namespace content
