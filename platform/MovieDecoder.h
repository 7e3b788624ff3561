#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The movie code's failures (negative, as the engine's codes are).
inline constexpr int kMovieUnreadable = -2048;  // not a movie that can be opened and decoded
inline constexpr int kMovieDamaged = -2049;     // reading or decoding failed part way

// What a movie file holds.
struct MovieStreamInfo {
    std::string kind;   // "video", "audio" or "other"
    std::string codec;
    int width = 0;
    int height = 0;
    double framesPerSecond = 0;
    int sampleRate = 0;
    int channels = 0;
    int64_t bitRate = 0;
};
struct MovieInfo {
    std::string container;
    int width = 0;          // of the first video stream
    int height = 0;
    double seconds = 0;
    int64_t bitRate = 0;
    std::vector<MovieStreamInfo> streams;
};

// Reads one movie file: its first video stream as pictures of RGB565 at a chosen size,
// in the order of their times, and its first audio stream as 16-bit stereo at a chosen
// rate. Decoding runs a packet at a time, so the caller decides how far ahead it reads.
// The decoder lives in the movie plug-in (Plugins.h), loaded by the first Open.
class MovieDecoder {
public:
    // Null, with kMovieUnreadable in `code`, when the file cannot be opened, has no
    // video stream, or its decoders (or the plug-in) cannot be started. The path is
    // UTF-8.
    static std::unique_ptr<MovieDecoder> Open(const std::string& path, int& code);
    virtual ~MovieDecoder() = default;
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    virtual const MovieInfo& Info() const = 0;
    // The size pictures come out at (the movie's own at first).
    virtual void SetPictureSize(int width, int height) = 0;
    virtual int PictureWidth() const = 0;
    virtual int PictureHeight() const = 0;
    virtual bool HasSound() const = 0;
    // The rate sound comes out at (22050 at first); set before decoding starts.
    virtual void SetSoundRate(uint32_t rate) = 0;
    // Seconds from one picture to the next, by the stream's frame rate.
    virtual double FrameDuration() const = 0;

    // Reads and decodes one more packet (at the end, what the decoders still hold).
    // False once everything is decoded, or on a failure (Failure() then says which).
    virtual bool ReadMore() = 0;
    virtual bool AtEnd() const = 0;
    // 0, or kMovieDamaged after a read or decode failure.
    virtual int Failure() const = 0;

    // Pictures decoded and not yet taken, the first one's time in seconds from the start.
    virtual size_t PicturesWaiting() const = 0;
    virtual double PictureTime(size_t index) const = 0;
    // The first waiting picture as RGB565 at the picture size (rows `stride` bytes
    // apart), taken off the queue; valid until the next call.
    virtual const uint16_t* TakePicture(int32_t& stride) = 0;
    // The first waiting picture dropped without converting it.
    virtual void DropPicture() = 0;

    // Sound frames (interleaved stereo pairs) decoded and not yet taken.
    virtual size_t SoundWaiting() const = 0;
    // Copies up to `frames` frames out, answering how many.
    virtual size_t TakeSound(int16_t* stereo, size_t frames) = 0;
    // The time all decoded sound lasts up to, in seconds from the start.
    virtual double SoundDecodedUntil() const = 0;

protected:
    MovieDecoder() = default;
};

// What the movie at the path holds; false with a message when it cannot be read.
bool ReadMovieInfo(const std::string& path, MovieInfo& info, std::string& problem);

} // namespace platform
