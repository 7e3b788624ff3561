/*
 * Keeps the flight's live records packed at the front of a fixed array, with a coarse grid marking
 * the cells they occupy. Append and Remove update both, while CellTaken answers from the grid
 * alone.
 */
#include "workshop/flight/FlightObject.h"

#include <algorithm>
#include <iterator>

int32_t FlightField::CellOf(float x, float y)
{
    // A cell spans 200 units: x = 250 gives 250 * 0.005 + 19 = 20.25, so column 20.
    const auto column = static_cast<int32_t>(x * kCellFactor + kGridCentre);
    const auto row = static_cast<int32_t>(y * kCellFactor + kGridCentre);
    if (column < 0 || column >= kGridSide || row < 0 || row >= kGridSide)
        return -1;
    return row * kGridSide + column;
}

void FlightField::MarkCell(const FlightObject& object, uint8_t value)
{
    const int32_t cell = CellOf(object.X, object.Y);
    if (cell >= 0)
        SpawnGrid[cell] = value;
}

bool FlightField::CellTaken(float x, float y) const
{
    const int32_t cell = CellOf(x, y);
    // A point off the grid counts as taken.
    return cell < 0 || SpawnGrid[cell] != 0;
}

void FlightField::Remove(int32_t index)
{
    if (index < 0 || index >= ObjectCount)
        return;
    // The cell comes from the record's X and Y, so this precedes the overwrite.
    MarkCell(Objects[index], 0);
    const int32_t last = ObjectCount - 1;
    if (index != last)
        Objects[index] = Objects[last];
    Objects[last] = FlightObject();
    ObjectCount = last;
}

bool FlightField::Append(const FlightObject& object)
{
    if (ObjectCount >= kRecords)
        return false;
    Objects[ObjectCount++] = object;
    MarkCell(object, 1);
    return true;
}

void FlightField::Clear()
{
    std::fill(std::begin(Objects), std::end(Objects), FlightObject());
    ObjectCount = 0;
    std::fill(std::begin(SpawnGrid), std::end(SpawnGrid), uint8_t{0});
}
