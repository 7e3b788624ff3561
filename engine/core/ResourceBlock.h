#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/TypeCode.h"

#include <cstddef>
#include <cstdint>

class String;

// A loaded resource is one pool block: a 44-byte header, then the data, whose address
// is what callers hold. The header, in this order: the bytes "RSRC"; the type's four
// letters in reading order; the data size (32-bit, little-endian); the name, at most
// 31 characters and a terminating 0 in 32 bytes.
inline constexpr size_t kResourceHeaderSize = 44;
inline constexpr uint32_t kResourceNameMax = 31;

// A block for size data bytes with "RSRC", type 0, the size and an empty name in its
// header; the data address goes to *dataOut (null on failure). A size whose block would
// not fit in 32 bits gives kErrOutOfMemory.
ErrorCode AllocateResourceBlock(uint32_t size, void** dataOut);
// Writes the type's letters, the size and the name's first 31 characters into the
// header of the block of a data address.
void SetResourceHeader(void* data, TypeCode type, const char* name, uint32_t size);
// The block of a data address goes back to its pool when the four bytes 44 before it
// are "RSRC"; a null address, or one without the mark, is left alone.
void ReleaseResource(void* data);
// Whether the data address carries the mark; null answers false.
bool IsResourceBlock(const void* data);
// The data size in the header of a resource block; 0 for anything else.
uint32_t ResourceSize(const void* data);
// Reads the header of a resource block; each out is optional. kErrNotResourceBlock for
// null or an address without the mark.
ErrorCode GetResourceInfo(const void* data, TypeCode* typeOut, String* nameOut, uint32_t* sizeOut);

// Loader::Load on the application's loader; kErrNoLibrary when there is none.
ErrorCode LoadResource(TypeCode type, const char* name, void** dataOut);
