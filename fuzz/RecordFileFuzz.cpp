// Loads the input as a record file and reads back every record it holds.
#include "engine/core/DBRecord.h"
#include "engine/core/Database.h"

#include "MemoryFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemoryFile file;
    SimpleDatabase db(file.Hold(data, size).c_str());
    ErrorCode loaded = db.Load();
    // Every record loaded lies inside the file: headers and data add up to at most its
    // size, and to exactly its size when the whole file loaded.
    uint64_t total = 0;
    std::vector<uint8_t> buffer;
    for (LLObj* node = db.Records().Head(); node; node = node->Next()) {
        auto* record = static_cast<DBRecord*>(node->Item());
        total += 8 + uint64_t(record->GetLength());
        buffer.resize(record->GetLength() + 1);
        record->CopyData(buffer.data(), static_cast<uint32_t>(buffer.size()));
        DBRecord* found = nullptr;
        if (db.FindRecord(record->GetId(), found) != kNoError || !found)
            std::abort();
    }
    if (total > size || (loaded == kNoError && total != size))
        std::abort();
    return 0;
}
