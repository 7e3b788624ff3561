#include "registration/script/WindowRect.h"

#include "registration/script/ScriptReading.h"

WindowRect& WindowRect::Previous()
{
    static WindowRect previous;
    return previous;
}

WindowRect WindowRect::Read(std::istream& in, int /*form*/)
{
    int32_t numbers[4] = {};
    bool relative[4] = {};
    for (int i = 0; i < 4; ++i)
        ReadScriptNumber(in, numbers[i], &relative[i]);

    const WindowRect previous = Previous();
    WindowRect rect;
    // Wide arithmetic, then kept within 32 bits, so no script number can overflow.
    auto clamp = [](int64_t v) { return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); };
    rect.left = clamp(int64_t{numbers[0]} + (relative[0] ? previous.left : 0));
    rect.top = clamp(int64_t{numbers[1]} + (relative[1] ? previous.top : 0));
    rect.right = clamp(int64_t{rect.left} + (relative[2] ? int64_t{previous.right} - previous.left : numbers[2]));
    rect.bottom = clamp(int64_t{rect.top} + (relative[3] ? int64_t{previous.bottom} - previous.top : numbers[3]));
    Previous() = rect;
    return rect;
}
