#pragma once

#include "engine/media/graphics/ImageArchiveTest.h"

#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/ImageWriter.h"
#include "engine/media/graphics/StaticSprite.h"

#include <cstdint>
#include <string>
#include <vector>

// A small scene of sprites over a width x height background: a checked backdrop of
// indexes 1 and 2 (layer 0), a post of index 6 at the middle (layer 7), and an 8 x 8
// walker of three frames (indexes 3, 4 and 5, its top-left pixel transparent) looping
// its frames while it walks right behind the post and down, one step a frame.
namespace smallscene {

inline constexpr int32_t kWalkSteps = 24;
inline constexpr int16_t kWalkerLayer = 5;

// The scene's pictures in the test's archive.
class Fixture : public ImageArchiveTest {
protected:
    void UseScene(uint32_t width, uint32_t height);
};

inline void Fixture::UseScene(uint32_t width, uint32_t height)
{
    IndexedPicture backdrop{width, height, {}};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            backdrop.pixels.push_back(((x / 8) + (y / 8)) % 2 ? 2 : 1);
    IndexedPicture post{4, height / 2, std::vector<uint8_t>(static_cast<size_t>(4) * (height / 2), 6)};
    std::vector<AnimationFrame> frames(3);
    for (int i = 0; i < 3; ++i) {
        frames[i].picture = IndexedPicture{8, 8, std::vector<uint8_t>(64, static_cast<uint8_t>(3 + i))};
        frames[i].picture.pixels[0] = 0;
        frames[i].layout.drawFlags = 1;
    }
    PictureLayout keyed;
    keyed.drawFlags = 1;
    UseArchive({{"BMPC", "backdrop.bmc", Text(WritePicture(backdrop, PictureLayout{}))},
                {"BMPC", "post.bmc", Text(WritePicture(post, keyed))},
                {"ANMC", "walker.amc", Text(WriteAnimation(frames, 0, 0))}});
}

// The colour of each index of the scene.
inline std::vector<ColorEntry> Colors()
{
    std::vector<ColorEntry> entries(256);
    entries[1] = {40, 80, 160, 0};
    entries[2] = {64, 120, 200, 0};
    entries[3] = {248, 200, 0, 0};
    entries[4] = {248, 120, 0, 0};
    entries[5] = {200, 40, 40, 0};
    entries[6] = {24, 160, 24, 0};
    return entries;
}

// Adds the scene's sprites to the animator, owned, and starts the walk; the walker.
inline AnimSprite* Build(Animator& animator, int16_t width, int16_t height)
{
    animator.AddSprite(new StaticSprite(MakeTypeCode("BMPC"), "backdrop.bmc", nullptr, 0, false), true);
    Point postAt(static_cast<int16_t>(width / 2), static_cast<int16_t>(height / 4));
    animator.AddSprite(new StaticSprite(MakeTypeCode("BMPC"), "post.bmc", &postAt, 7, false), true);
    Point start(2, 2);
    auto* walker = new AnimSprite(MakeTypeCode("ANMC"), "walker.amc", &start, kWalkerLayer);
    walker->Play(AnimSprite::kLoop, 0, 2, -1, 0);
    walker->StartMotion(Point(static_cast<int16_t>(width - 12), static_cast<int16_t>(height / 2)), kWalkSteps, 0);
    animator.AddSprite(walker, true);
    animator.Start();
    return walker;
}

} // namespace smallscene
