/*
 * Ties FFmpeg's C objects to std::unique_ptr through deleters without state, so that whoever holds
 * one frees it on every way out, early returns included.
 */
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>

// Owning pointers to FFmpeg's objects, for the movie decoder and writer.
namespace platform::ffmpeg {

// For contexts opened as input. The call wants the address of a pointer and nulls it; here that is
// the parameter's own copy.
struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleFreer {
    void operator()(SwsContext* c) const { sws_freeContext(c); }
};
struct ResampleFreer {
    void operator()(SwrContext* c) const { swr_free(&c); }
};

using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;

} // namespace platform::ffmpeg
