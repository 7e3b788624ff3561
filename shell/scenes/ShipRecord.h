#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/TypeCode.h"

#include <cstdint>

class PlayerFile;

// The player's ship, the 'SHIP' record of a player file: 28 bytes.
//   0   part counts, one byte each: 0 to 2 engines, 3 to 5 hulls, 6 to 8 wings,
//       9 to 11 not used by the shell, 12 the hyperdrive
//   13  the chosen engine, hull and wing
//   16  colour index
//   17  the colours of the six paint regions
//   23  one byte the shell does not read (kept as read)
//   24  fuel in percent, signed 32-bit little-endian (100 = full)
struct ShipRecord {
    static constexpr TypeCode kId = MakeTypeCode("SHIP");
    static constexpr uint32_t kSize = 28;
    static constexpr int kCounts = 13;
    static constexpr int kHyperdrive = 12;
    static constexpr int kRegions = 6;

    uint8_t counts[kCounts] = {};
    uint8_t engine = 0;
    uint8_t hull = 0;
    uint8_t wing = 0;
    uint8_t colourIndex = 0;
    uint8_t paint[kRegions] = {};
    uint8_t spare23 = 0;
    int32_t fuel = 0;

    // A new player's ship: nothing bought or chosen, colour index c and the paint
    // colours 1, c, 1, 1, 1, c, the tank full.
    static ShipRecord NewShip(uint8_t colourIndex);
    // c = 2 + a random value from 0 to 6.
    static uint8_t RandomColourIndex();

    void ToBytes(uint8_t (&out)[kSize]) const;
    void FromBytes(const uint8_t (&in)[kSize]);
    // A missing or short record leaves the fields it lacks at zero; the file's error is
    // answered.
    ErrorCode Read(PlayerFile& file);
    ErrorCode Write(PlayerFile& file) const;
    // Reads the record over this one only when the file has it whole, so the fields
    // the caller filled in stay without a file or a record.
    void ReadOver(PlayerFile* file);

    bool HasEngine() const { return counts[0] + counts[1] + counts[2] > 0; }
    bool HasHull() const { return counts[3] + counts[4] + counts[5] > 0; }
    bool HasWing() const { return counts[6] + counts[7] + counts[8] > 0; }
    bool HasHyperdrive() const { return counts[kHyperdrive] != 0; }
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
