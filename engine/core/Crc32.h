#pragma once

#include <cstddef>
#include <cstdint>

// The standard reflected CRC-32 (polynomial 0xEDB88320): all ones to start, one table
// step per byte, inverted at the end. "123456789" gives 0xCBF43926; no bytes give 0.
uint32_t Crc32(const void* data, size_t length);
