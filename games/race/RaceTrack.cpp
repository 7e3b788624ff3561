/*
 * Reads the race's graph of squares, refuses a shape that dealing and walking could not rely on,
 * deals the card kinds and works out where a piece may go. For a move, Reachable lists the
 * choices, ResolveTarget turns the chosen square into a walk, and NextStep, MoveOccupant and
 * Arrive then carry it on square by square. Arrive can change the walk's direction and target, so
 * it must see each square after the occupants have moved. Squares are named by position from 0;
 * direction +1 lowers the position on the ring and inner path, -1 raises it and 0 takes a
 * junction's branch.
 */
#include "games/race/RaceTrack.h"

#include "engine/core/Random.h"
#include "engine/core/Tokenizer.h"
#include "engine/core/Trace.h"
#include "engine/media/graphics/FrameImage.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// The quarters of the ring that the chance and go-home squares are dealt in.
struct Quarter {
    // Both ends are included. Positions 9, 24 and 32 belong to no quarter, and the highest end,
    // 39, is why the ring needs at least 40 squares.
    int32_t first;
    int32_t last;
};
constexpr Quarter kQuarters[4] = {{0, 8}, {10, 23}, {25, 31}, {33, 39}};

int32_t FloorMod(int32_t value, int32_t modulus)
{
    // The remainder takes the sign of the value in C++: -1 % 4 is -1, which becomes 3 here. The
    // modulus must be positive.
    const int32_t r = value % modulus;
    return r < 0 ? r + modulus : r;
}

// These kinds come from the track file and survive dealing, because the starts and the centre are
// looked up by kind.
bool KeptKind(int32_t kind)
{
    return kind == kSquareStartOne || kind == kSquareStartTwo || kind == kSquareCentre;
}

} // namespace

const char* RaceTrack::ProblemText(Problem problem)
{
    switch (problem) {
    case Problem::kNone: return "no problem";
    case Problem::kTooManyWalkers: return "more than 10 walker definitions";
    case Problem::kWalkerFrames: return "a walker with no frames per heading";
    case Problem::kTooManySquares: return "more than 100 squares";
    case Problem::kTooManyNeighbours: return "a square with more than 3 neighbours";
    case Problem::kBadKind: return "a square of no known kind";
    case Problem::kBadNeighbour: return "a neighbour id of no square";
    case Problem::kShortRing: return "a ring of fewer than 40 squares";
    case Problem::kBadInnerPath: return "no inner path between the ring and the start squares";
    case Problem::kMissingLinks: return "a ring or inner square without both of its neighbours";
    case Problem::kJunctions: return "not exactly two ring junctions leading into the inner path";
    case Problem::kLinks: return "a link that breaks the ring or the inner path";
    case Problem::kStartSquares: return "not two start squares each leading onto the ring";
    case Problem::kNoCentre: return "no centre square on the inner path";
    case Problem::kNoGoHomePlace: return "a quarter of the ring with no place for a go-home square";
    }
    return "?";
}

ErrorCode RaceTrack::Read(Tokenizer& tokenizer)
{
    // A second read starts from nothing; the squares are appended, so old ones would otherwise
    // stay in front.
    m_walkers.clear();
    m_squares.clear();
    String ignored;
    // Two leading strings of the file are passed over.
    tokenizer.ReadString(ignored);
    tokenizer.ReadString(ignored);
    m_problem = ReadWalkers(tokenizer);
    if (m_problem == Problem::kNone) {
        tokenizer.ReadInt32(m_firstInner);
        tokenizer.ReadInt32(m_lastInner);
        for (int32_t& value : m_sideValues)
            tokenizer.ReadInt32(value);
        m_problem = ReadSquares(tokenizer);
    }
    // Runs only on a complete list of squares, since it follows links and uses them as indexes.
    if (m_problem == Problem::kNone)
        m_problem = Check();
    if (m_problem == Problem::kNone)
        return kNoError;
    Trace("Race track refused: %s.", ProblemText(m_problem));
    // A refused track leaves no half-read data: SquareCount is 0, so the lookups answer -1 and
    // DealKinds does nothing.
    m_walkers.clear();
    m_squares.clear();
    return kErrBadFormat;
}

RaceTrack::Problem RaceTrack::ReadWalkers(Tokenizer& tokenizer)
{
    int32_t count = 0;
    tokenizer.ReadInt32(count);
    if (count > kMaxWalkers)
        return Problem::kTooManyWalkers;
    // A negative count is taken as no walkers, as its conversion to size_t would ask for an
    // enormous vector.
    m_walkers.resize(static_cast<size_t>(std::max(count, 0)));
    for (WalkerDef& walker : m_walkers) {
        tokenizer.ReadString(walker.walkName);
        tokenizer.ReadString(walker.standName);
        tokenizer.ReadString(walker.celebrationName);
        tokenizer.ReadInt16(walker.footX);
        tokenizer.ReadInt16(walker.footY);
        tokenizer.ReadInt32(walker.framesPerHeading);
        tokenizer.ReadInt32(walker.footstepFrame);
        tokenizer.ReadInt32(walker.footstepSound);
        tokenizer.ReadInt32(walker.standSound);
        tokenizer.ReadInt32(walker.celebrationSound);
        // Headings are found by dividing frames by it.
        if (walker.framesPerHeading < 1)
            return Problem::kWalkerFrames;
    }
    return Problem::kNone;
}

RaceTrack::Problem RaceTrack::ReadSquares(Tokenizer& tokenizer)
{
    for (;;) {
        int32_t id = 0;
        // An id of 0 or less, or a failed read, ends the list. The limit is tested only after
        // another id was found, so a track of exactly the maximum size is accepted.
        if (tokenizer.ReadInt32(id) != kNoError || id <= 0)
            break;
        if (SquareCount() == kMaxSquares)
            return Problem::kTooManySquares;
        RaceSquare square;
        square.id = id;
        int32_t kind = 0;
        tokenizer.ReadInt32(kind);
        tokenizer.ReadInt32(square.occupant);
        if (kind < 0 || kind >= kSquareTypeCount)
            return Problem::kBadKind;
        square.kind = static_cast<SquareType>(kind);
        for (;;) {
            int32_t link = 0;
            // The neighbours end in the same way. Their order in the file matters: the first is
            // direction +1, the second -1 and the third 0.
            if (tokenizer.ReadInt32(link) != kNoError || link <= 0)
                break;
            if (square.neighbourCount == kMaxNeighbours)
                return Problem::kTooManyNeighbours;
            // Kept as the id until every square is known.
            square.neighbours[static_cast<size_t>(square.neighbourCount++)] = link;
        }
        m_squares.push_back(square);
    }
    for (RaceSquare& square : m_squares) {
        for (int32_t i = 0; i < square.neighbourCount; ++i) {
            int32_t& link = square.neighbours[static_cast<size_t>(i)];
            // Tested once all squares are read, because a link may point forward. A link k means
            // the k-th square read, whatever id that square carries, so 1 becomes position 0.
            if (link > SquareCount())
                return Problem::kBadNeighbour;
            link -= 1;
        }
    }
    return Problem::kNone;
}

// The range tests come first so that the position loops below stay inside m_squares. What passes
// here is relied on later without another test, such as the consecutive numbering and the place
// for a go-home square.
RaceTrack::Problem RaceTrack::Check() const
{
    if (m_firstInner < kMinRing || m_firstInner > SquareCount())
        return Problem::kShortRing;
    if (m_lastInner < m_firstInner || m_lastInner >= SquareCount())
        return Problem::kBadInnerPath;
    for (int32_t p = 0; p <= m_lastInner; ++p) {
        if (Square(p).neighbourCount < 2)
            return Problem::kMissingLinks;
    }
    std::vector<int32_t> junctions;
    Junctions(junctions);
    if (junctions.size() != 2)
        return Problem::kJunctions;
    // One junction leads to each end of the inner path.
    int32_t entry = junctions[0];
    int32_t exit = junctions[1];
    // The junctions come in order of position, which does not say which end of the inner path each
    // one leads to, so they are swapped if the first does not lead to the first inner square.
    if (Neighbour(entry, 0) != m_firstInner)
        std::swap(entry, exit);
    if (!IsRing(entry) || !IsRing(exit) || Neighbour(entry, 0) != m_firstInner || Neighbour(exit, 0) != m_lastInner)
        return Problem::kJunctions;
    // The ring and the inner path are each one line of squares, so the path searches
    // meet each square by few ways.
    for (int32_t p = 0; p < m_firstInner; ++p) {
        // On a ring of 40, square 0 must have 39 as its +1 neighbour and 1 as its -1 neighbour.
        // RingDirection works from positions alone and is right only with this numbering.
        if (Neighbour(p, +1) != (p + m_firstInner - 1) % m_firstInner || Neighbour(p, -1) != (p + 1) % m_firstInner)
            return Problem::kLinks;
    }
    for (int32_t p = m_firstInner; p <= m_lastInner; ++p) {
        // Inner squares are numbered in a row as well, and the two ends lead back to the
        // junctions: +1 from the first inner square gives the entry, -1 from the last gives the
        // exit.
        if (Square(p).neighbourCount != 2 || Neighbour(p, +1) != (p == m_firstInner ? entry : p - 1) ||
            Neighbour(p, -1) != (p == m_lastInner ? exit : p + 1))
            return Problem::kLinks;
    }
    for (int32_t side = 1; side <= 2; ++side) {
        // The start kinds have the side numbers 1 and 2 as their values, so a side can be used as
        // a kind.
        const int32_t start = FirstOfKind(side);
        if (!IsStart(start) || Square(start).neighbourCount != 1 || !IsRing(StartExit(side)))
            return Problem::kStartSquares;
    }
    if (!IsInner(FirstOfKind(kSquareCentre)))
        return Problem::kNoCentre;
    const int32_t e1 = StartExit(1);
    const int32_t e2 = StartExit(2);
    for (const Quarter& quarter : kQuarters) {
        bool place = false;
        // DealKinds redraws until a square passes this same distance test, so a quarter without
        // such a square would keep it drawing forever.
        for (int32_t p = quarter.first; p <= quarter.last && !place; ++p)
            place = !KeptKind(Square(p).kind) && std::abs(p - e1) >= kGoHomeDistance &&
                    std::abs(p - e2) >= kGoHomeDistance;
        if (!place)
            return Problem::kNoGoHomePlace;
    }
    return Problem::kNone;
}

bool RaceTrack::IsJunction(int32_t position) const
{
    return position >= 0 && position < SquareCount() && Square(position).neighbourCount == 3;
}

int32_t RaceTrack::Neighbour(int32_t position, int32_t direction) const
{
    if (position < 0 || position >= SquareCount())
        return -1;
    // Junctions list their branch third, so direction 0 finds it; on a square with fewer
    // neighbours 0 gives -1.
    const int32_t index = direction > 0 ? 0 : direction < 0 ? 1 : 2;
    const RaceSquare& square = Square(position);
    return index < square.neighbourCount ? square.neighbours[static_cast<size_t>(index)] : -1;
}

int32_t RaceTrack::StartExit(int32_t side) const
{
    return Neighbour(FirstOfKind(side), +1);
}

int32_t RaceTrack::SquareOf(int32_t side) const
{
    for (int32_t p = 0; p < SquareCount(); ++p) {
        // Only the upper occupant is compared, so a piece that is covered by the other one is not
        // found.
        if (Square(p).occupant == side)
            return p;
    }
    return -1;
}

int32_t RaceTrack::FirstOfKind(int32_t kind) const
{
    for (int32_t p = 0; p < SquareCount(); ++p) {
        if (Square(p).kind == kind)
            return p;
    }
    return -1;
}

void RaceTrack::Junctions(std::vector<int32_t>& out) const
{
    out.clear();
    for (int32_t p = 0; p < SquareCount(); ++p) {
        if (IsJunction(p))
            out.push_back(p);
    }
}

void RaceTrack::DealKinds(int32_t level, bool additionAtSeven)
{
    // An unread or refused track has no squares to deal.
    if (m_squares.empty())
        return;
    for (RaceSquare& square : m_squares) {
        if (!KeptKind(square.kind))
            square.kind = kSquarePlain;
        // Puts both pieces back on their starts, whatever occupants the file or an earlier race
        // left; the start's kind is also the side's number.
        square.occupant = square.kind == kSquareStartOne || square.kind == kSquareStartTwo ? square.kind : 0;
        square.secondOccupant = 0;
    }
    // The upper bound is exclusive. With q = 0 the chance squares go to quarters 0 and 2 and the
    // go-home squares to 1 and 3, so the two kinds never compete for a quarter.
    const int32_t q = RandomInRange(0, 4);
    Square(DrawPosition(q)).kind = kSquareChance;
    Square(DrawPosition((q + 2) % 4)).kind = kSquareChance;

    const int32_t e1 = StartExit(1);
    const int32_t e2 = StartExit(2);
    for (int32_t quarter : {(q + 1) % 4, FloorMod(q - 1, 4)}) {
        int32_t p = DrawPosition(quarter);
        // The distance is a plain difference of positions, not a way around the ring, just as in
        // Check.
        while (std::abs(p - e1) < kGoHomeDistance || std::abs(p - e2) < kGoHomeDistance ||
               Square(p).kind != kSquarePlain)
            p = DrawPosition(quarter);
        Square(p).kind = kSquareGoHome;
    }

    for (int32_t p = 0; p < SquareCount(); ++p) {
        if (Square(p).kind != kSquarePlain)
            continue;
        // Square 0 is compared with square 1, not with the last ring square.
        const int32_t before = Square(p == 0 ? 1 : p - 1).kind;
        int32_t kind = 0;
        do {
            // Gives kinds 3 to 8. Level 0 leaves 3, 6 and 7, so a kind different from the one
            // before can still be drawn and the loop can end.
            kind = kSquareAddition + RandomInRange(0, 6);
        } while (kind == before || (level == 0 && (kind == kSquareSubtraction || kind == kSquareMultiplication ||
                                                   kind == kSquareGeometryTwo)));
        Square(p).kind = static_cast<SquareType>(kind);
    }
    // Done last so that the dealing above cannot replace it; it overrides whatever square 7 was
    // dealt.
    if (additionAtSeven)
        Square(7).kind = kSquareAddition;
}

int32_t RaceTrack::DrawPosition(int32_t quarter) const
{
    const Quarter& q = kQuarters[quarter];
    // The + 1 makes the last square possible, as the upper bound is exclusive: quarter 0 draws one
    // of 9 values, 0 to 8.
    return RandomInRange(0, q.last - q.first + 1) + q.first;
}

bool RaceTrack::ExactPath(int32_t at, int32_t b, int32_t steps, std::vector<uint8_t>& used) const
{
    if (steps == 0)
        return at == b;
    const RaceSquare& square = Square(at);
    for (int32_t i = 0; i < square.neighbourCount; ++i) {
        const int32_t next = square.neighbours[static_cast<size_t>(i)];
        if (used[static_cast<size_t>(next)])
            continue;
        used[static_cast<size_t>(next)] = 1;
        const bool found = ExactPath(next, b, steps - 1, used);
        // The mark covers only the path being tried. Left set, it would block another route that
        // passes this square at a different step.
        used[static_cast<size_t>(next)] = 0;
        if (found)
            return true;
    }
    return false;
}

bool RaceTrack::PathExactly(int32_t a, int32_t b, int32_t n) const
{
    if (a < 0 || a >= SquareCount() || n < 0)
        return false;
    std::vector<uint8_t> used(m_squares.size(), 0);
    // The origin counts as used, so a piece cannot step out and back: two steps from a square
    // never end on that square.
    used[static_cast<size_t>(a)] = 1;
    return ExactPath(a, b, n, used);
}

// Depth first in neighbour order, with at most the given number of steps: it returns the first
// path found, which need not be the shortest. On success the path holds the squares after the
// origin; on failure it is as it was before.
bool RaceTrack::FindPath(int32_t at, int32_t b, int32_t steps, std::vector<int32_t>& path,
                         std::vector<uint8_t>& used) const
{
    if (at == b)
        return true;
    if (steps == 0)
        return false;
    const RaceSquare& square = Square(at);
    for (int32_t i = 0; i < square.neighbourCount; ++i) {
        const int32_t next = square.neighbours[static_cast<size_t>(i)];
        if (used[static_cast<size_t>(next)])
            continue;
        used[static_cast<size_t>(next)] = 1;
        path.push_back(next);
        if (FindPath(next, b, steps - 1, path, used))
            return true;
        path.pop_back();
        used[static_cast<size_t>(next)] = 0;
    }
    return false;
}

int32_t RaceTrack::DirectionOfStep(int32_t from, int32_t step) const
{
    // Neighbour answers -1 for a missing neighbour, so without the test for 0 a step of -1 would
    // match it. A result of 0 means either a branch or no link by +1 or -1.
    if (step >= 0 && step == Neighbour(from, +1))
        return +1;
    if (step >= 0 && step == Neighbour(from, -1))
        return -1;
    return 0;
}

int32_t RaceTrack::FirstStepDirection(int32_t a, int32_t b, int32_t n) const
{
    if (a < 0 || a >= SquareCount())
        return 0;
    std::vector<int32_t> path;
    std::vector<uint8_t> used(m_squares.size(), 0);
    used[static_cast<size_t>(a)] = 1;
    if (a != b && FindPath(a, b, n, path, used)) {
        // A start square has one way out: its second step says the direction.
        if (IsStart(a) && n > 1 && path.size() > 1)
            return DirectionOfStep(path[0], path[1]);
        return DirectionOfStep(a, path[0]);
    }
    // Reached when the squares are equal or no path of n steps was found; the answer is then 0
    // unless b is a direct +1 or -1 neighbour.
    return DirectionOfStep(a, b);
}

int32_t RaceTrack::RingDirection(int32_t a, int32_t b) const
{
    if (a == b)
        return 0;
    // From 2 to 38 on a ring of 40, down is 4 and up is 36, so the direction is +1 through 1, 0
    // and 39. Equal ways give -1.
    const int32_t down = FloorMod(a - b, m_firstInner);
    const int32_t up = FloorMod(b - a, m_firstInner);
    return down < up ? +1 : -1;
}

int32_t RaceTrack::RingDistance(int32_t a, int32_t b) const
{
    if (a == b)
        return 0;
    // Also the answer when neither direction meets b. From a start only +1 leads anywhere, through
    // its exit.
    int32_t best = m_firstInner;
    for (int32_t direction : {+1, -1}) {
        int32_t at = a;
        for (int32_t steps = 1; steps <= m_firstInner; ++steps) {
            at = Neighbour(at, direction);
            if (at < 0)
                break;
            if (at == b) {
                best = std::min(best, steps);
                break;
            }
        }
    }
    return best;
}

void RaceTrack::Gather(int32_t at, int32_t steps, std::vector<uint8_t>& visited, std::vector<int32_t>& out) const
{
    // Unlike in ExactPath the mark stays, so each square is expanded once, by the first way that
    // reaches it.
    visited[static_cast<size_t>(at)] = 1;
    if (steps == 0) {
        out.push_back(at);
        return;
    }
    const RaceSquare& square = Square(at);
    for (int32_t i = 0; i < square.neighbourCount; ++i) {
        const int32_t next = square.neighbours[static_cast<size_t>(i)];
        if (IsRing(at) && IsInner(next)) {
            // The walk may end on a branch's first square whatever steps are left.
            out.push_back(next);
            // The branch is the junction's third and last neighbour, so leaving the loop skips no
            // ring square.
            break;
        }
        if (!visited[static_cast<size_t>(next)])
            Gather(next, steps - 1, visited, out);
    }
}

void RaceTrack::Reachable(int32_t side, int32_t from, int32_t n, std::vector<int32_t>& out) const
{
    out.clear();
    if (from < 0 || from >= SquareCount() || n < 0)
        return;
    std::vector<int32_t> candidates;
    std::vector<uint8_t> visited(m_squares.size(), 0);
    Gather(from, n, visited, candidates);
    if (IsInner(from)) {
        // On the inner path a piece may also move one square whatever the spin, or two when the
        // next square is occupied. MoveAllowed later drops the one that leads away from the
        // centre.
        for (int32_t direction : {-1, +1}) {
            int32_t next = Neighbour(from, direction);
            if (next >= 0 && Square(next).occupant != 0)
                next = Neighbour(next, direction);
            if (next >= 0)
                candidates.push_back(next);
        }
    }
    // A piece waiting on a junction with all its credits may go in with any spin.
    if (IsJunction(from) && IsInner(Neighbour(from, 0)) && PiecesAllLit(side))
        candidates.push_back(Neighbour(from, 0));
    // The three sources can name the same square, and none of them has applied the rules for the
    // side yet.
    for (int32_t candidate : candidates) {
        if (std::find(out.begin(), out.end(), candidate) == out.end() && MoveAllowed(side, from, candidate))
            out.push_back(candidate);
    }
}

bool RaceTrack::MoveAllowed(int32_t side, int32_t a, int32_t b) const
{
    if (b < 0 || b >= SquareCount() || a < 0 || a >= SquareCount())
        return false;
    // Sides are 1 and 2, so 3 - side is the other one.
    if (b == SquareOf(3 - side))
        return false;
    // Comes before the rule on start squares, so a piece on its start may still stay there.
    if (b == a)
        return true;
    if (Square(b).kind == kSquareStartOne || Square(b).kind == kSquareStartTwo)
        return false;
    const bool allLit = PiecesAllLit(side);
    if (IsRing(a) && IsInner(b) && !allLit)
        return false;
    if (IsInner(a) && IsRing(b))
        return false;
    // With all credits lit, a piece on a junction may stay or go in, but not walk on around the
    // ring.
    if (IsJunction(a) && IsRing(a) && IsRing(b) && allLit)
        return false;
    if (IsRing(a) || IsStart(a) || !IsInner(b))
        return true;
    // Only moves within the inner path are left: one square, or two to pass a piece.
    const int32_t steps = PathExactly(a, b, 1) ? 1 : PathExactly(a, b, 2) ? 2 : 0;
    if (steps == 0)
        return false;
    const int32_t centre = FirstOfKind(kSquareCentre);
    // Inner positions are consecutive, so the difference is the number of steps to the centre.
    // With the centre at 45, a piece on 42 may go to 43 or 44 but not to 41. On the centre itself
    // the first direction is 0, so no inner neighbour matches.
    return FirstStepDirection(a, centre, std::abs(centre - a)) == FirstStepDirection(a, b, steps);
}

// Fills the walk for a chosen square b and returns whether the choice stands; a refused choice
// leaves the target at -1. The target may differ from b, and flitch is set only for a walk from a
// chance square.
bool RaceTrack::ResolveTarget(int32_t side, int32_t f, int32_t b, int32_t n, RaceWalk& walk, bool& flitch) const
{
    flitch = false;
    walk = RaceWalk();
    walk.side = side;
    walk.origin = f;
    walk.spin = n;
    walk.target = b;
    if (f < 0 || f >= SquareCount() || b < 0 || b >= SquareCount()) {
        walk.target = -1;
        return false;
    }
    const bool chance = Square(f).kind == kSquareChance;
    // This branch takes the choices that are not an exact walk of n squares to the ring: steps on
    // the inner path and ways into it.
    if (!chance && !(PathExactly(f, b, n) && IsRing(b))) {
        if (PathExactly(f, b, 1)) {
            walk.direction = FirstStepDirection(f, b, 1);
            // A single step by +1 or -1 outside the inner path would ignore the spin, so only a
            // branch, direction 0, is let through.
            if (walk.direction != 0 && !IsInner(f)) {
                walk.target = -1;
                return false;
            }
            if (IsJunction(f))
                walk.target = Neighbour(f, walk.direction);
            return walk.target >= 0;
        }
        if (IsInner(f) && IsInner(b) && PathExactly(f, b, 2)) {
            walk.direction = FirstStepDirection(f, b, 2);
            const int32_t between = Neighbour(f, walk.direction);
            // Two inner squares at once are allowed only to pass the other piece standing between
            // them.
            const bool passing = between >= 0 && Square(between).occupant == 3 - side;
            if (!passing)
                walk.target = -1;
            return passing;
        }
        std::vector<int32_t> reachable;
        Reachable(side, f, n, reachable);
        std::vector<int32_t> junctions;
        Junctions(junctions);
        if (std::find(reachable.begin(), reachable.end(), b) != reachable.end()) {
            for (int32_t junction : junctions) {
                if (Neighbour(junction, 0) == b && IsInner(b)) {
                    // The walk first heads for the junction; Arrive switches to direction 0 there,
                    // so steps left over from the spin do not matter.
                    walk.direction = FirstStepDirection(f, junction, n);
                    return true;
                }
            }
        }
        walk.target = -1;
        return false;
    }
    if (chance) {
        // From a chance square the spin is not counted: b may be anything outside the inner path
        // except the square itself.
        if (IsInner(b) || b == f) {
            walk.target = -1;
            return false;
        }
        walk.direction = RingDirection(f, b);
        flitch = true;
    } else {
        walk.direction = FirstStepDirection(f, b, n);
    }
    if (walk.direction != 0 && IsInner(f))
        walk.target = Neighbour(f, walk.direction);
    else if (walk.direction == 0)
        walk.target = Neighbour(f, 0);
    return walk.target >= 0;
}

int32_t RaceTrack::NextStep(const RaceWalk& walk, int32_t a) const
{
    // Ring squares have no link back to a start, so Neighbour could never give this last step
    // home.
    if (walk.kind == WalkKind::kSendHome && IsStart(walk.target))
        return walk.target;
    // A start has a single neighbour, while the walk's direction already describes the step after
    // it.
    if (IsStart(a))
        return Neighbour(a, +1);
    return Neighbour(a, walk.direction);
}

void RaceTrack::MoveOccupant(int32_t side, int32_t a, int32_t b, bool& covered, bool& uncovered)
{
    RaceSquare& to = Square(b);
    covered = to.occupant != 0 && to.occupant != side;
    // The piece already there is kept underneath. If side 1 walks from 12 over side 2 on 13 to 14,
    // square 13 holds 1 above 2 and then 2 alone again. The squares a and b must differ, or the
    // second half would clear what the first wrote.
    if (covered)
        to.secondOccupant = to.occupant;
    to.occupant = side;
    RaceSquare& from = Square(a);
    uncovered = from.secondOccupant != 0;
    from.occupant = from.secondOccupant;
    from.secondOccupant = 0;
}

RaceTrack::Arrival RaceTrack::Arrive(RaceWalk& walk, int32_t i) const
{
    if (walk.kind == WalkKind::kSendHome) {
        const int32_t start = FirstOfKind(walk.side);
        if (i == start) {
            walk.target = -1;
            return Arrival::kHome;
        }
        if (i == walk.target)
            walk.target = start;
        // A walk home has two legs: first to the target it was given, then to the start itself, so
        // reaching the first target only replaces it.
        return Arrival::kStepOn;
    }
    if (i != walk.target) {
        // The next step then takes the branch instead of going on around the ring.
        if (IsInner(walk.target) && IsJunction(i) && IsRing(i))
            walk.direction = 0;
        return Arrival::kStepOn;
    }
    if (Square(i).secondOccupant != 0) {
        // The target holds the other piece: one square further.
        if (walk.spin == 1 && walk.origin == FirstOfKind(walk.side))
            walk.direction = RandomInRange(0, 2) * 2 - 1;
        else if (walk.direction == 0)
            walk.direction = FirstOfKind(kSquareCentre) < i ? +1 : -1;
        walk.target = Neighbour(i, walk.direction);
        return Arrival::kStepOn;
    }
    walk.target = -1;
    return Arrival::kLanded;
}
