// Loads the input as a player file or "Options.sdb" and reads their records as the game
// does: the 'USER' and 'SHIP' records of a player (a shorter record over the defaults)
// and the settings records of the options file, each at most its field's size.
#include "engine/core/DBRecord.h"
#include "engine/core/Database.h"
#include "shell/scenes/ShipRecord.h"
#include "shell/scenes/UserRecord.h"

#include "MemoryFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The record's bytes over a zeroed field of its size, as the readers take a short one.
template <size_t N> void Field(SimpleDatabase& db, TypeCode id, uint8_t (&out)[N])
{
    std::memset(out, 0, N);
    DBRecord* record = nullptr;
    if (db.FindRecord(id, record) == kNoError && record)
        record->CopyData(out, static_cast<uint32_t>(std::min<size_t>(N, record->GetLength())));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemoryFile file;
    SimpleDatabase db(file.Hold(data, size).c_str());
    db.Load();

    uint8_t user[UserRecord::kSize];
    Field(db, UserRecord::kId, user);
    UserRecord record;
    record.FromBytes(user);
    if (std::memchr(record.name, 0, sizeof record.name) == nullptr)
        std::abort();
    uint8_t again[UserRecord::kSize];
    record.ToBytes(again);

    uint8_t ship[ShipRecord::kSize];
    Field(db, ShipRecord::kId, ship);
    ShipRecord vessel;
    vessel.FromBytes(ship);

    // The options file: fourteen records numbered 100 to 113, names of 64 bytes,
    // levels of 21, numbers of 4.
    for (TypeCode id = 100; id <= 113; ++id) {
        uint8_t setting[64];
        db.GetRecordData(id, setting, sizeof setting);
        db.GetRecordData(id, setting, 4);
        db.GetRecordData(id, setting, 1);
    }
    return 0;
}
