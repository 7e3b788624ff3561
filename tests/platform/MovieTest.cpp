/*
 * Writes a small movie with MovieWriter, reads it back through ReadMovieInfo and MovieDecoder, and
 * checks that what is not a movie is refused. Decoding runs in turns: ReadMore advances through
 * the file, the waiting pictures are taken one by one, and the sound gathers until it is taken in
 * one piece at the end. Where a movie goes on a 640 by 480 screen is checked apart, from numbers
 * alone.
 */
#include "platform/MovieDecoder.h"
#include "platform/MoviePlayer.h"
#include "platform/MovieWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(MovieBoxTest, CentredAtItsSizeCutToTheScreenOrTheMiddleBox)
{
    // Boxes are left, top, right, bottom. 64 by 48 starts at (640 - 64) / 2 = 288 and (480 - 48) /
    // 2 = 216. 1280 by 480 is halved to 640 by 240, which leaves 120 rows above and below. A movie
    // without a size gets the middle box even when centring is asked for.
    struct Case {
        const char* what;
        platform::MoviePlacement placement;
        int32_t width, height;
        platform::PixelRect box;
    } cases[] = {
        {"small, centred", platform::MoviePlacement::Centred, 64, 48, {288, 216, 352, 264}},
        {"screen size", platform::MoviePlacement::Centred, 640, 480, {0, 0, 640, 480}},
        {"too wide, in proportion", platform::MoviePlacement::Centred, 1280, 480, {0, 120, 640, 360}},
        {"middle box whatever its size", platform::MoviePlacement::MiddleBox, 160, 120, {160, 120, 480, 360}},
        {"no size", platform::MoviePlacement::Centred, 0, 0, {160, 120, 480, 360}},
    };
    for (const Case& c : cases) {
        const platform::PixelRect box = platform::MovieBox(c.placement, c.width, c.height);
        EXPECT_EQ(box.left, c.box.left) << c.what;
        EXPECT_EQ(box.top, c.box.top) << c.what;
        EXPECT_EQ(box.right, c.box.right) << c.what;
        EXPECT_EQ(box.bottom, c.box.bottom) << c.what;
    }
}

class MovieFileTest : public ::testing::Test {
protected:
    // Removing a file that is not there is no error, so a test may delete its own file first.
    void TearDown() override { std::filesystem::remove(path); }
    // The process number keeps test runs at the same time from sharing a file.
    std::string path = "/tmp/zm-movie-test-" + std::to_string(getpid()) + ".dat";
};

// A lossless movie comes back as written: its size, length and streams, each picture
// at its time with its colours, and its sound.
TEST_F(MovieFileTest, WrittenPicturesAndSoundComeBack)
{
    platform::MovieSpec spec;
    spec.width = 32;
    spec.height = 16;
    spec.framesPerSecond = 8;
    spec.soundRate = 22050;
    std::string problem;
    auto writer = platform::MovieWriter::Create(path, spec, problem);
    ASSERT_TRUE(writer) << problem;
    // The sound of one picture: 22050 / 8 is cut to 2756 frames of two samples, 5512 in all.
    // Sixteen of these make 44096 frames, a little under 2 seconds, hence the tolerance when the
    // length is checked.
    std::vector<int16_t> sound(22050 / 8 * 2, 1000);
    for (int n = 0; n < 16; ++n) {
        // Each picture is one even grey, n * 16, at most 240, so its number can be told from any
        // pixel.
        std::vector<uint8_t> rgb(32 * 16 * 3, static_cast<uint8_t>(n * 16));
        ASSERT_TRUE(writer->AddPicture(rgb.data(), 32 * 3, 32, 16, problem)) << problem;
        ASSERT_TRUE(writer->AddSound(sound.data(), sound.size() / 2, problem)) << problem;
    }
    ASSERT_TRUE(writer->Finish(problem)) << problem;

    platform::MovieInfo info;
    ASSERT_TRUE(platform::ReadMovieInfo(path, info, problem)) << problem;
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 16);
    EXPECT_NEAR(info.seconds, 2.0, 0.1);
    ASSERT_EQ(info.streams.size(), 2u);
    EXPECT_EQ(info.streams[0].kind, "video");
    EXPECT_DOUBLE_EQ(info.streams[0].framesPerSecond, 8.0);
    EXPECT_EQ(info.streams[1].kind, "audio");
    EXPECT_EQ(info.streams[1].sampleRate, 22050);
    EXPECT_EQ(info.streams[1].channels, 2);

    int code = 0;
    auto decoder = platform::MovieDecoder::Open(path, code);
    ASSERT_TRUE(decoder);
    int pictures = 0;
    // ReadMore can return false while pictures still wait, so the second condition keeps the last
    // ones from being lost.
    while (decoder->ReadMore() || decoder->PicturesWaiting() > 0) {
        while (decoder->PicturesWaiting() > 0) {
            EXPECT_DOUBLE_EQ(decoder->PictureTime(0), pictures / 8.0);
            int32_t stride = 0;
            const uint16_t* pixels = decoder->TakePicture(stride);
            ASSERT_NE(pixels, nullptr);
            const int v = pictures * 16;
            // The picture comes back with 5, 6 and 5 bits for red, green and blue. For the last
            // one v is 240, which gives 30, 60 and 30, or 0xF79E.
            EXPECT_EQ(pixels[0], (v >> 3) << 11 | (v >> 2) << 5 | v >> 3) << pictures;
            ++pictures;
        }
    }
    EXPECT_EQ(decoder->Failure(), 0);
    EXPECT_EQ(pictures, 16);
    EXPECT_NEAR(decoder->SoundDecodedUntil(), 2.0, 0.01);
    // SoundWaiting and TakeSound count frames, the vector counts samples, two to a frame.
    std::vector<int16_t> out(decoder->SoundWaiting() * 2);
    EXPECT_EQ(decoder->TakeSound(out.data(), out.size() / 2), out.size() / 2);
    EXPECT_EQ(out[out.size() / 2], 1000);
}

// What is not a movie is refused with a message and a code, and so is a movie that
// cannot be made.
TEST_F(MovieFileTest, WhatIsNoMovieIsRefused)
{
    std::ofstream(path) << "not a movie at all";
    platform::MovieInfo info;
    std::string problem;
    EXPECT_FALSE(platform::ReadMovieInfo(path, info, problem));
    EXPECT_NE(problem.find("not a movie"), std::string::npos);
    int code = 0;
    EXPECT_FALSE(platform::MovieDecoder::Open(path, code));
    EXPECT_EQ(code, platform::kMovieUnreadable);
    EXPECT_FALSE(platform::MovieDecoder::Open("/nonexistent/movie.dat", code));
    EXPECT_EQ(code, platform::kMovieUnreadable);
    // A FIFO used to hold the opening until something wrote to it.
    std::filesystem::remove(path);
    // Nothing ever writes to this FIFO, so an opening that waited would hang the test here.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(platform::MovieDecoder::Open(path, code));
    EXPECT_EQ(code, platform::kMovieUnreadable);
    EXPECT_FALSE(platform::ReadMovieInfo(path, info, problem));
    // With the path free again, the refusal below can only come from the width of 0.
    std::filesystem::remove(path);

    platform::MovieSpec spec;
    spec.width = 0;
    EXPECT_FALSE(platform::MovieWriter::Create(path, spec, problem));
    spec.width = 32;
    EXPECT_FALSE(platform::MovieWriter::Create("/nonexistent/folder/movie.dat", spec, problem));
    EXPECT_FALSE(problem.empty());
}

} // namespace
