/*
 * Holds the ship's state and turns it into the fixed 28-byte record and back. ForScene lays a
 * stored record over fresh defaults, RecordPurchase changes the copy, and WriteBack stores it
 * whole, so a scene's changes are lost unless it writes back.
 */
#include "shell/scenes/ShipRecord.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/Random.h"
#include "shell/scenes/PlayerFile.h"

#include <cstring>

ShipRecord ShipRecord::NewShip(uint8_t accentColour)
{
    ShipRecord ship;
    ship.AccentColour = accentColour;
    const uint8_t regions[kRegions] = {1, accentColour, 1, 1, 1, accentColour};
    std::memcpy(ship.RegionColour, regions, kRegions);
    ship.FuelPercent = 100;
    return ship;
}

uint8_t ShipRecord::RandomColourIndex()
{
    // The upper bound is exclusive, so 0 to 6 is added.
    return static_cast<uint8_t>(2 + RandomInRange(0, 7));
}

ShipRecord ShipRecord::Defaults()
{
    return NewShip(RandomColourIndex());
}

ShipRecord ShipRecord::ForScene(PlayerFile* file)
{
    ShipRecord ship = Defaults();
    ship.ReadOver(file);
    return ship;
}

void ShipRecord::ToBytes(uint8_t (&out)[kSize]) const
{
    // Fields are placed one by one, so the layout does not depend on how the compiler arranges the
    // struct: 13 + 3 + 1 + 6 + 1 + 4 bytes make 28.
    std::memcpy(out, OwnedCount, kCounts);
    out[13] = EngineVariant;
    out[14] = HullVariant;
    out[15] = WingVariant;
    out[16] = AccentColour;
    std::memcpy(out + 17, RegionColour, kRegions);
    out[23] = padding;
    WriteLE32(out + 24, static_cast<uint32_t>(FuelPercent));
}

void ShipRecord::FromBytes(const uint8_t (&in)[kSize])
{
    std::memcpy(OwnedCount, in, kCounts);
    EngineVariant = in[13];
    HullVariant = in[14];
    WingVariant = in[15];
    AccentColour = in[16];
    std::memcpy(RegionColour, in + 17, kRegions);
    padding = in[23];
    // The cast restores the sign, so negative fuel survives a round trip and CheckFlight treats it
    // as empty.
    FuelPercent = static_cast<int32_t>(ReadLE32(in + 24));
}

ErrorCode ShipRecord::Write(PlayerFile& file) const
{
    uint8_t bytes[kSize];
    ToBytes(bytes);
    return file.WriteRecord(kId, bytes, kSize);
}

ErrorCode ShipRecord::WriteBack(PlayerFile* file) const
{
    // Having no player file counts as success, not as an error.
    return file ? Write(*file) : kNoError;
}

void ShipRecord::ReadOver(PlayerFile* file)
{
    if (file == nullptr)
        return;
    uint8_t bytes[kSize];
    ToBytes(bytes);
    // Decoding waits for a successful read, so a failed one leaves every field as it was.
    if (file->ReadRecord(kId, bytes, kSize) == kNoError)
        FromBytes(bytes);
}

void ShipRecord::RecordPurchase(int partIndex)
{
    if (partIndex < 0 || partIndex >= kCounts)
        return;
    ++OwnedCount[partIndex];
    // Variants count from 1 within each kind: part 4 mounts hull 2, part 7 wing 2, part 1 engine
    // 2. Parts 9 to 12 only raise their count.
    if (partIndex >= 3 && partIndex <= 5) {
        if (HullVariant == 0)
            HullVariant = static_cast<uint8_t>(partIndex - 2);
    } else if (partIndex >= 6 && partIndex <= 8) {
        if (WingVariant == 0)
            WingVariant = static_cast<uint8_t>(partIndex - 5);
    } else if (partIndex <= 2) {
        if (EngineVariant == 0)
            EngineVariant = static_cast<uint8_t>(partIndex + 1);
    }
}

FlightCheck CheckFlight(const ShipRecord& ship)
{
    if (ship.HasEngine() && ship.HasHull() && ship.HasWing() && ship.FuelPercent > 0)
        return FlightCheck::kReady;
    // With no fuel and no engine the answer is kNoFuel; kMissingPart implies fuel above 0.
    if (ship.FuelPercent <= 0)
        return FlightCheck::kNoFuel;
    return FlightCheck::kMissingPart;
}
