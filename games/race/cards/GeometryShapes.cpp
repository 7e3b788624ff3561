/*
 * Reads shape names from string lists, chooses a list by how many problems it offers, steps the
 * filled-part counter and draws the shapes for the geometry cards. A card reads its lists, turns
 * the entry counts into offers, draws a list index and builds a CardShape from a chosen entry.
 * List positions are kept through all of these steps, so one index fits names, counts and offers
 * alike. Each CardShape owns an image and an icon, and its part count comes from the image's
 * frames.
 */
#include "games/race/cards/GeometryShapes.h"

#include "engine/core/StringList.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FrameImage.h"
#include "games/widgets/ActivityWidgets.h"
#include "shell/controls/StdButton.h"

#include <algorithm>

namespace geometry {

std::vector<std::string> ReadShapeList(const char* name)
{
    StringList list(StringList::kType, name);
    std::vector<std::string> entries;
    const uint32_t count = list.Count();
    for (uint32_t i = 0; i < count; ++i) {
        String text;
        // Entries that cannot be read are skipped, so later ones move up and the counts cover only
        // names that can be used.
        if (list.Get(static_cast<uint16_t>(i), text) == kNoError)
            entries.emplace_back(text.CStr());
    }
    return entries;
}

// A list that yields nothing is still added as an empty one. Dropping it would shift the later
// indexes away from the names and from tables kept beside them.
std::vector<std::vector<std::string>> ReadShapeLists(const char* const* names, size_t count)
{
    std::vector<std::vector<std::string>> lists;
    for (size_t i = 0; i < count; ++i)
        lists.push_back(ReadShapeList(names[i]));
    return lists;
}

std::vector<int32_t> EntryCounts(const std::vector<std::vector<std::string>>& lists)
{
    std::vector<int32_t> counts;
    for (const auto& list : lists)
        counts.push_back(static_cast<int32_t>(list.size()));
    return counts;
}

// With no offers the total is 0, and ListAt returns -1 whatever was drawn, so callers must check
// for that.
int32_t DrawList(const std::vector<int32_t>& offers, const CardRandom& random)
{
    int32_t total = 0;
    for (int32_t offer : offers)
        total += std::max(offer, 0);
    return ListAt(offers, CardDraw(random, 0, total));
}

// Walks the running sum and stops at the first list that reaches r. With offers {0, 3, 2} the sums
// are 3 and 5: r = 3 gives list 1 and r = 4 gives list 2. Lists without offers are passed over, so
// r = 0 cannot land on one.
int32_t ListAt(const std::vector<int32_t>& offers, int32_t r)
{
    int32_t sum = 0;
    for (size_t i = 0; i < offers.size(); ++i) {
        if (offers[i] <= 0)
            continue;
        sum += offers[i];
        if (r <= sum)
            return static_cast<int32_t>(i);
    }
    // r past every offer (never for r below their sum): the last list that offers any.
    for (size_t i = offers.size(); i-- > 0;)
        if (offers[i] > 0)
            return static_cast<int32_t>(i);
    return -1;
}

// Keeps the counter between 0 and max and the buttons in line with it. With max 1, plus takes 0 to
// 1, enables minus and disables plus. The opposite button is enabled first because a step always
// makes a step back possible; the limit checks come after it.
bool StepParts(int32_t& counter, int32_t max, int32_t step, StdButton* plus, StdButton* minus)
{
    if ((step > 0 && counter >= max) || (step < 0 && counter <= 0))
        return false;
    counter += step > 0 ? 1 : -1;
    EnableControl(step > 0 ? minus : plus, true);
    if (counter >= max)
        EnableControl(plus, false);
    if (counter <= 0)
        EnableControl(minus, false);
    return true;
}

} // namespace geometry

// The entry is a base name: an entry X loads X.amc and, unless an icon is given, X_Icon.bmc.
CardShape::CardShape(const std::string& entry, const char* icon)
    : m_entry(entry), m_iconName(icon ? icon : entry + "_Icon.bmc")
{
    m_image = std::make_unique<FrameImage>(MakeTypeCode("ANMC"), (entry + ".amc").c_str());
    m_image->SetPaletteSlot(kShapeSlot);
    m_icon = std::make_unique<DrawableImage>(MakeTypeCode("BMPC"), m_iconName.c_str());
    m_icon->SetPaletteSlot(kIconSlot);
}

CardShape::~CardShape() = default;

int32_t CardShape::Parts() const
{
    // Two frames of the animation are not counted: 8 frames mean 6 parts, so a frame number up to
    // the part count stays in range. An image with fewer than two frames gives 0 instead of a
    // negative count.
    return std::max(m_image->GetFrameCount() - 2, 0);
}

Rect CardShape::Bounds() const
{
    return m_image->GetBounds();
}

void CardShape::CentreAt(int16_t x, int16_t y)
{
    const Rect& b = m_image->GetBounds();
    m_image->MoveTo(static_cast<int16_t>(x - b.Width() / 2), static_cast<int16_t>(y - b.Height() / 2));
}

void CardShape::PlaceAsPart()
{
    // The frame is selected before its rectangle is read, because the position uses the size of
    // this one part and not that of the whole image. The cards later draw the sample with the same
    // frame.
    m_image->SetFrame(1);
    const Rect frame = m_image->GetFrameRect(-1);
    const Rect& b = m_image->GetBounds();
    m_image->MoveTo(static_cast<int16_t>(frame.left - (frame.right - frame.left) / 2 - b.left + 507),
                    static_cast<int16_t>(frame.top - (frame.bottom - frame.top) / 2 - b.top + 165));
}

void CardShape::DrawFrame(const DrawTarget& target, const Rect& clip, int32_t frame)
{
    // The selected frame stays set in the image, so every draw names its own and does not rely on
    // the one before.
    m_image->SetFrame(frame);
    m_image->Draw(target, clip);
}

Rect CardShape::DrawIcon(const DrawTarget& target, const Rect& clip, int16_t x, bool rightEdge, int16_t y)
{
    const Rect& b = m_icon->GetBounds();
    // With rightEdge x is where the icon ends, otherwise where it starts: a 30 wide icon at x 485
    // starts at 455. y is its middle. The bounds returned are those after the move, so callers can
    // place text beside it.
    m_icon->MoveTo(static_cast<int16_t>(rightEdge ? x - b.Width() : x), static_cast<int16_t>(y - b.Height() / 2));
    m_icon->Draw(target, clip);
    return m_icon->GetBounds();
}
