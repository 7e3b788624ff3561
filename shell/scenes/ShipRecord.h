#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/TypeCode.h"

#include <cstdint>

class PlayerFile;

// The player's ship, the 'SHIP' record of a player file: 28 bytes.
//   0   owned counts, one byte a part: 0 to 2 engines, 3 to 5 hulls, 6 to 8 wings,
//       9 shields, 10 fuel tank, 11 blaster (levels), 12 the hyperdrive
//   13  the mounted engine, hull and wing variant (0 none, else 1 to 3)
//   16  accent colour (2 to 8)
//   17  the colours of the six paint regions
//   23  padding (kept as read)
//   24  fuel in percent, signed 32-bit little-endian (100 = full)
// Every workshop and flight scene keeps a private copy (ForScene) and writes the whole
// copy back (WriteBack); without a player file nothing is read or written.
struct ShipRecord {
    static constexpr TypeCode kId = MakeTypeCode("SHIP");
    static constexpr uint32_t kSize = 28;
    static constexpr int kCounts = 13;
    static constexpr int kShields = 9;
    static constexpr int kFuelTank = 10;
    static constexpr int kBlaster = 11;
    static constexpr int kHyperdrive = 12;
    static constexpr int kRegions = 6;

    uint8_t OwnedCount[kCounts] = {};
    uint8_t EngineVariant = 0;
    uint8_t HullVariant = 0;
    uint8_t WingVariant = 0;
    uint8_t AccentColour = 0;
    uint8_t RegionColour[kRegions] = {};
    uint8_t padding = 0;
    int32_t FuelPercent = 0;

    // A new player's ship: nothing owned or mounted, accent colour c, the region
    // colours 1, c, 1, 1, 1, c, the tank full.
    static ShipRecord NewShip(uint8_t accentColour);
    // 2 + random(7): 2 to 8.
    static uint8_t RandomColourIndex();
    // NewShip with an accent colour of its own.
    static ShipRecord Defaults();
    // A scene's private copy: the defaults, then the player's record over them when a
    // player file is open and holds it whole.
    static ShipRecord ForScene(PlayerFile* file);

    void ToBytes(uint8_t (&out)[kSize]) const;
    void FromBytes(const uint8_t (&in)[kSize]);
    ErrorCode Write(PlayerFile& file) const;
    // The whole record into the player file; without one nothing is written.
    ErrorCode WriteBack(PlayerFile* file) const;
    // Reads the record over this one only when the file has it whole, so the fields
    // the caller filled in stay without a file or a record.
    void ReadOver(PlayerFile* file);

    // A bought part: its owned count rises by one, and the first engine, hull or wing
    // becomes the mounted variant of its kind; a mounted variant is never replaced.
    void RecordPurchase(int partIndex);

    bool HasEngine() const { return OwnedCount[0] + OwnedCount[1] + OwnedCount[2] > 0; }
    bool HasHull() const { return OwnedCount[3] + OwnedCount[4] + OwnedCount[5] > 0; }
    bool HasWing() const { return OwnedCount[6] + OwnedCount[7] + OwnedCount[8] > 0; }
    bool HasHyperdrive() const { return OwnedCount[kHyperdrive] != 0; }
};

// What choosing space flight leads to.
enum class FlightCheck {
    kReady,        // the level chooser opens
    kNoFuel,       // the tank is empty
    kMissingPart,  // an engine, a hull or a wing is missing
};

// Ready takes one part of each kind and fuel above 0 (a damaged record's negative fuel
// counts as empty); otherwise an empty tank is told before a missing part.
FlightCheck CheckFlight(const ShipRecord& ship);
