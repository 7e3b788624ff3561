/*
 * Turns a text grid into a board graph of cells, the links between them, jump targets and the
 * distinct paths to draw, and sets the starting pieces on it. Construction first loads the
 * pictures and the region map, then the palettes tinted with the players' colours, and parses the
 * grid last because cell rectangles come from the region map. LoadPieceSets should run before
 * PlaceStartPieces, which counts pieces even without a set but then shows none. Palette slots that
 * were loaded are recorded and given back by the destructor.
 */
#include "games/quadrello/HoloBoard.h"

#include "engine/core/Tokenizer.h"
#include "engine/core/Trace.h"
#include "engine/media/graphics/BlendBlitter.h"
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/Image.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "shell/app/GameApp.h"
#include "shell/scenes/ControlScene.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr TypeCode kBoardType = MakeTypeCode("BORD");
constexpr TypeCode kPictureType = MakeTypeCode("BMPC");

// Whether the mark links in direction d.
bool LinksInDirection(char mark, int32_t d)
{
    // A stroke covers two directions four apart, so it can be followed from both ends. X stands
    // for both diagonals and therefore covers the four odd directions.
    switch (mark) {
    case '|': return d == 0 || d == 4;
    case '-': return d == 2 || d == 6;
    case '\\': return d == 1 || d == 5;
    case '/': return d == 3 || d == 7;
    case 'X': return d % 2 == 1;
    default: return false;
    }
}

// Two-player boards are turned by ParseGridText, so the facings turn with them: 4 becomes 6 and 0
// becomes 2, from the '|' pair to the '-' pair. Cells without a piece get 1.
int32_t StartFacing(char digit, bool twoPlayers)
{
    if (digit == '1')
        return twoPlayers ? 6 : 4;
    if (digit == '2')
        return twoPlayers ? 2 : 0;
    return 1;
}

bool TwoPlayerMode()
{
    GameApp* app = GameApp::Get();
    // Without an application object the board counts as one-player.
    return app && !app->IsOnePlayer();
}

} // namespace

HoloBoard::HoloBoard() : m_blitter(std::make_unique<BlendBlitter>())
{
    m_blitter->SetLevel(kStartBlendLevel);
}

HoloBoard::HoloBoard(const char* gridName, const char* decorationListName, PimScene* scene) : HoloBoard()
{
    m_scene = scene;
    LoadDecorations(decorationListName);
    LoadSideColours();
    ParseGrid(gridName);
}

HoloBoard::~HoloBoard()
{
    RemoveSprites();
    if (PaletteTable* table = GetAppPaletteTable()) {
        // Holds just the slots whose palette load succeeded, so a failed load is not released.
        for (int32_t slot : m_loadedSlots)
            table->ReleasePalette(slot);
    }
}

void HoloBoard::LoadColourTable(int32_t slot, const char* name)
{
    PaletteTable* table = GetAppPaletteTable();
    if (table && table->LoadPalette(slot, name))
        m_loadedSlots.push_back(slot);
}

// The list holds picture names up to an empty field, then the name of the region map. Picture n
// takes palette slot kFirstDecorationSlot + n.
void HoloBoard::LoadDecorations(const char* listName)
{
    Tokenizer list(kBoardType, listName);
    for (;;) {
        char name[256];
        if (list.ReadString(name, sizeof name) != kNoError || name[0] == 0)
            break;
        // Further names are read past, so the region map's field is found.
        if (m_decorations.size() == kMaxDecorations)
            continue;
        const int32_t slot = kFirstDecorationSlot + static_cast<int32_t>(m_decorations.size());
        const size_t length = std::strlen(name);
        // The palette shares the picture's name with the last three letters replaced: "sky.bmc"
        // asks for "sky.act". A shorter name has no ending to replace and gets no palette of its
        // own.
        if (length >= 3) {
            char colours[256];
            std::memcpy(colours, name, length + 1);
            std::memcpy(colours + length - 3, "act", 3);
            LoadColourTable(slot, colours);
        }
        auto picture = std::make_unique<DrawableImage>(kPictureType, name);
        picture->SetPaletteSlot(slot);
        m_decorations.push_back(std::move(picture));
    }
    char regionMap[256];
    // The region map is optional; without it ParseGridText leaves the cells' rectangles at their
    // default.
    if (list.ReadString(regionMap, sizeof regionMap) == kNoError && regionMap[0] != 0)
        m_regionMap = std::make_unique<DrawableImage>(kPictureType, regionMap);
}

void HoloBoard::LoadSideColours()
{
    PaletteTable* table = GetAppPaletteTable();
    if (!table)
        return;
    // Loaded before the checks below, so the pieces have their palettes even when there are no
    // colours to tint them with.
    LoadColourTable(kSideOnePieceSlot, "HO_worm.act");
    LoadColourTable(kSideTwoPieceSlot, "HO_ogre.act");
    GameApp* app = GameApp::Get();
    const Palette* colours = table->GetPalette(kSideColoursSlot);
    if (!app || !colours)
        return;
    const bool onePlayer = app->IsOnePlayer();
    const uint32_t first = app->ColourChoice(0);
    // With one player, side two takes the entry 48 after the player's own: choice 5 gives 53.
    const uint32_t entries[2] = {first, onePlayer ? first + 48 : app->ColourChoice(1)};
    const int32_t labelSlots[2] = {kSideOneLabelSlot, kSideTwoLabelSlot};
    const int32_t pieceSlots[2] = {kSideOnePieceSlot, kSideTwoPieceSlot};
    uint8_t tints[2][4] = {};
    // A side that isn't tinted keeps a null pointer here. The others point into the local tints
    // array, which lasts until this method returns.
    const uint8_t* labelTints[2] = {};
    for (int side = 0; side < 2; ++side) {
        // The colour byte comes from the player's file; an entry past the table tints
        // nothing.
        if (entries[side] >= colours->Count())
            continue;
        const ColorEntry colour = colours->Entries()[entries[side]];
        RecolorPaletteRangeFromEntry(labelSlots[side], 1, 1, 1, colour);
        RecolorPaletteRangeFromEntry(pieceSlots[side], 0, 255, kRecolourReference, colour);
        tints[side][0] = colour.red;
        tints[side][1] = colour.green;
        tints[side][2] = colour.blue;
        labelTints[side] = tints[side];
    }
    if (auto* control = dynamic_cast<ControlScene*>(app->GetControlScene()))
        control->TintPlayerLabels(labelTints[0], labelTints[1]);
}

ErrorCode HoloBoard::ParseGrid(const char* gridName)
{
    Tokenizer grid(kBoardType, gridName);
    return ParseGridText(grid.Text(), grid.Length(), TwoPlayerMode(), m_regionMap ? m_regionMap->GetImage() : nullptr);
}

// Rebuilds the graph from text and takes everything it depends on as arguments. On success it
// returns kNoError; a refused grid returns an error and leaves no cells or paths.
ErrorCode HoloBoard::ParseGridText(const char* text, uint32_t length, bool twoPlayers, Image* regionMap)
{
    RemoveSprites();
    m_cells.clear();
    m_paths.clear();
    m_shownPaths.clear();
    m_pieces[1] = m_pieces[2] = 0;

    // Zero filled, so short lines and missing rows read as empty squares. Lines longer than
    // kGridSize are cut.
    char grid[kGridSize][kGridSize] = {};
    Tokenizer reader(text, length);
    for (int row = 0; row < kGridSize; ++row) {
        char line[256];
        if (reader.ReadString(line, sizeof line) != kNoError)
            break;
        std::memcpy(grid[row], line, std::min<size_t>(std::strlen(line), kGridSize));
    }
    // Swaps rows and columns. Horizontal and vertical strokes trade places, while the diagonals
    // and X look the same after such a swap and are kept.
    if (twoPlayers) {
        char turned[kGridSize][kGridSize];
        for (int r = 0; r < kGridSize; ++r) {
            for (int c = 0; c < kGridSize; ++c) {
                char mark = grid[c][r];
                turned[r][c] = mark == '-' ? '|' : mark == '|' ? '-' : mark;
            }
        }
        std::memcpy(grid, turned, sizeof grid);
    }

    // Cell indexes by grid position, apart from the marks, so an index never reads
    // as a mark.
    int32_t cellAt[kGridSize][kGridSize];
    std::vector<Point> places;
    // Counts regions in reading order, after any turn. A '~' uses up a number without making a
    // cell: "1~2" gives cells 0 and 1 the regions 0 and 2.
    int32_t region = 0;
    auto refuse = [&](ErrorCode code, const char* why) {
        Trace("Quadrello: board refused: %s\n", why);
        m_cells.clear();
        m_paths.clear();
        return code;
    };
    for (int y = 0; y < kGridSize; ++y) {
        for (int x = 0; x < kGridSize; ++x) {
            cellAt[y][x] = -1;
            const char mark = grid[y][x];
            if (mark == '~') {
                ++region;
                continue;
            }
            if (mark < '0' || mark > '2')
                continue;
            if (CellCount() == kMaxCells)
                return refuse(kErrBufferTooSmall, "more cells than the board holds");
            HoloCell cell;
            cell.index = CellCount();
            cell.side = mark - '0';
            cell.facing = StartFacing(mark, twoPlayers);
            Rect bounds;
            // The region number is the colour searched for in the map. The bounds found are
            // relative to that image, so its position is added.
            if (regionMap && regionMap->FindColorBounds(static_cast<uint8_t>(region), bounds)) {
                cell.rect = Rect(static_cast<int16_t>(bounds.left + regionMap->X()),
                                 static_cast<int16_t>(bounds.top + regionMap->Y()),
                                 static_cast<int16_t>(bounds.right + regionMap->X()),
                                 static_cast<int16_t>(bounds.bottom + regionMap->Y()));
            }
            ++region;
            cellAt[y][x] = cell.index;
            places.push_back(Point(static_cast<int16_t>(x), static_cast<int16_t>(y)));
            m_cells.push_back(cell);
        }
    }

    auto inGrid = [](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < kGridSize && y < kGridSize; };
    for (HoloCell& cell : m_cells) {
        const Point place = places[static_cast<size_t>(cell.index)];
        for (int32_t d = 0; d < 8; ++d) {
            const int32_t mx = place.x + kHoloSteps[d].dx, my = place.y + kHoloSteps[d].dy;
            // The mark is on the adjoining square and the linked cell one step further. From (2,
            // 2) with a step of (1, 0), a '-' at (3, 2) links to the cell at (4, 2). The grid
            // bounds are tested first so the mark is never read outside the array.
            if (!inGrid(mx, my) || !LinksInDirection(grid[my][mx], d))
                continue;
            const int32_t tx = mx + kHoloSteps[d].dx, ty = my + kHoloSteps[d].dy;
            if (!inGrid(tx, ty) || cellAt[ty][tx] < 0)
                return refuse(kErrBadFormat, "a link mark without a cell beyond it");
            HoloLink& link = cell.links[cell.linkCount++];
            link.neighbour = cellAt[ty][tx];
            link.direction = d;
        }
    }

    // Needs a second pass because a jump reads the neighbour's links, which must be complete. The
    // target is the cell beyond the neighbour in the same direction; if there is none, jumpTarget
    // keeps its default.
    for (HoloCell& cell : m_cells) {
        for (int32_t i = 0; i < cell.linkCount; ++i) {
            HoloLink& link = cell.links[i];
            const HoloCell& next = m_cells[static_cast<size_t>(link.neighbour)];
            for (int32_t j = 0; j < next.linkCount; ++j) {
                if (next.links[j].direction == link.direction) {
                    link.jumpTarget = next.links[j].neighbour;
                    break;
                }
            }
        }
    }

    for (const HoloCell& cell : m_cells) {
        for (int32_t i = 0; i < cell.linkCount; ++i) {
            const int32_t other = cell.links[i].neighbour;
            // Links are stored from both ends, so the smaller index goes first: 3 to 7 and 7 to 3
            // both become (3, 7) and count once toward kMaxPaths.
            const Path path{static_cast<int16_t>(std::min(cell.index, other)),
                            static_cast<int16_t>(std::max(cell.index, other))};
            if (std::find(m_paths.begin(), m_paths.end(), path) != m_paths.end())
                continue;
            if (static_cast<int>(m_paths.size()) == kMaxPaths)
                return refuse(kErrBufferTooSmall, "more links than the board holds");
            m_paths.push_back(path);
        }
    }
    return kNoError;
}

// Entry 0 stays unused so that the side number is the index. A failure on one side doesn't stop
// the other from loading, and if both fail the error of side two is returned. The sets are lent
// the board's own blitter.
ErrorCode HoloBoard::LoadPieceSets(const char* sideOneKind, const char* sideTwoKind)
{
    const char* kinds[3] = {nullptr, sideOneKind, sideTwoKind};
    ErrorCode result = kNoError;
    for (int side = 1; side <= 2; ++side) {
        m_sets[side] = std::make_unique<PieceAnimationSet>();
        if (ErrorCode err = m_sets[side]->Load(kinds[side], m_blitter.get()))
            result = err;
    }
    return result;
}

void HoloBoard::PlaceStartPieces()
{
    for (HoloCell& cell : m_cells) {
        if (cell.side != 1 && cell.side != 2)
            continue;
        // Adds to the totals that ParseGridText zeroes, so calling this twice for one parsed grid
        // would count the pieces double.
        ++m_pieces[cell.side];
        if (PieceSet(cell.side))
            SetPieceAnimation(PieceSet(cell.side)->Animation(kStand, cell.facing), cell.index);
    }
}
