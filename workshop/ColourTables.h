#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A colour table file and the slot of the application's table it goes into.
struct TableFile {
    int32_t slot;
    const char* name;
};

// Loads each file into its slot; answers the slots that loaded, for ReleaseTables.
std::vector<int32_t> LoadTables(std::span<const TableFile> files);
void ReleaseTables(std::span<const int32_t> slots);
