/*
 * Checks rectangle and point arithmetic on small hand-worked values: touching edges, overlap,
 * union, distance, scaling and moving. Each test builds its own values, so they share no state.
 */
#include "engine/core/Geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(GeometryTest, TouchingEdgesDoNotIntersect)
{
    // The output starts non-empty so the test can tell that a failed intersection resets it to
    // Rect().
    Rect out(1, 2, 3, 4);
    EXPECT_FALSE(IntersectRects(Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), out));
    EXPECT_EQ(out, Rect());
    EXPECT_FALSE(RectsOverlap(Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)));
    EXPECT_TRUE(IntersectRects(Rect(0, 0, 10, 10), Rect(5, -5, 20, 5), out));
    EXPECT_EQ(out, Rect(5, 0, 10, 5));
}

TEST(GeometryTest, PointInRectIsHalfOpen)
{
    EXPECT_FALSE(PointInRect(Point(10, 5), Rect(0, 0, 10, 10)));
    EXPECT_TRUE(PointInRect(Point(0, 0), Rect(0, 0, 10, 10)));
    EXPECT_FALSE(PointInRect(Point(5, 10), Rect(0, 0, 10, 10)));
}

TEST(GeometryTest, UnionHasNoEmptyCase)
{
    Rect out;
    // Rect() is not skipped as empty: its corner (0, 0) stretches the result.
    UnionRects(Rect(), Rect(5, 5, 10, 10), out);
    EXPECT_EQ(out, Rect(0, 0, 10, 10));
}

TEST(GeometryTest, DistanceTruncates)
{
    EXPECT_EQ(PointDistance(Point(0, 0), Point(3, 4)), 5);
    EXPECT_EQ(PointDistance(Point(0, 0), Point(1, 1)), 1);
    EXPECT_EQ(PointDistance(Point(-3, 0), Point(0, -4)), 5);
}

TEST(GeometryTest, RectOperations)
{
    Rect r(0, 0, 100, 40);
    // An eighth comes off each side: 100 / 8 = 12.5, and the edges 12.5 and 87.5 become 13 and 88.
    r.ShrinkToThreeQuarters();
    EXPECT_EQ(r, Rect(13, 5, 88, 35));

    Rect m(10, 10, 30, 20);
    m.MoveTo(Point(5, 7));
    EXPECT_EQ(m, Rect(5, 7, 25, 17));
    m.Offset(-5, 3);
    EXPECT_EQ(m, Rect(0, 10, 20, 20));

    Point d;
    Point(5, 3).Difference(Point(7, 1), d);
    EXPECT_EQ(d, Point(-2, 2));
    EXPECT_EQ(Point::FromWord(Point(-1, 7).ToWord()), Point(-1, 7));
}

} // namespace
