#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/Geometry.h"
#include "engine/core/String.h"
#include "engine/media/graphics/FrameImage.h"
#include "games/race/SquareType.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class FadingAnimSprite;
class Tokenizer;

// One walker character of the race: three animations (walking, standing, cheering),
// each of eight headings of F frames (heading h in frames h x F to h x F + F - 1), the
// point of its frames that stands on a square, the frame of a heading that plays the
// footstep, and entries of the scene's sound list (-1 none).
struct WalkerDef {
    String walkName;
    String standName;
    String celebrationName;
    int16_t footX = 0;
    int16_t footY = 0;
    int32_t framesPerHeading = 1;
    int32_t footstepFrame = -1;
    int32_t footstepSound = -1;
    int32_t standSound = -1;
    int32_t celebrationSound = -1;
    // Made by the board; shared by every sprite of the character.
    std::unique_ptr<FrameImage> walk;
    std::unique_ptr<FrameImage> stand;
    std::unique_ptr<FrameImage> celebration;
    // The sprites' position offset, computed at the first sprite and kept.
    Point hotSpot;
    bool hotSpotKnown = false;
};

// One square of the track. Positions are 0-based places in the file; the id is the
// position + 1.
struct RaceSquare {
    int32_t id = 0;
    FadingAnimSprite* piece = nullptr;  // the piece standing on it, the board's sprite
    Rect rect;                          // frame id - 1 of the path animation
    int32_t occupant = 0;               // side 0 none, 1 or 2
    SquareType kind = kSquarePlain;
    int32_t neighbourCount = 0;
    std::array<int32_t, 3> neighbours{-1, -1, -1};  // positions: direction +1, -1, the branch
    // The piece that a passing piece covers for a moment.
    int32_t secondOccupant = 0;
    FadingAnimSprite* secondPiece = nullptr;
};

// How a piece is walking.
enum class WalkKind { kNormal, kPushBack, kSendHome };

// A walk under way: the side's piece goes square by square in a direction (+1 the first
// neighbours, -1 the second, 0 the branch) until it reaches its target.
struct RaceWalk {
    int32_t side = 0;
    int32_t origin = -1;
    int32_t spin = 0;
    int32_t target = -1;
    int32_t direction = 0;
    WalkKind kind = WalkKind::kNormal;
};

// The race track: its squares and links read from a 'BORD' text, the walker
// definitions, the kinds dealt for each race and the path queries. The ring is
// positions 0 to R - 1 (+1 goes to the next lower position, wrapping), the inner path
// R to L with the centre, then the two start squares; exactly two ring squares are
// junctions whose third neighbour starts a branch of the inner path.
//
// A track that breaks these rules is refused when it is read, with a problem that says
// which rule: the queries and the kinds index the squares by the links and positions
// the file gives, and the go-home draw needs a place far enough from both start exits in
// every quarter of the ring.
class RaceTrack {
public:
    static constexpr int32_t kMaxWalkers = 10;
    static constexpr int32_t kMaxSquares = 100;
    static constexpr int32_t kMaxNeighbours = 3;
    static constexpr int32_t kMinRing = 40;
    // The go-home squares keep at least this many positions from either start exit.
    static constexpr int32_t kGoHomeDistance = 5;

    enum class Problem {
        kNone,
        kTooManyWalkers,
        kWalkerFrames,
        kTooManySquares,
        kTooManyNeighbours,
        kBadKind,
        kBadNeighbour,
        kShortRing,
        kBadInnerPath,
        kMissingLinks,
        kJunctions,
        kLinks,
        kStartSquares,
        kNoCentre,
        kNoGoHomePlace,
    };

    RaceTrack() = default;
    virtual ~RaceTrack() = default;
    RaceTrack(const RaceTrack&) = delete;
    RaceTrack& operator=(const RaceTrack&) = delete;

    // Reads the track text; kErrBadFormat, with Refusal() saying why, when it breaks a
    // rule above (the track is then empty).
    ErrorCode Read(Tokenizer& tokenizer);
    Problem Refusal() const { return m_problem; }
    static const char* ProblemText(Problem problem);

    // The kinds of a new race (every kind but the starts and the centre dealt anew, the
    // occupants back on their start squares). Level 0 deals only addition, equivalency
    // and geometry card 1; addition at position 7 puts an addition square there.
    void DealKinds(int32_t level, bool additionAtSeven);

    int32_t SquareCount() const { return static_cast<int32_t>(m_squares.size()); }
    RaceSquare& Square(int32_t position) { return m_squares[static_cast<size_t>(position)]; }
    const RaceSquare& Square(int32_t position) const { return m_squares[static_cast<size_t>(position)]; }
    int32_t WalkerCount() const { return static_cast<int32_t>(m_walkers.size()); }
    WalkerDef& Walker(int32_t index) { return m_walkers[static_cast<size_t>(index)]; }
    int32_t FirstInner() const { return m_firstInner; }
    int32_t LastInner() const { return m_lastInner; }
    const std::array<int32_t, 4>& SideValues() const { return m_sideValues; }

    bool IsRing(int32_t position) const { return position >= 0 && position < m_firstInner; }
    bool IsInner(int32_t position) const { return position >= m_firstInner && position <= m_lastInner; }
    bool IsStart(int32_t position) const { return position > m_lastInner && position < SquareCount(); }
    bool IsJunction(int32_t position) const;
    // The neighbour in direction +1 (first), -1 (second) or 0 (third); -1 when none.
    int32_t Neighbour(int32_t position, int32_t direction) const;
    // The start square's exit on the ring.
    int32_t StartExit(int32_t side) const;

    int32_t SquareOf(int32_t side) const;
    int32_t FirstOfKind(int32_t kind) const;
    void Junctions(std::vector<int32_t>& out) const;
    bool PathExactly(int32_t a, int32_t b, int32_t n) const;
    int32_t FirstStepDirection(int32_t a, int32_t b, int32_t n) const;
    int32_t RingDirection(int32_t a, int32_t b) const;
    // Squares off the ring are asked about too: each way stops after one round, and a
    // way that does not meet the target counts a whole round.
    int32_t RingDistance(int32_t a, int32_t b) const;
    void Reachable(int32_t side, int32_t from, int32_t n, std::vector<int32_t>& out) const;
    bool MoveAllowed(int32_t side, int32_t a, int32_t b) const;

    // A player's choice: the side on square f clicked square b with spin n (the scene
    // has already refused what MoveAllowed refuses). Fills the walk's target and
    // direction and answers whether the piece walks; `flitch` is set when the walk is a
    // chance square's, which `Flitch` escorts.
    bool ResolveTarget(int32_t side, int32_t f, int32_t b, int32_t n, RaceWalk& walk, bool& flitch) const;

    // Walking, square by square. The next square of a step from a; -1 when the link is
    // missing.
    int32_t NextStep(const RaceWalk& walk, int32_t a) const;
    // The side's piece leaves a for b: a piece standing on b is covered (its side moves
    // to b's second occupant) and a piece covered on a comes back. Answers whether each
    // happened.
    void MoveOccupant(int32_t side, int32_t a, int32_t b, bool& covered, bool& uncovered);
    enum class Arrival { kStepOn, kLanded, kHome };
    // The piece reached square i: answers whether it steps on (the walk's target and
    // direction may change), has landed or has come home.
    Arrival Arrive(RaceWalk& walk, int32_t i) const;

protected:
    // Whether the side's five credit pieces are lit.
    virtual bool PiecesAllLit(int32_t side) const = 0;

private:
    Problem ReadWalkers(Tokenizer& tokenizer);
    Problem ReadSquares(Tokenizer& tokenizer);
    Problem Check() const;
    bool FindPath(int32_t at, int32_t b, int32_t steps, std::vector<int32_t>& path, std::vector<uint8_t>& used) const;
    bool ExactPath(int32_t at, int32_t b, int32_t steps, std::vector<uint8_t>& used) const;
    void Gather(int32_t at, int32_t steps, std::vector<uint8_t>& visited, std::vector<int32_t>& out) const;
    int32_t DirectionOfStep(int32_t from, int32_t step) const;
    int32_t DrawPosition(int32_t quarter) const;

    std::vector<WalkerDef> m_walkers;
    std::vector<RaceSquare> m_squares;
    int32_t m_firstInner = 0;
    int32_t m_lastInner = -1;
    std::array<int32_t, 4> m_sideValues{};
    Problem m_problem = Problem::kNone;
};
