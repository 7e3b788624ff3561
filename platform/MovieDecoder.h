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
class MovieDecoder {
public:
    // Null, with kMovieUnreadable in `code`, when the file cannot be opened, has no
    // video stream, or its decoders cannot be started. The path is UTF-8.
    static std::unique_ptr<MovieDecoder> Open(const std::string& path, int& code);
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    const MovieInfo& Info() const;
    // The size pictures come out at (the movie's own at first).
    void SetPictureSize(int width, int height);
    int PictureWidth() const;
    int PictureHeight() const;
    bool HasSound() const;
    // The rate sound comes out at (22050 at first); set before decoding starts.
    void SetSoundRate(uint32_t rate);
    // Seconds from one picture to the next, by the stream's frame rate.
    double FrameDuration() const;

    // Reads and decodes one more packet (at the end, what the decoders still hold).
    // False once everything is decoded, or on a failure (Failure() then says which).
    bool ReadMore();
    bool AtEnd() const;
    // 0, or kMovieDamaged after a read or decode failure.
    int Failure() const;

    // Pictures decoded and not yet taken, the first one's time in seconds from the start.
    size_t PicturesWaiting() const;
    double PictureTime(size_t index) const;
    // The first waiting picture as RGB565 at the picture size (rows `stride` bytes
    // apart), taken off the queue; valid until the next call.
    const uint16_t* TakePicture(int32_t& stride);
    // The first waiting picture dropped without converting it.
    void DropPicture();

    // Sound frames (interleaved stereo pairs) decoded and not yet taken.
    size_t SoundWaiting() const;
    // Copies up to `frames` frames out, answering how many.
    size_t TakeSound(int16_t* stereo, size_t frames);
    // The time all decoded sound lasts up to, in seconds from the start.
    double SoundDecodedUntil() const;

private:
    struct Impl;
    explicit MovieDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// What the movie at the path holds; false with a message when it cannot be read.
bool ReadMovieInfo(const std::string& path, MovieInfo& info, std::string& problem);

} // namespace platform
