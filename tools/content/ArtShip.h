#pragma once

#include "tools/content/ArtKinds.h"
#include "platform/Canvas.h"

#include <array>

namespace content {

// How the ship's six regions (hull, stripe, wings, engine, cockpit, fins) are coloured
// and outlined; `lines` adds a plan's construction line, `filled` false draws outlines only.
struct ShipLook {
    std::array<Rgb, 6> fill;
    std::array<Rgb, 6> shade;
    Rgb outline;
    bool filled = true;
    bool lines = false;
};

// The mounted parts of a ship (variant digits, 0 for none) in units of one ship length
// about the origin, nose to the right; `top` seen from above (the wings spread both
// ways), else from the side; `unit` pixels a unit; `keel`: a ship without a hull shows
// the bare keel its parts are built onto.
void DrawShipParts(platform::Canvas& canvas, const ShipLook& look, int engine, int nose, int wing, bool top,
                   double unit, bool keel);
// An engine variant's flame leaving its nozzles at the ship's back, in the same units,
// `length` units long: `outer` round a core of `inner`.
void DrawEngineFlame(platform::Canvas& canvas, int engine, double length, Rgb outer, Rgb inner);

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
