#pragma once

#include "engine/core/ErrorCode.h"
#include "games/quadrello/HoloCell.h"
#include "games/quadrello/PieceAnimationSet.h"

#include <cstdint>
#include <memory>
#include <vector>

class BlendBlitter;
class DrawableImage;
class FrameImage;
class HoloPieceSprite;
class Image;
class OvkSprite;
class PimScene;
struct DrawTarget;

// Per side (index 1 and 2): how often in a row the side moved the same piece, and the
// cell its last move ended on. The scene keeps them; the moves update them.
struct HoloTurnCounters {
    int32_t repeat[3] = {};
    int32_t lastDestination[3] = {};
};

// The model of one Quadrello board: its cells and the links between them, the pieces
// standing on them, the per-side counts and the animation sets of the two piece kinds.
//
// A grid ('BORD') is eleven quoted rows of up to eleven characters: "0", "1" and "2"
// make cells (empty, side 1, side 2), "~" a region colour that belongs to no cell, and
// the marks "|", "-", "\", "/" and "X" link the two cells on either side of them. The
// k-th cell or "~" in reading order takes the area of colour k of the region map.
// Grids the model cannot hold (more than kMaxCells cells, more than kMaxPaths links) and
// marks without a cell beyond them are refused: the model is left without cells.
class HoloBoard {
public:
    static constexpr int kGridSize = 11;
    static constexpr int kMaxCells = 75;
    static constexpr int kMaxPaths = 60;
    static constexpr int kMaxDecorations = 4;
    static constexpr int32_t kFirstDecorationSlot = 157;
    static constexpr int32_t kSideOnePieceSlot = 162;
    static constexpr int32_t kSideTwoPieceSlot = 163;
    static constexpr int32_t kSideOneLabelSlot = 153;
    static constexpr int32_t kSideTwoLabelSlot = 154;
    static constexpr int32_t kSideColoursSlot = 168;
    static constexpr int32_t kRecolourReference = 128;
    static constexpr uint8_t kStartBlendLevel = 20;
    static constexpr int kMaxShownPaths = 100;
    static constexpr int32_t kLinkSlot = 157;
    static constexpr int16_t kFirstPieceLayer = 2000;
    // The messages of the piece sprites to the scene.
    static constexpr int32_t kMsgGlideEnd = 8000;
    static constexpr int32_t kMsgSettledSlide = 8002;
    static constexpr int32_t kMsgSettledJump = 8003;
    static constexpr int32_t kMsgCaptured = 8004;
    static constexpr int32_t kMsgFadedOut = 8005;
    static constexpr int32_t kMsgSpecialEnd = 8006;
    static constexpr int32_t kMsgBodyFall = 8013;
    // The actions of a piece set.
    enum Action : int {
        kStand = 0,
        kSlideAction = 1,
        kSettle = 2,
        kJumpAction = 3,
        kHit = 4,
        kVictory = 5,
        kSpecial = 6,
        kWormSpecial = 7,
    };

    struct Path {
        int16_t low;
        int16_t high;
        bool operator==(const Path&) const = default;
    };

    // A model without decorations, colours or cells; ParseGridText fills it.
    HoloBoard();
    // Loads the decoration list, the side colours and the grid through the
    // application's loader.
    HoloBoard(const char* gridName, const char* decorationListName, PimScene* scene);
    ~HoloBoard();
    HoloBoard(const HoloBoard&) = delete;
    HoloBoard& operator=(const HoloBoard&) = delete;

    // Replaces the cells, links and paths by those of the grid resource, in the
    // game's player mode.
    ErrorCode ParseGrid(const char* gridName);
    // The same from a grid text: transposed (with "-" and "|" exchanged) for two
    // players; the region map may be null (empty cell rectangles). kErrBufferTooSmall
    // or kErrBadFormat when the grid is refused.
    ErrorCode ParseGridText(const char* text, uint32_t length, bool twoPlayers, Image* regionMap);
    ErrorCode LoadPieceSets(const char* sideOneKind, const char* sideTwoKind);
    // Counts each side's pieces on the board (their sprites are the display's).
    void PlaceStartPieces();

    // Queries on cell indexes; an index outside the board is no cell.
    bool CanSlide(int32_t cell) const;
    bool CanJump(int32_t cell) const;
    bool HasJump(int32_t side) const;
    int32_t CountJumpers(int32_t side) const;
    int32_t CountSliders(int32_t side) const;
    // False when from = to or the mover's side has a jump anywhere.
    bool IsLegalSlide(int32_t from, int32_t to) const;
    // Decided by from's first link whose jump target is to.
    bool IsLegalJump(int32_t from, int32_t to) const;
    int32_t JumpedCell(int32_t from, int32_t to) const;
    int32_t LinkSlot(int32_t cell, int32_t other) const;
    // Tries the move on the sides only and counts the jumpers of the mover's side (own)
    // and of the other side (other); the board is left as it was.
    void TrialMove(int32_t from, int32_t to, int32_t& own, int32_t& other);

    void Slide(int32_t from, int32_t to);
    void Jump(int32_t from, int32_t to);

    // Highlights and the move paths shown by the board view.
    void MarkCell(int32_t cell, bool clear);
    void MarkSelected(int32_t cell);
    void ShowMovePath(int32_t from, int32_t to);
    // Every move of the side: its movable pieces, their targets and the jumped cells.
    void ShowAllMoves(int32_t side);
    void ClearPaths();
    // Appends the pair lower index first; past 100 pairs nothing is kept.
    void AddShownPath(int32_t a, int32_t b);
    // Counts every change of the shown paths and highlights, so that the view redraws
    // what a change took away.
    uint32_t ShownRevision() const { return m_shownRevision; }
    bool HasHighlights() const;

    // The display (pieces, specials, capture effect, links).
    // Where an animation stands on a cell: centred on the cell, its foot on the
    // cell's bottom edge.
    Point SpritePosition(FrameImage* animation, int32_t cell) const;
    // A new piece sprite on the cell (the cell's old one removed), message 8000.
    HoloPieceSprite* SetPieceAnimation(FrameImage* animation, int32_t cell);
    // The same playing a special sequence of the type once, message 8006.
    HoloPieceSprite* PlaySpecial(FrameImage* animation, int32_t cell, int32_t type);
    // The captured piece's fly-up on the captured cell, message 8004.
    HoloPieceSprite* StartCaptureEffect(FrameImage* animation, int32_t cell);
    // The frame list of a special of type 0 to 3, played once by the sprite.
    void BuildSpecialSequence(HoloPieceSprite* sprite, int32_t type);
    std::vector<uint16_t> SpecialSequence(int32_t type) const;
    // The arrival of a slide (message 8002) or a jump (8003) on the cell.
    void SettlePiece(int32_t cell, bool afterJump);
    // After a capture: the ogre's special of type 1, the worm's of type 3.
    void PlayCaptureSpecial(int32_t cell);
    // The victory dance of every piece, each from a random frame.
    void PlayVictory();
    // Each frame: the capture's hit countdown and the idle specials.
    void Tick();
    // The links and the cell spots under the pieces.
    void DrawLinks(const DrawTarget& target, const Rect& clip);
    // Whether the board is the small one (its first decoration under 300 pixels wide).
    bool IsSmall() const;
    // Every piece sprite out of the scene's animator.
    void RemoveSprites();
    HoloPieceSprite* Sprite(int32_t cell) const;
    HoloPieceSprite* CaptureEffect() const { return m_captureEffect; }
    // The scene removed the faded capture effect.
    void ForgetCaptureEffect() { m_captureEffect = nullptr; }
    uint16_t PendingFall() const { return m_fallTask; }
    void ClearPendingFall() { m_fallTask = 0; }
    // random(lo, hi) in [lo, hi); the game's generator unless a test sets another.
    void SetRandom(int32_t (*random)(int32_t, int32_t)) { m_random = random; }
    const std::vector<Path>& ShownPaths() const { return m_shownPaths; }

    int32_t CellCount() const { return static_cast<int32_t>(m_cells.size()); }
    HoloCell& Cell(int32_t index) { return m_cells[static_cast<size_t>(index)]; }
    const HoloCell& Cell(int32_t index) const { return m_cells[static_cast<size_t>(index)]; }
    const std::vector<Path>& Paths() const { return m_paths; }
    int32_t PieceCount(int32_t side) const { return m_pieces[SideSlot(side)]; }
    int32_t CapturedCount(int32_t side) const { return m_captured[SideSlot(side)]; }
    PieceAnimationSet* PieceSet(int32_t side) const { return m_sets[SideSlot(side)].get(); }
    int32_t WrongClicks() const { return m_wrongClicks; }
    void CountWrongClick() { ++m_wrongClicks; }
    int32_t LastDirection() const { return m_lastDirection; }
    int32_t HitCountdown() const { return m_hitCountdown; }
    int32_t CapturedCell() const { return m_capturedCell; }
    int32_t CapturedSide() const { return m_capturedSide; }
    // The scene's counters; a model without a scene keeps its own.
    void SetTurnCounters(HoloTurnCounters* counters) { m_counters = counters ? counters : &m_ownCounters; }
    const HoloTurnCounters& TurnCounters() const { return *m_counters; }
    BlendBlitter* Blitter() const { return m_blitter.get(); }
    int32_t DecorationCount() const { return static_cast<int32_t>(m_decorations.size()); }
    DrawableImage* Decoration(int32_t index) const { return m_decorations[static_cast<size_t>(index)].get(); }
    DrawableImage* RegionMap() const { return m_regionMap.get(); }

private:
    static size_t SideSlot(int32_t side) { return side == 1 || side == 2 ? static_cast<size_t>(side) : 0; }
    bool IsCell(int32_t cell) const { return cell >= 0 && cell < CellCount(); }
    void LoadDecorations(const char* listName);
    void LoadSideColours();
    void LoadColourTable(int32_t slot, const char* name);
    void MovePiece(int32_t from, int32_t to, int32_t direction);
    // The mover's sprite replaced by its action in the direction, gliding to `to`.
    void StartGlide(int32_t from, int32_t to, int action, int32_t direction, uint32_t steps);
    HoloPieceSprite* NewSprite(FrameImage* animation, int32_t cell, int32_t side, int32_t type);
    void RemoveSprite(OvkSprite* sprite);
    FrameImage* ActionOf(int32_t side, int action, int32_t direction) const;

    std::unique_ptr<BlendBlitter> m_blitter;
    std::vector<std::unique_ptr<DrawableImage>> m_decorations;
    std::unique_ptr<DrawableImage> m_regionMap;
    std::unique_ptr<PieceAnimationSet> m_sets[3];
    int32_t m_pieces[3] = {};
    uint32_t m_shownRevision = 0;
    int32_t m_captured[3] = {};
    int32_t m_wrongClicks = 0;
    int32_t m_hitCountdown = -1;
    int32_t m_capturedCell = -1;
    int32_t m_capturedSide = 0;
    OvkSprite* m_capturedSprite = nullptr;
    HoloPieceSprite* m_captureEffect = nullptr;
    uint16_t m_fallTask = 0;
    int32_t (*m_random)(int32_t, int32_t) = nullptr;
    int32_t m_lastDirection = 0;
    std::vector<HoloCell> m_cells;
    std::vector<Path> m_paths;
    std::vector<Path> m_shownPaths;
    HoloTurnCounters m_ownCounters;
    HoloTurnCounters* m_counters = &m_ownCounters;
    PimScene* m_scene = nullptr;
    std::vector<int32_t> m_loadedSlots;  // colour tables this model loaded
};
