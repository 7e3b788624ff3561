#pragma once

#include <cstdint>
#include <istream>

// A control's placement in its parent's client area (the page, or the group it is
// nested in); right and bottom are exclusive.
struct WindowRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    void Clear() { *this = {}; }
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const WindowRect&) const = default;

    // Reads left, top, width and height (form 1, the only one). A left or top written
    // with a sign is relative to the previous rectangle's; a width or height written with
    // a sign takes the previous width or height (its number is not used). The result
    // becomes the previous rectangle.
    static WindowRect Read(std::istream& in, int form = 1);

    // The rectangle at left, top of the given size, every edge kept within 32 bits so
    // that no script number can overflow.
    static WindowRect Placed(int64_t left, int64_t top, int64_t width, int64_t height);

    // The last rectangle read, by any statement of any page; zero at start.
    static WindowRect& Previous();
};
