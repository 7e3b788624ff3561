/*
 * Reads control rectangles that may be written relative to the one read before. Read keeps that
 * rectangle in one process-wide place, so the result depends on the order in which statements are
 * read.
 */
#include "registration/script/WindowRect.h"

#include "registration/script/ScriptReading.h"

#include <algorithm>
#include <climits>

WindowRect& WindowRect::Previous()
{
    static WindowRect previous;
    return previous;
}

WindowRect WindowRect::Placed(int64_t left, int64_t top, int64_t width, int64_t height)
{
    auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    WindowRect rect;
    rect.left = clamp(left);
    rect.top = clamp(top);
    // The size is added to the edge already clamped, in 64 bits: left 2147483647 with width 100
    // keeps right at 2147483647.
    rect.right = clamp(int64_t{rect.left} + width);
    rect.bottom = clamp(int64_t{rect.top} + height);
    return rect;
}

WindowRect WindowRect::Read(std::istream& in, int /*form*/)
{
    int32_t numbers[4] = {};
    bool relative[4] = {};
    for (int i = 0; i < 4; ++i)
        ReadScriptNumber(in, numbers[i], &relative[i]);

    const WindowRect previous = Previous();
    // With previous edges 10, 20, 110, 70, the numbers "+5 +0 +0 30" give left 15, top 20, right
    // 115 and bottom 50.
    const WindowRect rect = Placed(int64_t{numbers[0]} + (relative[0] ? previous.left : 0),
                                   int64_t{numbers[1]} + (relative[1] ? previous.top : 0),
                                   relative[2] ? int64_t{previous.right} - previous.left : numbers[2],
                                   relative[3] ? int64_t{previous.bottom} - previous.top : numbers[3]);
    Previous() = rect;
    return rect;
}
