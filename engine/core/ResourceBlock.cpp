/*
 * Puts a small header in front of pool memory and hands out the address just past it, so that
 * size, type and name can later be read back from the data address alone. Allocation writes the
 * mark, which releasing and reading check first; type and name are filled in by a separate call.
 */
#include "engine/core/ResourceBlock.h"

#include "engine/core/AppServices.h"
#include "engine/core/ByteOrder.h"
#include "engine/core/Loader.h"
#include "engine/core/MemoryPool.h"
#include "engine/core/String.h"

#include <cstring>
#include <limits>

namespace {

constexpr uint8_t kMark[4] = {'R', 'S', 'R', 'C'};

// Steps back 44 bytes without checking the mark, so callers check it or rely on a block made here.
uint8_t* HeaderOf(const void* data)
{
    return const_cast<uint8_t*>(static_cast<const uint8_t*>(data)) - kResourceHeaderSize;
}

} // namespace

ErrorCode AllocateResourceBlock(uint32_t size, void** dataOut)
{
    *dataOut = nullptr;
    // The largest size accepted is 4294967295 - 44 = 4294967251.
    if (size > std::numeric_limits<uint32_t>::max() - kResourceHeaderSize)
        return kErrOutOfMemory;
    void* block = nullptr;
    if (ErrorCode err = PoolAllocate(nullptr, static_cast<size_t>(size) + kResourceHeaderSize, &block))
        return err;
    uint8_t* header = static_cast<uint8_t*>(block);
    std::memset(header, 0, kResourceHeaderSize);
    std::memcpy(header, kMark, 4);
    WriteLE32(header + 8, size);
    *dataOut = header + kResourceHeaderSize;
    return kNoError;
}

void SetResourceHeader(void* data, TypeCode type, const char* name, uint32_t size)
{
    uint8_t* header = HeaderOf(data);
    WriteTypeCode(type, header + 4);
    WriteLE32(header + 8, size);
    // Clearing all 32 bytes first ends the name: a 40-character name is cut to 31, and the last
    // byte stays 0.
    std::memset(header + 12, 0, 32);
    size_t length = name ? std::strlen(name) : 0;
    if (length > kResourceNameMax)
        length = kResourceNameMax;
    if (length)
        std::memcpy(header + 12, name, length);
}

bool IsResourceBlock(const void* data)
{
    // This reads memory 44 bytes before the address, which must be readable even when the answer
    // is false.
    return data && std::memcmp(HeaderOf(data), kMark, 4) == 0;
}

void ReleaseResource(void* data)
{
    if (IsResourceBlock(data))
        PoolFree(HeaderOf(data));
}

uint32_t ResourceSize(const void* data)
{
    return IsResourceBlock(data) ? ReadLE32(HeaderOf(data) + 8) : 0;
}

ErrorCode GetResourceInfo(const void* data, TypeCode* typeOut, String* nameOut, uint32_t* sizeOut)
{
    if (!IsResourceBlock(data))
        return kErrNotResourceBlock;
    const uint8_t* header = HeaderOf(data);
    if (typeOut)
        *typeOut = ReadTypeCode(header + 4);
    if (nameOut) {
        const char* name = reinterpret_cast<const char*>(header + 12);
        nameOut->Assign(name, static_cast<uint32_t>(strnlen(name, 32)));
    }
    if (sizeOut)
        *sizeOut = ReadLE32(header + 8);
    return kNoError;
}

ErrorCode LoadResource(TypeCode type, const char* name, void** dataOut)
{
    *dataOut = nullptr;
    Loader* loader = GetAppLoader();
    if (!loader)
        return kErrNoLibrary;
    return loader->Load(type, name, dataOut);
}
