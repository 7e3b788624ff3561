#pragma once

#include "engine/core/Geometry.h"

#include <cstdint>

struct DrawTarget;

// Plain geometry drawn straight into a locked target: 8-bit targets get the colour
// index itself, 16-bit targets its entry of CurrentColorTable. Rectangles and points
// are target pixels, right and bottom exclusive; a null clip means the whole target.
// Nothing is marked dirty.

// The rectangle's outline, one pixel wide. A side cut by the clip or the target's edge
// is left out entirely, so a frame running past the clip shows no line at its edge.
void FrameRect(const DrawTarget& target, const Rect& rect, uint8_t colour, const Rect* clip);
void FillRect(const DrawTarget& target, const Rect& rect, uint8_t colour, const Rect* clip);
// Every pixel of the rectangle at a quarter of its brightness, 16-bit targets only, in
// the target surface's own format (1-5-5-5 or 5-6-5).
void DarkenRect(const DrawTarget& target, const Rect& rect, const Rect* clip);
// An opaque one-pixel line, both endpoints included, by integer run-length slices.
void DrawLine(const DrawTarget& target, Point from, Point to, uint8_t colour, const Rect* clip);
// Moves the endpoints of a line that leaves the area onto its edges (first the first
// point, in x and then in y, rounding half away from the line's outside); true when
// both points then lie inside. A line wholly on one side, or one that passes outside a
// corner, answers false.
bool ClipLine(const Rect& area, Point& from, Point& to);

// Blended lines, 16-bit targets only: every pixel is the colour at a level of 0 to 32
// over what is there. Each answers true when the line drawn is y-major (vertical and
// 45-degree lines included), false when it is x-major, horizontal or clipped away.
bool DrawLineStroke(const DrawTarget& target, Point from, Point to, uint8_t colour, uint8_t level, const Rect* clip);
// The two edges of a thick line: half a level (a third for the rising edge's straight
// lines), and along each run a weight falling from 0.9 (rising from 0.15) by 0.75 / run
// length per pixel.
bool DrawFallingEdgeStroke(const DrawTarget& target, Point from, Point to, uint8_t colour, uint8_t level,
                           const Rect* clip);
bool DrawRisingEdgeStroke(const DrawTarget& target, Point from, Point to, uint8_t colour, uint8_t level,
                          const Rect* clip);
// A soft line three pixels wide: the stroke and an edge stroke on each side.
void DrawThickLine(const DrawTarget& target, Point from, Point to, uint8_t colour, uint8_t level, const Rect* clip);
// The stroke and `copies` soft lines on each side whose level falls from 0.6 of the
// level by 0.5 / copies per pixel outward. Mode 0 draws parallel copies, 1 fans them
// around `to`, 2 around `from`; any other mode draws every copy on the line itself.
void DrawGlowLine(const DrawTarget& target, Point from, Point to, uint8_t colour, uint8_t copies, uint8_t level,
                  const Rect* clip, int32_t mode);
