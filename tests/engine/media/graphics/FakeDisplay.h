#pragma once

#include "engine/media/MediaServices.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/ScreenSurface.h"

#include <cstdint>
#include <vector>

// A back surface over a buffer, counting how often its pixels are acquired; a test
// can make acquiring fail.
class FakeScreen : public ScreenSurface {
public:
    FakeScreen(uint16_t width, uint16_t height, uint8_t pageCount = 2, uint8_t greenBits = 6)
        : ScreenSurface(width, height, 16, pageCount, greenBits), m_pixels(static_cast<size_t>(width) * height)
    {
        SelectBlitter();
    }
    int acquired = 0;
    int released = 0;
    bool failAcquire = false;

protected:
    bool AcquirePixels(uint8_t*& pixels, int32_t& stride) override
    {
        if (failAcquire)
            return false;
        ++acquired;
        pixels = reinterpret_cast<uint8_t*>(m_pixels.data());
        stride = Width() * 2;
        return true;
    }
    bool ReleasePixels() override
    {
        ++released;
        return true;
    }

private:
    std::vector<uint16_t> m_pixels;
};

// A display with nothing but a back surface, made the application's display for the
// life of the object.
class FakeDisplay : public Display {
public:
    explicit FakeDisplay(uint8_t greenBits) : m_back(640, 480, 2, greenBits)
    {
        m_saved = GetMediaServices().display;
        GetMediaServices().display = this;
    }
    ~FakeDisplay() override { GetMediaServices().display = m_saved; }

    bool CanFlip() override { return true; }
    bool Flip() override { return true; }
    void WaitVerticalBlank() override {}
    ScreenSurface* GetBackSurface() override { return &m_back; }

private:
    FakeScreen m_back;
    Display* m_saved;
};
