#pragma once

#include "engine/media/graphics/Blitter.h"
#include "engine/media/graphics/ScaleSteps.h"

#include <cstdint>

// The blitter of run-length pictures (key 20): draws an RleSource straight from its
// compressed rows through CurrentColorTable, without blending, into 8-bit (the index
// bytes themselves), 16-bit (the table's colours), 24- and 32-bit targets (the table's
// colours widened). Literal pixels are always drawn; runs of index 0, the leading gap
// of packed rows included, are skipped under blit flag bit 0; code 255 leaves the rest
// of the row untouched; level codes draw like one-pixel runs or not at all.
//
// A draw picks one row operation from the destination depth, mirroring and scaling and
// calls it once per row; rows are read no further than the source's end. Unscaled draws
// begin each row at the clip's first column, cutting the span that crosses it; scaled
// draws step columns and rows as ScaleSteps says and draw only the destination pixels
// whose source pixel lies inside the source.
//
// Unscaled draws into 16-bit targets copy from the source's converted rows instead,
// where it keeps them (ConvertedRows.h) and the blitter's own 16-bit rows were chosen;
// the pixels drawn are the same.
class StandardBlitter : public Blitter {
public:
    int32_t GetKind() const override { return kKindRunLength; }

    bool DrawAt(const void* source, uint16_t flags, const DrawTarget& target, int32_t x, int32_t y,
                const Rect& clip) override;
    bool DrawScaled(const void* source, uint16_t flags, const DrawTarget& target, const Rect& dest,
                    const Rect& visible, const Rect& scaleDest, const Rect& scaleSource, Point offset) override;

    // The green field width of the last destination (5 or 6), recorded by each draw.
    uint8_t FormatCode() const { return m_formatCode; }

    // What the row operations read besides the source.
    struct RowContext {
        const uint16_t* colorTable = nullptr;
        uint8_t tableGreenBits = 6;  // the colour table's 16-bit format
        uint8_t destGreenBits = 6;   // a 16-bit destination's format
        bool keyed = false;          // blit flag bit 0
        // Blending rows: the spread colours of the table's entries and the level.
        const uint32_t* blendTable = nullptr;
        uint8_t level = 32;
        // Transition rows: the picture transitioned from.
        const RawSource* stored = nullptr;
    };
    // An unscaled row: `count` destination pixels from source column `first` of the
    // row; mirrored rows write leftwards from `dest`.
    using RowFn = void (*)(const RleSource& source, int32_t row, int32_t first, int32_t count, uint8_t* dest,
                           const RowContext& context);
    // A scaled row: the columns of `plan`, stepping by `axis`.
    using ScaledRowFn = void (*)(const RleSource& source, int32_t row, const ScaleAxis& axis,
                                 const ScaledAxisPlan& plan, uint8_t* dest, const RowContext& context);

protected:
    // The row operations for a destination depth (and, at 16 bits, its green bits) and
    // mirroring; false for a depth without them. A derived blitter may give rows of its
    // own.
    virtual bool ChooseRows(uint8_t depth, uint8_t greenBits, bool mirrored, RowFn& row,
                            ScaledRowFn& scaled) const;
    // Before each draw, ahead of the colour table being read: a derived blitter fills
    // what its rows read besides.
    virtual void PrepareContext(const DrawTarget&, RowContext&) {}
    // Whether the rows read CurrentColorTable (without one they draw nothing).
    virtual bool UsesColorTable() const { return true; }

private:
    // The context and row operations of a draw; false when it draws nothing.
    bool SetUpDraw(const void* source, uint16_t flags, const DrawTarget& target, RowContext& context, RowFn& row,
                   ScaledRowFn& scaled);
    bool SetUpContext(const DrawTarget& target, uint16_t flags, RowContext& context);

    uint8_t m_formatCode = 6;
};
