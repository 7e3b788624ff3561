/*
 * Turns pictures and 16-bit stereo sound into one Matroska file through FFmpeg. Create opens the
 * encoders, adds their streams and writes the header; AddPicture scales into one reused frame,
 * while AddSound queues samples until they fill an encoder frame. Both end in Encode, which moves
 * finished packets into the file. Finish drains the encoders before the trailer goes out. Times
 * come from running counts of pictures and sound frames, so the caller passes none.
 */
#include "platform/MovieWriter.h"

#include "platform/FfmpegPointers.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <vector>

namespace platform {

namespace {

using namespace ffmpeg;

std::string ErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace

struct MovieWriter::Impl {
    MovieSpec spec;
    // Owns the container and its streams; the two stream pointers below are borrowed from it.
    AVFormatContext* format = nullptr;
    // With the next flag, tells the destructor whether a trailer is still owed.
    bool headerWritten = false;
    bool finished = false;
    CodecPtr video;
    CodecPtr audio;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    std::unique_ptr<AVFrame, FrameFreer> picture{av_frame_alloc()};
    std::unique_ptr<AVFrame, FrameFreer> samples{av_frame_alloc()};
    std::unique_ptr<AVPacket, PacketFreer> packet{av_packet_alloc()};
    std::unique_ptr<SwsContext, ScaleFreer> scaler;
    // The next picture's time in units of one picture; soundFrames does the same for sound in
    // units of one stereo frame.
    int64_t pictures = 0;
    int64_t soundFrames = 0;
    std::vector<int16_t> pending;  // interleaved stereo, short of a whole encoder frame

    ~Impl()
    {
        if (format) {
            // A writer dropped before Finish still gets its trailer, but what the encoders and the
            // pending sound hold is lost. Without a header no trailer may be written.
            if (headerWritten && !finished)
                av_write_trailer(format);
            avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    bool Open(const std::string& path, std::string& problem);
    CodecPtr OpenEncoder(AVCodecID id, AVStream*& stream, std::string& problem);
    bool Encode(AVCodecContext& context, AVStream& stream, const AVFrame* frame, std::string& problem);
    bool EncodeSound(bool last, std::string& problem);
};

// Opens one encoder and adds its stream to the container, which must exist already. On failure it
// returns null with the reason in problem; on success the stream is handed back through the
// reference.
CodecPtr MovieWriter::Impl::OpenEncoder(AVCodecID id, AVStream*& stream, std::string& problem)
{
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec) {
        problem = std::string("no encoder for ") + avcodec_get_name(id);
        return nullptr;
    }
    CodecPtr context(avcodec_alloc_context3(codec));
    // The picture bit rate alone decides for both kinds: at 0 the sound is lossless too and
    // soundBitRate is ignored.
    const bool lossless = spec.videoBitRate == 0;
    // The same input gives the same bytes: one thread, no version or time in the output.
    context->thread_count = 1;
    context->flags |= AV_CODEC_FLAG_BITEXACT;
    if (codec->type == AVMEDIA_TYPE_VIDEO) {
        context->width = spec.width;
        context->height = spec.height;
        // One tick is one picture, so a picture's number serves as its time.
        context->time_base = AVRational{1, spec.framesPerSecond};
        context->framerate = AVRational{spec.framesPerSecond, 1};
        context->gop_size = spec.framesPerSecond;
        // Lossless pictures stay in RGB order, since a conversion to YUV 4:2:0 would throw colour
        // away.
        context->pix_fmt = lossless ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_YUV420P;
        if (!lossless) {
            context->bit_rate = spec.videoBitRate;
            // Without B-frames the packets leave in the order the pictures came in.
            context->max_b_frames = 0;
        }
    } else {
        context->sample_rate = spec.soundRate;
        context->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
        context->sample_fmt = AV_SAMPLE_FMT_S16;
        context->time_base = AVRational{1, spec.soundRate};
        if (!lossless)
            context->bit_rate = spec.soundBitRate;
    }
    // Matroska keeps the codec's setup data in the file header, not in the packets. The encoder
    // has to know this before it is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(context.get(), codec, nullptr);
    if (opened < 0) {
        problem = std::string("cannot start the ") + codec->name + " encoder: " + ErrorText(opened);
        return nullptr;
    }
    stream = avformat_new_stream(format, nullptr);
    // Copied after the encoder is opened, because opening fills in the setup data the header
    // needs.
    if (!stream || avcodec_parameters_from_context(stream->codecpar, context.get()) < 0) {
        problem = "cannot add a stream";
        return nullptr;
    }
    // Only a wish: writing the header may replace it with the container's own unit, which is why
    // Encode rescales.
    stream->time_base = context->time_base;
    return context;
}

bool MovieWriter::Impl::Open(const std::string& path, std::string& problem)
{
    if (avformat_alloc_output_context2(&format, nullptr, "matroska", path.c_str()) < 0 || !format) {
        problem = "cannot make a Matroska file";
        return false;
    }
    format->flags |= AVFMT_FLAG_BITEXACT;
    const bool lossless = spec.videoBitRate == 0;
    // Both encoders come before avio_open, so a missing encoder fails before the file at the path
    // is touched. They also come before the header, which describes the streams.
    video = OpenEncoder(lossless ? AV_CODEC_ID_FFV1 : AV_CODEC_ID_MPEG4, videoStream, problem);
    if (!video)
        return false;
    if (spec.soundRate > 0) {
        audio = OpenEncoder(lossless ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_MP2, audioStream, problem);
        if (!audio)
            return false;
    }
    const int opened = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (opened < 0) {
        problem = path + ": " + ErrorText(opened);
        return false;
    }
    const int written = avformat_write_header(format, nullptr);
    if (written < 0) {
        problem = path + ": " + ErrorText(written);
        return false;
    }
    headerWritten = true;
    picture->format = video->pix_fmt;
    picture->width = spec.width;
    picture->height = spec.height;
    // The buffer's size follows from the format, width and height set just above.
    if (av_frame_get_buffer(picture.get(), 0) < 0) {
        problem = "no memory for a picture";
        return false;
    }
    return true;
}

// Sends one frame and writes every packet that is ready. A null frame tells the encoder that no
// more will come, and the loop then empties it.
bool MovieWriter::Impl::Encode(AVCodecContext& context, AVStream& stream, const AVFrame* frame, std::string& problem)
{
    int sent = avcodec_send_frame(&context, frame);
    if (sent < 0) {
        problem = "cannot encode: " + ErrorText(sent);
        return false;
    }
    for (;;) {
        const int got = avcodec_receive_packet(&context, packet.get());
        // EAGAIN means the encoder wants another frame first, and EOF that it is fully drained.
        // Neither is a failure.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0) {
            problem = "cannot encode: " + ErrorText(got);
            return false;
        }
        // From encoder ticks to stream ticks: at 15 pictures a second, picture 3 becomes 200 in a
        // stream that counts milliseconds.
        av_packet_rescale_ts(packet.get(), context.time_base, stream.time_base);
        packet->stream_index = stream.index;
        // Orders sound and picture packets by time and takes over the packet's data, leaving the
        // packet blank for the next round.
        const int written = av_interleaved_write_frame(format, packet.get());
        if (written < 0) {
            problem = "cannot write: " + ErrorText(written);
            return false;
        }
    }
}

// Cuts the pending sound into encoder frames; a remainder waits for more sound unless last is set.
// With a frame size of 1152 and 3000 frames pending, two whole frames go out and 696 stay; with
// last, those go out too, padded to 1152.
bool MovieWriter::Impl::EncodeSound(bool last, std::string& problem)
{
    // PCM encoders report 0 because they take any length; 1024 is then just the size of a piece.
    const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
    while (pending.size() >= static_cast<size_t>(frameSize) * 2 || (last && !pending.empty())) {
        const int n = std::min<int>(frameSize, static_cast<int>(pending.size() / 2));
        // Set again on each round, since av_frame_unref below clears these fields along with the
        // buffer.
        samples->format = AV_SAMPLE_FMT_S16;
        samples->sample_rate = spec.soundRate;
        samples->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
        // Encoders with a fixed frame size take whole frames only: the last is padded.
        samples->nb_samples = audio->frame_size > 0 ? frameSize : n;
        if (av_frame_get_buffer(samples.get(), 0) < 0) {
            problem = "no memory for sound";
            return false;
        }
        auto* out = reinterpret_cast<int16_t*>(samples->data[0]);
        // The new buffer is not cleared by FFmpeg, so the padding has to be made silent here.
        std::fill(out, out + samples->nb_samples * 2, int16_t(0));
        std::copy_n(pending.begin(), n * 2, out);
        pending.erase(pending.begin(), pending.begin() + n * 2);
        samples->pts = soundFrames;
        // Padding counts as well, so the times match what the encoder was given.
        soundFrames += samples->nb_samples;
        const bool ok = Encode(*audio, *audioStream, samples.get(), problem);
        av_frame_unref(samples.get());
        if (!ok)
            return false;
    }
    return true;
}

std::unique_ptr<MovieWriter> MovieWriter::Create(const std::string& path, const MovieSpec& spec, std::string& problem)
{
    av_log_set_level(AV_LOG_QUIET);
    if (spec.width <= 0 || spec.height <= 0 || spec.framesPerSecond <= 0 || spec.soundRate < 0) {
        problem = "a movie needs a size and a frame rate";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->spec = spec;
    // On failure the destructor of Impl releases whatever Open had made by then.
    if (!impl->Open(path, problem))
        return nullptr;
    return std::unique_ptr<MovieWriter>(new MovieWriter(std::move(impl)));
}

MovieWriter::MovieWriter(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
MovieWriter::~MovieWriter() = default;

bool MovieWriter::AddPicture(const uint8_t* rgb, int32_t stride, int width, int height, std::string& problem)
{
    Impl& w = *m_impl;
    if (width <= 0 || height <= 0) {
        problem = "a picture needs a size";
        return false;
    }
    // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
    // fresh one in that case, so the held picture is not overwritten.
    if (av_frame_make_writable(w.picture.get()) < 0) {
        problem = "no memory for a picture";
        return false;
    }
    // Reuses the scaler while the picture size stays the same. Otherwise FFmpeg frees the old one
    // itself, so the pointer must be released first or it would be freed twice.
    w.scaler.reset(sws_getCachedContext(w.scaler.release(), width, height, AV_PIX_FMT_RGB24,
                                        w.spec.width, w.spec.height, w.video->pix_fmt,
                                        SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr));
    if (!w.scaler) {
        problem = "cannot convert pictures";
        return false;
    }
    const uint8_t* planes[1] = {rgb};
    const int strides[1] = {stride};
    sws_scale(w.scaler.get(), planes, strides, 0, height, w.picture->data, w.picture->linesize);
    w.picture->pts = w.pictures++;
    return w.Encode(*w.video, *w.videoStream, w.picture.get(), problem);
}

bool MovieWriter::AddSound(const int16_t* stereo, size_t frames, std::string& problem)
{
    if (!m_impl->audio) {
        problem = "the movie has no sound";
        return false;
    }
    // Two values to each stereo frame, so pending stays even and EncodeSound can halve its size
    // exactly.
    m_impl->pending.insert(m_impl->pending.end(), stereo, stereo + frames * 2);
    return m_impl->EncodeSound(false, problem);
}

bool MovieWriter::Finish(std::string& problem)
{
    Impl& w = *m_impl;
    if (w.finished)
        return true;
    // The leftover sound has to go in before the null frame, after which the encoder accepts
    // nothing more.
    if (w.audio && (!w.EncodeSound(true, problem) || !w.Encode(*w.audio, *w.audioStream, nullptr, problem)))
        return false;
    if (!w.Encode(*w.video, *w.videoStream, nullptr, problem))
        return false;
    // Set before the trailer is tried, so the destructor does not write a second one if this one
    // fails.
    w.finished = true;
    const int written = av_write_trailer(w.format);
    if (written < 0) {
        problem = "cannot finish the file: " + ErrorText(written);
        return false;
    }
    return true;
}

} // namespace platform
