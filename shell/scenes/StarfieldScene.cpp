/*
 * Simulates a ship flying over a plane of meteors and draws its view. FrameTick eases speed, turn
 * rate and heading toward the chosen course, spawns and moves meteors, then projects them into a
 * draw list of record indexes; Draw paints the fill, stars, planet and that list. The ship stays
 * at the origin while the field shifts past it. Live meteors fill the front of m_meteors, and
 * m_grid marks occupied cells so that new ones start apart. Listing has to follow moving, because
 * removal renumbers records.
 */
#include "shell/scenes/StarfieldScene.h"

#include "engine/core/EngineClock.h"
#include "engine/core/Random.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/Raster.h"
#include "engine/media/graphics/ResImage.h"
#include "engine/media/MediaServices.h"
#include "shell/app/GameApp.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

namespace {

constexpr TypeCode kPicture = MakeTypeCode("BMPC");
constexpr TypeCode kAnimation = MakeTypeCode("ANMC");
constexpr float kDegreesToRadians = 0.017453292f;

// These four slots must stay consecutive and in the order of kColourTables, since the constructor
// adds 0 to 3 to the first.
constexpr int32_t kStarsTable = 27;
constexpr int32_t kPlanetTable = 28;
constexpr int32_t kMeteorTable = 29;
constexpr int32_t kStarPixelTable = 30;
constexpr int32_t kFillTable = 1;
constexpr uint8_t kFillColour = 208;

const char* const kColourTables[4] = {"AF_Stars.act", "SP_Kessaro.act", "SP_Meteor.act", "SP_Star.act"};
const char* const kStarPictures[5] = {"SP_Star_ExtraSmall.bmc", "SP_Star_Small.bmc", "SP_Star_Medium.bmc",
                                      "SP_Star_Medium_Rays.bmc", "SP_Star_Large.bmc"};

// Outlives every backdrop: a new one keeps the program run's course timing.
double g_courseClock = 0.0;

PaletteTable* Palettes()
{
    Display* display = GetAppDisplay();
    return display ? display->GetPaletteTable() : nullptr;
}

void SelectTable(int32_t slot)
{
    if (PaletteTable* table = Palettes())
        table->Select(slot);
}

// (x, y, z, 1) through the view, divided by w.
void Project(const Matrix4& view, float x, float y, float z, float& sx, float& sy)
{
    Vector4 q;
    TransformPoint4(q, view, Vector4{x, y, z, 1.0f});
    sx = q.x / q.w;
    sy = q.y / q.w;
}

int16_t ToScreen(float value)
{
    return static_cast<int16_t>(static_cast<int32_t>(value));
}

} // namespace

StarfieldScene::StarfieldScene(int32_t layer, bool ownedByLayers, bool spare)
    : PimScene(kSceneSpaceBackdrop, layer, ownedByLayers, spare)
{
    const Rect screen(0, 0, 640, 480);
    Drawable::SetBounds(screen);
    GetAnimator()->Invalidate(screen, -1);

    if (PaletteTable* table = Palettes()) {
        for (int32_t i = 0; i < 4; ++i)
            table->LoadPalette(kStarsTable + i, kColourTables[i]);
    }
    for (size_t k = 0; k < m_stars.size(); ++k)
        m_stars[k] = std::make_unique<ResImage>(kPicture, kStarPictures[k]);

    // Five different animations of the ten, picked by a shuffle.
    int32_t order[10];
    for (int32_t i = 0; i < 10; ++i)
        order[i] = i + 1;
    // The upper bound is exclusive, so the index stays within 0 to 9. Swaps only reorder the
    // numbers 1 to 10, which is why the first five always differ.
    for (int32_t i = 0; i < 10; ++i)
        std::swap(order[i], order[RandomInRange(0, 10)]);
    for (int a = 0; a < kMeteorAnimations; ++a) {
        auto& name = m_meteorNames[static_cast<size_t>(a)];
        std::snprintf(name.data(), name.size(), "SP_meteor%02d.amc", static_cast<int>(order[a]));
        auto image = std::make_unique<FrameImage>(kAnimation, name.data());
        image->SetPaletteSlot(kMeteorTable);
        const Rect& bounds = image->GetBounds();
        // The artwork's corner relative to the middle of a 640 by 480 frame: a left edge at 300
        // gives -20. Scaling this offset along with the size makes a meteor shrink toward its own
        // projected point.
        m_meteorOffsets[static_cast<size_t>(a)] =
            Point(static_cast<int16_t>(bounds.left - 320), static_cast<int16_t>(bounds.top - 240));
        m_meteorSizes[static_cast<size_t>(a)] =
            Point(static_cast<int16_t>(bounds.Width()), static_cast<int16_t>(bounds.Height()));
        m_meteorImages[static_cast<size_t>(a)] = std::move(image);
    }

    m_planet = std::make_unique<ResImage>(kPicture, "SP_Kessaro.bmc");
    m_planet->SetPaletteSlot(kPlanetTable);
    m_drawList.fill(-1);

    for (int i = 0; i < kStarCount; ++i) {
        const auto n = static_cast<size_t>(i);
        // Heights run from -500 to 160 and radii from 500 to 850. Kinds 0 to 4 pick a picture, 5 a
        // twinkling pixel and 6 to 15 a steady one.
        m_starHeight[n] = static_cast<int16_t>(RandomInRange(0, 661) - 500);
        m_starRadius[n] = static_cast<int16_t>(RandomInRange(0, 351) + 500);
        m_starKind[n] = static_cast<int16_t>(RandomInRange(0, 16));
    }
}

StarfieldScene::~StarfieldScene()
{
    if (PaletteTable* table = Palettes()) {
        for (int32_t i = 0; i < 4; ++i)
            table->ReleasePalette(kStarsTable + i);
    }
}

double StarfieldScene::CourseClock()
{
    return g_courseClock;
}

void StarfieldScene::ResetCourseClock()
{
    g_courseClock = 0.0;
}

// Turns fixed starting vectors, not the current ones, so rounding errors do not build up from tick
// to tick.
void StarfieldScene::SetHeading(float degrees)
{
    m_headingDegrees = degrees;
    Matrix4 rotation;
    rotation.SetRotation(m_forward, degrees * kDegreesToRadians);
    TransformVector4(m_up, rotation, Vector4{0.0f, -1.0f, 0.0f, 0.0f});
    TransformVector4(m_right, rotation, Vector4{-1.0f, 0.0f, 0.0f, 0.0f});
}

Matrix4 StarfieldScene::BuildView() const
{
    const Vector4 eye{-m_forward.x * m_cameraDistance, -m_forward.y * m_cameraDistance,
                      -m_forward.z * m_cameraDistance, 0.0f};
    Matrix4 view;
    view.SetBasis(eye, m_right, m_up, m_forward);
    view.SetPerspective(m_perspective);
    view.ScaleX(10.0f);
    view.ScaleY(-10.0f);
    view.AddCenterX(320.0f);
    // The view's centre moves up with speed: 350 at speed 40, 345 at speed 80.
    view.AddCenterY(355.0f - m_speed * 0.125f);

    Matrix4 tilt;
    tilt.SetRotation(m_right, m_tilt);
    MultiplyMatrix4(view, view, tilt);

    // The field banks into the turn, more than in proportion.
    float bank = (m_turnRate * 0.01f) * (m_turnRate * 0.02f) * 0.7f;
    // Squaring loses the sign, so it is put back for opposite turns to bank opposite ways. A rate
    // of 8 gives 0.00896 radians, a rate of 4 only a quarter of that.
    if (m_turnRate < 0.0f)
        bank = -bank;
    Matrix4 banking;
    banking.SetRotation(m_up, bank);
    MultiplyMatrix4(view, view, banking);
    return view;
}

// Cells are 200 units wide and the origin falls in column 19: x = 3500 gives 36.5, so column 36,
// and -3500 gives column 1.
int32_t StarfieldScene::CellOf(float x, float y)
{
    const auto column = static_cast<int32_t>(x * 0.005f + 19.0f);
    const auto row = static_cast<int32_t>(y * 0.005f + 19.0f);
    // Meteors stay within the square (and one step beyond it), which the grid covers.
    assert(column >= 0 && column < kGridSide && row >= 0 && row < kGridSide);
    return column + kGridSide * row;
}

int32_t StarfieldScene::FrameCountOf(int32_t animation) const
{
    return m_meteorImages[static_cast<size_t>(animation)]->GetFrameCount();
}

// Meteors beyond the 200 records are silently dropped. The point must lie on the grid, because its
// cell number indexes m_grid directly.
void StarfieldScene::PlaceMeteor(const Meteor& meteor)
{
    if (m_meteorCount >= kMeteorRecords)
        return;
    m_meteors[static_cast<size_t>(m_meteorCount)] = meteor;
    m_grid[static_cast<size_t>(CellOf(meteor.x, meteor.y))] = 1;
    ++m_meteorCount;
}

void StarfieldScene::ChangeCourse()
{
    const double now = GetTimeSeconds();
    // Zero means no course was chosen yet in this run; the first one is straight, at a target
    // speed of 30 to 50. A later backdrop finds the clock running and keeps its initial target of
    // 75 until the ten seconds are over.
    if (g_courseClock == 0.0) {
        g_courseClock = now;
        m_impulse = 0.0f;
        m_targetSpeed = 30.0f + static_cast<float>(RandomInRange(0, 21));
    }
    if (now - g_courseClock > 10.0) {
        g_courseClock = now;
        m_impulse = static_cast<float>((RandomInRange(0, 601) - 300) * 10);
        m_targetSpeed = 30.0f + static_cast<float>(RandomInRange(0, 21));
    } else {
        // From 3000 the impulse takes about 75 ticks to fade to 64, below which the turn target in
        // FrameTick leaves its limit of 8, so a strong impulse holds a full turn for a while.
        m_impulse *= 0.95f;
    }
}

void StarfieldScene::FrameTick()
{
    GameApp* app = GameApp::Get();
    // While ticks are skipped the field stands still, and Draw goes on painting the last list.
    if ((app && app->IsHelpMode()) || GetAnimator()->StopCount() != 0)
        return;

    ChangeCourse();

    const float bankTarget = std::clamp(m_impulse * 0.125f, -8.0f, 8.0f);
    // Closes a third of the gap each tick: from 0 toward 8 it goes 2.67, 4.44, 5.63.
    if (bankTarget != m_turnRate)
        m_turnRate += (bankTarget - m_turnRate) / 3.0f;

    // Speeding up covers a fiftieth of the gap per tick, slowing down a tenth: 75 toward 40 gives
    // 71.5.
    if (m_targetSpeed != m_speed)
        m_speed += (m_targetSpeed - m_speed) / (m_targetSpeed > m_speed ? 50.0f : 10.0f);
    m_speed = std::clamp(m_speed, 0.0f, kMaxSpeed);

    // Truncated toward zero; only a full turn upward wraps.
    m_heading = static_cast<int32_t>(static_cast<float>(m_heading) + m_turnRate);
    if (m_heading > kHeadingTurn)
        m_heading -= kHeadingTurn;

    // Spawning starts only below 150 and makes at most 17 attempts, so it cannot take the count
    // past 166, well within the 200 records it writes to without a check.
    if (m_meteorCount < kMeteorLimit - 25)
        SpawnMeteors();

    // 3000 heading units are one full turn, so 750 becomes 90 degrees. The listing below builds
    // its view from the vectors turned here.
    SetHeading(static_cast<float>(m_heading) * 0.00033333333f * 360.0f);
    const float angle = m_headingDegrees * kDegreesToRadians;
    m_velocityX = m_speed * std::sin(angle);
    m_velocityY = -m_speed * std::cos(angle);
    MoveMeteors(m_velocityX, m_velocityY);
    ListVisibleMeteors();
}

void StarfieldScene::SpawnMeteors()
{
    // Taken before the loop, so the whole first batch is scattered 100 to 2000 units out. Later
    // meteors start at 2900 to 3000, far from the ship but inside the 3500 square.
    const bool empty = m_meteorCount == 0;
    for (int32_t attempt = 0; attempt < kMeteorLimit / 10; ++attempt) {
        const float distance = static_cast<float>(empty ? 100 + RandomInRange(0, 1901) : 2900 + RandomInRange(0, 101));
        const float degrees = static_cast<float>(RandomInRange(0, 32401)) / 90.0f;
        const float x = std::sin(degrees * kDegreesToRadians) * distance;
        const float y = std::cos(degrees * kDegreesToRadians) * distance;
        const int32_t cell = CellOf(x, y);
        // A taken cell uses up the attempt, so a tick may add fewer than 17.
        if (m_grid[static_cast<size_t>(cell)] != 0)
            continue;
        Meteor& meteor = m_meteors[static_cast<size_t>(m_meteorCount)];
        meteor.x = x;
        meteor.y = y;
        meteor.vx = static_cast<float>(RandomInRange(0, 201) - 100) * 0.2f;
        meteor.vy = static_cast<float>(RandomInRange(0, 201) - 100) * 0.2f;
        meteor.frameStep = 1 + RandomInRange(0, 2);
        meteor.animation = RandomInRange(0, kMeteorAnimations);
        meteor.size = static_cast<float>(60 + RandomInRange(0, 71)) * 0.01f;
        meteor.loop = 1;
        meteor.offset = m_meteorOffsets[static_cast<size_t>(meteor.animation)];
        m_grid[static_cast<size_t>(cell)] = 1;
        meteor.frame = static_cast<int16_t>(RandomInRange(0, FrameCountOf(meteor.animation)));
        meteor.z = static_cast<float>(RandomInRange(0, 11) - 5);
        meteor.reverse = RandomInRange(0, 2) != 0;
        ++m_meteorCount;
    }
}

void StarfieldScene::MoveMeteors(float velocityX, float velocityY)
{
    auto outside = [](const Meteor& m) { return m.x < -kSquare || m.x > kSquare || m.y < -kSquare || m.y > kSquare; };
    for (int32_t i = 0; i < m_meteorCount; ++i) {
        Meteor* meteor = &m_meteors[static_cast<size_t>(i)];
        bool placeEmpty = false;
        // The last record is copied over the one that left, which keeps the list dense; the copy
        // may be outside too, hence the loop. With three meteors and record 0 gone, record 2
        // becomes record 0.
        while (outside(*meteor)) {
            m_grid[static_cast<size_t>(CellOf(meteor->x, meteor->y))] = 0;
            --m_meteorCount;
            // The meteor removed was itself the last, so no record is left to fill its place.
            if (m_meteorCount <= i) {
                placeEmpty = true;
                break;
            }
            *meteor = m_meteors[static_cast<size_t>(m_meteorCount)];
        }
        if (placeEmpty)
            break;
        // Clearing must come before setting, or a meteor that stays in its cell would leave it
        // marked free. The bounds test ran before this move, so a meteor may sit one step outside
        // until the next tick.
        m_grid[static_cast<size_t>(CellOf(meteor->x, meteor->y))] = 0;
        meteor->x += velocityX + meteor->vx;
        meteor->y += velocityY + meteor->vy;
        m_grid[static_cast<size_t>(CellOf(meteor->x, meteor->y))] = 1;

        const int32_t frames = FrameCountOf(meteor->animation);
        if (frames <= 0)
            continue;
        // Reverse playback steps one frame and ignores frameStep. Forward, frame 19 of 20 with a
        // step of 2 gives 21, which wraps to 1.
        if (meteor->reverse) {
            if (--meteor->frame < 0)
                meteor->frame = static_cast<int16_t>(frames - 1);
        } else {
            meteor->frame = static_cast<int16_t>(meteor->frame + meteor->frameStep);
            if (meteor->frame >= frames)
                meteor->frame = static_cast<int16_t>(meteor->frame - frames);
        }
    }
}

void StarfieldScene::ListVisibleMeteors()
{
    m_drawList.fill(-1);
    // Lowest starts above highest, so Draw's loop does not run when nothing gets listed.
    m_highestListed = 0;
    m_lowestListed = kDrawListSize;
    const Matrix4 view = BuildView();
    const Rect& bounds = GetBounds();
    for (int32_t n = 0; n < m_meteorCount; ++n) {
        Meteor& meteor = m_meteors[static_cast<size_t>(n)];
        float sx = 0.0f, sy = 0.0f, sx2 = 0.0f, sy2 = 0.0f;
        Project(view, meteor.x, meteor.y, meteor.z, sx, sy);
        Project(view, meteor.x, meteor.y, meteor.z + 10.0f, sx2, sy2);
        // Written as a negated range so that a NaN from a zero w is rejected as well, before the
        // casts to integers.
        if (!(sx > -100.0f && sx < 700.0f && sy > -100.0f && sy < 500.0f))
            continue;
        // The two points lie 10 units apart along z, so a tenth of their vertical gap is the local
        // scale in pixels per unit. A gap of 8 with size 0.9 gives 0.72.
        const float scale = std::min(std::fabs(sy - sy2) * 0.1f * meteor.size, 1.25f);
        const Point size = m_meteorSizes[static_cast<size_t>(meteor.animation)];
        const int32_t left = static_cast<int32_t>(sx) + static_cast<int32_t>(meteor.offset.x * scale);
        const int32_t top = static_cast<int32_t>(sy) + static_cast<int32_t>(meteor.offset.y * scale);
        const int32_t right = left + static_cast<int32_t>(size.x * scale);
        const int32_t bottom = top + static_cast<int32_t>(size.y * scale);
        meteor.screen = Rect(static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                             static_cast<int16_t>(bottom));
        // With bounds that start at 0, this also keeps the slot index below from going negative.
        if (!RectsOverlap(meteor.screen, bounds))
            continue;
        // Sorted by the bottom edge: lower meteors are drawn over higher ones.
        int32_t index = 2 * meteor.screen.bottom;
        // Each pixel row has two slots, and a taken slot pushes the meteor on to the next free
        // one: bottom 300 tries 600, then 601. Without a free slot before the end, it is not drawn
        // this tick.
        while (index < kDrawListSize && m_drawList[static_cast<size_t>(index)] != -1)
            ++index;
        if (index >= kDrawListSize)
            continue;
        m_drawList[static_cast<size_t>(index)] = n;
        m_lowestListed = std::min(m_lowestListed, index);
        m_highestListed = std::max(m_highestListed, index);
    }
}

// The planet slides right as the heading rises, starting just off the left edge. At width 100,
// heading 2200 gives -100 and 2562 about 312. The second range serves negative headings, which
// FrameTick does not wrap; at -762 it gives 738, past the right edge.
int32_t StarfieldScene::PlanetLeft(int32_t heading, int32_t width)
{
    if (heading >= 2200 && heading <= 2924)
        return static_cast<int32_t>(static_cast<float>(heading - 2200) * (1.0f / 724.0f) *
                                    static_cast<float>(width + 724)) -
               width;
    if (heading >= -1496 && heading <= -762)
        return static_cast<int32_t>(static_cast<float>(heading + 1496) * (1.0f / 700.0f) *
                                    static_cast<float>(width + 700)) -
               width;
    return kNoPlanet;
}

void StarfieldScene::DrawStars(const DrawTarget& target, const Rect& clip, const Matrix4& view)
{
    for (int i = 0; i < kStarCount; ++i) {
        const auto n = static_cast<size_t>(i);
        // The factor is a full circle divided by 1080, so star 270 stands a quarter turn round.
        const float angle = static_cast<float>(i) * 0.005817764f;
        const float r = m_starRadius[n];
        float fx = 0.0f, fy = 0.0f;
        Project(view, r * std::cos(angle), r * std::sin(angle), m_starHeight[n], fx, fy);
        const Point at(ToScreen(fx), ToScreen(fy));
        // The single-pixel write below does no clipping of its own, so the point must pass both
        // tests first.
        if (!PointInRect(at, clip) || !PointInRect(at, GetBounds()))
            continue;
        const int16_t kind = m_starKind[n];
        if (kind <= 4) {
            ResImage& star = *m_stars[static_cast<size_t>(kind)];
            star.DrawAt(target, at.x - star.Width() / 2, at.y - star.Height() / 2, &clip);
            continue;
        }
        SelectTable(kStarPixelTable);
        if (!CurrentColorTable)
            continue;
        // Steady pixels use entries 60 to 249, fixed for each star. A twinkling one picks among
        // five neighbouring entries at every draw, 58 to 251 overall.
        int32_t entry = 60 + i % 190;
        if (kind == 5)
            entry = 58 + i % 190 + RandomInRange(0, 5);  // a twinkle
        auto* row = reinterpret_cast<uint16_t*>(target.pixels + static_cast<intptr_t>(at.y) * target.stride);
        row[at.x] = CurrentColorTable[entry];
    }
}

void StarfieldScene::Draw(const DrawTarget& target, const Rect& clip)
{
    SelectTable(kFillTable);
    FillRect(target, GetBounds(), kFillColour, &clip);
    // Reset first, so that PlanetX does not report the position of an earlier draw.
    m_planetX = kNoPlanet;
    const Matrix4 view = BuildView();
    DrawStars(target, clip, view);

    const int32_t planetX = PlanetLeft(m_heading, m_planet->Width());
    if (planetX != kNoPlanet) {
        m_planetX = planetX;
        m_planet->DrawAt(target, planetX, 400, &clip);
    }

    // The frame loop has the target locked already: each meteor draws straight into it.
    for (int32_t index = m_lowestListed; index <= m_highestListed; ++index) {
        const int32_t n = m_drawList[static_cast<size_t>(index)];
        if (n < 0)
            continue;
        const Meteor& meteor = m_meteors[static_cast<size_t>(n)];
        FrameImage& image = *m_meteorImages[static_cast<size_t>(meteor.animation)];
        // Meteors with the same animation share one image, so its bounds and frame must be set
        // right before each draw.
        image.SetBounds(meteor.screen);
        image.SetFrame(meteor.frame);
        image.DrawClipped(target, &clip, false);
    }
}
