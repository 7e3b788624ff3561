#pragma once

#include "engine/media/graphics/StandardBlitter.h"

#include <cstdint>

class Image;

// Draws the frames of a transition mask: run-length rows whose pixel values are not
// colours but mix values v from 1 to 33, mixing a stored picture (the screen before a
// scene change) into what the destination already shows. v = 1 shows the stored pixel,
// v = 33 leaves the destination; between, the new pixel weighs v - 1 and the stored one
// 33 - v thirty-seconds. The gap before a packed row's first column counts as v = 1;
// runs of 1 copy and runs of 33 skip, literal pixels always go through the mix.
//
// Mask pixel (column, row) pairs with the stored picture's pixel (column, row), so the
// mask is drawn at the top-left of the screen at its natural size; mirrored rows write
// leftwards but read both forwards. Only 16-bit destinations are drawn, and only what
// the stored picture (16-bit raw pixels) covers. Without a stored picture nothing is
// drawn.
class TransitionBlitter : public StandardBlitter {
public:
    // Not owned; null stops the drawing.
    void SetStoredPicture(Image* picture) { m_stored = picture; }
    Image* GetStoredPicture() const { return m_stored; }
    // The stored picture's pixel for a mask position; null outside its pixels.
    const uint8_t* StoredPixelAddress(int32_t column, int32_t row) const;

protected:
    bool ChooseRows(uint8_t depth, uint8_t greenBits, bool mirrored, RowFn& row, ScaledRowFn& scaled) const override;
    void PrepareContext(const DrawTarget& target, RowContext& context) override;
    bool UsesColorTable() const override { return false; }

private:
    const RawSource* StoredPixels() const;

    Image* m_stored = nullptr;
};
