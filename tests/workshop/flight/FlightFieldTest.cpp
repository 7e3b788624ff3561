/*
 * Checks the flight field's fixed array of objects and the grid cells kept beside it: records go
 * in with Append, come out by index with Remove, and the tests read back the slots, the count and
 * the cells. In the removal tests each record carries its append index as Value, which shows who
 * ended up in which slot.
 */
#include "workshop/flight/FlightObject.h"

#include <gtest/gtest.h>

namespace {

FlightObject At(float x, float y, int16_t value)
{
    FlightObject o;
    o.Kind = kAsteroid;
    o.X = x;
    o.Y = y;
    o.Value = value;
    return o;
}

TEST(FlightFieldTest, RemovingTheLastRecordMovesNothing)
{
    FlightField field;
    // Steps of 200 units give each record its own cell, so x = 400 belongs to record 2 alone.
    for (int16_t i = 0; i < 3; ++i)
        ASSERT_TRUE(field.Append(At(200.0f * i, 0, i)));
    field.Remove(2);
    ASSERT_EQ(field.ObjectCount, 2);
    EXPECT_EQ(field.Objects[0].Value, 0);
    EXPECT_EQ(field.Objects[1].Value, 1);
    EXPECT_EQ(field.Objects[2].Kind, kSpare);
    EXPECT_FALSE(field.CellTaken(400, 0)) << "the removed object's cell is freed";
}

TEST(FlightFieldTest, RemovingAnotherRecordMovesTheLastIntoTheGap)
{
    FlightField field;
    for (int16_t i = 0; i < 4; ++i)
        ASSERT_TRUE(field.Append(At(200.0f * i, 0, i)));
    field.Remove(1);
    ASSERT_EQ(field.ObjectCount, 3);
    EXPECT_EQ(field.Objects[1].Value, 3);
    EXPECT_EQ(field.Objects[3].Kind, kSpare);
    EXPECT_FALSE(field.CellTaken(200, 0));
    EXPECT_TRUE(field.CellTaken(600, 0));
}

TEST(FlightFieldTest, TheArrayNeverOverflows)
{
    FlightField field;
    // All share one cell, so only the capacity can make Append refuse.
    for (int i = 0; i < FlightField::kRecords; ++i)
        ASSERT_TRUE(field.Append(At(0, 0, 0)));
    EXPECT_FALSE(field.Append(At(0, 0, 0)));
    EXPECT_EQ(field.ObjectCount, FlightField::kRecords);
}

TEST(FlightFieldTest, CellsAreTwoHundredUnitsCentredOnCellNineteen)
{
    EXPECT_EQ(FlightField::CellOf(0, 0), 19 * 39 + 19);
    EXPECT_EQ(FlightField::CellOf(199, 0), 19 * 39 + 19);
    EXPECT_EQ(FlightField::CellOf(201, 0), 19 * 39 + 20);
    EXPECT_EQ(FlightField::CellOf(0, 201), 20 * 39 + 19);
    EXPECT_EQ(FlightField::CellOf(90000, 0), -1);
}

} // namespace
