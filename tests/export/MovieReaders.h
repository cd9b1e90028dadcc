/*
 * Each reader turns an exported movie file into a CDecoded record, so a test can compare its
 * frames with pictures rendered directly. ReadGif loads the whole GIF with giflib and looks up
 * each frame's palette indices as opaque RGBA. ReadWebP lets libwebp's animation decoder composite
 * full-canvas frames. ReadVideo demuxes stream 0 with FFmpeg, decodes every packet and converts
 * each frame to RGBA with swscale. Difference and MeanDifference then score a decoded frame
 * against an expected picture by its worst colour channel, without looking at alpha.
 */
#pragma once

// Reads exported movies back with independent decoders (giflib, libwebp's demuxer,
// FFmpeg), frame by frame, as straight-alpha RGBA pictures.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}
#include <gif_lib.h>
#include <webp/demux.h>

#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <vector>

// A reader fills this only as far as it gets: on a file it cannot open, the vectors stay empty,
// the size stays 0x0 and the codec fields keep these defaults. A test then sees those as
// mismatches.
struct CDecoded
{
    std::vector<QImage> frames; // RGBA8888, straight alpha
    int width = 0, height = 0;
    std::vector<int> durations; // milliseconds, where the format keeps them
    // Set only by ReadVideo from the stream's average frame rate; GIF and WebP readers leave {0,
    // 1}.
    AVRational rate {0, 1};
    // Of a video's stream, as FFmpeg reads them.
    AVCodecID codec = AV_CODEC_ID_NONE;
    int profile = 0;
    // Holds an AVPixelFormat value as an int; -1 is AV_PIX_FMT_NONE.
    int pixelFormat = -1;
    AVColorSpace colorSpace = AVCOL_SPC_UNSPECIFIED;
    AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
};

inline CDecoded ReadGif(const QString& path)
{
    CDecoded decoded;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.toLocal8Bit().constData(), &error);
    // DGifSlurp reads every image and extension into memory at once, which is why the loop below
    // can index SavedImages and their extensions by frame number.
    if (!gif || DGifSlurp(gif) != GIF_OK)
        return decoded;
    // The logical screen size; each frame below takes its own descriptor's size instead.
    decoded.width = gif->SWidth;
    decoded.height = gif->SHeight;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        // A frame's local colour map takes precedence over the global one.
        const ColorMapObject* palette = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        QImage frame(image.ImageDesc.Width, image.ImageDesc.Height, QImage::Format_RGBA8888);
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                // RasterBits holds one palette index per pixel, row by row at the frame's width.
                // qRgb gives every pixel alpha 255.
                const GifColorType c = palette->Colors[image.RasterBits[y * frame.width() + x]];
                frame.setPixel(x, y, qRgb(c.Red, c.Green, c.Blue));
            }
        }
        decoded.frames.push_back(frame);
        GraphicsControlBlock timing;
        // GIF delays are in hundredths of a second, so a delay of 6 becomes 60 ms, the per-frame
        // duration the GIF test expects.
        DGifSavedExtensionToGCB(gif, i, &timing);
        decoded.durations.push_back(timing.DelayTime * 10);
    }
    DGifCloseFile(gif, &error);
    return decoded;
}

// Every frame of the animation's duration, so that merged still frames count as theirs.
inline CDecoded ReadWebP(const QString& path)
{
    CDecoded decoded;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return decoded;
    const QByteArray bytes = file.readAll();
    // WebPData only points into bytes, which must outlive the decoder; both live until the
    // function returns, and the decoder is deleted first.
    const WebPData data {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    // Straight (non-premultiplied) RGBA, matching the byte order of QImage::Format_RGBA8888.
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder)
        return decoded;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    decoded.width = static_cast<int>(info.canvas_width);
    decoded.height = static_cast<int>(info.canvas_height);
    int previous = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        std::uint8_t* pixels = nullptr;
        int timestamp = 0;
        // Each call yields the whole composited canvas and the frame's end time in milliseconds.
        // The pixel buffer belongs to the decoder and is overwritten by the next call, hence the
        // copy().
        WebPAnimDecoderGetNext(decoder, &pixels, &timestamp);
        const QImage frame = QImage(pixels, decoded.width, decoded.height, QImage::Format_RGBA8888).copy();
        // One copy per 60 ms of the frame's span expands a frame the encoder merged from identical
        // stills. For example, previous 120 and timestamp 300 give t = 120, 180, 240, so three
        // copies.
        for (int t = previous; t < timestamp; t += 60)
            decoded.frames.push_back(frame);
        // One entry per animation frame as stored, so durations can be shorter than frames.
        decoded.durations.push_back(timestamp - previous);
        previous = timestamp;
    }
    WebPAnimDecoderDelete(decoder);
    return decoded;
}

inline CDecoded ReadVideo(const QString& path)
{
    CDecoded decoded;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.toLocal8Bit().constData(), nullptr, nullptr) < 0)
        return decoded;
    // Fills in codec parameters and avg_frame_rate that the header alone may not give.
    avformat_find_stream_info(input, nullptr);
    AVStream* stream = input->streams[0];
    // FFmpeg's own VP9 decoder leaves out the alpha plane; libvpx's keeps it.
    const AVCodec* codec = stream->codecpar->codec_id == AV_CODEC_ID_VP9 ? avcodec_find_decoder_by_name("libvpx-vp9")
                                                                          : avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, stream->codecpar);
    // The context takes the stream's parameters before opening, so the decoder knows the size and
    // format of what it receives.
    avcodec_open2(context, codec, nullptr);
    decoded.width = stream->codecpar->width;
    decoded.height = stream->codecpar->height;
    decoded.rate = stream->avg_frame_rate;
    decoded.codec = stream->codecpar->codec_id;
    decoded.profile = stream->codecpar->profile;
    decoded.pixelFormat = stream->codecpar->format;
    decoded.colorSpace = stream->codecpar->color_space;
    decoded.primaries = stream->codecpar->color_primaries;
    decoded.transfer = stream->codecpar->color_trc;
    std::vector<std::int64_t> times; // of the frames, in the stream's time base
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Drains every frame the decoder has ready. It runs after each packet and once more after the
    // flush, because a packet can yield zero or several frames.
    const auto receive = [&] {
        while (avcodec_receive_frame(context, frame) == 0) {
            times.push_back(frame->best_effort_timestamp);
            QImage picture(frame->width, frame->height, QImage::Format_RGBA8888);
            // Built for each frame from that frame's own size and pixel format, converting to
            // packed RGBA at the same size.
            SwsContext* scale = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                               frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                               nullptr, nullptr);
            // As players do: BT.709 where the video says so, else BT.601.
            const int* matrix = sws_getCoefficients(frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
            // Only AVCOL_RANGE_JPEG counts as full range; an unspecified range is treated as
            // limited.
            const bool bLimited = frame->color_range != AVCOL_RANGE_JPEG;
            // Source table and range first, then destination table with full-range RGB output.
            // Brightness is 0, and contrast and saturation are 1 << 16, which is 1.0 in swscale's
            // 16.16 fixed point.
            sws_setColorspaceDetails(scale, matrix, bLimited ? 0 : 1, matrix, 1, 0, 1 << 16, 1 << 16);
            // A single packed plane written straight into the QImage, using its own bytesPerLine,
            // since rows may be padded.
            std::uint8_t* planes[1] = {picture.bits()};
            const int strides[1] = {static_cast<int>(picture.bytesPerLine())};
            sws_scale(scale, frame->data, frame->linesize, 0, frame->height, planes, strides);
            sws_freeContext(scale);
            decoded.frames.push_back(picture);
        }
    };
    while (av_read_frame(input, packet) >= 0) {
        avcodec_send_packet(context, packet);
        av_packet_unref(packet);
        receive();
    }
    // A null packet switches the decoder to draining; the receive() after it collects frames still
    // held back, which would otherwise be lost.
    avcodec_send_packet(context, nullptr);
    receive();
    // One duration per pair of neighbouring timestamps, converted from the time base to rounded
    // milliseconds. With a time base of 1/12800, a step of 768 gives 768 × 1000 / 12800 = 60 ms.
    // So n frames give n - 1 durations.
    for (std::size_t i = 0; i + 1 < times.size(); ++i)
        decoded.durations.push_back(static_cast<int>(std::lround(
            static_cast<double>(times[i + 1] - times[i]) * stream->time_base.num * 1000 / stream->time_base.den)));
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&input);
    return decoded;
}

inline int Difference(QRgb a, QRgb b)
{
    // The largest of the three absolute channel differences. For (200, 60, 30) against (198, 63,
    // 30) it is 3.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The mean of the largest channel difference over the pixels of `a`.
inline double MeanDifference(const QImage& a, const QImage& b)
{
    // Pixels are read at a's coordinates, so b must be at least as large as a.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            sum += Difference(a.pixel(x, y), b.pixel(x, y));
    }
    // A result of 0 means every RGB channel matched exactly.
    return sum / (static_cast<double>(a.width()) * a.height());
}
