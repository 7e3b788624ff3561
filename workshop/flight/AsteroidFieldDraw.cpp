// The flight's picture: the view of the ground plane, stars, planet, objects in depth
// order, markers, beams, radar, ship and the head-up texts, drawn straight into the
// surface through the numbered colour tables.
#include "workshop/flight/AsteroidFieldScene.h"

#include "engine/core/Random.h"
#include "engine/core/StringList.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/BlendBlitter.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/Image.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/Raster.h"
#include "engine/media/graphics/Surface.h"
#include "shell/app/GameApp.h"
#include "shell/scenes/FlightResults.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The normal of the ground plane: headings turn about it, and it is the third basis vector of the
// view.
constexpr Vector4 kAxisP{0, 0, 1, 0};
constexpr float kDegrees = 0.017453292f;
// One cycle of the radar's blinking mark, as colour entries. It climbs from 55 to 180 and comes
// back down to 71, so wrapping round to 55 makes no jump.
constexpr uint8_t kBlink[17] = {55, 71, 87, 103, 119, 135, 151, 167, 180, 180, 167, 151, 135, 119, 103, 87, 71};

// A screen point truncated, or false when it lies far outside any screen.
bool ScreenPoint(float x, float y, Point& out)
{
    // The test is written as a negation so that NaN, which fails every comparison, is refused too.
    // The limits lie inside the range of int16_t, which keeps the casts below from overflowing.
    if (!(x > -30000.0f && x < 30000.0f && y > -30000.0f && y < 30000.0f))
        return false;
    out = Point(static_cast<int16_t>(x), static_cast<int16_t>(y));
    return true;
}

// The unit circle at whole degrees, from -360 to 719 (the markers' arcs start anywhere
// in a turn either way and run on 60 degrees), each entry the cosine and sine of its
// angle in double precision, worked out once.
struct UnitCircle {
    static constexpr int32_t kFirst = -360;
    static constexpr int32_t kLast = 719;
    double cosine[kLast - kFirst + 1];
    double sine[kLast - kFirst + 1];

    UnitCircle()
    {
        for (int32_t d = kFirst; d <= kLast; ++d) {
            const double a = static_cast<double>(d) * 0.017453292519943295;
            cosine[d - kFirst] = std::cos(a);
            sine[d - kFirst] = std::sin(a);
        }
    }
};

const UnitCircle& Circle()
{
    static const UnitCircle circle;
    return circle;
}

// The angle must lie in the table's range; subtracting kFirst puts -360 at index 0 and 0 at index
// 360. Screen y grows downwards, so centre (100, 100), radius 50 and 90 degrees give (100, 150),
// below the centre.
Point OnCircle(Point centre, double radius, int32_t degrees)
{
    assert(degrees >= UnitCircle::kFirst && degrees <= UnitCircle::kLast);
    const UnitCircle& circle = Circle();
    const size_t at = static_cast<size_t>(degrees - UnitCircle::kFirst);
    return Point(static_cast<int16_t>(centre.x + radius * circle.cosine[at]),
                 static_cast<int16_t>(centre.y + radius * circle.sine[at]));
}

// A bracket of the target marker: from half the radius out, along the arc of 60
// degrees, and back in to half the radius.
void DrawBracket(const DrawTarget& target, const Rect& clip, Point centre, double radius, int32_t start, uint8_t colour,
                 uint8_t level)
{
    Point last = OnCircle(centre, radius / 2, start);
    // Thirty points two degrees apart, each joined to the one before. The first line starts at
    // half the radius and so forms the bracket's first arm; the line after the loop forms the
    // other.
    for (int32_t j = 0; j <= 58; j += 2) {
        const Point next = OnCircle(centre, radius, start + j);
        DrawThickLine(target, last, next, colour, level, &clip);
        last = next;
    }
    DrawThickLine(target, last, OnCircle(centre, radius / 2, start + 58), colour, level, &clip);
}

// Texts are drawn in colour table 1, whatever a picture drawn before selected.
void DrawText(Font& font, const DrawTarget& target, const Rect& clip, Point& pen, const char* text, uint8_t colour,
              int32_t level)
{
    if (PaletteTable* table = GetAppPaletteTable())
        table->Select(1);
    font.DrawString(0, target, pen, text, colour, level, &clip, std::numeric_limits<int32_t>::max());
}

int32_t Width(const Font& font, const char* text)
{
    return font.TextWidth(text, 0x7fff);
}

} // namespace

// Keeps the heading and the ground axes U and V in step. The view is built from U and V, so
// writing HeadingDegrees alone would not turn it. At 0 degrees they are (-1, 0, 0) and (0, -1, 0).
void AsteroidFieldScene::SetHeading(float degrees)
{
    HeadingDegrees = degrees;
    Matrix4 rotation;
    rotation.SetRotation(kAxisP, degrees * kDegrees);
    TransformVector4(U, rotation, Vector4{-1, 0, 0, 0});
    TransformVector4(V, rotation, Vector4{0, -1, 0, 0});
}

// Maps ground coordinates to the screen, with the eye 480 units off the plane and the view tilted
// 70 degrees about U. U and V must already be set by SetHeading. Without banking, both the speed
// shift and the roll are left out.
Matrix4 AsteroidFieldScene::BuildViewMatrix(bool banked) const
{
    const Vector4 eye{0, 0, -480, 1};
    Matrix4 m;
    m.SetBasis(eye, U, V, kAxisP);
    m.SetPerspective(105);
    m.ScaleX(10);
    m.ScaleY(-10);
    m.AddCenterX(320);
    // Speed raises the picture's centre by an eighth of its value: 80 moves it from 355 to 345.
    // DrawShip and DrawTicks use the same eighth, which keeps the ship in place over the ground.
    m.AddCenterY(banked ? 355 - Speed * 0.125f : 355);
    Matrix4 tilt;
    tilt.SetRotation(U, 1.2217305f);
    MultiplyMatrix4(m, m, tilt);
    if (banked) {
        Matrix4 bank;
        // Multiplying by the absolute value makes the roll grow with the square of the steering
        // and keep its sign: 20 gives 0.056 radians, about 3 degrees, and -20 gives the same the
        // other way.
        bank.SetRotation(V, 0.00014f * Steer * std::fabs(Steer));
        MultiplyMatrix4(m, m, bank);
    }
    return m;
}

// Divides by w for the perspective. A w at or near 0 gives huge values or NaN, so the result has
// to pass ScreenPoint before it is used as a pixel position.
void AsteroidFieldScene::Project(const Matrix4& view, float x, float y, float z, float& sx, float& sy)
{
    Vector4 p{x, y, z, 1};
    TransformPoint4(p, view, p);
    sx = p.x / p.w;
    sy = p.y / p.w;
}

// The planet is in view in two spans of heading and crosses the screen from left to right as the
// heading grows. In the first, 2200 gives -width, just off the left edge, and 2924 gives about
// 724, past the right edge. Outside both spans x is left untouched.
bool AsteroidFieldScene::PlanetX(int32_t heading, int32_t width, int32_t& x)
{
    if (heading >= 2200 && heading <= 2924) {
        x = static_cast<int32_t>((heading - 2200) * 0.0013812154696132596 * (width + 724)) - width;
        return true;
    }
    if (heading >= -1496 && heading <= -762) {
        x = static_cast<int32_t>((heading + 1496) * 0.0014285714285714286 * (width + 700)) - width;
        return true;
    }
    return false;
}

// One flag for the whole program, not one per scene, so the side of the next single beam carries
// over from one flight to another. The first beam comes from the right.
bool& AsteroidFieldScene::BeamRight()
{
    static bool right = true;
    return right;
}

// Later stages cover earlier ones, so the order is the depth of the picture. Stages leave their
// own colour table selected, which is why table 1 is selected again before those that count on it,
// and table 0 at the end.
void AsteroidFieldScene::Draw(const DrawTarget& target, const Rect& clip)
{
    PaletteTable* table = GetAppPaletteTable();
    auto select = [table](int32_t slot) {
        if (table)
            table->Select(slot);
    };
    select(0);
    FillRect(target, GetBounds(), 11, &clip);
    const Matrix4 view = BuildViewMatrix(true);
    DrawStars(target, clip, view);
    DrawPlanet(target, clip);
    select(1);
    DrawObjects(target, clip);
    select(1);
    DrawBeams(target, clip);
    DrawRadar(target, clip);
    DrawShip(target, clip);
    select(1);
    DrawTexts(target, clip);
    select(0);
}

void AsteroidFieldScene::DrawStars(const DrawTarget& target, const Rect& clip, const Matrix4& view)
{
    PaletteTable* table = GetAppPaletteTable();
    // Stars of a single pixel are written as 16-bit values, so they need a surface of that depth
    // and a colour table. Otherwise only the stars with pictures appear.
    const bool plotted = target.surface && target.surface->Depth() == 16 && table;
    const uint16_t* colours = nullptr;
    if (plotted) {
        table->Select(265);
        // Read after table 265 is selected, since it stands for the current table. It stays null
        // when pixels cannot be plotted.
        colours = CurrentColorTable;
    }
    for (int32_t i = 0; i < kStars; ++i) {
        const Star& star = Stars[static_cast<size_t>(i)];
        float sx;
        float sy;
        Project(view, star.x, star.y, star.a, sx, sy);
        Point at;
        // The pixel write at the end of the loop does no clipping of its own, so this test is what
        // keeps it inside the clip.
        if (!ScreenPoint(sx, sy, at) || !PointInRect(at, clip))
            continue;
        if (star.kind < 5) {
            if (Image* picture = m_starPictures[static_cast<size_t>(star.kind)].get()) {
                if (table)
                    table->Select(250);
                picture->DrawAt(target, at.x - picture->Width() / 2, at.y - picture->Height() / 2, &clip);
                if (plotted)
                    table->Select(265);
            }
            continue;
        }
        if (!colours)
            continue;
        // Kind 5 twinkles, because a new random amount is added at each drawing; the higher kinds
        // keep their colour. Star 12 has entry 72 when steady and starts from 70 when twinkling.
        // The remainder by 190 keeps the entries below 256.
        const int32_t entry = star.kind == 5 ? 58 + RandomInRange(0, 5) + i % 190 : 60 + i % 190;
        // The stride counts bytes, so the row is found before the cast to 16-bit pixels.
        auto* row = reinterpret_cast<uint16_t*>(target.pixels + static_cast<ptrdiff_t>(at.y) * target.stride);
        row[at.x] = colours[entry];
    }
}

void AsteroidFieldScene::DrawPlanet(const DrawTarget& target, const Rect& clip)
{
    int32_t x = 0;
    if (m_planet && PlanetX(Heading, m_planet->Width(), x)) {
        if (PaletteTable* table = GetAppPaletteTable())
            table->Select(251);
        m_planet->DrawAt(target, x, 400, &clip);
    }
}

void AsteroidFieldScene::DrawObjects(const DrawTarget& target, const Rect& clip)
{
    GameApp* app = GameApp::Get();
    Font* numbers = app ? app->FindFont(40) : nullptr;
    PaletteTable* table = GetAppPaletteTable();
    // Objects in later rows cover those in earlier ones. A row whose index names no present object
    // is skipped.
    for (int32_t row = DrawRowsFirst; row <= DrawRowsLast && row < kDrawRows; ++row) {
        const int32_t index = DrawRows[static_cast<size_t>(row)];
        if (index < 0 || index >= Field.ObjectCount)
            continue;
        const FlightObject& o = Field.Objects[index];
        const Rect& r = o.ScreenRect;
        const Point centre(static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2));
        const int32_t width = r.right - r.left;
        const int32_t height = r.bottom - r.top;
        // Selected anew for each object, since drawing the one before may have left another table
        // in force.
        if (table)
            table->Select(1);
        if (o.Collectable) {
            // The ring round a collectable shrinks in ten steps, one for each 6 degrees of
            // RingAngleA, and then starts again. For an object 80 wide and no taller, an angle of
            // 0 gives n = 10 and radius 60, and 54 gives n = 1 and radius 6.
            const int32_t n = 10 - (RingAngleA / 6) % 10;
            const double radius = std::max(n * 0.125 * width * 0.6, n * 0.125 * height * 0.6);
            Point last = OnCircle(centre, radius, 0);
            for (int32_t a = 2; a <= 358; a += 2) {
                const Point next = OnCircle(centre, radius, a);
                DrawThickLine(target, last, next, 9, 8, &clip);
                last = next;
            }
        }
        if (index == Target && CrosshairZoom > 0) {
            // A larger zoom makes the marker wider and fainter. An object of size 100 has radii 60
            // and 54 at levels 12 and 8 for zoom 1, and 240 and 216 at levels 3 and 2 for zoom 4.
            // The test for a zoom above 0 also protects the divisions.
            const double outer = std::max(width, height) * CrosshairZoom * 0.6;
            const double inner = 0.9 * outer;
            uint8_t colour = 9;
            // Only objects that cannot be collected change the marker's colour as they come near:
            // at distance 450 it is 20, at 299 it is 18.
            if (!o.Collectable) {
                if (o.Distance < 300)
                    colour = 18;
                else if (o.Distance < 600)
                    colour = 20;
            }
            const auto outerLevel = static_cast<uint8_t>(12 / CrosshairZoom);
            const auto innerLevel = static_cast<uint8_t>(8 / CrosshairZoom);
            // Three brackets, 120 degrees apart, on each of two circles, which turn in opposite
            // directions. For the arcs to stay inside the UnitCircle table, RingAngleA may be at
            // most 360 and RingAngleB at most 421.
            for (int32_t s = 0; s < 360; s += 120) {
                DrawBracket(target, clip, centre, outer, s - RingAngleA, colour, outerLevel);
                DrawBracket(target, clip, centre, inner, s + RingAngleB, colour, innerLevel);
            }
        }
        if (FrameImage* image = m_pictures[static_cast<size_t>(o.SpriteIndex)].image.get()) {
            // Objects with the same SpriteIndex share one image, so its bounds and frame have to
            // be set before each drawing.
            image->SetBounds(r);
            image->SetFrame(o.Frame);
            image->Draw(target, clip);
        }
        if (o.Collectable && o.Value >= 0 && numbers) {
            if (table)
                table->Select(1);
            char text[8];
            std::snprintf(text, sizeof text, "%d", static_cast<int>(o.Value));
            const auto x = static_cast<int16_t>(centre.x - Width(*numbers, text) / 2);
            const auto y = static_cast<int16_t>(centre.y + numbers->LineHeight() / 3);
            // A far junk's number would write over the counter or the rule: the texts
            // stay readable, the junk shows its number once it comes out from under them.
            const Rect label{x, static_cast<int16_t>(y - numbers->LineHeight()),
                             static_cast<int16_t>(x + Width(*numbers, text) + 2), static_cast<int16_t>(y + 2)};
            // DrawTexts sets both rectangles after the objects are drawn, so the test uses those
            // of an earlier drawing.
            if (RectsOverlap(label, m_counterRect) || RectsOverlap(label, m_ruleRect))
                continue;
            // The number is written twice: first in colour 76, two pixels right and down, as a
            // shadow, then in colour 9 on top. The pen is set again in between because drawing a
            // text moves it.
            Point pen(static_cast<int16_t>(x + 2), static_cast<int16_t>(y + 2));
            DrawText(*numbers, target, clip, pen, text, 76, 16);
            pen = Point(x, y);
            DrawText(*numbers, target, clip, pen, text, 9, 16);
        }
    }
}

void AsteroidFieldScene::DrawBeams(const DrawTarget& target, const Rect& clip)
{
    // The fire request is asked for first, so it is taken even when there is no valid target to
    // draw a beam to.
    if (!TakeFireRequest() || Target < 0 || Target >= Field.ObjectCount)
        return;
    const Rect& r = Field.Objects[Target].ScreenRect;
    const auto cx = static_cast<int16_t>((r.left + r.right) / 2);
    const auto cy = static_cast<int16_t>((r.top + r.bottom) / 2);
    const Point leftGun(310, 350);
    const Point rightGun(330, 350);
    const Point leftPoint(static_cast<int16_t>(cx - 5), cy);
    const Point rightPoint(static_cast<int16_t>(cx + 5), cy);
    // The hull decides the guns: variants 3 and 2 fire both, at levels 16 and 11, and variant 1
    // fires one at level 6, changing sides after each shot. Other values draw no beam.
    switch (Ship.HullVariant) {
    case 3:
    case 2: {
        const uint8_t level = Ship.HullVariant == 3 ? 16 : 11;
        DrawGlowLine(target, leftGun, leftPoint, 18, 4, level, &clip, 0);
        DrawGlowLine(target, rightGun, rightPoint, 18, 4, level, &clip, 0);
        break;
    }
    case 1: {
        bool& right = BeamRight();
        if (right)
            DrawGlowLine(target, rightGun, rightPoint, 18, 4, 6, &clip, 0);
        else
            DrawGlowLine(target, leftGun, leftPoint, 18, 4, 6, &clip, 0);
        right = !right;
        break;
    }
    default:
        break;
    }
}

void AsteroidFieldScene::DrawRadar(const DrawTarget& target, const Rect& clip)
{
    PaletteTable* table = GetAppPaletteTable();
    if (m_radar) {
        if (table)
            table->Select(262);
        m_radar->DrawAt(target, m_radar->X(), m_radar->Y(), &clip);
    }
    if (table)
        table->Select(1);
    for (int32_t i = 0; i < Field.ObjectCount; ++i) {
        const FlightObject& o = Field.Objects[i];
        if (o.Distance >= 2300)
            continue;
        Point at;
        if (!ScreenPoint(o.RadarX + 220, o.RadarY + 80, at))
            continue;
        // Collectables show as blocks three rows high and other objects as two, in different
        // colours.
        const int32_t n = o.Collectable ? 3 : 2;
        const uint8_t colour = o.Collectable ? 18 : 246;
        for (int32_t k = 0; k < n; ++k)
            DrawLine(target, Point(at.x, static_cast<int16_t>(at.y + k)),
                     Point(static_cast<int16_t>(at.x + n), static_cast<int16_t>(at.y + k)), colour, &clip);
    }
    if (table)
        table->Select(257);
    // The cycle repeats every 17 counts: a FrameCounter of 20 takes entry 3, which is 103.
    const uint8_t blink = kBlink[FrameCounter % 17];
    FillRect(target, Rect{538, 434, 541, 437}, blink, &clip);
    DrawLine(target, Point(537, 435), Point(541, 435), blink, &clip);
    DrawLine(target, Point(539, 433), Point(539, 434), blink, &clip);
}

// Draws the ring of ticks on the ground round the ship. It is called once before the ship and once
// after, so the far ticks lie behind the ship and the near ones in front.
void AsteroidFieldScene::DrawTicks(const DrawTarget& target, const Rect& clip, bool beforeShip)
{
    const Matrix4 view = BuildViewMatrix(true);
    float radius = 60;
    float turn = 0;
    // While the shock animation plays, the ring draws in from 60 to 50 and turns 5 degrees a
    // frame, so frame 6 has it turned by 30.
    if (m_shock && m_shock->IsPlaying()) {
        radius = 50;
        turn = 5.0f * static_cast<float>(m_shock->GetFrameIndex());
    }
    const int32_t lift = static_cast<int32_t>(Speed * 0.125f);
    const int32_t shipTop = m_shipAt.y - lift;
    if (PaletteTable* table = GetAppPaletteTable())
        table->Select(262);
    for (int32_t a = 0; a < 360; a += 15) {
        const float angle = (static_cast<float>(a) + turn) * kDegrees;
        // Every second tick is a long one. They all start 30 units out; with a radius of 60 the
        // long ones end at 60 and the short ones at 45.
        const bool major = a % 30 == 0;
        const float q = major ? radius : 0.75f * radius;
        float ix;
        float iy;
        float ox;
        float oy;
        Project(view, 30 * std::cos(angle), 30 * std::sin(angle), 0, ix, iy);
        Project(view, q * std::cos(angle), q * std::sin(angle), 0, ox, oy);
        Point inner;
        Point outer;
        if (!ScreenPoint(ix, iy, inner) || !ScreenPoint(ox, oy, outer))
            continue;
        // The inner end decides the side, and the two calls take opposite answers, so a tick is
        // drawn in just one of them.
        if ((inner.y <= shipTop) != beforeShip)
            continue;
        DrawThickLine(target, inner, outer, major ? 195 : 170, 10, &clip);
    }
}

void AsteroidFieldScene::DrawShip(const DrawTarget& target, const Rect& clip)
{
    const auto lift = static_cast<int16_t>(Speed * 0.125f);
    DrawTicks(target, clip, true);
    if (m_shipImage) {
        m_shipImage->MoveTo(m_shipAt.x, static_cast<int16_t>(m_shipAt.y - lift));
        m_shipImage->Draw(target, clip);
    }
    if (m_engineImage) {
        const int32_t s = static_cast<int32_t>(Speed * 0.1f);
        // The glow grows with speed and flickers by a random amount. At speed 100 it is 17 plus
        // that amount; at 300 the sum passes 32 and is held there, before the cast to uint8_t.
        m_engineBlitter->SetLevel(static_cast<uint8_t>(std::clamp(s + 7 + RandomInRange(0, 11), 0, 32)));
        m_engineImage->MoveTo(m_engineAt.x, static_cast<int16_t>(m_engineAt.y - lift));
        m_engineImage->Draw(target, clip);
    }
    if (m_shieldImage) {
        m_shieldImage->MoveTo(m_shieldAt.x, static_cast<int16_t>(m_shieldAt.y - lift));
        m_shieldImage->Draw(target, clip);
    }
    DrawTicks(target, clip, false);
}

void AsteroidFieldScene::DrawTexts(const DrawTarget& target, const Rect& clip)
{
    GameApp* app = GameApp::Get();
    Font* labels = app ? app->FindFont(37) : nullptr;
    Font* values = app ? app->FindFont(38) : nullptr;
    Font* titles = app ? app->FindFont(39) : nullptr;
    // With one font missing no text is drawn at all, and the two rectangles that DrawObjects tests
    // keep their old values.
    if (!labels || !values || !titles)
        return;
    const auto top = static_cast<int16_t>(titles->LineHeight() + 5);
    Point pen(5, top);
    DrawText(*titles, target, clip, pen, m_labels[4].CStr(), 88, 24);
    char count[16];
    std::snprintf(count, sizeof count, "%d", static_cast<int>(FlightCollected()));
    // The pen is still where the label ended, so the count follows it directly, and the bracket
    // below is as wide as both together.
    DrawText(*values, target, clip, pen, count, 89, 30);
    m_counterEnd = pen;
    const auto counterY = static_cast<int16_t>(pen.y + 3);
    DrawTextBracket(target, clip, 0, pen.x, counterY);
    if (m_bracketRight)
        m_bracketRight->DrawAt(target, pen.x, counterY, &clip);
    // Covers the corner of the screen as far as the end of the counter's bracket. A bracket piece
    // that is missing adds nothing to the size.
    m_counterRect = Rect{0, 0, static_cast<int16_t>(pen.x + (m_bracketRight ? m_bracketRight->Width() : 0)),
                         static_cast<int16_t>(counterY + (m_bracketMid ? m_bracketMid->Height() : 0))};

    // The first label ends at 260 and the third starts at 380, which leaves a gap centred on 320,
    // where the second label is centred lower down.
    Point at(static_cast<int16_t>(260 - Width(*labels, m_labels[0].CStr())), 437);
    DrawText(*labels, target, clip, at, m_labels[0].CStr(), 86, 24);
    at = Point(380, 437);
    DrawText(*labels, target, clip, at, m_labels[2].CStr(), 86, 24);
    at = Point(static_cast<int16_t>(320 - Width(*labels, m_labels[1].CStr()) / 2), 476);
    DrawText(*labels, target, clip, at, m_labels[1].CStr(), 86, 24);

    // The caption is set from the right, ending at 635: a width of 100 puts its start at 535.
    const auto ruleX = static_cast<int16_t>(635 - Width(*values, RuleCaption.CStr()));
    at = Point(ruleX, top);
    DrawText(*values, target, clip, at, RuleCaption.CStr(), 87, 24);
    m_ruleRect = Rect{ruleX, 0, 640, static_cast<int16_t>(top + 5)};
    const auto ruleY = static_cast<int16_t>(top + 3);
    DrawTextBracket(target, clip, ruleX, 640, ruleY);
    if (m_bracketLeft)
        m_bracketLeft->DrawAt(target, ruleX - m_bracketLeft->Width(), ruleY, &clip);
}

// Stretches the middle piece from left to right at its own height. An empty or reversed span draws
// nothing, so callers can pass measured text edges without a test.
void AsteroidFieldScene::DrawTextBracket(const DrawTarget& target, const Rect& clip, int16_t left, int16_t right, int16_t y)
{
    if (!m_bracketMid || right <= left)
        return;
    const Rect stretched{left, y, right, static_cast<int16_t>(y + m_bracketMid->Height())};
    m_bracketMid->Draw(target, stretched, &clip, nullptr, stretched, Point(0, 0));
}
