#pragma once

#include "engine/media/graphics/RawBlitter.h"

// 16-bit pixels in 1-5-5-5 (Raw555Blitter, key 2) or 5-6-5 (Raw565Blitter, key 4),
// drawn into 16-bit targets (copied, or converted when the target has the other
// format), 24-bit and 32-bit targets (each channel widened), unscaled or scaled.
class Raw16Blitter : public RawBlitter {
public:
    // The row operations by destination depth; each takes DrawAt's arguments.
    // A plain copy whatever the target's format.
    bool CopyRows16(const void* source, uint16_t flags, const DrawTarget& target, int32_t x, int32_t y,
                    const Rect& clip) const;
    // Copied when the target has the source's format, else converted.
    bool DrawTo16(const void* source, uint16_t flags, const DrawTarget& target, int32_t x, int32_t y,
                  const Rect& clip) const;
    bool DrawTo24(const void* source, uint16_t flags, const DrawTarget& target, int32_t x, int32_t y,
                  const Rect& clip) const;
    bool DrawTo32(const void* source, uint16_t flags, const DrawTarget& target, int32_t x, int32_t y,
                  const Rect& clip) const;

    uint8_t SourceGreenBits() const { return m_greenBits; }

protected:
    explicit Raw16Blitter(uint8_t greenBits) : m_greenBits(greenBits) {}
    bool ChooseRows(const RawSource& source, const DrawTarget& target, bool mirrored, RowChoice& out) const override;

private:
    bool ChooseForDepth(uint8_t depth, const DrawTarget& target, bool mirrored, RowChoice& out) const;
    bool DrawForDepth(uint8_t depth, const void* source, uint16_t flags, const DrawTarget& target, int32_t x,
                      int32_t y, const Rect& clip) const;

    uint8_t m_greenBits;
};

class Raw555Blitter : public Raw16Blitter {
public:
    Raw555Blitter() : Raw16Blitter(5) {}
};

class Raw565Blitter : public Raw16Blitter {
public:
    Raw565Blitter() : Raw16Blitter(6) {}
};

// 16-bit pixels (key 3) of which the value 0x8000 is transparent; every other value is
// copied into a 16-bit target without conversion. Other depths are refused.
class Raw16KeyedBlitter : public RawBlitter {
protected:
    bool ChooseRows(const RawSource& source, const DrawTarget& target, bool mirrored, RowChoice& out) const override;
};
