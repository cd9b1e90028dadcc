#pragma once

#include "export/FrameSink.h"

#include <cstdint>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

// A video through FFmpeg: H.264 in MP4 or VP9 in WebM, in the 4:2:0 pixel format every
// player takes (with an alpha plane for a transparent WebM); ProRes in MOV (422 HQ, or
// 4444 with alpha); or an animated PNG in full colour. Subsampled chroma needs even
// sizes: an odd width or height gains a copy of the last column or row.
class CVideoSink : public CFrameSink
{
public:
    explicit CVideoSink(EMovieFormat format) : m_format(format) {}
    ~CVideoSink() override;

    bool Open(const std::string& path, const CSinkSettings& settings) override;
    bool Add(const QImage& picture, int frame) override;
    bool Finish() override;

private:
    bool FailAv(const char* what, int code);
    // Encodes a frame (nullptr: the end) and writes what the encoder gives back.
    bool Encode(AVFrame* frame);

    EMovieFormat m_format;
    bool m_bTransparent = false;
    AVFormatContext* m_output = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVStream* m_stream = nullptr;
    SwsContext* m_scale = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    std::int64_t m_nextPts = 0;
    QImage m_padded;
};
