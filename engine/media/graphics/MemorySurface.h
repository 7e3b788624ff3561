#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/media/graphics/PoolBuffer.h"
#include "engine/media/graphics/Surface.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// A loaded image resource block that a surface owns, released by the deleter the
// loader gives it.
using OwnedResource = std::unique_ptr<uint8_t, void (*)(void*)>;

// A surface whose pixels lie in memory: a block of the application's pool that it owns,
// the pixels of a loaded image resource, or a pixel block someone else owns. One page;
// locks are not counted. A surface without pixels (a failed allocation, a refused
// resource) is empty to draw and cannot be locked.
class MemorySurface : public Surface {
public:
    // Rows padded to 4 bytes, pixels from the pool, not cleared.
    MemorySurface(uint16_t width, uint16_t height, uint8_t depth, uint16_t flags);
    // A snapshot of `rect` of an image, in the image's depth and at its position: 0
    // where the rectangle reaches outside the image, the image's pixels elsewhere.
    MemorySurface(Image& image, const Rect& rect, uint16_t flags);
    // The pixels of an image resource of `size` bytes, kind 0 (raw pixels): flags,
    // position, full size, format and pixel block from its header, the palette slot by
    // its palette checksum. The stored pixel address is not used: the pixels are the
    // bytes after the header. A resource that is too short for its rows, of another
    // kind or with paged pixels leaves the surface empty (see ResourceStatus).
    MemorySurface(uint8_t* resource, size_t size);
    // As above, owning the resource.
    MemorySurface(OwnedResource resource, size_t size);
    // The five values as they are; the pixels stay someone else's.
    MemorySurface(const PixelBlock& block, uint16_t flags);
    ~MemorySurface() override;

    bool Lock(uint8_t*& pixels, int32_t& stride) override;
    bool Unlock() override { return true; }

    bool HasPixels() const { return GetPixelBlock().pixels != nullptr; }
    // kNoError, or why the resource was refused (kErrBadFormat).
    ErrorCode ResourceStatus() const { return m_resourceStatus; }

private:
    void AllocatePixels();
    void ShowResource(uint8_t* resource, size_t size);

    PoolBuffer<uint8_t> m_ownedPixels;
    OwnedResource m_ownedResource{nullptr, nullptr};
    ErrorCode m_resourceStatus = kNoError;
};
