#pragma once

#include "tools/content/ArtKinds.h"

// The kinds that fill scenes: backdrops, characters with lip-sync mouths, and objects.
// Each throws ManifestError for a line it cannot draw.
namespace content {

// A full picture without transparency: a sky or wall gradient and simple scenery.
DrawnArt DrawBackdrop(const ManifestLine& line, const PaletteEntries& palette);
// A figure whose frames differ only in the mouth: a grid of mouth columns (width, from
// narrow) by rows (opening, from closed), frame = row x columns + column, as the
// lip-sync sprite picks them from a voice's lip-sync values.
DrawnArt DrawCharacter(const ManifestLine& line, const PaletteEntries& palette);
// A recognisable silhouette; an animation's frames turn it (or roll a die's faces).
DrawnArt DrawObject(const ManifestLine& line, const PaletteEntries& palette);

} // namespace content
