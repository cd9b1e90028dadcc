/*
 * Maps each movie format to the sink that writes its pictures. GIF and WebP get their own sinks,
 * PNG sequences and sprite sheets theirs, and four formats share the video sink, which is told
 * which format it writes.
 */
#include "export/FrameSinkFactory.h"

#include "export/GifSink.h"
#include "export/PngSequenceSink.h"
#include "export/SpriteSheetSink.h"
#include "export/VideoSink.h"
#include "export/WebPSink.h"

std::unique_ptr<CFrameSink> CreateFrameSink(EMovieFormat format)
{
    switch (format) {
    case EMovieFormat::Gif:
        return std::make_unique<CGifSink>();
    case EMovieFormat::WebP:
        return std::make_unique<CWebPSink>();
    case EMovieFormat::Mp4:
    case EMovieFormat::WebM:
    case EMovieFormat::Apng:
    case EMovieFormat::ProRes:
        return std::make_unique<CVideoSink>(format);
    case EMovieFormat::PngSequence:
        return std::make_unique<CPngSequenceSink>();
    case EMovieFormat::SpriteSheet:
        return std::make_unique<CSpriteSheetSink>();
    case EMovieFormat::Swf:
    case EMovieFormat::Lottie:
    case EMovieFormat::DotLottie:
    case EMovieFormat::WebPage:
        break;
    }
    // The vector formats and the web page have no picture sink, so callers get null and must check
    // for it.
    return nullptr;
}
