#include "platform/MovieDecoder.h"

#include "platform/FileReplace.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <deque>

namespace platform {

namespace {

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
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;

std::unique_ptr<AVCodecContext, CodecFreer> OpenDecoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    std::unique_ptr<AVCodecContext, CodecFreer> context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        return nullptr;
    // One thread: pictures come out as soon as their packet is in, and the same
    // file decodes to the same pixels on every machine.
    context->thread_count = 1;
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    return context;
}

const char* KindOf(AVMediaType type)
{
    switch (type) {
    case AVMEDIA_TYPE_VIDEO: return "video";
    case AVMEDIA_TYPE_AUDIO: return "audio";
    default: return "other";
    }
}

} // namespace

struct MovieDecoder::Impl {
    std::unique_ptr<AVFormatContext, FormatCloser> format;
    std::unique_ptr<AVCodecContext, CodecFreer> video;
    std::unique_ptr<AVCodecContext, CodecFreer> audio;
    int videoIndex = -1;
    int audioIndex = -1;
    MovieInfo info;
    int pictureWidth = 0;
    int pictureHeight = 0;
    uint32_t soundRate = 22050;
    double frameDuration = 1.0 / 15;

    std::unique_ptr<AVPacket, PacketFreer> packet{av_packet_alloc()};
    FramePtr decoded{av_frame_alloc()};
    struct Picture {
        FramePtr frame;
        double time;
    };
    std::deque<Picture> pictures;
    double lastPictureTime = -1.0;
    std::unique_ptr<SwsContext, ScaleFreer> scaler;
    std::vector<uint8_t> wide;
    std::vector<uint16_t> converted;

    std::unique_ptr<SwrContext, ResampleFreer> resampler;
    std::deque<int16_t> sound;
    int64_t soundFramesDecoded = 0;

    bool fileEnded = false;
    bool videoDrained = false;
    bool audioDrained = false;
    int failure = 0;

    void ReadInfo();
    bool StartResampler(AVFrame& frame);
    bool ReceiveFrom(AVCodecContext& context, bool isVideo);
    bool Send(AVCodecContext& context, const AVPacket* packet, bool isVideo);
    void KeepPicture();
    bool KeepSound();
};

void MovieDecoder::Impl::ReadInfo()
{
    AVFormatContext* f = format.get();
    info.container = f->iformat ? f->iformat->name : "";
    info.seconds = f->duration > 0 ? static_cast<double>(f->duration) / AV_TIME_BASE : 0.0;
    info.bitRate = f->bit_rate;
    for (unsigned i = 0; i < f->nb_streams; ++i) {
        const AVStream* s = f->streams[i];
        const AVCodecParameters* p = s->codecpar;
        MovieStreamInfo stream;
        stream.kind = KindOf(p->codec_type);
        stream.codec = avcodec_get_name(p->codec_id);
        stream.bitRate = p->bit_rate;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
            stream.width = p->width;
            stream.height = p->height;
            if (s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0)
                stream.framesPerSecond = av_q2d(s->avg_frame_rate);
            else if (s->r_frame_rate.num > 0 && s->r_frame_rate.den > 0)
                stream.framesPerSecond = av_q2d(s->r_frame_rate);
        } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
            stream.sampleRate = p->sample_rate;
            stream.channels = p->ch_layout.nb_channels;
        }
        info.streams.push_back(stream);
    }
    if (videoIndex >= 0) {
        const MovieStreamInfo& v = info.streams[static_cast<size_t>(videoIndex)];
        info.width = v.width;
        info.height = v.height;
        if (v.framesPerSecond > 0)
            frameDuration = 1.0 / v.framesPerSecond;
    }
}

std::unique_ptr<MovieDecoder> MovieDecoder::Open(const std::string& path, int& code)
{
    code = kMovieUnreadable;
    av_log_set_level(AV_LOG_QUIET);
    auto impl = std::make_unique<Impl>();
    AVFormatContext* raw = nullptr;
    // A FIFO or a device would hold the opening (and the reading) without an end.
    if (!IsPlainFile(path))
        return nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    impl->format.reset(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return nullptr;
    impl->videoIndex = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (impl->videoIndex < 0)
        return nullptr;
    impl->video = OpenDecoder(raw->streams[impl->videoIndex]);
    if (!impl->video || impl->video->width <= 0 || impl->video->height <= 0)
        return nullptr;
    impl->audioIndex = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, impl->videoIndex, nullptr, 0);
    if (impl->audioIndex >= 0) {
        impl->audio = OpenDecoder(raw->streams[impl->audioIndex]);
        if (!impl->audio)
            impl->audioIndex = -1;
    }
    impl->audioDrained = impl->audioIndex < 0;
    if (!impl->packet || !impl->decoded)
        return nullptr;
    impl->ReadInfo();
    impl->pictureWidth = impl->video->width;
    impl->pictureHeight = impl->video->height;
    code = 0;
    return std::unique_ptr<MovieDecoder>(new MovieDecoder(std::move(impl)));
}

MovieDecoder::MovieDecoder(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
MovieDecoder::~MovieDecoder() = default;

const MovieInfo& MovieDecoder::Info() const { return m_impl->info; }

void MovieDecoder::SetPictureSize(int width, int height)
{
    if (width == m_impl->pictureWidth && height == m_impl->pictureHeight)
        return;
    m_impl->pictureWidth = std::max(1, width);
    m_impl->pictureHeight = std::max(1, height);
    m_impl->scaler.reset();
}

int MovieDecoder::PictureWidth() const { return m_impl->pictureWidth; }
int MovieDecoder::PictureHeight() const { return m_impl->pictureHeight; }
bool MovieDecoder::HasSound() const { return m_impl->audioIndex >= 0; }
void MovieDecoder::SetSoundRate(uint32_t rate) { m_impl->soundRate = rate > 0 ? rate : 22050; }
double MovieDecoder::FrameDuration() const { return m_impl->frameDuration; }
bool MovieDecoder::AtEnd() const { return m_impl->videoDrained && m_impl->audioDrained; }
int MovieDecoder::Failure() const { return m_impl->failure; }

void MovieDecoder::Impl::KeepPicture()
{
    const AVStream* stream = format->streams[videoIndex];
    int64_t pts = decoded->best_effort_timestamp;
    double time = pts == AV_NOPTS_VALUE ? lastPictureTime + frameDuration : pts * av_q2d(stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE)
        time -= stream->start_time * av_q2d(stream->time_base);
    // A picture without a later time than the one before follows it by a frame.
    if (time <= lastPictureTime)
        time = lastPictureTime + frameDuration;
    lastPictureTime = time;
    FramePtr kept(av_frame_alloc());
    av_frame_move_ref(kept.get(), decoded.get());
    pictures.push_back({std::move(kept), std::max(0.0, time)});
}

bool MovieDecoder::Impl::StartResampler(AVFrame& frame)
{
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* raw = nullptr;
    if (swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_S16, static_cast<int>(soundRate), &frame.ch_layout,
                            static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr) < 0)
        return false;
    resampler.reset(raw);
    return swr_init(raw) >= 0;
}

bool MovieDecoder::Impl::KeepSound()
{
    if (!resampler && !StartResampler(*decoded))
        return false;
    const int room = swr_get_out_samples(resampler.get(), decoded->nb_samples);
    if (room < 0)
        return false;
    std::vector<int16_t> out(static_cast<size_t>(room) * 2 + 2);
    uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data())};
    const int made = swr_convert(resampler.get(), planes, room, const_cast<const uint8_t**>(decoded->extended_data),
                                 decoded->nb_samples);
    if (made < 0)
        return false;
    sound.insert(sound.end(), out.begin(), out.begin() + made * 2);
    soundFramesDecoded += made;
    av_frame_unref(decoded.get());
    return true;
}

bool MovieDecoder::Impl::ReceiveFrom(AVCodecContext& context, bool isVideo)
{
    for (;;) {
        const int got = avcodec_receive_frame(&context, decoded.get());
        if (got == AVERROR(EAGAIN))
            return true;
        if (got == AVERROR_EOF) {
            (isVideo ? videoDrained : audioDrained) = true;
            return true;
        }
        if (got < 0)
            return false;
        if (isVideo)
            KeepPicture();
        else if (!KeepSound())
            return false;
    }
}

bool MovieDecoder::Impl::Send(AVCodecContext& context, const AVPacket* p, bool isVideo)
{
    const int sent = avcodec_send_packet(&context, p);
    if (sent < 0 && sent != AVERROR_EOF)
        return false;
    return ReceiveFrom(context, isVideo);
}

bool MovieDecoder::ReadMore()
{
    Impl& d = *m_impl;
    if (d.failure || (d.videoDrained && d.audioDrained))
        return false;
    bool ok = true;
    if (!d.fileEnded) {
        const int read = av_read_frame(d.format.get(), d.packet.get());
        if (read == AVERROR_EOF) {
            d.fileEnded = true;
        } else if (read < 0) {
            ok = false;
        } else {
            if (d.packet->stream_index == d.videoIndex)
                ok = d.Send(*d.video, d.packet.get(), true);
            else if (d.packet->stream_index == d.audioIndex)
                ok = d.Send(*d.audio, d.packet.get(), false);
            av_packet_unref(d.packet.get());
        }
    }
    if (ok && d.fileEnded) {
        // What the decoders hold back comes out once they are told the file ended.
        if (!d.videoDrained)
            ok = d.Send(*d.video, nullptr, true);
        if (ok && !d.audioDrained)
            ok = d.Send(*d.audio, nullptr, false);
        if (ok && (!d.videoDrained || !d.audioDrained))
            ok = false;
    }
    if (!ok) {
        d.failure = kMovieDamaged;
        return false;
    }
    return !(d.videoDrained && d.audioDrained);
}

size_t MovieDecoder::PicturesWaiting() const { return m_impl->pictures.size(); }

double MovieDecoder::PictureTime(size_t index) const { return m_impl->pictures.at(index).time; }

void MovieDecoder::DropPicture()
{
    if (!m_impl->pictures.empty())
        m_impl->pictures.pop_front();
}

const uint16_t* MovieDecoder::TakePicture(int32_t& stride)
{
    Impl& d = *m_impl;
    if (d.pictures.empty())
        return nullptr;
    const AVFrame& frame = *d.pictures.front().frame;
    d.scaler.reset(sws_getCachedContext(d.scaler.release(), frame.width, frame.height,
                                        static_cast<AVPixelFormat>(frame.format), d.pictureWidth, d.pictureHeight,
                                        AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!d.scaler) {
        d.pictures.pop_front();
        return nullptr;
    }
    // Scaled to 8 bits a channel, then cut to 5-6-5 here: the library would dither.
    const size_t count = static_cast<size_t>(d.pictureWidth) * d.pictureHeight;
    d.wide.resize(count * 4);
    uint8_t* planes[1] = {d.wide.data()};
    int strides[1] = {d.pictureWidth * 4};
    sws_scale(d.scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);
    d.pictures.pop_front();
    d.converted.resize(count);
    const uint8_t* bgr = d.wide.data();
    for (size_t i = 0; i < count; ++i, bgr += 4)
        d.converted[i] = static_cast<uint16_t>((bgr[2] >> 3) << 11 | (bgr[1] >> 2) << 5 | bgr[0] >> 3);
    strides[0] = d.pictureWidth * 2;
    stride = strides[0];
    return d.converted.data();
}

size_t MovieDecoder::SoundWaiting() const { return m_impl->sound.size() / 2; }

size_t MovieDecoder::TakeSound(int16_t* stereo, size_t frames)
{
    std::deque<int16_t>& sound = m_impl->sound;
    const size_t n = std::min(frames, sound.size() / 2);
    std::copy_n(sound.begin(), n * 2, stereo);
    sound.erase(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(n * 2));
    return n;
}

double MovieDecoder::SoundDecodedUntil() const
{
    return static_cast<double>(m_impl->soundFramesDecoded) / m_impl->soundRate;
}

bool ReadMovieInfo(const std::string& path, MovieInfo& info, std::string& problem)
{
    int code = 0;
    auto decoder = MovieDecoder::Open(path, code);
    if (!decoder) {
        problem = path + ": not a movie that can be read";
        return false;
    }
    info = decoder->Info();
    return true;
}

} // namespace platform
