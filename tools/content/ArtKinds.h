#pragma once

#include "engine/media/graphics/ImageWriter.h"
#include "tools/content/ArtPalette.h"
#include "tools/content/Manifest.h"

#include <string>
#include <utility>
#include <vector>

namespace content {

// What a kind drew: one picture for a 'BMPC' resource, the frames of an 'ANMC' one.
struct DrawnArt {
    std::vector<IndexedPicture> frames;
    bool keyed = true;      // index 0 transparent
    int x = 0;              // the picture's own screen position (header)
    int y = 0;
    // Per frame, where it lies from the picture's own position; empty: every frame at 0, 0.
    std::vector<std::pair<int, int>> offsets;
};

// The kinds a manifest line can name, each drawn in the colour table given (null for
// masks, whose bytes are mix values rather than colours). Throws ManifestError.
DrawnArt DrawKind(const ManifestLine& line, const PaletteEntries* palette);
bool IsDrawnKind(const std::string& kind);

} // namespace content
