/*
 * Checks the rules of the race board as a graph of squares: distances and paths, the squares a
 * side may reach, the steps of a walk, the dealing of square kinds and the refusal of damaged
 * layouts. The tests read a track from the text that TrackFixture writes, place the two sides by
 * hand and compare tables of cases with the answers. A walk is followed as in play: NextStep names
 * the square, MoveOccupant moves the piece and Arrive says whether to go on. TestTrack's lit flags
 * stand in for the credit pieces that open the inner path.
 */
#include "games/race/RaceTrack.h"

#include "engine/core/Random.h"

#include "games/race/TrackFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Positions that follow from the fixture's ring of 40: the inner path is 40 to 46 with its centre
// at 40 + 3, and the start squares come after it at 40 + 7 and 40 + 8.
constexpr int32_t kCentre = 43;
constexpr int32_t kStartOne = 47;
constexpr int32_t kStartTwo = 48;

class RaceTrackTest : public ::testing::Test {
protected:
    // The track is read anew for each test, so kinds and occupants changed by one test do not
    // reach the next.
    void SetUp() override { ASSERT_EQ(track.ReadText(TrackFixture().Text()), kNoError); }
    // Keeps a side on one square by clearing its old place first, start squares included. It
    // overwrites whoever stands on the new square and leaves secondOccupant alone.
    void Put(int32_t side, int32_t position)
    {
        for (int32_t p = 0; p < track.SquareCount(); ++p) {
            if (track.Square(p).occupant == side)
                track.Square(p).occupant = 0;
        }
        track.Square(position).occupant = side;
    }
    // The order of the result matters, since tests compare the whole vector.
    std::vector<int32_t> Reach(int32_t side, int32_t from, int32_t spin)
    {
        std::vector<int32_t> out;
        track.Reachable(side, from, spin, out);
        return out;
    }

    TestTrack track;
};

TEST_F(RaceTrackTest, TheFileGivesTheLayout)
{
    EXPECT_EQ(track.SquareCount(), 49);
    EXPECT_EQ(track.WalkerCount(), 4);
    EXPECT_EQ(track.FirstInner(), 40);
    EXPECT_EQ(track.LastInner(), 46);
    EXPECT_STREQ(track.Walker(2).walkName.CStr(), "W2_Walk.amc");
    EXPECT_EQ(track.Walker(2).footY, 50);
    EXPECT_EQ(track.SquareOf(1), kStartOne);
    EXPECT_EQ(track.SquareOf(2), kStartTwo);
    // There are only two sides, so asking for a third finds no square.
    EXPECT_EQ(track.SquareOf(3), -1);
    EXPECT_EQ(track.FirstOfKind(kSquareCentre), kCentre);
    // The fixture's text holds no chance squares; they appear only once DealKinds has run.
    EXPECT_EQ(track.FirstOfKind(kSquareChance), -1);
    std::vector<int32_t> junctions;
    track.Junctions(junctions);
    // Junctions are the ring squares with a third neighbour: 9 leads to 40 and 29 leads to 46.
    EXPECT_EQ(junctions, (std::vector<int32_t>{9, 29}));
    EXPECT_EQ(track.StartExit(1), 14);
    EXPECT_EQ(track.StartExit(2), 34);
    // Ids become positions.
    EXPECT_EQ(track.Square(0).id, 1);
    // Direction +1 goes to the next lower position and wraps, so from 0 it reaches 39. Direction 0
    // asks for the third neighbour, which 9 has and 8 lacks.
    EXPECT_EQ(track.Neighbour(0, +1), 39);
    EXPECT_EQ(track.Neighbour(9, 0), 40);
    EXPECT_EQ(track.Neighbour(8, 0), -1);
}

TEST_F(RaceTrackTest, RingDirectionAndDistanceTakeTheShorterWay)
{
    struct Case {
        int32_t a, b, direction, distance;
    };
    // From 1 to 38 the short way is 1, 0, 39, 38: three steps of +1 across the wrap. Between 0 and
    // 20 both ways take 20 steps, and the tie goes to -1 from either end.
    const Case cases[] = {
        {5, 2, +1, 3}, {2, 5, -1, 3}, {3, 3, 0, 0}, {1, 38, +1, 3}, {38, 1, -1, 3}, {0, 20, -1, 20}, {20, 0, -1, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(track.RingDirection(c.a, c.b), c.direction) << c.a << " to " << c.b;
        EXPECT_EQ(track.RingDistance(c.a, c.b), c.distance) << c.a << " to " << c.b;
    }
    // Off the ring each way stops after one round.
    EXPECT_EQ(track.RingDistance(5, kCentre), 40);
}

TEST_F(RaceTrackTest, PathExactlyCountsStepsWithoutUsingASquareTwice)
{
    struct Case {
        int32_t a, b, n;
        bool expected;
    };
    // The count must match exactly: 5 to 2 works in 3 steps but not in 2. From start square 47 the
    // way is 14, 13, 12, so the step out counts. Staying on 5 works with 0 steps, but not with 2,
    // since stepping out and back would use a square twice.
    const Case cases[] = {
        {5, 2, 3, true},   {5, 2, 2, false},  {5, 8, 3, true},   {0, 39, 1, true},  {9, 40, 1, true},
        {9, 41, 2, true},  {kStartOne, 14, 1, true}, {kStartOne, 12, 3, true}, {kCentre, 41, 2, true},
        {kCentre, 40, 2, false}, {5, 5, 0, true}, {5, 5, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(track.PathExactly(c.a, c.b, c.n), c.expected) << c.a << " to " << c.b << " in " << c.n;
}

TEST_F(RaceTrackTest, FirstStepDirectionFollowsTheFirstPathFound)
{
    struct Case {
        int32_t a, b, n, expected;
    };
    // A result of 0 can mean two things. From 9 to 40 in 3 there is no path, but 40 is the third
    // neighbour of 9, which is direction 0. From 5 to 30 in 2 there is no path either, and 30 is
    // no neighbour at all.
    const Case cases[] = {
        {5, 2, 3, +1},
        {5, 8, 3, -1},
        {9, 40, 3, 0},
        {kCentre, 40, 3, +1},
        {kCentre, 46, 3, -1},
        {5, 30, 2, 0},   // no path: as if the first step were 30
        {5, 4, 1, +1},   // no path needed: b is a's first neighbour
        // From a start square its second step says the way.
        {kStartOne, 12, 3, +1},
        {kStartOne, 16, 3, -1},
        {kStartOne, 14, 1, +1},
        {kStartTwo, 32, 3, +1},
        {kStartTwo, 32, 2, 0},   // out of reach: 32 is not a neighbour of the start square
    };
    for (const Case& c : cases)
        EXPECT_EQ(track.FirstStepDirection(c.a, c.b, c.n), c.expected) << c.a << " to " << c.b << " in " << c.n;
}

TEST_F(RaceTrackTest, ReachableAndMoveAllowedFollowTheRules)
{
    struct Case {
        const char* name;
        int32_t sideTwoAt;
        bool lit;
        int32_t from;
        int32_t spin;
        std::vector<int32_t> expected;
    };
    // The squares come lower position first on the ring, with the inner square last. From 7 with a
    // spin of 3, the steps 8, 9, 40 reach the inner path only when the five pieces are lit. On a
    // junction or inside, the spin no longer sets the distance: from 9 a spin of 2 offers just 40,
    // and from 41 a spin of 3 offers just 42. If the other piece stands on 42, the offer becomes
    // 43.
    const Case cases[] = {
        {"a plain walk both ways", kStartTwo, false, 7, 2, {5, 9}},
        {"past a junction without the five pieces", kStartTwo, false, 7, 3, {4, 10}},
        {"past a junction, five lit offers the inner square", kStartTwo, true, 7, 3, {4, 10, 40}},
        {"on a junction with five lit it must go in", kStartTwo, true, 9, 2, {40}},
        {"on a junction without them it stays on the ring", kStartTwo, false, 9, 2, {7, 11}},
        {"inner: one step to the centre, never back to the ring", kStartTwo, true, 41, 3, {42}},
        {"inner: jumping the other piece", 42, true, 41, 1, {43}},
        {"the other side's square is never offered", 5, false, 7, 2, {9}},
        {"out of the start square", kStartTwo, false, kStartOne, 2, {13, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(1, c.from);
        Put(2, c.sideTwoAt);
        // Both sides get the same flag, so a case does not depend on which side is asked about.
        track.lit = {c.lit, c.lit};
        EXPECT_EQ(Reach(1, c.from, c.spin), c.expected);
    }
}

TEST_F(RaceTrackTest, MoveAllowedTable)
{
    struct Case {
        const char* name;
        int32_t a, b;
        bool lit;
        bool expected;
    };
    // Side 2 stays on 20 for the whole table. Side 1 need not be moved, because MoveAllowed is
    // given the square it starts from.
    Put(2, 20);
    // No spin is passed, so these are rules about places and not about step counts: 3 to 7 is
    // allowed as it stands. Two steps inside, 41 to 43, pass here even with nobody on 42;
    // ResolveTarget is stricter and asks for a piece to jump. Three steps, 40 to 43, are refused.
    const Case cases[] = {
        {"the other side's square", 18, 20, true, false},
        {"staying", 18, 18, false, true},
        {"a start square", 14, kStartOne, true, false},
        {"into the inner path without the five", 9, 40, false, false},
        {"into the inner path with the five", 9, 40, true, true},
        {"back out to the ring", 40, 9, true, false},
        {"a junction along the ring with the five", 9, 8, true, false},
        {"a junction along the ring without them", 9, 8, false, true},
        {"along the ring", 3, 7, false, true},
        {"towards the centre", 41, 42, true, true},
        {"two towards the centre", 41, 43, true, true},
        {"away from the centre", 42, 41, true, false},
        {"three along the inner path", 40, 43, true, false},
        {"from the other branch towards the centre", 45, 44, true, true},
    };
    for (const Case& c : cases) {
        track.lit = {c.lit, c.lit};
        EXPECT_EQ(track.MoveAllowed(1, c.a, c.b), c.expected) << c.name;
    }
}

TEST_F(RaceTrackTest, AClickedSquareBecomesATargetAndADirection)
{
    struct Case {
        const char* name;
        int32_t from;
        int32_t clicked;
        int32_t spin;
        int32_t sideTwoAt;
        bool chanceSquare;
        bool walks;
        int32_t target;
        int32_t direction;
        bool flitch;
    };
    // From a chance square the spin is ignored: 12 is five steps from 7, yet a spin of 3 still
    // walks there by the shorter way and sets flitch. Elsewhere the click must fit the spin,
    // except on the way inside, where one step from 41 to 42 is taken with a spin of 3.
    const Case cases[] = {
        {"an exact way round the ring", 7, 4, 3, kStartTwo, false, true, 4, +1, false},
        {"the other way", 7, 10, 3, kStartTwo, false, true, 10, -1, false},
        {"from a chance square the shorter way", 7, 12, 3, kStartTwo, true, true, 12, -1, true},
        {"from a chance square not inside", 7, 40, 3, kStartTwo, true, false, -1, 0, false},
        {"from a chance square not itself", 7, 7, 3, kStartTwo, true, false, -1, 0, false},
        {"one step towards the centre", 41, 42, 3, kStartTwo, false, true, 42, -1, false},
        {"from a junction into the inner path", 9, 40, 4, kStartTwo, false, true, 40, 0, false},
        {"from a junction one step along the ring with more to go", 9, 10, 3, kStartTwo, false, false, -1, -1, false},
        {"two steps inside past the other piece", 41, 43, 3, 42, false, true, 43, -1, false},
        {"two steps inside with nobody to pass", 41, 43, 3, kStartTwo, false, false, -1, -1, false},
        {"past a junction into the inner path", 7, 40, 3, kStartTwo, false, true, 40, -1, false},
        {"out of reach", 7, 20, 3, kStartTwo, false, false, -1, 0, false},
    };
    // With the pieces unlit the cases that enter the inner path would be refused for that reason
    // alone.
    track.lit = {true, true};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(1, c.from);
        Put(2, c.sideTwoAt);
        track.Square(c.from).kind = c.chanceSquare ? kSquareChance : kSquarePlain;
        RaceWalk walk;
        // Starts as true, so a case expecting false proves that the call writes the flag even when
        // it refuses the click.
        bool flitch = true;
        EXPECT_EQ(track.ResolveTarget(1, c.from, c.clicked, c.spin, walk, flitch), c.walks);
        EXPECT_EQ(walk.target, c.target);
        // A refused click has no walk, so the direction in those rows is not checked.
        if (c.walks)
            EXPECT_EQ(walk.direction, c.direction);
        EXPECT_EQ(flitch, c.flitch);
        // The origin is filled in for refused clicks too.
        EXPECT_EQ(walk.origin, c.from);
        // The cases share one track, so a chance square left behind would change later cases that
        // start from 7.
        track.Square(c.from).kind = kSquarePlain;
    }
}

// Two pieces may share a square only in passing: the walker covers the other piece, goes one
// square on and uncovers it.
TEST_F(RaceTrackTest, AWalkEndingOnTheOtherPieceGoesOneFurther)
{
    Put(1, 15);
    Put(2, 12);
    RaceWalk walk;
    walk.side = 1;
    walk.origin = 15;
    walk.spin = 3;
    walk.target = 12;
    walk.direction = +1;
    // Step by step: 14, 13, then 12, where side 2 stands.
    int32_t at = 15;
    // NextStep only names the next square; the piece changes place in MoveOccupant, and Arrive is
    // asked afterwards, when the occupants are already up to date.
    for (int32_t expected : {14, 13}) {
        const int32_t next = track.NextStep(walk, at);
        ASSERT_EQ(next, expected);
        bool covered = false, uncovered = false;
        track.MoveOccupant(1, at, next, covered, uncovered);
        at = next;
        EXPECT_EQ(track.Arrive(walk, at), RaceTrack::Arrival::kStepOn);
    }
    bool covered = false, uncovered = false;
    track.MoveOccupant(1, at, 12, covered, uncovered);
    EXPECT_TRUE(covered);
    // The walker becomes the occupant and side 2 is kept as the second one, so it can be put back
    // when the walker leaves.
    EXPECT_EQ(track.Square(12).secondOccupant, 2);
    EXPECT_EQ(track.Arrive(walk, 12), RaceTrack::Arrival::kStepOn);
    // Arriving at 12 does not end the walk: the target moves one further in direction +1, from 12
    // to 11.
    EXPECT_EQ(walk.target, 11);
    track.MoveOccupant(1, 12, 11, covered, uncovered);
    EXPECT_TRUE(uncovered);
    EXPECT_EQ(track.Square(12).occupant, 2);
    EXPECT_EQ(track.Arrive(walk, 11), RaceTrack::Arrival::kLanded);
    // Landing clears the target, so the walk no longer points anywhere.
    EXPECT_EQ(walk.target, -1);
    EXPECT_EQ(track.SquareOf(1), 11);

    // Going into the inner path (direction 0 at the junction) onto the other piece: the
    // way of the centre, which lies above.
    Put(1, 9);
    Put(2, 40);
    // A fresh walk, so that nothing from the finished one carries over.
    walk = RaceWalk();
    walk.side = 1;
    walk.origin = 9;
    walk.spin = 1;
    walk.target = 40;
    walk.direction = 0;
    track.MoveOccupant(1, 9, 40, covered, uncovered);
    EXPECT_EQ(track.Arrive(walk, 40), RaceTrack::Arrival::kStepOn);
    // Direction 0 only has a meaning at a junction, so it must become a real one for the extra
    // step. From 40 the centre at 43 lies higher, which is -1, and the target becomes 41.
    EXPECT_EQ(walk.direction, -1);
    EXPECT_EQ(walk.target, 41);
}

// For this kind of walk the exit square is a waypoint: at 14 Arrive still answers to step on, and
// the next step leaves the ring for 47.
TEST_F(RaceTrackTest, SendingHomeGoesToTheExitAndStepsIntoTheStartSquare)
{
    Put(1, 17);
    RaceWalk walk;
    walk.side = 1;
    walk.kind = WalkKind::kSendHome;
    walk.target = track.StartExit(1);
    // From 17 to 14 is downwards, so the direction is +1.
    walk.direction = track.RingDirection(17, 14);
    int32_t at = 17;
    RaceTrack::Arrival arrival = RaceTrack::Arrival::kStepOn;
    std::vector<int32_t> squares;
    // The limit of 10 stops the loop if the walk never gets home; the expected way takes four
    // steps.
    for (int i = 0; i < 10 && arrival == RaceTrack::Arrival::kStepOn; ++i) {
        at = track.NextStep(walk, at);
        squares.push_back(at);
        arrival = track.Arrive(walk, at);
    }
    EXPECT_EQ(squares, (std::vector<int32_t>{16, 15, 14, kStartOne}));
    EXPECT_EQ(arrival, RaceTrack::Arrival::kHome);
}

// Properties of the kinds over many races at each level.
TEST_F(RaceTrackTest, TheKindsKeepTheirRulesOverAThousandSeedsPerLevel)
{
    const int32_t exits[2] = {14, 34};
    for (int32_t level = 0; level < 3; ++level) {
        for (uint32_t seed = 1; seed <= 1000; ++seed) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            // A fixed seed makes a failing deal repeatable, and the trace above names it.
            RandomSeed(seed);
            // Moves side 1 off its start square, so the check below shows that dealing sends it
            // back.
            Put(1, 20);
            track.DealKinds(level, false);
            ASSERT_EQ(track.Square(kStartOne).kind, kSquareStartOne);
            ASSERT_EQ(track.Square(kStartTwo).kind, kSquareStartTwo);
            ASSERT_EQ(track.Square(kCentre).kind, kSquareCentre);
            ASSERT_EQ(track.SquareOf(1), kStartOne);
            ASSERT_EQ(track.SquareOf(2), kStartTwo);
            int chance = 0, goHome = 0;
            // Row 0 holds the quarters of the two chance squares, row 1 those of the two go-home
            // squares.
            int quarterOf[2][2] = {};
            // Ends at the last inner square, which leaves out the two start squares behind it.
            for (int32_t p = 0; p <= track.LastInner(); ++p) {
                if (p == kCentre)
                    continue;
                const int32_t kind = track.Square(p).kind;
                // Once dealt, no square on the ring or inner path may stay plain.
                ASSERT_GE(kind, kSquareAddition) << p;
                ASSERT_LE(kind, kSquareGoHome) << p;
                // The quarters are 0 to 8, 10 to 23 and 25 to 31; whatever is left counts as 3,
                // including 9, 24, 32 and the inner path.
                const int32_t quarter = p <= 8 ? 0 : p >= 10 && p <= 23 ? 1 : p >= 25 && p <= 31 ? 2 : 3;
                if (kind == kSquareChance)
                    quarterOf[0][chance++] = quarter;
                if (kind == kSquareGoHome) {
                    quarterOf[1][goHome++] = quarter;
                    // Go-home squares keep at least five places from both exits. Between 10 and 23
                    // that leaves 19 to 23, and between 25 and 31 it leaves 25 to 29.
                    for (int32_t exit : exits)
                        ASSERT_GE(std::abs(p - exit), 5) << p;
                }
                if (kind <= kSquareGeometryTwo) {
                    // Neighbouring positions must not hold the same card. Position 0 has none
                    // below it in this numbering, so it is compared with 1.
                    ASSERT_NE(kind, track.Square(p == 0 ? 1 : p - 1).kind) << p;
                    // These three cards are enough at level 0, where the subtraction and
                    // multiplication pieces are lit from the beginning.
                    if (level == 0) {
                        ASSERT_TRUE(kind == kSquareAddition || kind == kSquareEquivalency ||
                                    kind == kSquareGeometryOne)
                            << p;
                    }
                }
            }
            ASSERT_EQ(chance, 2);
            ASSERT_EQ(goHome, 2);
            // A difference of 2 means opposite quarters: 0 with 2, or 1 with 3.
            ASSERT_EQ(std::abs(quarterOf[0][0] - quarterOf[0][1]), 2);
            ASSERT_EQ(std::abs(quarterOf[1][0] - quarterOf[1][1]), 2);
            // The two kinds take different pairs: if chance has quarters 0 and 2, go-home has 1
            // and 3.
            ASSERT_NE(quarterOf[0][0] % 2, quarterOf[1][0] % 2);
        }
    }
    // The loop above passes false throughout; this deal passes true and checks square 7 alone.
    RandomSeed(5);
    track.DealKinds(2, true);
    EXPECT_EQ(track.Square(7).kind, kSquareAddition);
}

// Tracks that break the layout are refused when read, whatever they would have done to
// the tables, and leave an empty track.
TEST(RaceTrackRefusalTest, DamagedTracksAreRefusedWithTheirReason)
{
    using Problem = RaceTrack::Problem;
    // The damage works on the fixture by reference, so a case can change one link or replace the
    // whole layout.
    struct Case {
        const char* name;
        std::function<void(TrackFixture&)> damage;
        Problem expected;
    };
    // Link 0 is the neighbour in direction +1, link 1 the one in direction -1 and link 2 a
    // junction's way inside. Links are positions and are written one higher as ids: with 49
    // squares, link 49 becomes id 50, the first that names no square.
    const Case cases[] = {
        {"eleven walkers", [](TrackFixture& t) { t.walkers = 11; }, Problem::kTooManyWalkers},
        {"no frames per heading", [](TrackFixture& t) { t.framesPerHeading = 0; }, Problem::kWalkerFrames},
        {"101 squares", [](TrackFixture& t) { t.squares.resize(101, t.squares[5]); }, Problem::kTooManySquares},
        {"four neighbours", [](TrackFixture& t) { t.squares[9].links.push_back(3); }, Problem::kTooManyNeighbours},
        {"a neighbour id above 100", [](TrackFixture& t) { t.squares[3].links[1] = 149; }, Problem::kBadNeighbour},
        {"a neighbour id one beyond the squares", [](TrackFixture& t) { t.squares[3].links[1] = 49; },
         Problem::kBadNeighbour},
        {"a kind of no meaning", [](TrackFixture& t) { t.squares[3].kind = 12; }, Problem::kBadKind},
        {"a ring of 39", [](TrackFixture& t) { t = TrackFixture(39); }, Problem::kShortRing},
        {"an inner path past the squares", [](TrackFixture& t) { t.lastInner = 60; }, Problem::kBadInnerPath},
        {"a square with one neighbour", [](TrackFixture& t) { t.squares[41].links.pop_back(); },
         Problem::kMissingLinks},
        {"one junction", [](TrackFixture& t) { t.squares[29].links.pop_back(); }, Problem::kJunctions},
        {"three junctions", [](TrackFixture& t) { t.squares[35].links.push_back(46); }, Problem::kJunctions},
        {"a junction leading nowhere inside", [](TrackFixture& t) { t.squares[29].links[2] = 5; },
         Problem::kJunctions},
        {"a ring link that skips a square", [](TrackFixture& t) { t.squares[20].links[0] = 18; }, Problem::kLinks},
        {"an inner square leading back to the ring", [](TrackFixture& t) { t.squares[42].links[1] = 20; },
         Problem::kLinks},
        {"the branches joined to the wrong junctions",
         [](TrackFixture& t) {
             // Swaps the outer ends of the inner path, while 9 still leads to 40 and 29 to 46, so
             // the links no longer agree in both directions.
             t.squares[40].links[0] = 29;
             t.squares[46].links[1] = 9;
         },
         Problem::kLinks},
        {"no start square for side 2", [](TrackFixture& t) { t.squares[48].kind = 0; }, Problem::kStartSquares},
        {"a start square leading inside", [](TrackFixture& t) { t.squares[47].links = {41}; },
         Problem::kStartSquares},
        {"no centre", [](TrackFixture& t) { t.squares[43].kind = 0; }, Problem::kNoCentre},
        // Every place of 25 to 31 is within 4 of 28: the go-home draw would never end.
        {"an exit at 28", [](TrackFixture& t) { t = TrackFixture(40, 14, 28); }, Problem::kNoGoHomePlace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackFixture fixture;
        c.damage(fixture);
        TestTrack track;
        EXPECT_EQ(track.ReadText(fixture.Text()), kErrBadFormat);
        // One error code covers all these cases, so the stored reason is what shows that the
        // intended check refused the track.
        EXPECT_EQ(track.Refusal(), c.expected) << RaceTrack::ProblemText(track.Refusal());
        EXPECT_EQ(track.SquareCount(), 0);
        EXPECT_EQ(track.WalkerCount(), 0);
    }
}

TEST(RaceTrackRefusalTest, TheSquaresEndAtAnIdOfZeroOrAtTheEndOfTheText)
{
    TrackFixture fixture;
    std::string text = fixture.Text();
    TestTrack track;
    // Without its final 0.
    ASSERT_EQ(track.ReadText(text.substr(0, text.size() - 2)), kNoError);
    // Cutting two characters removes the last 0 and its line break, so the text ends right after
    // the last square.
    EXPECT_EQ(track.SquareCount(), 49);
    // With a square after the 0, which is not read.
    ASSERT_EQ(track.ReadText(text + ", 50, 0, 0, 1, 0"), kNoError);
    // The same track is read a second time, and 49 again shows that reading replaces the squares
    // instead of adding to them.
    EXPECT_EQ(track.SquareCount(), 49);
}

} // namespace
