#include "export/VideoSink.h"

#include "export/MovieTiming.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace {

// What a video format is made of.
struct CVideoKind
{
    EMovieFormat format;
    const char* muxer;
    const char* encoder; // the encoder wanted, else any of the codec
    AVCodecID codec;
    const char* codecName;
    AVPixelFormat opaque;
    AVPixelFormat transparent; // AV_PIX_FMT_NONE: no alpha
    bool bYuv;                 // colours in the limited range, chroma subsampled in width
};

const CVideoKind& KindOf(EMovieFormat format)
{
    // ProRes 422 HQ, or 4444 with a 16-bit alpha plane; APNG in full colour, looping.
    static const CVideoKind kinds[] = {
        {EMovieFormat::Mp4, "mp4", "libx264", AV_CODEC_ID_H264, "H.264", AV_PIX_FMT_YUV420P, AV_PIX_FMT_NONE, true},
        {EMovieFormat::WebM, "webm", "libvpx-vp9", AV_CODEC_ID_VP9, "VP9", AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVA420P, true},
        {EMovieFormat::Apng, "apng", "apng", AV_CODEC_ID_APNG, "APNG", AV_PIX_FMT_RGB24, AV_PIX_FMT_RGBA, false},
        {EMovieFormat::ProRes, "mov", "prores_ks", AV_CODEC_ID_PRORES, "ProRes", AV_PIX_FMT_YUV422P10LE,
         AV_PIX_FMT_YUVA444P10LE, true},
    };
    return *std::find_if(std::begin(kinds), std::end(kinds), [format](const CVideoKind& kind) {
        return kind.format == format;
    });
}

// Options of the encoders: good quality at a speed near PNG's.
void SetEncoderOptions(EMovieFormat format, bool bTransparent, std::int64_t pixels, AVDictionary** options)
{
    switch (format) {
    case EMovieFormat::Mp4:
        av_dict_set(options, "preset", "veryfast", 0);
        av_dict_set(options, "crf", "18", 0);
        // At small sizes the renderer keeps both cores busy: one encoder thread is as
        // fast and holds fewer frames. From HD on, encoding outweighs rendering and takes
        // every core (a 1920x1080 MP4 of 200 frames: 7.0 s on one thread, 4.8 s on all).
        av_dict_set(options, "threads", pixels >= 1280 * 720 ? "0" : "1", 0);
        break;
    case EMovieFormat::WebM:
        av_dict_set(options, "crf", "30", 0);
        av_dict_set(options, "b", "0", 0);
        av_dict_set(options, "deadline", "realtime", 0);
        av_dict_set(options, "cpu-used", "8", 0);
        av_dict_set(options, "row-mt", "1", 0);
        // Real-time encoding looks at no later frames; buffering 25 of them only cost
        // memory (50 MB for a transparent movie), the file is the same.
        av_dict_set(options, "lag-in-frames", "0", 0);
        break;
    case EMovieFormat::ProRes:
        av_dict_set(options, "profile", bTransparent ? "4444" : "hq", 0);
        // Pictures have 8 bits of alpha: stored so, not in 16 (the alpha plane is lossless,
        // beside the rate control).
        if (bTransparent)
            av_dict_set(options, "alpha_bits", "8", 0);
        av_dict_set(options, "vendor", "apl0", 0); // as editors expect of ProRes
        break;
    default:
        break;
    }
}

int Even(int size)
{
    return size + (size & 1);
}

} // namespace

CVideoSink::~CVideoSink()
{
    sws_freeContext(m_scale);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
    if (m_output) {
        if (!(m_output->oformat->flags & AVFMT_NOFILE))
            avio_closep(&m_output->pb);
        avformat_free_context(m_output);
    }
}

bool CVideoSink::FailAv(const char* what, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return Fail(std::string(what) + ": " + text);
}

bool CVideoSink::Open(const std::string& path, const CSinkSettings& settings)
{
    // Errors come back as results; the libraries' banners stay off the terminal.
    av_log_set_level(AV_LOG_ERROR);
    const CVideoKind& kind = KindOf(m_format);
    m_bTransparent = settings.bTransparent && kind.transparent != AV_PIX_FMT_NONE;
    int result = avformat_alloc_output_context2(&m_output, nullptr, kind.muxer, path.c_str());
    if (result < 0)
        return FailAv("no muxer", result);
    const AVCodec* codec = avcodec_find_encoder_by_name(kind.encoder);
    if (!codec)
        codec = avcodec_find_encoder(kind.codec);
    if (!codec)
        return Fail(std::string("FFmpeg has no ") + kind.codecName + " encoder");
    m_stream = avformat_new_stream(m_output, nullptr);
    m_codec = avcodec_alloc_context3(codec);
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_stream || !m_codec || !m_packet || !m_frame)
        return Fail("out of memory");
    m_codec->width = kind.bYuv ? Even(settings.width) : settings.width;
    m_codec->height = kind.bYuv ? Even(settings.height) : settings.height;
    m_codec->pix_fmt = m_bTransparent ? kind.transparent : kind.opaque;
    m_codec->time_base = {settings.rate.denominator, settings.rate.numerator};
    m_codec->framerate = {settings.rate.numerator, settings.rate.denominator};
    // A key frame every 3 seconds, for seeking.
    m_codec->gop_size = std::max(1, 3 * settings.rate.numerator / settings.rate.denominator);
    // HD pictures are BT.709, smaller ones BT.601 (as players assume of untagged video):
    // converted with that matrix into the limited range, and tagged so throughout.
    const bool bHd = settings.width >= 1280 || settings.height >= 720;
    if (kind.bYuv) {
        m_codec->colorspace = bHd ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
        m_codec->color_primaries = bHd ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M;
        m_codec->color_trc = bHd ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M;
        m_codec->color_range = AVCOL_RANGE_MPEG;
    }
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    SetEncoderOptions(m_format, m_bTransparent, static_cast<std::int64_t>(settings.width) * settings.height, &options);
    result = avcodec_open2(m_codec, codec, &options);
    av_dict_free(&options);
    if (result < 0)
        return FailAv("cannot start the encoder", result);
    m_stream->time_base = m_codec->time_base;
    m_stream->avg_frame_rate = m_codec->framerate;
    if ((result = avcodec_parameters_from_context(m_stream->codecpar, m_codec)) < 0)
        return FailAv("cannot set up the stream", result);
    if (!(m_output->oformat->flags & AVFMT_NOFILE) && (result = avio_open(&m_output->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
        return FailAv("cannot open the file", result);
    AVDictionary* muxing = nullptr;
    if (m_format == EMovieFormat::Mp4)
        av_dict_set(&muxing, "movflags", "+faststart", 0); // plays while it downloads
    if (m_format == EMovieFormat::Apng)
        av_dict_set(&muxing, "plays", "0", 0); // loops forever, as an animated GIF does
    result = avformat_write_header(m_output, &muxing);
    av_dict_free(&muxing);
    if (result < 0)
        return FailAv("cannot write the file", result);

    m_frame->format = m_codec->pix_fmt;
    m_frame->width = m_codec->width;
    m_frame->height = m_codec->height;
    // ProRes writes each frame's own tags into its header, where decoders read them.
    m_frame->colorspace = m_codec->colorspace;
    m_frame->color_primaries = m_codec->color_primaries;
    m_frame->color_trc = m_codec->color_trc;
    m_frame->color_range = m_codec->color_range;
    if ((result = av_frame_get_buffer(m_frame, 0)) < 0)
        return FailAv("out of memory", result);
    // Opaque pictures are RGB32, stored B, G, R, A in memory; transparent ones RGBA.
    m_scale = sws_getContext(m_codec->width, m_codec->height, m_bTransparent ? AV_PIX_FMT_RGBA : AV_PIX_FMT_BGRA,
                             m_codec->width, m_codec->height, m_codec->pix_fmt, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr,
                             nullptr, nullptr);
    if (!m_scale)
        return Fail("cannot convert pictures to the video's pixel format");
    if (kind.bYuv) {
        const int* matrix = sws_getCoefficients(bHd ? SWS_CS_ITU709 : SWS_CS_ITU601);
        constexpr int kFullRange = 1, kLimitedRange = 0, kNeutral = 1 << 16;
        sws_setColorspaceDetails(m_scale, matrix, kFullRange, matrix, kLimitedRange, 0, kNeutral, kNeutral);
    }
    return true;
}

bool CVideoSink::Add(const QImage& source, int)
{
    QImage picture = source.convertToFormat(m_bTransparent ? QImage::Format_RGBA8888 : QImage::Format_RGB32);
    if (picture.width() != m_codec->width || picture.height() != m_codec->height) {
        if (m_padded.size() != QSize(m_codec->width, m_codec->height) || m_padded.format() != picture.format())
            m_padded = QImage(m_codec->width, m_codec->height, picture.format());
        const std::size_t rowBytes = static_cast<std::size_t>(picture.width()) * 4;
        for (int y = 0; y < m_codec->height; ++y) {
            auto* target = m_padded.scanLine(y);
            std::memcpy(target, picture.constScanLine(std::min(y, picture.height() - 1)), rowBytes);
            if (picture.width() < m_codec->width)
                std::memcpy(target + rowBytes, target + rowBytes - 4, 4);
        }
        picture = m_padded;
    }
    int result = av_frame_make_writable(m_frame);
    if (result < 0)
        return FailAv("out of memory", result);
    const std::uint8_t* planes[1] = {picture.constBits()};
    const int strides[1] = {static_cast<int>(picture.bytesPerLine())};
    sws_scale(m_scale, planes, strides, 0, m_codec->height, m_frame->data, m_frame->linesize);
    m_frame->pts = m_nextPts++;
    return Encode(m_frame);
}

bool CVideoSink::Encode(AVFrame* frame)
{
    int result = avcodec_send_frame(m_codec, frame);
    if (result < 0)
        return FailAv("cannot encode", result);
    for (;;) {
        result = avcodec_receive_packet(m_codec, m_packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return FailAv("cannot encode", result);
        av_packet_rescale_ts(m_packet, m_codec->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        if ((result = av_interleaved_write_frame(m_output, m_packet)) < 0)
            return FailAv("cannot write the file", result);
    }
}

bool CVideoSink::Finish()
{
    if (!Encode(nullptr))
        return false;
    const int result = av_write_trailer(m_output);
    if (result < 0)
        return FailAv("cannot write the file", result);
    if (!(m_output->oformat->flags & AVFMT_NOFILE) && avio_closep(&m_output->pb) < 0)
        return Fail("cannot write the file");
    return true;
}
