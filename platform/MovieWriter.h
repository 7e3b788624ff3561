#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// How a movie is written. Lossy: MPEG-4 pictures at the bit rate and MPEG audio layer II
// sound; lossless (a bit rate of 0): FFV1 pictures and plain PCM sound, so that what is
// decoded is exactly what was written (tests). Either way in a Matroska file written
// without time stamps or random identifiers, so the same pictures and sound give the
// same bytes.
struct MovieSpec {
    int width = 320;
    int height = 240;
    int framesPerSecond = 15;
    int64_t videoBitRate = 0;
    // 0: no sound. Sound is 16-bit stereo at this rate.
    int soundRate = 0;
    int64_t soundBitRate = 96000;
};

class MovieWriter {
public:
    // Null, with a message, when the file or its encoders cannot be made.
    static std::unique_ptr<MovieWriter> Create(const std::string& path, const MovieSpec& spec, std::string& problem);
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // The next picture: width x height pixels of 8-bit red, green and blue, rows
    // `stride` bytes apart, scaled to the movie's size.
    bool AddPicture(const uint8_t* rgb, int32_t stride, int width, int height, std::string& problem);
    // More sound: interleaved stereo frames.
    bool AddSound(const int16_t* stereo, size_t frames, std::string& problem);
    // Writes what the encoders still hold and closes the file.
    bool Finish(std::string& problem);

private:
    struct Impl;
    explicit MovieWriter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
