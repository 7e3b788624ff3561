// One frame of 50 moving 32 x 32 sprites in a 640 x 480 5-6-5 surface: the animator's
// update (ticks and dirty rectangles) and the redraw of the dirty rectangles.
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/MemorySurface.h"
#include "engine/media/graphics/OvkSprite.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A solid 16-bit box that walks back and forth.
class Walker : public OvkSprite {
public:
    Walker(int16_t x, int16_t y, int16_t dx, uint16_t color) : OvkSprite(1), m_dx(dx), m_color(color)
    {
        SetBounds(Rect(x, y, static_cast<int16_t>(x + 32), static_cast<int16_t>(y + 32)));
    }
    void Tick(Animator*) override
    {
        const Rect& b = GetBounds();
        // The step is tested before it is taken, so a box at an edge turns and moves back in the
        // same tick: with a step of 5 and the right side at 636, 641 is past 640, so the step
        // becomes -5 and the right side 631.
        if (b.left + m_dx < 0 || b.right + m_dx > 640)
            m_dx = static_cast<int16_t>(-m_dx);
        Offset(m_dx, 0);
    }
    void Draw(const DrawTarget& target, const Rect& clip) override
    {
        for (int y = clip.top; y < clip.bottom; ++y) {
            // The stride is added before the cast, so it counts in the units of target.pixels, not
            // in 16-bit pixels.
            auto* row = reinterpret_cast<uint16_t*>(target.pixels + y * target.stride);
            for (int x = clip.left; x < clip.right; ++x)
                row[x] = m_color;
        }
    }

private:
    int16_t m_dx;
    uint16_t m_color;
};

void BM_AnimatorFrameOf50Sprites(benchmark::State& state)
{
    // The animator is given the addresses of surface and area, so both are declared before it and
    // destroyed after it.
    MemorySurface surface(640, 480, 16, 0);
    Rect area(0, 0, 640, 480);
    Animator animator(&area);
    animator.SetSurface(&surface);
    // The remainders start every box inside the area: x is at most 599 and y at most 439, so the
    // right side is at most 631 and the bottom 471.
    for (int i = 0; i < 50; ++i)
        animator.AddSprite(std::make_unique<Walker>(static_cast<int16_t>((i * 97) % 600),
                                                    static_cast<int16_t>((i * 53) % 440),
                                                    static_cast<int16_t>(1 + i % 5), static_cast<uint16_t>(i * 1237)));
    animator.Start();
    for (auto _ : state) {
        animator.Update(false);
        animator.Redraw(true);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_AnimatorFrameOf50Sprites);
