/*
 * Checks an export request against the document, then writes the movie. Vector formats are built
 * whole and written to a temporary target that is committed on success. Picture formats go through
 * a frame sink: each frame is rendered, optionally with motion blur, while the frame before it is
 * encoded on a worker thread. CExportRequest maps output frame numbers to movie times for other
 * rates and seamless loops. ExportMovie runs CheckExportRequest first, and the exporters below
 * depend on the ranges it checks.
 */
#include "export/MovieExport.h"

#include "export/FrameSinkFactory.h"
#include "export/LottieMovie.h"
#include "export/MotionBlur.h"
#include "export/SwfMovie.h"
#include "export/TemporaryTarget.h"
#include "model/TalvexDoc.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <future>
#include <memory>
#include <new>

namespace {

// Renders on this thread and encodes the previous frame on another. At another rate than
// the movie's, each output frame shows the movie at its own time, between whole frames;
// held, it shows the whole frame before, and shares the picture of an output frame
// before it that shows the same one.
EExportResult EncodeFrames(const CExportRequest& request, const FRenderMovieFrame& render,
                           const FExportProgress& progress, CFrameSink& sink, std::string& error)
{
    // Two slots alternate: the picture given to the encoder task is captured by value, and the
    // next frame is drawn into the other slot.
    QImage pictures[2];
    std::future<bool> pending;
    // OutputTime(1) is the movie time one output frame spans, so the shutter angle is measured in
    // output frames.
    CMotionBlurRender blurred(render, request.blur, request.OutputTime(1));
    const auto draw = [&](double time, QImage& picture) {
        return request.blur.angle > 0 ? blurred.Render(time, picture) : render(time, picture);
    };
    // Waits for the previous encode, if there is one, and returns its result, or true when nothing
    // is pending; exchange empties `pending`, so a second call never calls get on a used future.
    const auto settle = [&pending] { return !pending.valid() || std::exchange(pending, {}).get(); };
    const int total = request.OutputFrameCount();
    // -1 is earlier than any frame time, because CheckExportRequest keeps `first` at 0 or above,
    // so the first frame is always drawn.
    double shown = -1;
    for (int i = 0; i < total; ++i) {
        const int f = request.first + request.OutputMovieFrame(i);
        // When frames are held, the time is the whole frame f, so consecutive output frames within
        // one movie frame have equal times.
        const double time = request.bHoldFrames ? f : request.first + request.OutputTime(i);
        QImage& picture = pictures[i % 2];
        // Only the time just before is compared: its picture is in the other slot and is copied
        // rather than drawn again.
        if (time == shown) {
            picture = pictures[(i + 1) % 2];
        } else if (!draw(time, picture)) {
            // The pending encode is awaited before returning, so the task never outlives the sink
            // or the pictures it uses.
            settle();
            error = "cannot render frame " + std::to_string(f);
            return EExportResult::Failed;
        }
        shown = time;
        // Settling after the draw lets frame i render while frame i-1 encodes; a failed encode
        // stops the loop with the sink's error.
        if (!settle()) {
            error = sink.Error();
            return EExportResult::Failed;
        }
        // Pictures at the movie's rate are named by their movie frame, at another rate by
        // their output frame.
        const int number = request.rate.IsMovieRate() ? f : i;
        pending = std::async(std::launch::async, [&sink, picture, number] { return sink.Add(picture, number); });
        // Progress counts frames handed to the encoder. On cancel the pending encode is still
        // awaited, and ExportMovie discards the sink.
        if (progress && !progress(i + 1, total)) {
            settle();
            return EExportResult::Cancelled;
        }
    }
    // Waits for the last frame's encode, then lets the sink finish; either failure reports the
    // sink's error.
    if (!settle() || !sink.Finish()) {
        error = sink.Error();
        return EExportResult::Failed;
    }
    return EExportResult::Done;
}

// The vector formats, built whole from the scene and written at once.
EExportResult ExportVectorMovie(const CTalvexDoc& doc, const CExportRequest& request, const FExportProgress& progress,
                                CTemporaryTarget& file, std::string& error)
{
    // No bytes means cancelled when the builder left `error` empty, and failed when it set it; the
    // file is committed only after all bytes are written.
    const auto write = [&](const auto& bytes) {
        if (!bytes)
            return error.empty() ? EExportResult::Cancelled : EExportResult::Failed;
        if (!WriteWholeFile(file.Path(), bytes->data(), bytes->size(), error))
            return EExportResult::Failed;
        return file.Commit(error) ? EExportResult::Done : EExportResult::Failed;
    };
    try {
        const CMovieFit fit = request.Fit(doc);
        if (request.format == EMovieFormat::Swf)
            return write(BuildSwfMovie(doc, request.first, request.last, request.bTransparent, progress, error, fit));
        const auto json
            = BuildLottieMovie(doc, request.first, request.last, request.bTransparent, progress, error, fit);
        // Lottie and dotLottie share one JSON build; a failed build goes straight to write, and
        // dotLottie zips the JSON.
        if (request.format == EMovieFormat::Lottie || !json)
            return write(json);
        return write(PackDotLottie(*json, error));
    } catch (const std::bad_alloc&) {
        error = "not enough memory for the movie";
        return EExportResult::Failed;
    }
}

} // namespace

// Returns the first problem found as a message, or an empty string when the request can run. The
// checks run from the target and frame range to the format's abilities, loop, blur, quality, size,
// sprite sheet and rate.
std::string CheckExportRequest(const CTalvexDoc& doc, const CExportRequest& request)
{
    if (request.target.empty())
        return "no file to export to";
    if (doc.m_nLength <= 0)
        return "the movie has no frames (its length is " + std::to_string(doc.m_nLength) + ")";
    // A movie of length 10 allows frames 0 to 9.
    if (request.first < 0 || request.last < request.first || request.last >= doc.m_nLength)
        return "the frames " + std::to_string(request.first) + " to " + std::to_string(request.last)
               + " are not within the movie's 0 to " + std::to_string(doc.m_nLength - 1);
    if (request.format == EMovieFormat::WebPage)
        return "a web page is written whole (WriteWebPage), not frame by frame";
    const CMovieFormatInfo& info = MovieFormatInfo(request.format);
    if (request.bTransparent && !info.bCarriesAlpha)
        return std::string(info.name) + " cannot carry a transparent background";
    // 0 means no loop; exporting frames 5 to 14 allows a loop of at most 10 frames.
    if (request.loopFrames < 0 || request.loopFrames > request.last - request.first + 1)
        return "a loop of " + std::to_string(request.loopFrames) + " frames is longer than the "
               + std::to_string(request.last - request.first + 1) + " frames exported";
    // Several moments drawn into one picture: the picture formats only.
    const auto picturesOnly = [&info](const std::string& what) {
        return what + ", which " + info.name + " cannot: choose a picture format";
    };
    if (request.loopFrames > 0 && info.bVector)
        return picturesOnly("a seamless loop draws several moments of the movie in one picture");
    if (request.blur.angle < 0 || request.blur.angle > 360)
        return "a shutter of " + std::to_string(request.blur.angle) + " degrees is beyond 0 to 360";
    if (request.blur.samples < CMotionBlur::kMinSamples || request.blur.samples > CMotionBlur::kMaxSamples)
        return "motion blur takes " + std::to_string(CMotionBlur::kMinSamples) + " to "
               + std::to_string(CMotionBlur::kMaxSamples) + " samples a frame, not " + std::to_string(request.blur.samples);
    if (request.blur.angle > 0 && info.bVector)
        return picturesOnly("motion blur draws many moments into each picture");
    if (request.blur.angle > 0 && request.bHoldFrames)
        return "motion blur shows the movie between whole frames, which --fps-mode hold leaves out";
    // A negative quality means none was given; a value from 0 to 100 is accepted for WebP alone.
    if (request.quality > 100 || (request.quality >= 0 && request.format != EMovieFormat::WebP))
        return "a quality from 0 to 100 is for WebP only";
    // Asking for a width or height needs both in range and a movie with a size to scale from. With
    // neither, picture formats need the movie's own size in range, and vector formats skip that
    // check.
    if (request.width != 0 || request.height != 0) {
        if (request.width < 1 || request.height < 1 || request.width > kMaxPictureSide || request.height > kMaxPictureSide)
            return "an output of " + std::to_string(request.width) + "x" + std::to_string(request.height)
                   + " pixels is beyond 1 to " + std::to_string(kMaxPictureSide) + " each way";
        if (doc.m_nWidth <= 0 || doc.m_nHeight <= 0)
            return "a movie of " + std::to_string(doc.m_nWidth) + "x" + std::to_string(doc.m_nHeight)
                   + " pixels cannot be scaled";
    } else if (!info.bVector
               && (doc.m_nWidth <= 0 || doc.m_nHeight <= 0 || doc.m_nWidth > kMaxPictureSide
                   || doc.m_nHeight > kMaxPictureSide)) {
        return "a movie of " + std::to_string(doc.m_nWidth) + "x" + std::to_string(doc.m_nHeight)
               + " pixels cannot be exported as pictures (at most " + std::to_string(kMaxPictureSide) + " each way)";
    }
    // The sheet's layout depends on the output frame count and the fitted picture size.
    if (request.format == EMovieFormat::SpriteSheet) {
        const CMovieFit fit = request.Fit(doc);
        if (const std::string problem = request.sheet.Check(request.OutputFrameCount(), fit.width, fit.height);
            !problem.empty())
            return problem;
    }
    return CheckFrameRate(request.format, request.rate);
}

std::string CheckFrameRate(EMovieFormat format, const CFrameRate& rate)
{
    if (rate.IsMovieRate())
        return {};
    if (!HasFrameRate(format))
        return "a frame rate is for PNGs, GIF, WebP, the videos and sprite sheets only";
    // numerator/denominator frames per second must lie from 1 to 240, compared by
    // cross-multiplying in 64 bits so that nothing rounds: 30000/1001 passes.
    if (rate.numerator < 1 || rate.denominator < 1 || rate.numerator > 240LL * rate.denominator
        || rate.numerator < rate.denominator)
        return "a frame rate from 1 to 240 frames per second";
    // Browsers show a GIF delay of 1/100 s or none as a slow 1/10 s.
    if (format == EMovieFormat::Gif && rate.numerator > 50LL * rate.denominator)
        return "a GIF shows at most 50 frames per second";
    return {};
}

int CExportRequest::OutputFrameCount() const
{
    // Without a loop at another rate, this is the number of output frames covering the exported
    // span.
    if (!IsLoopAtOtherRate())
        return static_cast<int>(rate.FramesCovering(OutputLast() - first + 1));
    // The loop's movie frames converted to output frames, rounded and kept at 1 or more: a
    // 10-frame loop at twice the movie's rate gives 20.
    const double frames = static_cast<double>(loopFrames) * rate.numerator * kFrameRateDenominator
                          / (static_cast<double>(rate.denominator) * kFrameRateNumerator);
    return static_cast<int>(std::clamp<double>(std::llround(frames), 1, INT_MAX));
}

double CExportRequest::OutputTime(int i) const
{
    if (!IsLoopAtOtherRate())
        return rate.MovieTimeOf(i);
    // Spreads the output frames evenly over the loop: with a 10-frame loop in 20 output frames,
    // frame 5 is at 2.5 after `first`.
    return static_cast<double>(i) * loopFrames / OutputFrameCount();
}

int CExportRequest::OutputMovieFrame(int i) const
{
    if (!IsLoopAtOtherRate())
        return static_cast<int>(rate.MovieFrameOf(i));
    // Output frame 5 of that loop shows movie frame 2 after `first`.
    return static_cast<int>(std::floor(OutputTime(i)));
}

CMovieFit CExportRequest::Fit(const CTalvexDoc& doc) const
{
    // With no size asked for, the output keeps the movie's own size.
    if (width == 0 && height == 0)
        return CMovieFit::Whole(doc.m_nWidth, doc.m_nHeight);
    return {doc.m_nWidth, doc.m_nHeight, width, height};
}

// Checks the request, creates the temporary target and hands vector formats to ExportVectorMovie.
// Picture formats open a sink, encode every frame and commit only after a complete run.
EExportResult ExportMovie(const CTalvexDoc& doc, const CExportRequest& request, const FRenderMovieFrame& render,
                          const FExportProgress& progress, std::string& error)
{
    error = CheckExportRequest(doc, request);
    if (!error.empty())
        return EExportResult::Failed;

    // Declared first, removed last: the sink closes its file before.
    CTemporaryTarget file;
    // A PNG sequence writes straight into its target folder and needs no temporary file.
    if (request.format != EMovieFormat::PngSequence && !file.Create(request.target, error))
        return EExportResult::Failed;
    if (MovieFormatInfo(request.format).bVector)
        return ExportVectorMovie(doc, request, progress, file, error);

    const std::unique_ptr<CFrameSink> sink = CreateFrameSink(request.format);
    const bool bFolder = request.format == EMovieFormat::PngSequence;
    const CMovieFit fit = request.Fit(doc);
    const CSinkSettings settings {fit.width,
                                  fit.height,
                                  request.bTransparent,
                                  request.quality,
                                  request.rate,
                                  request.target,
                                  qRgb(doc.m_byBgRed, doc.m_byBgGreen, doc.m_byBgBlue),
                                  request.OutputFrameCount(),
                                  request.sheet};
    // The sink opens the folder for a PNG sequence and the temporary path for any other format.
    if (!sink->Open(bFolder ? request.target : file.Path(), settings)) {
        error = sink->Error();
        return EExportResult::Failed;
    }
    EExportResult result = EExportResult::Failed;
    try {
        // Out of memory while encoding becomes a failure with the frame size in the message.
        result = EncodeFrames(request, render, progress, *sink, error);
    } catch (const std::bad_alloc&) {
        error = "not enough memory for frames of " + std::to_string(fit.width) + "x" + std::to_string(fit.height)
                + " pixels";
    }
    // A cancelled run is discarded too, and the temporary target is never committed.
    if (result != EExportResult::Done) {
        sink->Discard();
        return result;
    }
    // A PNG sequence is already in its folder; any other format's temporary file is committed into
    // place.
    return bFolder || file.Commit(error) ? EExportResult::Done : EExportResult::Failed;
}
