#include "shell/scenes/ShipRecord.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/Random.h"
#include "shell/scenes/PlayerFile.h"

#include <cstring>

ShipRecord ShipRecord::NewShip(uint8_t colourIndex)
{
    ShipRecord ship;
    ship.colourIndex = colourIndex;
    const uint8_t paint[kRegions] = {1, colourIndex, 1, 1, 1, colourIndex};
    std::memcpy(ship.paint, paint, kRegions);
    ship.fuel = 100;
    return ship;
}

uint8_t ShipRecord::RandomColourIndex()
{
    return static_cast<uint8_t>(2 + RandomInRange(0, 6));
}

void ShipRecord::ToBytes(uint8_t (&out)[kSize]) const
{
    std::memcpy(out, counts, kCounts);
    out[13] = engine;
    out[14] = hull;
    out[15] = wing;
    out[16] = colourIndex;
    std::memcpy(out + 17, paint, kRegions);
    out[23] = spare23;
    WriteLE32(out + 24, static_cast<uint32_t>(fuel));
}

void ShipRecord::FromBytes(const uint8_t (&in)[kSize])
{
    std::memcpy(counts, in, kCounts);
    engine = in[13];
    hull = in[14];
    wing = in[15];
    colourIndex = in[16];
    std::memcpy(paint, in + 17, kRegions);
    spare23 = in[23];
    fuel = static_cast<int32_t>(ReadLE32(in + 24));
}

ErrorCode ShipRecord::Read(PlayerFile& file)
{
    uint8_t bytes[kSize] = {};
    ErrorCode err = file.ReadRecord(kId, bytes, kSize);
    FromBytes(bytes);
    return err;
}

ErrorCode ShipRecord::Write(PlayerFile& file) const
{
    uint8_t bytes[kSize];
    ToBytes(bytes);
    return file.WriteRecord(kId, bytes, kSize);
}

void ShipRecord::ReadOver(PlayerFile* file)
{
    if (file == nullptr)
        return;
    uint8_t bytes[kSize];
    ToBytes(bytes);
    if (file->ReadRecord(kId, bytes, kSize) == kNoError)
        FromBytes(bytes);
}

FlightCheck CheckFlight(const ShipRecord& ship)
{
    if (ship.HasEngine() && ship.HasHull() && ship.HasWing() && ship.fuel > 0)
        return FlightCheck::kReady;
    if (ship.fuel <= 0)
        return FlightCheck::kNoFuel;
    return FlightCheck::kMissingPart;
}
