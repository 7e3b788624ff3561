#pragma once

#include "engine/core/Obj.h"

#include <cstdint>

// A screen mode: the picture's size in pixels, bits per pixel (8, 16, 24 or 32; the
// game uses 16) and how it is shown.
class DisplayMode : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::DisplayMode:";
    const char* ClassPath() const override { return kClassPath; }

    // A captioned window instead of full screen.
    static constexpr uint8_t kWindowed = 1;
    // A flip chain with one back buffer.
    static constexpr uint8_t kPageFlip = 2;

    DisplayMode() = default;
    DisplayMode(uint16_t w, uint16_t h, uint8_t d, uint8_t f) : width(w), height(h), depth(d), flags(f) {}
    DisplayMode(const DisplayMode&) = default;
    DisplayMode& operator=(const DisplayMode&) = default;

    bool IsWindowed() const { return (flags & kWindowed) != 0; }
    bool IsPageFlipped() const { return (flags & kPageFlip) != 0; }

    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t depth = 0;
    uint8_t flags = 0;
};

// What Display::Open is given.
struct DisplayConfig {
    // 1 asks for the display without page flipping that copies its rectangles into a
    // window (GdiDisplay); any other value the SDL display (the game passes 3, or 4
    // without page flipping).
    int32_t kind = 3;
    // 0: when another copy runs, bring its window to the front and fail; 1: fail
    // without touching it; 2: no single-instance check.
    int32_t instanceMode = 0;
    // 1 asks for a secondary display device when one is attached.
    int32_t device = 0;
};
