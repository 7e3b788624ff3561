#pragma once

#include "engine/core/Geometry.h"
#include "games/race/cards/RaceCards.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DrawableImage;
class FrameImage;
class StdButton;
struct DrawTarget;

// What the two geometry cards share: their shape lists ('STR#' lists of entry names,
// a missing list counting as empty), the draw of a list over their problem counts, and
// one shape on the card: "<entry>.amc", whose frame k shows k of its parts filled (so its
// part count is its frame count - 2), with its icon.
namespace geometry {

// The entries of a shape list; none for a missing one.
std::vector<std::string> ReadShapeList(const char* name);

// The entries of each list named.
std::vector<std::vector<std::string>> ReadShapeLists(const char* const* names, size_t count);
// How many entries each list holds.
std::vector<int32_t> EntryCounts(const std::vector<std::vector<std::string>>& lists);
// A list drawn over what each offers (ListAt of a draw below their sum); -1 when none
// offers any.
int32_t DrawList(const std::vector<int32_t>& offers, const CardRandom& random);

// The list that r (0 to the sum of the offers - 1) falls to: the first whose running
// sum of offers reaches r, lists offering nothing left out; -1 when none offers any.
int32_t ListAt(const std::vector<int32_t>& offers, int32_t r);

// Plus (+1) or minus (-1) on the fill counter: it moves within 0 to max, and the buttons
// follow (plus off at max, minus off at 0). Whether it moved.
bool StepParts(int32_t& counter, int32_t max, int32_t step, StdButton* plus, StdButton* minus);

} // namespace geometry

class CardShape {
public:
    static constexpr int32_t kShapeSlot = 207;
    static constexpr int32_t kIconSlot = 208;

    // The entry's shape and its icon (`icon` null: "<entry>_Icon.bmc").
    CardShape(const std::string& entry, const char* icon);
    ~CardShape();

    // Its frames less 2 (0 for a shape that cannot be loaded).
    int32_t Parts() const;
    // The shape's frames centred on the point.
    void CentreAt(int16_t x, int16_t y);
    // Shown at frame 1 as a single part, placed by that frame's rectangle around the
    // pen's point.
    void PlaceAsPart();
    void DrawFrame(const DrawTarget& target, const Rect& clip, int32_t frame);
    // The icon with its left (or, when `rightEdge`, right) edge at x, centred on y;
    // answers where it went.
    Rect DrawIcon(const DrawTarget& target, const Rect& clip, int16_t x, bool rightEdge, int16_t y);
    Rect Bounds() const;
    const std::string& Entry() const { return m_entry; }
    const std::string& IconName() const { return m_iconName; }

private:
    std::string m_entry;
    std::string m_iconName;
    std::unique_ptr<FrameImage> m_image;
    std::unique_ptr<DrawableImage> m_icon;
};
