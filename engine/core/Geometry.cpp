/*
 * Calculates with 16-bit points and rectangles. Every move of a rectangle goes through Offset,
 * which shifts both edges of an axis alike and so keeps the size. Results for an out parameter are
 * built whole before it is written, so it may be one of the inputs.
 */
#include "engine/core/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void Point::Difference(const Point& other, Point& out) const
{
    out = Point(static_cast<int16_t>(x - other.x), static_cast<int16_t>(y - other.y));
}

void Rect::Offset(int16_t dx, int16_t dy)
{
    left = static_cast<int16_t>(left + dx);
    right = static_cast<int16_t>(right + dx);
    top = static_cast<int16_t>(top + dy);
    bottom = static_cast<int16_t>(bottom + dy);
}

void Rect::MoveTo(Point topLeft)
{
    Offset(static_cast<int16_t>(topLeft.x - left), static_cast<int16_t>(topLeft.y - top));
}

// Scales from the top left corner, then moves back by the centre's shift. Edges 0 and 100 become 0
// and 75, the centre drops from 50 to 37, and the offset of 13 gives 13 and 88.
void Rect::ShrinkToThreeQuarters()
{
    auto centre = [](const Rect& r) {
        return Point(static_cast<int16_t>(r.left + r.Width() / 2), static_cast<int16_t>(r.top + r.Height() / 2));
    };
    Point before = centre(*this);
    int32_t w = Width();
    int32_t h = Height();
    right = static_cast<int16_t>(left + 3 * w / 4);
    bottom = static_cast<int16_t>(top + 3 * h / 4);
    Point after = centre(*this);
    Offset(static_cast<int16_t>(before.x - after.x), static_cast<int16_t>(before.y - after.y));
}

bool PointInRect(Point p, const Rect& r)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// An empty rectangle inside the other still counts: (5, 5, 5, 5) overlaps (0, 0, 10, 10), though
// IntersectRects answers false for them.
bool RectsOverlap(const Rect& a, const Rect& b)
{
    return a.right > b.left && a.bottom > b.top && a.top < b.bottom && a.left < b.right;
}

bool IntersectRects(const Rect& a, const Rect& b, Rect& out)
{
    Rect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom));
    if (r.IsEmpty()) {
        out = Rect();
        return false;
    }
    out = r;
    return true;
}

void UnionRects(const Rect& a, const Rect& b, Rect& out)
{
    out = Rect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom));
}

int32_t PointDistance(Point a, Point b)
{
    int32_t dx = std::abs(a.x - b.x);
    int32_t dy = std::abs(a.y - b.y);
    return static_cast<int32_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}
