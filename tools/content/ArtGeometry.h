#pragma once

#include "tools/content/ArtKinds.h"

namespace content {

// The geometry cards' shapes (see README.md): a square, circle, right or isosceles
// triangle cut into equal parts, frame k with k parts filled.
DrawnArt DrawFraction(const ManifestLine& line, const PaletteEntries& palette);

} // namespace content
