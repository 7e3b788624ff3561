#pragma once

#include "tools/content/ArtKinds.h"

namespace content {

// The race's kinds (see README.md): the track's squares, each its own frame at its own
// place; the walkers in eight headings; the credit puzzle and its pieces.
DrawnArt DrawTrack(const ManifestLine& line, const PaletteEntries& palette);
DrawnArt DrawWalker(const ManifestLine& line, const PaletteEntries& palette);
DrawnArt DrawPuzzle(const ManifestLine& line, const PaletteEntries& palette);

} // namespace content
