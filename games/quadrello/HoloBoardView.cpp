/*
 * Draws the board's shown paths and highlighted cells as one sprite that covers the play area. The
 * paths, highlights and their revision live in the HoloBoard, which the view just points to;
 * AddPath and ClearPaths pass changes on to it. Tick compares the revision with the one last seen
 * to choose between a whole redraw and a pulse of the lit cells, and Draw then paints from the
 * board's state. TintForPlayer loads the palettes for a side's colour.
 */
#include "games/quadrello/HoloBoardView.h"

#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/BlendBlitter.h"
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/Image.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/Raster.h"
#include "games/quadrello/HoloBoard.h"

namespace {

constexpr TypeCode kPictureType = MakeTypeCode("BMPC");
constexpr Rect kViewBounds(0, 0, 640, 470);

struct TintedTable {
    int32_t slot;
    const char* name;
    int32_t reference;
};
// TintForPlayer and the destructor both walk this table, so a row added here is loaded, recoloured
// and released with the others.
constexpr TintedTable kTintedTables[] = {
    {HoloBoardView::kSpotSlot, "HO_spots_red.act", 15},
    {HoloBoardView::kGlowSlot, "HO_Spot_glows.act", 1},
    {HoloBoardView::kPathSlot, "HO_Path.act", 159},
};

} // namespace

HoloBoardView::HoloBoardView(HoloBoard* board)
    : StaticSprite(static_cast<Drawable*>(nullptr), false, nullptr, kLayer, true), m_board(board),
      m_blitter(std::make_unique<BlendBlitter>())
{
    // The base is built without a drawable, so the bounds have to be given by hand.
    SetBounds(kViewBounds);
    m_blitter->SetLevel(m_glowLevel);
    m_spot = std::make_unique<DrawableImage>(kPictureType, "HO_spots_red.bmc");
    m_spot->SetPaletteSlot(kSpotSlot);
    m_glow = std::make_unique<DrawableImage>(kPictureType, "HO_Spot_glows.bmc");
    m_glow->SetPaletteSlot(kGlowSlot);
    // The glow's image borrows the view's blitter, so the level set in Tick changes how strongly
    // it shows.
    if (Image* glow = m_glow->GetImage())
        glow->SetBlitter(m_blitter.get());
}

HoloBoardView::~HoloBoardView()
{
    PaletteTable* table = GetAppPaletteTable();
    // The slots are released here only if TintForPlayer has loaded them.
    if (table && m_loadedTables) {
        for (const TintedTable& t : kTintedTables)
            table->ReleasePalette(t.slot);
    }
}

void HoloBoardView::TintForPlayer(int32_t colour)
{
    PaletteTable* table = GetAppPaletteTable();
    if (!table)
        return;
    const Palette* colours = table->GetPalette(HoloBoard::kSideColoursSlot);
    for (const TintedTable& t : kTintedTables) {
        // Each table is loaded afresh before it is recoloured, so the tint starts from the file's
        // colours and not from the last player's.
        table->ReleasePalette(t.slot);
        table->LoadPalette(t.slot, t.name);
        // A colour index past the table leaves the tables as loaded.
        if (colours && colour >= 0 && static_cast<uint32_t>(colour) < colours->Count())
            RecolorPaletteRangeFromEntry(t.slot, 0, 255, t.reference, colours->Entries()[colour]);
    }
    m_loadedTables = true;
    AddChangeFlags(kChangedLook);
}

void HoloBoardView::AddPath(int32_t a, int32_t b)
{
    if (m_board)
        m_board->AddShownPath(a, b);
    AddChangeFlags(kChangedLook);
}

void HoloBoardView::ClearPaths()
{
    if (m_board)
        m_board->ClearPaths();
    AddChangeFlags(kChangedLook);
}

void HoloBoardView::Tick(Animator* animator)
{
    m_glowLevel = static_cast<uint8_t>(m_glowLevel + m_glowStep);
    // The step turns round once the level reaches either limit, so the glow swings between them.
    if (m_glowLevel <= kLowGlow || m_glowLevel >= kHighGlow)
        m_glowStep = -m_glowStep;
    m_blitter->SetLevel(m_glowLevel);
    // A change of the paths or highlights redraws the view whole, so nothing they
    // showed stays behind; otherwise only the highlighted cells pulse and are drawn again.
    if (m_board && m_board->ShownRevision() != m_drawnRevision) {
        // Remembering the revision keeps the whole redraw to one tick per change.
        m_drawnRevision = m_board->ShownRevision();
        AddChangeFlags(kChangedLook | kChangedAllPages);
    } else if (m_board && animator) {
        for (int32_t i = 0; i < m_board->CellCount(); ++i) {
            if (m_board->Cell(i).highlight)
                animator->Invalidate(m_board->Cell(i).HitRect(), Animator::kAllPages);
        }
    }
    OvkSprite::Tick(animator);
}

// Paths are drawn before the cells, so the spots lie over the line ends.
void HoloBoardView::Draw(const DrawTarget& target, const Rect& clip)
{
    if (!m_board)
        return;
    PaletteTable* table = GetAppPaletteTable();
    // Slot 0 stands in until the path palette is loaded.
    if (table)
        table->Select(table->GetPalette(kPathSlot) ? kPathSlot : 0);
    for (const HoloBoard::Path& path : m_board->ShownPaths()) {
        // Testing one end of each index is enough as long as low is not above high.
        if (path.low < 0 || path.high >= m_board->CellCount())
            continue;
        DrawGlowLine(target, m_board->Cell(path.low).Centre(), m_board->Cell(path.high).Centre(), kPathColour, 6, 15,
                     &clip, 0);
    }
    if (table)
        table->Select(0);
    for (int32_t i = 0; i < m_board->CellCount(); ++i) {
        const HoloCell& cell = m_board->Cell(i);
        Rect area;
        // The overlap becomes the clip for both pictures. They are not moved from cell to cell, so
        // each lit cell uncovers its own part of them.
        if (!cell.highlight || !IntersectRects(cell.HitRect(), clip, area))
            continue;
        m_glow->Draw(target, area);
        m_spot->Draw(target, area);
    }
}
