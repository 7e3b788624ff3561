#pragma once

#include "engine/media/graphics/RawBlitter.h"

// 8-bit colour indexes (key 0), all drawn: copied as bytes into an 8-bit target, or
// through CurrentColorTable into a 16-bit one. Other depths, or a 16-bit target
// without a current colour table, are refused.
class Raw8Blitter : public RawBlitter {
protected:
    bool ChooseRows(const RawSource& source, const DrawTarget& target, bool mirrored, RowChoice& out) const override;
};

// As Raw8Blitter (key 1), with index 0 transparent.
class Raw8KeyedBlitter : public RawBlitter {
protected:
    bool ChooseRows(const RawSource& source, const DrawTarget& target, bool mirrored, RowChoice& out) const override;
};
