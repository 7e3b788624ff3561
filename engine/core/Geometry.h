#pragma once

#include <cstdint>

// A point in pixels of the 640 x 480 screen or of a container. Often passed as one
// 32-bit word: x in the low half, y in the high half.
struct Point {
    int16_t x = 0;
    int16_t y = 0;

    constexpr Point() = default;
    constexpr Point(int16_t px, int16_t py) : x(px), y(py) {}

    // out = this point minus the other, component by component.
    void Difference(const Point& other, Point& out) const;
    uint32_t ToWord() const { return static_cast<uint16_t>(x) | (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16); }
    static Point FromWord(uint32_t word)
    {
        return Point(static_cast<int16_t>(word & 0xFFFF), static_cast<int16_t>(word >> 16));
    }
    bool operator==(const Point&) const = default;
};

// Left, top, right, bottom; right and bottom are exclusive. A rectangle with
// right <= left or bottom <= top is empty.
struct Rect {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;

    constexpr Rect() = default;
    constexpr Rect(int16_t l, int16_t t, int16_t r, int16_t b) : left(l), top(t), right(r), bottom(b) {}

    void Set(int16_t l, int16_t t, int16_t r, int16_t b) { *this = Rect(l, t, r, b); }
    void Offset(int16_t dx, int16_t dy);
    void MoveTo(Point topLeft);
    Point TopLeft() const { return Point(left, top); }
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // Three quarters of the width and height, about the same centre.
    void ShrinkToThreeQuarters();
    bool operator==(const Rect&) const = default;
};

bool PointInRect(Point p, const Rect& r);
// Touching edges do not overlap.
bool RectsOverlap(const Rect& a, const Rect& b);
// False, with out all zeros, when the intersection is empty.
bool IntersectRects(const Rect& a, const Rect& b, Rect& out);
// The bounding box, with no special case for empty rectangles.
void UnionRects(const Rect& a, const Rect& b, Rect& out);
// Distance truncated to an integer.
int32_t PointDistance(Point a, Point b);
