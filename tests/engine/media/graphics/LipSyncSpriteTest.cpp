/*
 * Checks that a lip-sync sprite picks its animation frame from the mouth values of the sound it is
 * talking with. The fixture writes a 16-frame animation into a temporary library and opens it by
 * name through the application's loader, while a two-channel sound pool holds the playing sounds.
 * Each test gives the sprite a grid of frame numbers, starts talking, sets mouth values on a stub
 * sound and ticks the sprite to see which cell it shows. The loader and the pool are reached
 * through global service structures, so set-up must fill these in before the image or a sprite is
 * used.
 */
#include "engine/media/sound/SoundWorld.h"

#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/ImageConverters.h"
#include "engine/media/graphics/ImageWriter.h"
#include "engine/media/graphics/LipSyncSprite.h"
#include "engine/media/sound/SoundChannelPool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A sound whose mouth values are set by the test.
class MouthSound : public MemorySound {
public:
    MouthSound() : MemorySound(5, 22050 * 10) {}
    // Ignores the time, so a value holds until the next Set or Clear. The outputs are written even
    // when the answer is false; after Clear they still carry the old values, and a caller must go
    // by the result.
    bool GetLipSyncAt(double, uint8_t* first, uint8_t* second) const override
    {
        *first = m_first;
        *second = m_second;
        return m_has;
    }
    void Set(uint8_t first, uint8_t second)
    {
        m_first = first;
        m_second = second;
        m_has = true;
    }
    void Clear() { m_has = false; }

private:
    uint8_t m_first = 0;
    uint8_t m_second = 0;
    bool m_has = false;
};

constexpr int kFrames = 16;

class LipSyncSpriteTest : public SoundWorld {
protected:
    void SetUp() override
    {
        SoundChannelPoolSetup setup;
        setup.channelCount = 2;
        setup.defaultBufferBytes = 90112;
        ASSERT_EQ(pool.Init(setup), 0);
        GetMediaServices().soundPool = &pool;
        ReleaseBlitters();
        RegisterStandardBlitters();
        RegisterImageConverters();

        std::string pattern = (std::filesystem::temp_directory_path() / "zm-lipsync-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside the string itself, so the pattern is the real folder
        // name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        std::vector<AnimationFrame> frames(kFrames);
        for (int i = 0; i < kFrames; ++i) {
            // Every pixel of frame i is i + 1, so no frame is filled with index 0 and no two
            // frames look alike.
            frames[i].picture = IndexedPicture{2, 2, std::vector<uint8_t>(4, static_cast<uint8_t>(i + 1))};
            frames[i].layout = {2, 1, 0, 0, 2, 2, 0};
        }
        const std::vector<uint8_t> bytes = WriteAnimation(frames, 0, 0);
        m_library = std::make_unique<Library>((m_folder / "Mouth.dat").string().c_str());
        // The library is created, filled and closed before the loader gets it, and the loader is
        // published before the image is built, because the image is given only a type and a name.
        ASSERT_EQ(m_library->Create(0), 0);
        ASSERT_EQ(m_library->Open(), 0);
        ASSERT_EQ(m_library->Add(MakeTypeCode("ANMC"), "mouth.amc", static_cast<uint32_t>(bytes.size()), bytes.data()), 0);
        ASSERT_EQ(m_library->Close(), 0);
        ASSERT_EQ(m_loader.AddLibrary(*m_library), 0);
        GetAppServices().loader = &m_loader;
        image = std::make_unique<FrameImage>(MakeTypeCode("ANMC"), "mouth.amc");
        ASSERT_EQ(image->GetFrameCount(), kFrames);
    }
    void TearDown() override
    {
        // The image goes first, while its loader and library still exist; the folder goes last,
        // after the library has left the loader.
        image.reset();
        GetAppServices().loader = nullptr;
        m_loader.RemoveLibrary(*m_library);
        ReleaseBlitters();
        std::filesystem::remove_all(m_folder);
    }

    SoundChannelPool pool;
    std::unique_ptr<FrameImage> image;

private:
    std::filesystem::path m_folder;
    std::unique_ptr<Library> m_library;
    Loader m_loader;
};

TEST_F(LipSyncSpriteTest, MouthFrameComesFromTheLipSyncValues)
{
    // A grid of 3 rows of 4 columns, frame 10 * row + column... kept under 16 frames.
    const int32_t grid[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    LipSyncSprite sprite(image.get(), false, nullptr, 0);
    // Each cell holds its own index, 4 * row + column, so the frame number tells directly which
    // cell was chosen.
    sprite.SetGrid(4, 3, grid);
    // The raw pointer is kept so that the values can change while the sprite talks; the test does
    // not delete the sound once the pool has it.
    auto* sound = new MouthSound;
    ASSERT_TRUE(pool.Assign(sound, true));
    sprite.StartTalking(sound);
    ASSERT_TRUE(sprite.IsTalking());
    struct Case {
        uint8_t first;
        uint8_t second;
        int32_t frame;
    } cases[] = {
        {15, 0, 8},   // row 15 * 3 / 16 = 2, column 0
        {0, 15, 3},   // row 0, column 15 * 4 / 16 = 3
        {5, 4, 1},    // row 15 / 16 = 0, column 16 / 16 = 1
        {6, 8, 6},    // row 18 / 16 = 1, column 32 / 16 = 2
        {15, 15, 11},
    };
    // The first value picks the row and the second the column, each as value * count / 16 in whole
    // numbers. For 15, 15 that is row 2 and column 3, so cell 2 * 4 + 3 = 11.
    for (const Case& c : cases) {
        sound->Set(c.first, c.second);
        sprite.Tick(nullptr);
        EXPECT_EQ(sprite.GetFrame(), c.frame) << int(c.first) << ", " << int(c.second);
    }
    sound->Clear();
    for (int i = 0; i < 20; ++i) {
        sprite.Tick(nullptr);
        EXPECT_LT(sprite.GetFrame(), 12) << "without values a random cell of the grid";
    }
    sprite.StopTalking();
    EXPECT_FALSE(sprite.IsTalking());
    EXPECT_EQ(sprite.GetFrame(), 0);
}

TEST_F(LipSyncSpriteTest, StopWhenNotTalkingAndAVanishedSoundChangeNothing)
{
    const int32_t grid[2] = {7, 9};
    LipSyncSprite sprite(image.get(), false, nullptr, 0);
    sprite.SetGrid(1, 2, grid);
    // Frame 4 is in neither cell of the grid, so any switch to a grid cell would show.
    sprite.SetFrame(4);
    sprite.StopTalking();
    EXPECT_EQ(sprite.GetFrame(), 4) << "StopTalking when not talking does nothing";

    MouthSound notInThePool;
    notInThePool.Set(15, 15);
    sprite.StartTalking(&notInThePool);
    sprite.Tick(nullptr);
    EXPECT_EQ(sprite.GetFrame(), 4) << "a sound no channel holds leaves the frame";
    EXPECT_TRUE(sprite.IsTalking());
    sprite.StopTalking();
    // Stopping while talking goes back to the first cell of the grid, which holds 7 here, not to
    // frame 0 or to the frame shown before.
    EXPECT_EQ(sprite.GetFrame(), 7);
}

TEST_F(LipSyncSpriteTest, GridIsCopiedAndHoldsAtMostSixteenFrames)
{
    int32_t grid[20];
    for (int i = 0; i < 20; ++i)
        grid[i] = i % kFrames;
    LipSyncSprite sprite(image.get(), false, nullptr, 0);
    sprite.SetGrid(1, 20, grid);
    EXPECT_EQ(sprite.GridRows(), 16);
    // Whole rows are kept within the 16 cells: 16 / 3 = 5 rows, so 15 cells are used and the other
    // two rows are dropped.
    sprite.SetGrid(3, 7, grid);
    EXPECT_EQ(sprite.GridColumns(), 3);
    EXPECT_EQ(sprite.GridRows(), 5);
    sprite.SetGrid(1, 16, grid);
    grid[15] = 2;  // the sprite keeps its own copy
    auto* sound = new MouthSound;
    ASSERT_TRUE(pool.Assign(sound, true));
    // With 16 rows, 15 * 16 / 16 selects row 15. That cell was 15 when the grid was set and is 2
    // in the caller's array now, so 15 proves the copy.
    sound->Set(15, 0);
    sprite.StartTalking(sound);
    sprite.Tick(nullptr);
    EXPECT_EQ(sprite.GetFrame(), 15);
}

} // namespace
